#include "link_check_window.h"

#include "linkcheck/texts.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text_display_view.h"

namespace linkcheck::win32 {

using namespace ui::win32;

namespace {

COLORREF BackgroundOf(TestOutcome outcome) {
  const linkcheck::Colour c = BackgroundFor(outcome);
  return RGB(c.red, c.green, c.blue);
}

}  // namespace

DialogTemplate LinkCheckLayout() {
  DialogTemplate t(kWindowTitle, 414, 305, "Arial", 8, WS_MINIMIZEBOX);
  t.Add(PushButton(kRunTestButton, linkcheck::kRunTestButton, {265, 11, 50, 14}, true));
  t.Add(PushButton(kQuitButton, linkcheck::kQuitButton, {327, 11, 50, 14}));
  t.Add(Label(kVendorLabel, {7, 12, 32, 8}));
  t.Add(DropDownList(kVendorList, {40, 10, 200, 200}));
  t.Add(Label(kDeviceLabel, {7, 32, 32, 8}));
  t.Add(DropDownList(kDeviceList, {40, 30, 200, 200}));
  t.Add(Label(kProtocolLabel, {7, 52, 32, 8}));
  t.Add(DropDownList(kProtocolList, {40, 50, 112, 200}));
  t.Add(Label(kStatusWindowLabel, {23, 78, 200, 8}));
  // Text views, not edit fields: they take a busy bus's thousands of lines a second.
  t.Add(TextDisplay(kStatusWindow, {23, 87, 372, 57}, false));
  t.Add(Label(kDataWindowLabel, {23, 153, 200, 8}));
  t.Add(TextDisplay(kDataWindow, {23, 162, 373, 65}, false));
  t.Add(Picture(kBanner, KV_BANNER_BITMAP, {31, 233, 356, 62}));
  t.Add(PushButton(kFixButton, linkcheck::kFixButton, {265, 31, 112, 15}));
  return t;
}

DialogTemplate ResultsLayout() {
  DialogTemplate t(kResultsTitle, 383, 287);
  // Scrolled sideways rather than wrapped: the report's lines are 82 columns wide.
  t.Add(ReadOnlyText(kReportField, {7, 7, 369, 256}, true, true));
  t.Add(PushButton(kCloseButton, linkcheck::kCloseButton, {166, 266, 50, 14}, true));
  return t;
}

ResultsDialog::ResultsDialog(std::string report) : Dialog(ResultsLayout()), report_(std::move(report)) {}

bool ResultsDialog::OnInit() {
  UseDisplayFont(Handle(), kReportField);
  SetColours(kReportField, RGB(255, 255, 255), RGB(0, 0, 0));
  ::SendMessageW(Item(kReportField), EM_SETLIMITTEXT, 0, 0);
  SetText(Item(kReportField), report_);
  Views().OnCommand(kCloseButton, BN_CLICKED, [this] { Close(IDOK); });
  // The report is read from its first line; the field does not open with its text selected.
  Focus(kCloseButton);
  return false;
}

LinkCheckWindow::LinkCheckWindow(LinkCheckDialog& dialog, Win32Prompts* prompts)
    : Dialog(LinkCheckLayout()), dialog_(dialog), prompts_(prompts) {
  SetIcon(KV_PROGRAM_ICON);
  SetAbout({kAboutMenuItem, kAboutTitle, kAboutText, KV_PROGRAM_ICON});
}

LinkCheckWindow::~LinkCheckWindow() {
  StopRunningTest();
}

bool LinkCheckWindow::OnInit() {
  if (prompts_ != nullptr) prompts_->SetOwner(Handle());
  for (int id : {kVendorList, kDeviceList, kProtocolList, kStatusWindow, kDataWindow})
    UseDisplayFont(Handle(), id);
  ShowShield(Item(kFixButton), dialog_.FixNeedsElevation());

  BindChoiceList(Item(kVendorList), dialog_.Vendors(), Views(), [this](int) {
    dialog_.VendorSelectionChanged();
    Views().RefreshNow();
  });
  BindChoiceList(Item(kDeviceList), dialog_.Devices(), Views(), [this](int) {
    dialog_.DeviceSelectionChanged();
    Views().RefreshNow();
  });
  BindChoiceList(Item(kProtocolList), dialog_.Protocols(), Views());
  BindButton(Item(kRunTestButton), dialog_.RunTestButton(), Views());
  BindButton(Item(kQuitButton), dialog_.QuitButton(), Views());
  BindButton(Item(kFixButton), dialog_.FixButton(), Views());
  BindTextDisplay(Item(kStatusWindow), dialog_.StatusWindow(), Views());
  BindTextDisplay(Item(kDataWindow), dialog_.DataWindow(), Views());
  Views().AddRefresh([this] { RefreshState(); });

  Views().OnCommand(kRunTestButton, BN_CLICKED, [this] { RunTestClicked(); });
  Views().OnCommand(kFixButton, BN_CLICKED, [this] {
    dialog_.StartIniRepair();
    Views().RefreshNow();
  });
  return true;
}

void LinkCheckWindow::RefreshState() {
  const bool lists = dialog_.ListsEnabled();
  for (int id : {kVendorList, kDeviceList, kProtocolList}) {
    HWND list = Item(id);
    if ((::IsWindowEnabled(list) != FALSE) != lists) ::EnableWindow(list, lists ? TRUE : FALSE);
  }
  const bool windows = dialog_.VendorCount() > 0;
  for (int id : {kStatusWindow, kDataWindow}) {
    HWND window = Item(id);
    if ((::IsWindowEnabled(window) != FALSE) != windows) ::EnableWindow(window, windows ? TRUE : FALSE);
  }
  // White while not run, green when passed, red when failed; black text always.
  SetColours(kStatusWindow, BackgroundOf(dialog_.ConnectOutcome()), RGB(0, 0, 0));
  SetColours(kDataWindow, BackgroundOf(dialog_.ReadOutcome()), RGB(0, 0, 0));
}

void LinkCheckWindow::RunTestClicked() {
  if (worker_.joinable()) return;
  const bool started = dialog_.BeginTest();
  Views().RefreshNow();
  if (!started) return;
  // The read period must not hold up the window: the body runs on a worker, which posts its end.
  worker_ = std::thread([this] {
    const TestRun::End end = dialog_.RunTestBody();
    Post([this, end] { FinishTest(end); });
  });
}

void LinkCheckWindow::FinishTest(TestRun::End end) {
  if (!worker_.joinable()) return;  // stopped and joined by Quit already
  worker_.join();
  Views().RefreshNow();
  dialog_.FinishTest(end);
  Views().RefreshNow();
  // The focus left "Run Test" when it was disabled for the test; it comes back, so that Enter runs
  // the next test rather than pressing whatever took the focus.
  Focus(kRunTestButton);
}

void LinkCheckWindow::StopRunningTest() {
  if (!worker_.joinable()) return;
  dialog_.StopTest();
  worker_.join();
}

void LinkCheckWindow::ShowResults(const std::string& report) {
  ResultsDialog results(report);
  results.RunModal(Handle());
}

void LinkCheckWindow::OnCancel() {
  // Quit during a test: the read period ends, the client is disconnected, then the program ends.
  StopRunningTest();
  dialog_.Unload();
  Close(IDCANCEL);
}

void LinkCheckWindow::OnDestroy() {
  if (prompts_ != nullptr) prompts_->SetOwner(nullptr);
}

}  // namespace linkcheck::win32
