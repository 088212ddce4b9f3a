// The options tool's Win32 window over the real logic, under Wine: laid out as designed, the About
// item in the system menu, and Save, Enter, Exit, Escape, the close box and Help doing what the
// user asked.
#include <gtest/gtest.h>

#include <windows.h>

#include "options_fixture.h"
#include "options_window.h"
#include "ui/win32/testing/harness.h"

namespace optionstest {
namespace {

using namespace ui::win32::testing;
using options::win32::OptionsWindow;

// The window is created over the real dialog logic. Each control is checked by id against the
// dialog-unit rectangles of OptionsLayout, and the combo box shows the entry for the file's
// current state, here On.
TEST(OptionsWin32Window, OpensAsLaidOutWithItsAboutItem) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  OptionsWindow window(f.Open());
  HWND dialog = window.Create();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ui::win32::TextOf(dialog), "Tarnwell Group RLX 6 Plus Options Version 1.0");
  // The client area must equal the template's 214 by 62 dialog units, converted with this window's
  // own metrics.
  EXPECT_EQ(ClientOf(dialog), DialogUnitsToPixels(dialog, {0, 0, 214, 62}));
  EXPECT_EQ(LayoutMismatches(dialog, {{-1, "Static", "J1939 Fast Transport Layer:", {15, 15, 99, 8}},
                                      {1000, "ComboBox", "On (Default)", {120, 14, 75, 100}},
                                      {IDOK, "Button", "Save", {29, 41, 50, 14}},
                                      {IDCANCEL, "Button", "Exit", {89, 41, 50, 14}},
                                      {57670, "Button", "&Help", {149, 41, 50, 14}}}),
            std::vector<std::string>{});
  EXPECT_EQ(EntriesOf(window.Item(1000)), (std::vector<std::string>{"On (Default)", "Off"}));
  // DM_GETDEFID carries the default button's id in its low word.
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);

  const AboutSeen about = OpenAbout(dialog);
  EXPECT_EQ(about.menuItem, "&About Tarnwell Group RLX 6 Plus Options Version 1.0...");
  EXPECT_TRUE(about.separatorBefore);
  EXPECT_EQ(about.title, "About Tarnwell Group RLX 6 Plus Options Version 1.0");
  EXPECT_EQ(about.text, "Tarnwell Group RLX 6 Plus Options Version 1.0");
  EXPECT_EQ(about.button, "OK");
  EXPECT_TRUE(about.icon);
  EXPECT_TRUE(about.textFits);
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});
}

// Choosing Off changes the dialog logic's selection at once, before any button is pressed.
// Clicking Save then writes the file and leaves the window open.
TEST(OptionsWin32Window, SaveAndEnterApplyTheChoiceAndTheWindowStaysOpen) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT,Channel=1"));
  OptionsWindow window(f.Open());
  HWND dialog = window.Create();
  Choose(dialog, 1000, 1);
  EXPECT_EQ(f.dialog->FastTransport().SelectedText(), "Off");
  EXPECT_TRUE(Click(dialog, IDOK));
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,Channel=1"));
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"SUCCESS:  Fast Transport Option turned OFF."});
  EXPECT_TRUE(window.IsOpen());

  // Forget clears the first round's messages, so the second round's messages are checked alone.
  f.Forget();
  Choose(dialog, 1000, 0);
  // Enter goes to the default button, so it has the same effect as clicking Save.
  PressKey(dialog, VK_RETURN);  // the default button
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,Channel=1,FAST_TRANSPORT"));
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"SUCCESS:  Fast Transport Option turned ON."});
  EXPECT_TRUE(window.IsOpen());
}

// All three ways end in OnCancel and so in the dialog's Exit. The question is asked and answered
// Cancel, and nothing is written. Still, the window closes and the logic counts as exited.
TEST(OptionsWin32Window, ExitEscapeAndTheCloseBoxAskAndCancelWritesNothing) {
  enum class Way { ExitButton, Escape, CloseBox };
  for (Way way : {Way::ExitButton, Way::Escape, Way::CloseBox}) {
    OptionsFixture f;
    f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
    OptionsWindow window(f.Open());
    HWND dialog = window.Create();
    Choose(dialog, 1000, 1);
    f.prompts.QueueAnswer(ui::PromptResult::Cancel);
    switch (way) {
      case Way::ExitButton:
        EXPECT_TRUE(Click(dialog, IDCANCEL));
        break;
      case Way::Escape:
        PressKey(dialog, VK_ESCAPE);
        break;
      case Way::CloseBox:
        SystemCommand(dialog, SC_CLOSE);
        // PumpPending lets the window handle the queued close before the checks that follow.
        PumpPending();
        break;
    }
    EXPECT_FALSE(window.IsOpen()) << static_cast<int>(way);
    EXPECT_TRUE(f.dialog->HasExited());
    EXPECT_EQ(f.Shown(), std::vector<std::string>{"? Warning: Fast Transport is currently ON, turn it OFF?"});
    EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,FAST_TRANSPORT"));
  }
}

// With Ok, the change is applied as the window closes. The inner block ends the first window
// before a second one opens over a fresh dialog. There the choice matches the file, so Exit closes
// the window without a question.
TEST(OptionsWin32Window, ExitAfterOkTurnsTheOptionOffAndAnUnchangedChoiceClosesWithoutAQuestion) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  {
    OptionsWindow window(f.Open());
    HWND dialog = window.Create();
    Choose(dialog, 1000, 1);
    f.prompts.QueueAnswer(ui::PromptResult::Ok);
    EXPECT_TRUE(Click(dialog, IDCANCEL));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto"));
    EXPECT_EQ(f.Shown(), (std::vector<std::string>{"? Warning: Fast Transport is currently ON, turn it OFF?",
                                                   "SUCCESS:  Fast Transport Option turned OFF."}));
  }
  f.Forget();
  // f.Open replaces the fixture's dialog, and the new window is built over that new dialog.
  OptionsWindow again(f.Open());
  EXPECT_TRUE(Click(again.Create(), IDCANCEL));
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});
}

// findViewer finds no viewer here, so Help opens the document through openDocument with its
// relative path, and no message is shown.
TEST(OptionsWin32Window, HelpOpensTheManualThroughTheSystemsOpener) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto"));
  std::vector<std::string> opened;
  auto environment = f.Environment();
  rp1210::HelpPlatform help;
  help.findViewer = [] { return std::string(); };
  help.openDocument = [&](const std::string& document, int*) {
    opened.push_back(document);
    return true;
  };
  help.errorText = [](int) { return std::string(); };
  environment.help = help;
  options::OptionsDialog dialog(f.prompts, environment);
  ASSERT_TRUE(dialog.Initialise());
  // No prompts are passed, so the window never sets itself as an owner of prompts.
  OptionsWindow window(dialog);
  HWND handle = window.Create();
  // 57670 is the Help button's id from the window's header.
  EXPECT_TRUE(Click(handle, 57670));
  EXPECT_EQ(opened, std::vector<std::string>{".\\Help\\rlxoptions.pdf"});
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});
}

}  // namespace
}  // namespace optionstest
