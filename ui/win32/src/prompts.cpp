/*
 * Wraps the Windows message box and open-file dialog behind the program's prompt types, converting
 * text with Widen and Narrow. MessageBoxFlags maps the button and icon choices to MB_ flags.
 * OpenFileFilter turns a filter such as "Logs (*.a *.b)" into the zero-separated pairs that
 * GetOpenFileNameW reads. Win32Prompts shows both dialogs over its owner window.
 */
#include "ui/win32/prompts.h"

#include <commdlg.h>

#include "platform/wide_text.h"

namespace ui::win32 {
namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

// Room for the chosen path (the file name buffer of the open-file dialog).
constexpr DWORD kPathRoom = 32768;

// Only spaces are trimmed; empty text, or text made only of spaces, gives an empty string.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

// Combines one MB_ button set with at most one icon flag; MessageIcon::None adds nothing.
UINT MessageBoxFlags(MessageButtons buttons, MessageIcon icon) {
  UINT flags = 0;
  switch (buttons) {
    case MessageButtons::Ok:
      flags = MB_OK;
      break;
    case MessageButtons::OkCancel:
      flags = MB_OKCANCEL;
      break;
    case MessageButtons::YesNo:
      flags = MB_YESNO;
      break;
    case MessageButtons::YesNoCancel:
      flags = MB_YESNOCANCEL;
      break;
  }
  switch (icon) {
    case MessageIcon::None:
      break;
    case MessageIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
    case MessageIcon::Warning:
      flags |= MB_ICONWARNING;
      break;
    case MessageIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MessageIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
  }
  return flags;
}

// "Logs (*.a *.b)" gives L"Logs\0*.a;*.b\0\0": the text before the parentheses names the filter
// and the patterns inside are joined with semicolons. Without parentheses, a filter such as
// "*.txt" serves as both name and pattern. The extra final zero ends the list of pairs.
std::wstring OpenFileFilter(const std::string& filter) {
  std::string name = Trimmed(filter);
  std::string patterns = name;
  const auto open = filter.find('(');
  const auto close = filter.rfind(')');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    name = Trimmed(filter.substr(0, open));
    // "*.a *.b" becomes "*.a;*.b".
    patterns.clear();
    // A run of spaces becomes a single semicolon, and none is placed before the first pattern
    // because the inner text is trimmed.
    bool gap = false;
    for (char c : Trimmed(filter.substr(open + 1, close - open - 1))) {
      if (c == ' ') {
        gap = true;
        continue;
      }
      if (gap) patterns += ';';
      gap = false;
      patterns += c;
    }
  }
  // A filter such as "(*.log)" with nothing before it is named by its own patterns.
  if (name.empty()) name = patterns;
  std::wstring out = Widen(name);
  out += L'\0';
  out += Widen(patterns);
  out += L'\0';
  out += L'\0';
  return out;
}

PromptResult Win32Prompts::ShowMessage(const std::string& title, const std::string& text,
                                       MessageButtons buttons, MessageIcon icon) {
  // A box without owner still holds up the program's other windows until it is answered.
  const UINT modality = owner_ == nullptr ? MB_TASKMODAL : 0;
  // IDCANCEL, and any answer not listed below, is reported as Cancel.
  switch (::MessageBoxW(owner_, Widen(text).c_str(), Widen(title).c_str(),
                        MessageBoxFlags(buttons, icon) | modality)) {
    case IDOK:
      return PromptResult::Ok;
    case IDYES:
      return PromptResult::Yes;
    case IDNO:
      return PromptResult::No;
    default:
      return PromptResult::Cancel;
  }
}

std::optional<std::string> Win32Prompts::ChooseOpenFile(const FileChoice& choice) {
  // Zero-filled so the dialog opens with no file name preselected.
  std::wstring path(kPathRoom, L'\0');
  const std::wstring filter = choice.filter.empty() ? std::wstring() : OpenFileFilter(choice.filter);
  const std::wstring title = Widen(choice.title);
  const std::wstring folder = Widen(choice.startFolder);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  // An empty filter passes null, which leaves the dialog without a filter list.
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The working directory stays where the program was started: settings files live there.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (choice.folderMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;
  if (choice.fileMustExist) dialog.Flags |= OFN_FILEMUSTEXIST;
  // Cancelling and failing both return nullopt.
  if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
  // The dialog writes a zero-terminated path into the buffer, and the string is cut there before
  // conversion.
  path.resize(wcsnlen(path.c_str(), path.size()));
  return Narrow(path);
}

}  // namespace ui::win32
