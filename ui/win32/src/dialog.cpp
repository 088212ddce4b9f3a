/*
 * Runs a DialogTemplate as a modal or modeless dialog. The static Proc finds the Dialog through
 * DWLP_USER and hands each message to HandleMessage. WM_INITDIALOG starts Init, which sets up the
 * window, calls OnInit, refreshes the views and only then accepts posted work. Commands go first
 * to the ViewSet, then to OnCommand, then to the Cancel default. Work posted from other threads
 * waits in a mutex-guarded queue that the window thread drains on kPostedWork. Per-control colours
 * answer the WM_CTLCOLOR messages with cached brushes.
 */
#include "ui/win32/dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace ui::win32 {
namespace {

using platform::win32::Widen;

// HandleMessage answers WM_TIMER only for this id; any other timer id returns FALSE without
// reaching OnMessage.
constexpr UINT_PTR kRefreshTimer = 1;
// Work posted from other threads is waiting.
constexpr UINT kPostedWork = WM_APP + 0x100;

HINSTANCE Module() {
  return ::GetModuleHandleW(nullptr);
}

void InitCommonControlsOnce() {
  // A static local is initialised once per process, so InitCommonControlsEx runs at most once
  // however many dialogs are built; its result goes unused.
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                                    ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

HICON LoadIconSized(WORD resource, int sizeMetric) {
  const int size = ::GetSystemMetrics(sizeMetric);
  // LoadImageW without LR_SHARED returns a handle the caller must destroy, which Init does on
  // WM_DESTROY.
  return static_cast<HICON>(
      ::LoadImageW(Module(), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// A copy of `source` drawn at `width` x `height` with the halftone filter, which keeps the
// banner's edges smooth where the dialog units make the picture larger or smaller than drawn.
HBITMAP ScaledBitmap(HBITMAP source, int width, int height) {
  BITMAP info{};
  // Returns nullptr when `source` is not a bitmap or the target size is not positive; the caller
  // then keeps the control's own bitmap.
  if (::GetObjectW(source, sizeof info, &info) == 0 || width <= 0 || height <= 0) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC from = ::CreateCompatibleDC(screen);
  HDC to = ::CreateCompatibleDC(screen);
  HBITMAP scaled = ::CreateCompatibleBitmap(screen, width, height);
  // The previous objects are selected back before the DCs are deleted, so the source and the
  // scaled bitmap come out unselected and can be used or deleted.
  HGDIOBJ oldFrom = ::SelectObject(from, source);
  HGDIOBJ oldTo = ::SelectObject(to, scaled);
  ::SetStretchBltMode(to, HALFTONE);
  ::SetBrushOrgEx(to, 0, 0, nullptr);
  ::StretchBlt(to, 0, 0, width, height, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  return scaled;
}

// A window opens centred over its owner, or on the screen's work area when it has none.
void Centre(HWND window) {
  RECT area{};
  HWND owner = ::GetWindow(window, GW_OWNER);
  // A hidden or minimised owner gives no useful rectangle, so the primary or nearest monitor's
  // work area is used instead.
  if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    area = monitor.rcWork;
  }
  RECT box{};
  ::GetWindowRect(window, &box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // The position is clamped at 0: a 1000-pixel window over an 800-pixel area gives (800 - 1000) /
  // 2 = -100, which becomes 0. The 0L matches RECT's LONG type for std::max.
  const int x = std::max(area.left + (area.right - area.left - width) / 2, 0L);
  const int y = std::max(area.top + (area.bottom - area.top - height) / 2, 0L);
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Dialog::Dialog(DialogTemplate layout) : layout_(std::move(layout)) {
  InitCommonControlsOnce();
}

Dialog::~Dialog() {
  // DialogBoxIndirectParamW destroys a modal window before returning, so only a still-open
  // modeless window is destroyed here. Brushes go after the window, so no WM_CTLCOLOR answer can
  // still be using them.
  if (hwnd_ != nullptr && !modal_) ::DestroyWindow(hwnd_);
  for (auto& [colour, brush] : brushes_) ::DeleteObject(brush);
}

INT_PTR Dialog::RunModal(HWND owner) {
  modal_ = true;
  // Resetting the result lets a reused Dialog report this run's result and not an earlier one.
  result_.reset();
  const INT_PTR result = ::DialogBoxIndirectParamW(Module(), layout_.Data(), owner, &Dialog::Proc,
                                                   reinterpret_cast<LPARAM>(this));
  // When the dialog ended without Close, the value DialogBoxIndirectParamW returned is kept.
  if (!result_) result_ = result;
  return result;
}

HWND Dialog::Create(HWND owner) {
  modal_ = false;
  result_.reset();
  HWND window = ::CreateDialogIndirectParamW(Module(), layout_.Data(), owner, &Dialog::Proc,
                                             reinterpret_cast<LPARAM>(this));
  // The window is shown here because the template's styles include no WS_VISIBLE.
  if (window != nullptr) ::ShowWindow(window, SW_SHOW);
  return window;
}

void Dialog::Close(INT_PTR result) {
  // Before creation or after WM_DESTROY this does nothing, and the result is left unchanged.
  if (hwnd_ == nullptr) return;
  result_ = result;
  if (modal_) {
    ::EndDialog(hwnd_, result);
  } else {
    ::DestroyWindow(hwnd_);
  }
}

// May be called from any thread. While postTarget_ is null, before Init finishes or after
// WM_DESTROY, work only queues up.
void Dialog::Post(std::function<void()> work) {
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
  }
  if (HWND target = postTarget_.load()) ::PostMessageW(target, kPostedWork, 0, 0);
}

// Each item is taken under the lock but run outside it, so work may Post again without deadlock.
// Draining stops if work destroyed the window, and what is left stays queued.
void Dialog::RunPosted() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(postMutex_);
      if (posted_.empty() || hwnd_ == nullptr) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    work();
  }
}

void Dialog::SetColours(int id, COLORREF background, COLORREF text) {
  const auto it = colours_.find(id);
  // Setting the same pair again skips the repaint. Otherwise the control is invalidated so it asks
  // for its colours again.
  if (it != colours_.end() && it->second == std::make_pair(background, text)) return;
  colours_[id] = {background, text};
  if (hwnd_ != nullptr) ::InvalidateRect(Item(id), nullptr, TRUE);
}

std::optional<std::pair<COLORREF, COLORREF>> Dialog::ColoursOf(int id) const {
  const auto it = colours_.find(id);
  if (it == colours_.end()) return std::nullopt;
  return it->second;
}

HBRUSH Dialog::Brush(COLORREF colour) {
  // One brush per background colour, created on first use and kept until the destructor, so the
  // brush a WM_CTLCOLOR answer returns stays valid.
  auto& brush = brushes_[colour];
  if (brush == nullptr) brush = ::CreateSolidBrush(colour);
  return brush;
}

void Dialog::SetDefaultButton(int id) {
  const LRESULT current = ::SendMessageW(hwnd_, DM_GETDEFID, 0, 0);
  // The previous default button's look is reset to a plain push button, since DM_SETDEFID alone
  // leaves its border as it was.
  if (HIWORD(current) == DC_HASDEFID && LOWORD(current) != id) {
    if (HWND old = Item(LOWORD(current))) ::SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  ::SendMessageW(hwnd_, DM_SETDEFID, static_cast<WPARAM>(id), 0);
  if (HWND button = Item(id)) ::SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void Dialog::Focus(int id) {
  // WM_NEXTDLGCTL with TRUE takes wParam as the control's handle, so the dialog manager moves the
  // focus and updates the default button. Disabled or missing controls are ignored.
  if (HWND control = Item(id); control != nullptr && ::IsWindowEnabled(control))
    ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void Dialog::ShowAbout() {
  if (about_) ShowAboutBox(hwnd_, *about_);
}

INT_PTR CALLBACK Dialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  // The Dialog pointer arrives as WM_INITDIALOG's lParam from RunModal or Create and is kept in
  // DWLP_USER. Messages that come before it find nullptr and return FALSE.
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->hwnd_ = window;
  } else {
    self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  }
  if (self == nullptr) return FALSE;
  return self->HandleMessage(message, wParam, lParam);
}

bool Dialog::Init() {
  Centre(hwnd_);
  if (icon_ != 0) {
    // The big and small icons are each loaded at their own system size; both handles are kept in
    // icons_ until WM_DESTROY.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
      if (HICON icon = LoadIconSized(icon_, metric)) {
        icons_.push_back(icon);
        ::SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
      }
    }
  }
  if (about_) {
    // The About item is appended to the window's system menu after a separator, and WM_SYSCOMMAND
    // routes its command id to ShowAbout.
    HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
    if (menu != nullptr) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(menu, MF_STRING, kAboutCommand, Widen(about_->menuItem).c_str());
    }
  }
  ScalePictures();
  // Only a dialog with its own timer refreshes itself; without one, its views are refreshed by
  // whoever calls RefreshNow.
  if (ownTimer_) ::SetTimer(hwnd_, kRefreshTimer, kRefreshMilliseconds, nullptr);
  // Order matters: OnInit binds the views, RefreshNow fills the controls before the first paint,
  // and only then can posted work run.
  const bool defaultFocus = OnInit();
  views_.RefreshNow();
  postTarget_ = hwnd_;
  ::PostMessageW(hwnd_, kPostedWork, 0, 0);  // what was posted before the window existed
  return defaultFocus;
}

void Dialog::ScalePictures() {
  for (const ControlSpec& control : layout_.Controls()) {
    if ((control.style & SS_TYPEMASK) != SS_BITMAP || control.resourceTitle == 0) continue;
    // Only bitmap statics that name a resource, as Picture() makes them, are rescaled to their
    // laid-out pixel size.
    HWND picture = Item(control.id);
    if (picture == nullptr) continue;
    auto source = static_cast<HBITMAP>(::LoadImageW(Module(), MAKEINTRESOURCEW(control.resourceTitle),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (source == nullptr) continue;
    RECT area{};
    ::GetClientRect(picture, &area);
    if (HBITMAP scaled = ScaledBitmap(source, area.right, area.bottom)) {
      // The scaled copy is owned by the dialog and deleted on WM_DESTROY.
      owned_.push_back(scaled);
      HANDLE old = reinterpret_cast<HANDLE>(
          ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled)));
      // The bitmap the dialog manager loaded for the control.
      if (old != nullptr && old != scaled) ::DeleteObject(old);
    }
    ::DeleteObject(source);
  }
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return Init() ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) break;
      views_.RefreshNow();
      return TRUE;
    case kPostedWork:
      RunPosted();
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // A ViewSet handler wins over OnCommand. An unhandled IDCANCEL, as Escape sends it, falls
      // back to OnCancel.
      if (views_.Dispatch(id, code)) return TRUE;
      if (OnCommand(id, code)) return TRUE;
      if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      // The close box is Cancel even when a Cancel button is disabled (the dialog manager's own
      // handling would then ignore it).
      OnCancel();
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits of a system command's wParam are the system's own, so they are masked
      // off before comparing.
      if ((wParam & 0xFFF0) == kAboutCommand && about_) {
        ShowAbout();
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      // Controls without colours set fall through to FALSE and keep the system's colours.
      const auto it = colours_.find(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      if (it == colours_.end()) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkColor(dc, it->second.first);
      ::SetTextColor(dc, it->second.second);
      // The brush paints the control's background outside the text; SetBkColor covers the area
      // behind the text.
      return reinterpret_cast<INT_PTR>(Brush(it->second.first));
    }
    case WM_DESTROY:
      // Clearing the target first stops Post from posting to a window that is going away.
      postTarget_ = nullptr;
      ::KillTimer(hwnd_, kRefreshTimer);
      OnDestroy();
      for (HICON icon : icons_) ::DestroyIcon(icon);
      icons_.clear();
      for (HGDIOBJ object : owned_) ::DeleteObject(object);
      owned_.clear();
      // A null handle turns Close and RunPosted into no-ops and tells the destructor there is
      // nothing to destroy.
      hwnd_ = nullptr;
      return TRUE;
    default: {
      bool handled = false;
      // Messages the switch does not handle go to OnMessage; when it leaves `handled` false, FALSE
      // lets the dialog manager act.
      const INT_PTR answer = OnMessage(message, wParam, lParam, handled);
      if (handled) return answer;
      break;
    }
  }
  return FALSE;
}

HFONT DisplayFont() {
  // Created once and never deleted, so every display that calls this shares one handle. It is 16
  // pixels at 96 dpi, scaled by the screen's resolution: at 144 dpi, MulDiv(16, 144, 96) = 24.
  static const HFONT font = [] {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return ::CreateFontW(::MulDiv(16, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                         L"Courier New");
  }();
  return font;
}

void UseDisplayFont(HWND dialog, int id) {
  ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(DisplayFont()), TRUE);
}

// BCM_SETSHIELD toggles the elevation shield icon on a button.
void ShowShield(HWND button, bool shield) {
  ::SendMessageW(button, BCM_SETSHIELD, 0, shield ? TRUE : FALSE);
}

}  // namespace ui::win32
