// The prompts as Windows shows them: message boxes with the title, text, buttons and icon asked
// for, answered as the user presses; and the common open-file dialog with its title, filter and
// start folder, giving back the chosen path.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <fstream>

#include "platform/platform.h"
#include "platform/wide_text.h"
#include "ui/win32/prompts.h"
#include "ui/win32/testing/harness.h"

namespace ui::win32 {
namespace {

using namespace testing;

TEST(Win32Prompts, AMessageBoxShowsWhatWasAskedAndAnswersWithThePressedButton) {
  const struct {
    MessageButtons buttons;
    MessageIcon icon;
    std::vector<int> shown;
    int press;
    PromptResult result;
  } cases[] = {
      {MessageButtons::Ok, MessageIcon::None, {IDOK}, IDOK, PromptResult::Ok},
      {MessageButtons::OkCancel, MessageIcon::Warning, {IDOK, IDCANCEL}, IDCANCEL, PromptResult::Cancel},
      {MessageButtons::OkCancel, MessageIcon::Warning, {IDOK, IDCANCEL}, IDOK, PromptResult::Ok},
      {MessageButtons::YesNo, MessageIcon::Question, {IDYES, IDNO}, IDNO, PromptResult::No},
      {MessageButtons::YesNoCancel, MessageIcon::Error, {IDYES, IDNO, IDCANCEL}, IDYES, PromptResult::Yes},
  };
  for (const auto& c : cases) {
    MessageBoxSeen seen;
    ModalWatcher watcher([&](HWND box) {
      seen = ReadMessageBox(box);
      PressButton(box, c.press);
      return true;
    });
    Win32Prompts prompts;
    const PromptResult result = prompts.ShowMessage("Tarnwell Group Ünïcode Title",
                                                    "First line.\n\nSecond \"line\".", c.buttons, c.icon);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(seen.title, "Tarnwell Group Ünïcode Title");
    EXPECT_EQ(seen.text, "First line.\n\nSecond \"line\".");
    EXPECT_EQ(seen.buttons, c.shown);
    EXPECT_EQ(seen.icon, c.icon != MessageIcon::None);
  }
}

TEST(Win32Prompts, TheOpenFileFilterIsTheNameAndItsPatterns) {
  using namespace std::string_literals;
  EXPECT_EQ(OpenFileFilter("S19 (*.s19)"), L"S19\0*.s19\0\0"s);
  EXPECT_EQ(OpenFileFilter("Logs (*.txt *.log)"), L"Logs\0*.txt;*.log\0\0"s);
  EXPECT_EQ(OpenFileFilter("*.s19"), L"*.s19\0*.s19\0\0"s);
}

TEST(Win32Prompts, TheOpenFileDialogStartsInTheFolderAndGivesBackTheChosenFile) {
  const std::string folder = platform::JoinPath(platform::CurrentDirectory(), "chooser Ü");
  ::CreateDirectoryW(platform::win32::Widen(folder).c_str(), nullptr);
  const std::string file = platform::JoinPath(folder, "image.s19");
  std::ofstream(platform::FileSystemPath(file)) << "S9030000FC\n";

  std::string title, filter, startFolder;
  ModalWatcher watcher([&](HWND chooser) {
    title = TextOf(chooser);
    if (HWND filters = ::GetDlgItem(chooser, cmb1)) filter = SelectedTextOf(filters);
    // The file name field: a combo box in the Explorer-style dialog, an edit field in the old one.
    HWND name = ::GetDlgItem(chooser, cmb13);
    if (name == nullptr) name = ::GetDlgItem(chooser, edt1);
    ::SetWindowTextW(name, L"image.s19");
    PressButton(chooser, IDOK);
    return true;
  });
  Win32Prompts prompts;
  FileChoice choice;
  choice.title = "Open Tarnwell Protocol Adapter (RLX) Firmware File";
  choice.filter = "S19 (*.s19)";
  choice.startFolder = folder;
  choice.fileMustExist = true;
  const std::string before = platform::CurrentDirectory();
  const auto chosen = prompts.ChooseOpenFile(choice);
  EXPECT_EQ(title, "Open Tarnwell Protocol Adapter (RLX) Firmware File");
  EXPECT_EQ(filter, "S19");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, file);
  // Settings files live in the working directory: the chooser leaves it where it was.
  EXPECT_EQ(platform::CurrentDirectory(), before);
  ::DeleteFileW(platform::win32::Widen(file).c_str());
  ::RemoveDirectoryW(platform::win32::Widen(folder).c_str());
}

}  // namespace
}  // namespace ui::win32
