// The updater window's rules without a toolkit: opening with the settings file, changing the
// adapter, choosing a file, and the exit question.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "updater_fixture.h"

namespace {

using firmware::Control;
using firmware_test::UpdaterFixture;

TEST(UpdaterDialog, OpeningFollowsTheSettingsFile) {
  const std::vector<std::string> serialPorts = {"COM1", "COM12"};
  const std::vector<std::string> usbPort = {"USB"};
  const struct {
    const char* name;
    std::optional<std::string> settings;  // nothing: no settings file
    bool rememberFile;                    // write an existing file as the row's DefaultFirmwareFile
    int row;
    // -1 when the row is not listed and nothing is selected.
    int selected;
    const std::vector<std::string>& ports;
    const char* defaultRlxAfter;  // nullptr: the file is left byte for byte
  } cases[] = {
      {"first start", std::nullopt, false, 3, 3, usbPort, "3"},
      {"empty value", "[ApplicationSetup]\nDefaultRLX=\n", false, 3, 3, usbPort, "3"},
      {"out of range is kept", "[ApplicationSetup]\nDefaultRLX=9\n", false, 3, 3, usbPort, nullptr},
      {"below range", "[ApplicationSetup]\nDefaultRLX=-1\n", false, 3, 3, usbPort, nullptr},
      {"no number", "[ApplicationSetup]\nDefaultRLX=abc\n", false, 3, 3, usbPort, nullptr},
      {"serial row with its file", "[ApplicationSetup]\r\nDefaultRLX=1\r\n", true, 1, 1, serialPorts,
       nullptr},
      {"row 5 is not listed", "[applicationsetup]\ndefaultrlx=5\n", true, 5, -1, usbPort, nullptr},
      {"row 6 is not listed", "[ApplicationSetup]\nDefaultRLX=6\n", false, 6, -1, serialPorts, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterFixture f;
    std::string firmware;
    if (c.settings) {
      std::string text = *c.settings;
      if (c.rememberFile) {
        // The file exists so OfferDefaultFile can open it and mark it ready.
        firmware = f.dir.Write("fw/image.s19", "S9030000FC\n");
        text +=
            "[" + std::string(firmware::Adapter(c.row).section) + "]\nDefaultFirmwareFile=" + firmware + "\n";
      }
      f.WriteSettings(text);
    }
    // Taken before Open so cases that must not write can compare byte for byte.
    const std::string before = f.ReadSettings();
    auto& dialog = f.Open();

    EXPECT_EQ(dialog.Row(), c.row);
    EXPECT_EQ(dialog.Adapters().Selected(), c.selected);
    // Only the five listed rows are offered, even when row 5 or 6 is the default.
    EXPECT_EQ(dialog.Adapters().Count(), 5);
    EXPECT_EQ(dialog.Ports().Entries(), c.ports);
    EXPECT_EQ(dialog.Ports().Selected(), 0);
    // Only a missing or empty value is written back, as the default row; bad values stay in the
    // file.
    if (c.defaultRlxAfter) {
      EXPECT_EQ(f.Value("ApplicationSetup", "DefaultRLX"), c.defaultRlxAfter);
    } else {
      EXPECT_EQ(f.ReadSettings(), before);
    }
    // Rows 5 and 6 behave alike except that row 5's remembered file makes it ready; the lowercase
    // section and key still match there.
    const bool ready = c.rememberFile;
    EXPECT_EQ(dialog.FileState(), ready ? firmware::kFileReady : firmware::kNoFile);
    // firmware stays empty when no file was remembered, so an empty field is expected.
    EXPECT_EQ(dialog.FirmwareFieldText(), firmware);
    EXPECT_EQ(dialog.UpdateButton().Enabled(), ready);
    EXPECT_TRUE(dialog.SelectButton().Enabled());
    EXPECT_TRUE(dialog.ExitButton().Enabled());
    EXPECT_EQ(dialog.DefaultButton(), ready ? Control::UpdateButton : Control::SelectButton);
    EXPECT_EQ(dialog.Focus(), dialog.DefaultButton());
    EXPECT_EQ(dialog.Progress().Position(), 0);
    EXPECT_EQ(dialog.Progress().Maximum(), 100);
  }
}

TEST(UpdaterDialog, FieldColoursFollowTheFileState) {
  EXPECT_EQ(firmware::FirmwareFieldColours(firmware::kFileReady).background, (firmware::Rgb{0, 255, 0}));
  EXPECT_EQ(firmware::FirmwareFieldColours(firmware::kFileReady).text, (firmware::Rgb{0, 0, 0}));
  EXPECT_EQ(firmware::FirmwareFieldColours(firmware::kUndecided).background, (firmware::Rgb{255, 255, 255}));
  EXPECT_EQ(firmware::FirmwareFieldColours(firmware::kNoFile).background, (firmware::Rgb{255, 0, 0}));
  EXPECT_EQ(firmware::FirmwareFieldColours(firmware::kNoFile).text, (firmware::Rgb{255, 0, 0}));
}

// The path is never written, so the remembered file cannot open and the field stays empty.
TEST(UpdaterDialog, ARememberedFileThatNoLongerOpensLeavesTheFieldRed) {
  UpdaterFixture f;
  // This section belongs to the default row, which the other tests here also rely on.
  f.WriteSettings("[WriteRLX6PlusUSB]\nDefaultFirmwareFile=" + f.dir.File("gone.s19") + "\n");
  auto& dialog = f.Open();
  EXPECT_EQ(dialog.FileState(), firmware::kNoFile);
  EXPECT_EQ(dialog.FirmwareFieldText(), "");
  EXPECT_FALSE(dialog.UpdateButton().Enabled());
}

TEST(UpdaterDialog, ChangingTheAdapterOffersThatAdaptersFile) {
  UpdaterFixture f;
  const std::string usbFile = f.dir.Write("usb.s19", "x");
  f.WriteSettings("[WriteRLX6USB]\nDefaultFirmwareFile=" + usbFile + "\n");
  auto& dialog = f.Open();

  // Row 1 is serial, so it lists the fixture's ports and, with nothing remembered for it, has no
  // file.
  f.ChooseAdapter(1);
  EXPECT_EQ(dialog.Row(), 1);
  EXPECT_EQ(dialog.Ports().Entries(), f.ports);
  EXPECT_EQ(dialog.FirmwareFile(), "");
  EXPECT_EQ(dialog.FileState(), firmware::kNoFile);
  EXPECT_FALSE(dialog.UpdateButton().Enabled());
  EXPECT_EQ(dialog.Focus(), Control::SelectButton);

  // Going back to row 0 lists only "USB" and offers that row's remembered file again.
  f.ChooseAdapter(0);
  EXPECT_EQ(dialog.Ports().Entries(), std::vector<std::string>{"USB"});
  EXPECT_EQ(dialog.FirmwareFile(), usbFile);
  EXPECT_EQ(dialog.FileState(), firmware::kFileReady);
  EXPECT_EQ(dialog.DefaultButton(), Control::UpdateButton);
}

TEST(UpdaterDialog, TheChooserStartsInTheFilesFolderThenThePathSettingThenTheWorkingDirectory) {
  const struct {
    const char* name;
    bool fileInSub;        // a remembered file in dir/sub
    const char* path;      // [ApplicationSetup] Path, relative to dir; nullptr: none
    const char* expected;  // relative to dir; nullptr: the working directory
  } cases[] = {
      {"the file's folder", true, "images", "sub"},
      {"the Path setting", false, "images", "images"},
      {"a Path that does not exist", false, "nowhere", nullptr},
      {"nothing", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterFixture f;
    // The images folder always exists, so only the "nowhere" case has a Path that is missing.
    f.dir.Write("images/keep", "");
    std::string settings;
    if (c.path) settings += "[ApplicationSetup]\nPath=" + f.dir.File(c.path) + "\n";
    if (c.fileInSub)
      settings += "[WriteRLX6PlusUSB]\nDefaultFirmwareFile=" + f.dir.Write("sub/a.s19", "x") + "\n";
    f.WriteSettings(settings);
    auto& dialog = f.Open();
    // Nothing is queued, so the chooser is cancelled but its request is still recorded.
    dialog.SelectFirmwareFile();
    ASSERT_EQ(f.prompts.FileChoices().size(), 1u);
    const ui::FileChoice choice = f.prompts.FileChoices()[0];
    EXPECT_EQ(choice.startFolder, c.expected ? f.dir.File(c.expected) : platform::CurrentDirectory());
    EXPECT_EQ(choice.title, "Open Tarnwell Protocol Adapter (RLX) Firmware File");
    EXPECT_EQ(choice.filter, "S19 (*.s19)");
    EXPECT_TRUE(choice.fileMustExist);
    EXPECT_TRUE(choice.folderMustExist);
  }
}

// A cancelled choice keeps the no-file state; a chosen file becomes ready with Update as default
// and focus.
TEST(UpdaterDialog, AChosenFileIsReadyAndCancellingChangesNothing) {
  UpdaterFixture f;
  auto& dialog = f.Open();
  dialog.SelectFirmwareFile();  // cancelled: nothing queued
  EXPECT_EQ(dialog.FileState(), firmware::kNoFile);
  const std::string file = f.dir.Write("new.s19", "x");
  f.prompts.QueueFile(file);
  dialog.SelectFirmwareFile();
  EXPECT_EQ(dialog.FirmwareFile(), file);
  EXPECT_EQ(dialog.FirmwareFieldText(), file);
  EXPECT_EQ(dialog.FileState(), firmware::kFileReady);
  EXPECT_TRUE(dialog.UpdateButton().Enabled());
  EXPECT_EQ(dialog.DefaultButton(), Control::UpdateButton);
  EXPECT_EQ(dialog.Focus(), Control::UpdateButton);
}

TEST(UpdaterDialog, ExitAsksToSaveOnlyWhenTheRememberedFileDiffersWithoutRegardToCase) {
  const struct {
    const char* name;
    const char* remembered;  // nullptr: the section has no DefaultFirmwareFile
    bool rememberedOpens;
    const char* chosen;  // nullptr: no file chosen
    ui::PromptResult answer;
    bool readOnly;
    bool asked;
    const char* report;  // the second message's first word; nullptr: none
  } cases[] = {
      {"nothing remembered", nullptr, false, "B.s19", ui::PromptResult::Ok, false, false, nullptr},
      {"no file in the field", "A.s19", false, nullptr, ui::PromptResult::Ok, false, false, nullptr},
      {"the remembered file", "A.s19", true, nullptr, ui::PromptResult::Ok, false, false, nullptr},
      {"same file in other case", "IMAGE.S19", true, "image.s19", ui::PromptResult::Ok, false, false,
       nullptr},
      {"saved", "A.s19", true, "B.s19", ui::PromptResult::Ok, false, true, "SUCCESS"},
      {"cancelled", "A.s19", true, "B.s19", ui::PromptResult::Cancel, false, true, nullptr},
      {"write refused", "A.s19", true, "B.s19", ui::PromptResult::Ok, true, true, "FAILURE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterFixture f;
    // Without a remembered name the settings file is never written.
    const std::string remembered = c.remembered ? f.dir.File(c.remembered) : "";
    // In "no file in the field" the remembered file is not created, so the field starts empty and
    // nothing is asked.
    if (c.rememberedOpens) f.dir.Write(c.remembered, "x");
    if (c.remembered) f.WriteSettings("[WriteRLX6PlusUSB]\nDefaultFirmwareFile=" + remembered + "\n");
    auto& dialog = f.Open();
    std::string chosen;
    if (c.chosen) {
      // The fake chooser returns the queued path, so the chosen file need not exist.
      chosen = f.dir.File(c.chosen);
      f.prompts.QueueFile(chosen);
      dialog.SelectFirmwareFile();
    }
    // Made read-only after Open and the choice, so only the save on exit is refused.
    if (c.readOnly) testsupport::TempDir::MakeReadOnly(f.Settings());
    // Queued in every case; it is only used when the question is asked.
    f.prompts.QueueAnswer(c.answer);

    // With no download running, ConfirmExit lets the window close whatever the answer.
    EXPECT_TRUE(dialog.ConfirmExit());

    const auto messages = f.prompts.Messages();
    // One message for the question and one for the report; a cancel gives the question alone.
    ASSERT_EQ(messages.size(), (c.asked ? 1u : 0u) + (c.report ? 1u : 0u));
    if (c.asked) {
      EXPECT_EQ(messages[0].title, "Tarnwell Group RLX Firmware Update Utility Version 3.03");
      EXPECT_EQ(messages[0].text, "Filename for RLX \"WriteRLX6PlusUSB\" has changed to \"" + chosen +
                                      "\".  Save to INI file \"" + f.Settings() + "\" for future use?");
      EXPECT_EQ(messages[0].buttons, ui::MessageButtons::OkCancel);
      EXPECT_EQ(messages[0].icon, ui::MessageIcon::Warning);
    }
    const bool saved = c.report && std::string(c.report) == "SUCCESS";
    if (c.report) {
      const std::string expected =
          saved
              ? "SUCCESS:  Section \"WriteRLX6PlusUSB\" Variable [DefaultFirmwareFile] Updated to \"" +
                    chosen + "\" in INI file \"" + f.Settings() + "\"."
              : "FAILURE:  Unable to set Section \"WriteRLX6PlusUSB\" Variable [DefaultFirmwareFile] to \"" +
                    chosen + "\" in INI file \"" + f.Settings() + "\".";
      EXPECT_EQ(messages[1].text, expected);
      EXPECT_EQ(messages[1].buttons, ui::MessageButtons::Ok);
    }
    if (c.remembered) {
      // The file changes only on a successful save; cancelled or refused, the remembered path
      // stays.
      EXPECT_EQ(f.Value("WriteRLX6PlusUSB", "DefaultFirmwareFile"), saved ? chosen : remembered);
    }
  }
}

}  // namespace
