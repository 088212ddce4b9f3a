/*
 * Hosts child dialogs as pages of an owner-drawn tab control and keeps one page visible at a time.
 * AddPage creates each page inside the tab control and hooks its views into the window's ViewSet.
 * When OnMessage sees a selection change, Show hides the old page and shows the new one. DrawTab
 * paints the tab labels from texts_.
 */
#include "ui/win32/page_tabs.h"

#include <commctrl.h>

#include "platform/wide_text.h"

namespace ui::win32 {

using platform::win32::Widen;

ControlSpec TabControl(int id, Rect at) {
  ControlSpec c;
  c.id = id;
  c.className = WC_TABCONTROLW;
  // WS_EX_CONTROLPARENT lets dialog keyboard navigation reach the controls on the pages inside the
  // tab control.
  c.style = TCS_OWNERDRAWFIXED | WS_TABSTOP | WS_CLIPCHILDREN;
  c.exStyle = WS_EX_CONTROLPARENT;
  c.at = at;
  return c;
}

PageTabs::PageTabs(HWND tabControl, ViewSet& windowViews) : tabs_(tabControl), windowViews_(windowViews) {}

void PageTabs::AddPage(Dialog& page, std::string_view text) {
  // The page gets no refresh timer of its own; windowViews_ refreshes its views instead. The page
  // is held by pointer and by reference, so it has to outlive this object and the window's views.
  page.SetRefreshTimer(false);
  HWND window = page.Create(tabs_);
  // A page whose window could not be created gets no tab.
  if (window == nullptr) return;
  ::SetWindowPos(window, HWND_TOP, kPageX, kPageY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  const int index = Count();
  pages_.push_back(&page);
  texts_.push_back(Widen(text));
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = texts_.back().data();
  // lParam holds the page index, which matches the tab index because tabs are only ever appended.
  item.lParam = index;
  ::SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  windowViews_.AddRefresh([&page] { page.Views().RefreshNow(); });
  // The first page stays visible and becomes shown_, while later pages start hidden.
  if (index == 0) {
    shown_ = 0;
  } else {
    ::ShowWindow(window, SW_HIDE);
  }
}

int PageTabs::Current() const {
  return static_cast<int>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
}

Dialog* PageTabs::Page(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

// Setting the selection by message raises no TCN_SELCHANGE, so the page is switched here directly.
void PageTabs::Select(int index) {
  if (index < 0 || index >= Count()) return;
  ::SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Show(index);
}

void PageTabs::Show(int index) {
  if (index == shown_) return;
  if (Dialog* old = Page(shown_)) ::ShowWindow(old->Handle(), SW_HIDE);
  shown_ = index;
  if (Dialog* page = Page(index)) {
    ::ShowWindow(page->Handle(), SW_SHOW);
    // The page's views waited while it was hidden; they catch up before its first paint.
    windowViews_.RefreshNow();
  }
}

void PageTabs::DrawTab(const DRAWITEMSTRUCT& item) const {
  const std::size_t index = item.itemID;
  // An item id with no tab text is ignored.
  if (index >= texts_.size()) return;
  RECT area = item.rcItem;
  ::FillRect(item.hDC, &area, ::GetSysColorBrush(COLOR_BTNFACE));
  // The old mode and colour are restored afterwards because the DC belongs to the tab control.
  const int mode = ::SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF colour = ::SetTextColor(item.hDC, ::GetSysColor(COLOR_BTNTEXT));
  ::DrawTextW(item.hDC, texts_[index].c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SetTextColor(item.hDC, colour);
  ::SetBkMode(item.hDC, mode);
}

bool PageTabs::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->hwndFrom != tabs_) return false;
    // Every notification from the tab control is consumed, though only a selection change does
    // anything.
    if (header->code == TCN_SELCHANGE) Show(Current());
    result = 0;
    return true;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->hwndItem != tabs_) return false;
    DrawTab(*item);
    result = TRUE;
    return true;
  }
  return false;
}

}  // namespace ui::win32
