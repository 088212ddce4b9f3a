#pragma once
// Message boxes and file choosers as Windows shows them: MessageBox with the program's title, the
// buttons and the icon asked for, and the common open-file dialog. Texts are UTF-8.
//
// How to use it:
//
//   ui::win32::Win32Prompts prompts;          // boxes without owner
//   Logic logic(prompts);                     // the logic asks through ui::Prompts
//   prompts.SetOwner(window.Handle());        // boxes owned by (and modal to) the window
//
// Tests answer the logic's prompts with ui::ScriptedPrompts instead, or find a real box with
// ui::win32::testing::ModalWatcher.
#include <windows.h>

#include "ui/prompts.h"

namespace ui::win32 {

class Win32Prompts : public Prompts {
 public:
  explicit Win32Prompts(HWND owner = nullptr) : owner_(owner) {}
  // The window the boxes belong to; nullptr for boxes without owner.
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND Owner() const { return owner_; }

  PromptResult ShowMessage(const std::string& title, const std::string& text, MessageButtons buttons,
                           MessageIcon icon) override;
  // `choice.filter` is "Name (*.a *.b)" (or a bare "*.a"): the chooser offers that one filter.
  std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;

 private:
  HWND owner_;
};

// The MessageBox flags of a prompt.
UINT MessageBoxFlags(MessageButtons buttons, MessageIcon icon);
// The open-file dialog's filter for "Name (*.a *.b)": "Name", "*.a;*.b", each ending in a NUL, and
// a final NUL.
std::wstring OpenFileFilter(const std::string& filter);

}  // namespace ui::win32
