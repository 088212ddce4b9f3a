/*
 * Connects Win32 controls to models through a ViewSet: each Bind function adds a refresh closure
 * that compares the model's Version() with the last one it saw and touches the control only when
 * it changed, and RefreshNow runs every closure in the order added. The seen versions sit in
 * shared state, so copies of a closure, such as one a selection handler holds, agree on them.
 * Notifications reach the handlers registered with OnCommand under a control id and notification
 * code through Dispatch. Text bound for edit controls gets "\r\n" line ends from EditFieldText.
 */
#include "ui/win32/views.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "platform/wide_text.h"
#include "ui/win32/text_display_view.h"

namespace ui::win32 {
namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

// Starting value of every seen version, so the first refresh updates the control unless the model
// reports this very value.
constexpr std::uint64_t kNeverSeen = ~std::uint64_t{0};

// CB_GETLBTEXTLEN excludes the null, so the buffer gets one extra character that is trimmed after
// the copy; an invalid index yields empty text.
std::wstring ComboText(HWND combo, int index) {
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Moves the focus on before a control that has it is disabled: a dialog whose focus sits on a
// disabled control takes no keyboard input.
void Enable(HWND control, bool enabled) {
  // WM_NEXTDLGCTL with both parameters 0 moves the focus to the next control in the tab order.
  if (!enabled && ::GetFocus() == control) {
    ::SendMessageW(::GetParent(control), WM_NEXTDLGCTL, 0, FALSE);
  }
  ::EnableWindow(control, enabled ? TRUE : FALSE);
}

// The opened list is wide enough for its longest entry, which the closed box may show cut.
void FitDroppedWidth(HWND combo, const std::vector<std::string>& entries) {
  HDC dc = ::GetDC(combo);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(combo, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (const std::string& entry : entries) {
    const std::wstring text = Widen(entry);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, size.cx);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(combo, dc);
  RECT box{};
  ::GetWindowRect(combo, &box);
  // The scroll bar, both edges and 8 pixels of slack are added to the widest entry, and the list
  // is never narrower than the box.
  const LONG wanted = widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 8;
  ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(wanted, box.right - box.left)), 0);
}

// An empty selection at the end puts the caret there, and EM_SCROLLCARET brings it into view.
void ScrollToEnd(HWND edit) {
  const LRESULT length = ::GetWindowTextLengthW(edit);
  ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void ViewSet::AddRefresh(std::function<void()> refresh) {
  refreshes_.push_back(std::move(refresh));
}

void ViewSet::RefreshNow() {
  for (auto& refresh : refreshes_) refresh();
}

void ViewSet::OnCommand(int id, int code, std::function<void()> handler) {
  // One handler per id and code; registering again replaces it.
  handlers_[{id, code}] = std::move(handler);
}

bool ViewSet::Dispatch(int id, int code) {
  const auto it = handlers_.find({id, code});
  // False tells the caller that no handler took the notification.
  if (it == handlers_.end()) return false;
  // A copy: the handler may replace itself.
  const std::function<void()> handler = it->second;
  handler();
  return true;
}

// Adds a carriage return before each line feed that lacks one; lastChar is the last character
// shown before, so a "\r" ending one chunk and a "\n" starting the next are not doubled. With
// lastChar '\r', "\nx" stays "\nx"; "a\nb\r\nc" becomes "a\r\nb\r\nc". Lone carriage returns are
// left alone.
std::wstring EditFieldText(std::string_view text, char lastChar) {
  // In runs between line feeds: a display fed by a busy bus takes megabytes a second.
  std::string out;
  // Room for one added carriage return per 32 characters.
  out.reserve(text.size() + text.size() / 32);
  char previous = lastChar;
  while (!text.empty()) {
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) {
      out.append(text);
      break;
    }
    if (lineFeed > 0) previous = text[lineFeed - 1];
    out.append(text.substr(0, lineFeed));
    if (previous != '\r') out += '\r';
    out += '\n';
    // The line feed counts as the character before the next run, so "\n\n" gives "\r\n\r\n".
    previous = '\n';
    text.remove_prefix(lineFeed + 1);
  }
  return Widen(out);
}

// Walks from the control up through its parents: an invisible child window on the way means a
// hidden page, while reaching the top-level window means none, even if that window is hidden.
bool OnHiddenPage(HWND control) {
  for (HWND window = control; window != nullptr; window = ::GetParent(window)) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    if ((style & WS_CHILD) == 0) return false;  // the top-level window: shown or not, not a page
    if ((style & WS_VISIBLE) == 0) return true;
  }
  return false;
}

std::string TextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  // GetWindowTextW returns the characters copied, which may be fewer than asked for; a failure
  // leaves empty text.
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

void SetText(HWND window, std::string_view text) {
  ::SetWindowTextW(window, Widen(text).c_str());
}

