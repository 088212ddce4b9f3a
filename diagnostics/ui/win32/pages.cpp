/*
 * Binds each page's controls to the shared page logic and window models. Lists, checks and buttons
 * are bound once in OnInit. Each click handler calls the page logic, then refreshes the views at
 * once instead of waiting for the refresh timer. Grid pages own one GridView per list view and
 * pass WM_NOTIFY to them so the grids can supply their cells. The J1939 page also sizes a font for
 * its three lamp fields and repaints their colours on every refresh.
 */
#include "pages.h"

#include <algorithm>
#include <string>

#include "layouts.h"
#include "platform/wide_text.h"
#include "ui/win32/text_display_view.h"
#include "ui/win32/views.h"

namespace diagui::win32 {

using namespace ui::win32;

namespace {

constexpr COLORREF kBlackText = RGB(0, 0, 0);

COLORREF ToColour(const Rgb& rgb) {
  return RGB(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

HFONT GridFont() {
  // Created on the first call and kept for the process. The negative height asks for a 9-point
  // character height: at 96 dpi MulDiv(9, 96, 72) gives 12 pixels, and at 120 dpi it gives 15. If
  // no screen device context is available, 96 dpi is assumed.
  static const HFONT font = [] {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return ::CreateFontW(-::MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         L"Arial");
  }();
  return font;
}

// ---- Connect page ------------------------------------------------------------------------------

ConnectionPageDialog::ConnectionPageDialog(ConnectionPage& page, WindowModels& models)
    : Dialog(ConnectionPageLayout()), page_(page), models_(models) {}

bool ConnectionPageDialog::OnInit() {
  // A vendor change runs the page logic and then refreshes, so the bound views show the result at
  // once.
  BindChoiceList(Item(kVendorListId), page_.Vendors(), Views(), [this](int) {
    page_.VendorSelectionChanged();
    Views().RefreshNow();
  });
  BindChoiceList(Item(kDeviceListId), page_.Devices(), Views());
  BindButton(Item(kConnectButtonId), page_.ConnectButton(), Views());
  // The three displays, in the display font. They take the traces of a busy bus: views that lay
  // out only what is new and paint only the lines in view.
  const std::array<std::pair<int, diag::Display>, 3> displays = {
      {{kJ1587DisplayId, diag::Display::J1587Messages},
       {kJ1939DisplayId, diag::Display::J1939Messages},
       {kStatusDisplayId, diag::Display::Status}}};
  for (const auto& [id, display] : displays) {
    UseDisplayFont(Handle(), id);
    BindTextDisplayView(Item(id), models_.Display(display), Views());
  }
  BindCheck(Item(kDecimalCheckId), page_.Decimal(), Views());
  BindCheck(Item(kHexadecimalCheckId), page_.Hexadecimal(), Views());
  BindCheck(Item(kRecordingCheckId), page_.Recording(), Views());
  BindCheck(Item(kReplayLogCheckId), page_.ReplayLog(), Views());

  // Only Connect runs under the wait cursor. The cursor is restored when its block ends, before
  // the refresh that follows every action.
  auto command = [this](int id, auto action, bool wait) {
    Views().OnCommand(id, BN_CLICKED, [this, action, wait] {
      if (wait) {
        const WaitCursor cursor;
        action();
      } else {
        action();
      }
      Views().RefreshNow();
    });
  };
  command(
      kConnectButtonId, [this] { page_.ConnectClicked(); }, true);
  command(
      kDecimalCheckId, [this] { page_.DecimalClicked(); }, false);
  command(
      kHexadecimalCheckId, [this] { page_.HexadecimalClicked(); }, false);
  command(
      kRecordingCheckId, [this] { page_.RecordingClicked(); }, false);
  command(
      kFileNameButtonId, [this] { page_.FileNameClicked(); }, false);
  command(
      kReplayLogCheckId, [this] { page_.ReplayLogClicked(); }, false);
  return true;
}

// ---- Pages of grids ----------------------------------------------------------------------------

GridView* GridPage::Grid(int id) const {
  // Finds the grid by comparing window handles. Returns nullptr for an id that is not a grid on
  // this page, or before OnInit has added any grid.
  for (const auto& grid : grids_) {
    if (grid->Handle() == Item(id)) return grid.get();
  }
  return nullptr;
}

GridView& GridPage::AddGrid(int id, ui::CellGridModel& grid) {
  // Each view is held by a unique_ptr, so the returned reference stays valid when later additions
  // grow the vector.
  grids_.push_back(std::make_unique<GridView>(Item(id), grid, Views(), GridFont()));
  return *grids_.back();
}

INT_PTR GridPage::OnMessage(UINT message, WPARAM, LPARAM lParam, bool& handled) {
  handled = false;
  // Only notifications are handled, and a zero lParam has no header to read.
  if (message != WM_NOTIFY || lParam == 0) return 0;
  const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
  for (const auto& grid : grids_) {
    // The first grid that claims the notification ends the search, and the page reports TRUE. An
    // unclaimed notification falls through with handled left false.
    if (grid->OnNotify(header)) {
      handled = true;
      return TRUE;
    }
  }
  return 0;
}

J1939PageDialog::J1939PageDialog(J1939Page& page, WindowModels& models)
    : GridPage(J1939PageLayout()), page_(page), models_(models) {}

bool J1939PageDialog::OnInit() {
  AddGrid(kJ1939FaultGridId, models_.GridModel(diag::Grid::J1939Faults));
  AddGrid(kJ1939ComponentGridId, models_.GridModel(diag::Grid::J1939Components));
  Views().OnCommand(kJ1939ClearButtonId, BN_CLICKED, [this] {
    {
      const WaitCursor cursor;
      page_.ClearClicked();
    }
    Views().RefreshNow();
  });
  const auto lamps = page_.Lamps();
  const int ids[] = {kStopLampId, kWarningLampId, kMilLampId};
  // One font is sized from the stop lamp field and used for all three. This works because the
  // layout gives each field the same 60-unit width.
  lampFont_ = LampFont(Item(kStopLampId), lamps);
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    ::SendDlgItemMessageW(Handle(), ids[i], WM_SETFONT, reinterpret_cast<WPARAM>(lampFont_), TRUE);
    SetText(Item(ids[i]), lamps[i].text);
  }
  ShowLamps();
  // The indicators follow the flags as they change, not only when the page is drawn again.
  Views().AddRefresh([this] { ShowLamps(); });
  return true;
}

void J1939PageDialog::OnDestroy() {
  // The display font is shared, so only a font that LampFont created for this page is deleted.
  if (lampFont_ != nullptr && lampFont_ != DisplayFont()) ::DeleteObject(lampFont_);
  lampFont_ = nullptr;
}

HFONT J1939PageDialog::LampFont(HWND field, const std::array<LampIndicator, 3>& lamps) {
  // The indicators keep the display font's height; where a text would not fit its field the font
  // is narrowed just enough, so "Warning Lamp" is read whole rather than cut.
  HDC dc = ::GetDC(field);
  HGDIOBJ old = ::SelectObject(dc, DisplayFont());
  int widest = 0;
  for (const LampIndicator& lamp : lamps) {
    const std::wstring text = platform::win32::Widen(lamp.text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(field, dc);
  RECT area{};
  ::SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  // The room is the edit control's text rectangle less two pixels.
  const int room = area.right - area.left - 2;
  // When the widest text fits, or nothing was measured, no narrowing is needed and the shared
  // display font is returned.
  if (widest <= room || widest <= 0) return DisplayFont();
  LOGFONTW font{};
  ::GetObjectW(DisplayFont(), sizeof font, &font);
  // The average width is scaled by room over widest, rounded by MulDiv, and never drops below 1.
  // For example, an average of 8 with room 80 and widest 100 gives 6.
  font.lfWidth = std::max<LONG>(1, ::MulDiv(metrics.tmAveCharWidth, room, widest));
  return ::CreateFontIndirectW(&font);
}

void J1939PageDialog::ShowLamps() {
  // The colours are read from the page logic on each call, so a flag change shows on the next
  // refresh. The text stays black on every background.
  const auto lamps = page_.Lamps();
  const int ids[] = {kStopLampId, kWarningLampId, kMilLampId};
  for (std::size_t i = 0; i < lamps.size(); ++i)
    SetColours(ids[i], ToColour(lamps[i].background), kBlackText);
}

J1587PageDialog::J1587PageDialog(J1587Page& page, WindowModels& models)
    : GridPage(J1587PageLayout()), page_(page), models_(models) {}

bool J1587PageDialog::OnInit() {
  AddGrid(kJ1587FaultGridId, models_.GridModel(diag::Grid::J1587Faults));
  AddGrid(kJ1587ComponentGridId, models_.GridModel(diag::Grid::J1587Components));
  Views().OnCommand(kJ1587ClearButtonId, BN_CLICKED, [this] {
    {
      const WaitCursor cursor;
      page_.ClearClicked();
    }
    Views().RefreshNow();
  });
  return true;
}

TruckDataPageDialog::TruckDataPageDialog(WindowModels& models)
    : GridPage(TruckDataPageLayout()), models_(models) {}

bool TruckDataPageDialog::OnInit() {
  AddGrid(kTotalsGridId, models_.GridModel(diag::Grid::Totals));
  AddGrid(kLiveGridId, models_.GridModel(diag::Grid::Live));
  return true;
}

}  // namespace diagui::win32
