/*
 * Puts the updater's logic, FirmwareUpdaterDialog, into a Win32 dialog. UpdaterLayout lays out the
 * controls; OnInit binds the lists, the progress bar and the buttons to the logic's models, and
 * adds a refresh that calls ShowState only when the logic's StateVersion has moved. Reports from
 * the download arrive through the change listener, which refreshes at once and completes a close
 * that was deferred while the library worked. The destructor clears that listener and detaches the
 * window thread, and closing goes through the logic's ConfirmExit.
 */
#include "updater_window.h"

#include <memory>

#include "firmware/texts.h"
#include "ui/win32/resource_ids.h"

namespace firmware::win32 {

using namespace ui::win32;

namespace {

COLORREF ToColorRef(const Rgb& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace

// Maps the logic's Control to a resource id; any other control gives 0.
int ControlId(Control control) {
  switch (control) {
    case Control::AdapterList:
      return kAdapterList;
    case Control::PortList:
      return kPortList;
    case Control::FirmwareField:
      return kFirmwareField;
    case Control::SelectButton:
      return kSelectButton;
    case Control::UpdateButton:
      return kUpdateButton;
    case Control::ExitButton:
      return kExitButton;
  }
  return 0;
}

DialogTemplate UpdaterLayout() {
  DialogTemplate t(firmware::kWindowTitle, 432, 187, "Arial", 8, WS_MINIMIZEBOX);
  t.Add(Label(kAdapterLabel, {9, 17, 37, 8}, -1, SS_RIGHT));
  t.Add(DropDownList(kAdapterList, {49, 15, 240, 105}));
  t.Add(Label(kPortLabel, {295, 17, 21, 8}, -1, SS_RIGHT));
  t.Add(DropDownList(kPortList, {319, 15, 46, 105}));
  t.Add(Label(kFirmwareLabel, {9, 37, 37, 8}, -1, SS_RIGHT));
  t.Add(ReadOnlyLine(kFirmwareField, {49, 35, 372, 12}));
  // The scale labels stand centred over their quarter marks of the bar.
  constexpr int barLeft = 115;
  constexpr int barWidth = 200;
  for (std::size_t i = 0; i < kProgressScale.size(); ++i) {
    // For i from 0 to 4 the marks fall at 115, 165, 215, 265 and 315, so the 24-unit labels start
    // 12 earlier: 103, 153, 203, 253 and 303.
    const int mark = barLeft + barWidth * static_cast<int>(i) / 4;
    t.Add(Label(kProgressScale[i], {mark - 12, 52, 24, 8}, -1, SS_CENTER));
  }
  t.Add(ProgressBar(kProgressBar, {barLeft, 62, barWidth, 15}));
  t.Add(PushButton(kSelectButton, firmware::kSelectButton, {83, 91, 85, 15}));
  t.Add(PushButton(kUpdateButton, firmware::kUpdateButton, {173, 91, 85, 15}));
  t.Add(PushButton(kExitButton, firmware::kExitButton, {263, 91, 85, 15}));
  t.Add(Picture(kBanner, KV_BANNER_BITMAP, {38, 117, 356, 62}));
  return t;
}

UpdaterWindow::UpdaterWindow(FirmwareUpdaterDialog& dialog, Win32WindowThread& windowThread,
                             Win32Prompts* prompts)
    : Dialog(UpdaterLayout()), dialog_(dialog), windowThread_(windowThread), prompts_(prompts) {
  SetIcon(KV_PROGRAM_ICON);
  SetAbout({kAboutMenuItem, kAboutTitle, kAboutText, KV_PROGRAM_ICON});
}

UpdaterWindow::~UpdaterWindow() {
  dialog_.SetChangeListener({});
  windowThread_.Detach();
}

bool UpdaterWindow::OnInit() {
  if (prompts_ != nullptr) prompts_->SetOwner(Handle());
  windowThread_.Attach(*this);
  BindChoiceList(Item(kAdapterList), dialog_.Adapters(), Views(), [this](int) {
    dialog_.AdapterChanged();
    Views().RefreshNow();
  });
  BindChoiceList(Item(kPortList), dialog_.Ports(), Views());
  BindProgress(Item(kProgressBar), dialog_.Progress(), Views());
  BindButton(Item(kSelectButton), dialog_.SelectButton(), Views());
  BindButton(Item(kUpdateButton), dialog_.UpdateButton(), Views());
  BindButton(Item(kExitButton), dialog_.ExitButton(), Views());
  // Starts at all ones, so the first refresh always shows the state; it is shared so the stored
  // lambda keeps the counter.
  auto shown = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  Views().AddRefresh([this, shown] {
    if (dialog_.StateVersion() == *shown) return;
    *shown = dialog_.StateVersion();
    ShowState();
  });
  Views().OnCommand(kSelectButton, BN_CLICKED, [this] {
    dialog_.SelectFirmwareFile();
    Views().RefreshNow();
  });
  Views().OnCommand(kUpdateButton, BN_CLICKED, [this] {
    dialog_.StartUpdate();
    Views().RefreshNow();
  });
  // Registered after all the bindings, so its first refresh finds every view in place.
  dialog_.SetChangeListener([this] { AfterDownloadChange(); });
  Views().RefreshNow();
  // The logic has chosen the focus (ShowState).
  return false;
}

void UpdaterWindow::ShowState() {
  SetText(Item(kFirmwareField), dialog_.FirmwareFieldText());
  const FieldColours colours = FirmwareFieldColours(dialog_.FileState());
  SetColours(kFirmwareField, ToColorRef(colours.background), ToColorRef(colours.text));
  // Both lists are enabled or disabled together.
  for (int id : {kAdapterList, kPortList}) ::EnableWindow(Item(id), dialog_.ListsEnabled() ? TRUE : FALSE);
  const Control defaultButton = dialog_.DefaultButton();
  // Only the three push buttons can become the default; any other choice leaves the current
  // default as it is.
  if (defaultButton == Control::SelectButton || defaultButton == Control::UpdateButton ||
      defaultButton == Control::ExitButton) {
    SetDefaultButton(ControlId(defaultButton));
  }
  // The buttons' enabled state comes from their models, which refresh before this; the focus
  // goes only to a control that takes it.
  Focus(ControlId(dialog_.Focus()));
}

void UpdaterWindow::AfterDownloadChange() {
  Views().RefreshNow();
  // The progress bar paints each report at once, not when the message loop next gets to it.
  ::RedrawWindow(Item(kProgressBar), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Completes a close that arrived during the download: once the download has ended, the close
  // goes through OnCancel as if it had just been asked for.
  if (dialog_.CloseDeferred() && !dialog_.DownloadRunning()) OnCancel();
}

void UpdaterWindow::OnCancel() {
  // When ConfirmExit declines, the window stays open and a refresh shows whatever the logic now
  // holds.
  if (dialog_.ConfirmExit()) {
    Close(IDCANCEL);
  } else {
    Views().RefreshNow();
  }
}

void UpdaterWindow::OnDestroy() {
  // The prompts stop naming this window as their owner once it is being destroyed.
  if (prompts_ != nullptr) prompts_->SetOwner(nullptr);
}

}  // namespace firmware::win32