void BindTextDisplay(HWND edit, const TextDisplayModel& model, ViewSet& views) {
  // A window that TextDisplayView::Of recognizes is bound through BindTextDisplayView instead of
  // as an edit control.
  if (TextDisplayView::Of(edit) != nullptr) {
    BindTextDisplayView(edit, model, views);
    return;
  }
  // No limit but memory: a test's data window keeps every line.
  ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  // version is the last model version shown, generation and size are passed back to ChangeSince,
  // and last is the final character appended, for EditFieldText's line-end check.
  struct State {
    std::uint64_t version = kNeverSeen;
    std::uint64_t generation = 0;
    std::size_t size = 0;
    char last = 0;
  };
  auto state = std::make_shared<State>();
  views.AddRefresh([edit, &model, state] {
    // While hidden nothing is recorded, so the first refresh after the page is shown catches up on
    // everything missed.
    if (OnHiddenPage(edit)) return;
    const std::uint64_t version = model.Version();
    if (version == state->version) return;
    state->version = version;
    TextDisplayModel::Change change = model.ChangeSince(state->generation, state->size);
    state->generation = change.generation;
    state->size = change.size;
    // A replacement rewrites the whole field; otherwise the new text goes in at an empty selection
    // at the end, and EM_REPLACESEL's FALSE keeps it out of the undo buffer.
    if (change.replaced) {
      ::SetWindowTextW(edit, EditFieldText(change.text).c_str());
    } else if (!change.text.empty()) {
      const LRESULT length = ::GetWindowTextLengthW(edit);
      ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
      ::SendMessageW(edit, EM_REPLACESEL, FALSE,
                     reinterpret_cast<LPARAM>(EditFieldText(change.text, state->last).c_str()));
    } else {
      // With no new text the caret and scroll position stay where they are.
      return;
    }
    if (!change.text.empty()) state->last = change.text.back();
    ScrollToEnd(edit);
  });
}

// Rewrites the whole field on each version change, also on hidden pages; like BindTextDisplay it
// first updates at the next RefreshNow.
void BindTextBox(HWND edit, const TextDisplayModel& model, ViewSet& views) {
  ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  auto seen = std::make_shared<std::uint64_t>(kNeverSeen);
  views.AddRefresh([edit, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    ::SetWindowTextW(edit, EditFieldText(model.Text()).c_str());
  });
}

// Fills the box at once and keeps it matching the model: entries are rebuilt only when their count
// or any text differs from what the box holds, while the selection is set on every version change.
void BindChoiceList(HWND combo, ChoiceListModel& model, ViewSet& views,
                    std::function<void(int)> onUserSelect) {
  auto seen = std::make_shared<std::uint64_t>(kNeverSeen);
  auto refresh = [combo, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    const std::vector<std::string> entries = model.Entries();
    const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    bool same = count == static_cast<int>(entries.size());
    for (int i = 0; same && i < count; ++i)
      same = ComboText(combo, i) == Widen(entries[static_cast<std::size_t>(i)]);
    // Rebuilding clears the selection, which CB_SETCURSEL then sets again; a Selected() of -1
    // leaves none.
    if (!same) {
      ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
      for (const std::string& entry : entries)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
      FitDroppedWidth(combo, entries);
    }
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(model.Selected()), 0);
  };
  refresh();
  views.AddRefresh(refresh);
  views.OnCommand(::GetDlgCtrlID(combo), CBN_SELCHANGE,
                  [combo, &model, refresh, onUserSelect = std::move(onUserSelect)] {
                    // CB_GETCURSEL gives CB_ERR when nothing is selected, and that value goes to
                    // the model unchanged.
                    const auto index = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
                    model.SetSelected(index);
                    // Updates the box only if SetSelected changed the model's version.
                    refresh();
                    // Called after model and box are updated, and only for the user's picks, never
                    // from refreshes.
                    if (onUserSelect) onUserSelect(index);
                  });
}

void BindButton(HWND button, const ButtonModel& model, ViewSet& views) {
  auto seen = std::make_shared<std::uint64_t>(kNeverSeen);
  auto refresh = [button, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    const std::wstring text = Widen(model.Text());
    std::wstring shown(static_cast<std::size_t>(::GetWindowTextLengthW(button)) + 1, L'\0');
    shown.resize(
        static_cast<std::size_t>(::GetWindowTextW(button, shown.data(), static_cast<int>(shown.size()))));
    // The caption is set only when it differs from what the button shows.
    if (shown != text) ::SetWindowTextW(button, text.c_str());
    // Enable moves the focus on before disabling a focused button.
    Enable(button, model.Enabled());
  };
  refresh();
  views.AddRefresh(refresh);
}

// Caption and check state are both set on every version change.
void BindCheck(HWND check, const CheckModel& model, ViewSet& views) {
  auto seen = std::make_shared<std::uint64_t>(kNeverSeen);
  auto refresh = [check, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    ::SetWindowTextW(check, Widen(model.Text()).c_str());
    ::SendMessageW(check, BM_SETCHECK, model.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  refresh();
  views.AddRefresh(refresh);
}

// The range is set before the position, so the position is taken within the new range.
void BindProgress(HWND progress, const ProgressModel& model, ViewSet& views) {
  auto seen = std::make_shared<std::uint64_t>(kNeverSeen);
  auto refresh = [progress, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    ::SendMessageW(progress, PBM_SETRANGE32, static_cast<WPARAM>(model.Minimum()), model.Maximum());
    ::SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(model.Position()), 0);
  };
  refresh();
  views.AddRefresh(refresh);
}

}  // namespace ui::win32
