/*
 * Holds the LCT window's logic, apart from any widgets. It loads the RP1210 configuration and
 * fills the vendor, device and protocol choice models in cascade, each list depending on the one
 * before. A test runs in three steps: BeginTest reads the current selections and starts the test,
 * RunTestBody does the reading and may run on another thread, and FinishTest re-enables the
 * controls and passes the report to the presenter. RunTest chains all three steps on one thread.
 * Messages go through the prompts, and the configuration is unloaded only once.
 */
#include "linkcheck/link_check_dialog.h"

#include <cstdint>
#include <utility>

#include "linkcheck/list_entries.h"
#include "linkcheck/texts.h"
#include "rp1210/text_ops.h"

namespace linkcheck {
namespace {

std::string FirstWord(const std::string& entry) {
  std::string text = entry;
  // For example, "150 - RI121032 device 150 -  USB" becomes "150".
  rp1210::TrimToFirstWord(text);
  return text;
}

// After filling, a list selects its first entry.
std::string SelectFirst(ui::ChoiceListModel& list) {
  // An empty list gives empty text, which the callers take as the signal to stop filling.
  if (list.Count() == 0) return {};
  list.SetSelected(0);
  return list.SelectedText();
}

}  // namespace

DialogPlatform SystemDialogPlatform(const std::string& rp1210Dir) {
  DialogPlatform p;
  p.rp1210Dir = rp1210Dir;
  p.repair = SystemRepairPlatform(rp1210Dir);
  p.needsElevation = p.repair.needsElevation;
  return p;
}

// test_ is built from config_->api and output_, so config_ and output_ must be declared before
// test_ for member initialisation. A null clock falls back to DefaultClock.
LinkCheckDialog::LinkCheckDialog(ui::Prompts& prompts, ResultsPresenter showResults, DialogPlatform platform)
    : prompts_(prompts),
      showResults_(std::move(showResults)),
      platform_(std::move(platform)),
      config_(std::make_unique<rp1210::Rp1210Config>(
          rp1210::FrontEnd::Profile,
          rp1210::ConfigHooks{platform_.configReport,
                              {},
                              [this](const std::string& text) { prompts_.ShowMessage(kWindowTitle, text); },
                              [dir = platform_.rp1210Dir] { return dir; }})),
      runTest_(kRunTestButton),
      fix_(kFixButton),
      quit_(kQuitButton),
      output_(status_, data_),
      test_(config_->api, output_, prompts_, platform_.clock != nullptr ? *platform_.clock : DefaultClock(),
            TestSettings{5, platform_.rp1210Dir, platform_.traceStream, platform_.traceSecondary,
                         platform_.errorStream}) {}

LinkCheckDialog::~LinkCheckDialog() {
  Unload();
}

void LinkCheckDialog::Initialise() {
  vendorCount_ = config_->LoadConfiguration();
  // With no vendors, only the message is shown, and the run, fix and list controls are all
  // disabled.
  if (vendorCount_ <= 0) {
    prompts_.ShowMessage(kWindowTitle, kNoVendors);
    SetControlsEnabled(false);
    return;
  }
  // The INI check compares the size of the loaded configuration's installed list, so it must come
  // after LoadConfiguration.
  CheckRp1210Ini();
  config_->ListVendors(vendorList_);
  FillVendorList();
  if (vendorName_.empty()) return;
  FillDeviceList();
  if (!deviceText_.empty()) FillProtocolList();
}

void LinkCheckDialog::CheckRp1210Ini() {
  health_ = linkcheck::CheckRp1210Ini(*config_, platform_.rp1210Dir, platform_.needsElevation);
  if (health_.result != HealthCheck::Result::Healthy) prompts_.ShowMessage(kWindowTitle, health_.message);
}

void LinkCheckDialog::FillVendorList() {
  vendors_.ResetContent();
  for (std::string_view listed : SplitListing(vendorList_)) AddUnlessPrefixed(vendors_, VendorEntry(listed));
  vendorName_ = FirstWord(SelectFirst(vendors_));
}

void LinkCheckDialog::FillDeviceList() {
  devices_.ResetContent();
  std::string listing;
  config_->ListDevices(vendorName_, listing);
  for (std::string_view listed : SplitListing(listing)) AddUnlessPrefixed(devices_, DeviceEntry(listed));
  deviceText_ = FirstWord(SelectFirst(devices_));
}

void LinkCheckDialog::FillProtocolList() {
  protocols_.ResetContent();
  // For example, "150" becomes 150, which is then narrowed to 16 bits.
  const auto deviceId = static_cast<std::int16_t>(rp1210::DecimalValue(deviceText_));
  std::string listing;
  // Only a positive count fills the list; otherwise the list stays empty and protocolText_ ends up
  // empty.
  if (config_->ListProtocolsForDevice(vendorName_, deviceId, listing) > 0) {
    for (std::string_view listed : SplitListing(listing))
      AddUnlessPrefixed(protocols_, listed.substr(0, kProtocolEntryMax));
  }
  protocolText_ = SelectFirst(protocols_);
}

void LinkCheckDialog::VendorSelectionChanged() {
  // Clears the lower lists first, so a vendor with no devices leaves both of them empty.
  devices_.ResetContent();
  protocols_.ResetContent();
  deviceText_.clear();
  protocolText_.clear();
  vendorName_ = FirstWord(vendors_.SelectedText());
  if (vendorName_.empty()) return;
  FillDeviceList();
  if (!deviceText_.empty()) FillProtocolList();
}

void LinkCheckDialog::DeviceSelectionChanged() {
  deviceText_ = FirstWord(devices_.SelectedText());
  if (!deviceText_.empty()) FillProtocolList();
}

void LinkCheckDialog::SetControlsEnabled(bool enabled) {
  listsEnabled_ = enabled;
  runTest_.SetEnabled(enabled);
  fix_.SetEnabled(enabled);
}

bool LinkCheckDialog::BeginTest() {
  // Refuses while a test is running or when no vendors are loaded.
  if (running_ || vendorCount_ <= 0) return false;
  const TestSelection selection =
      SelectionFromEntries(vendors_.SelectedText(), devices_.SelectedText(), protocols_.SelectedText());
  vendorName_ = selection.vendorName;
  deviceText_ = selection.deviceText;
  protocolText_ = selection.protocolText;
  // If the test does not begin, running_ stays false and the controls stay enabled.
  if (!test_.Begin(selection)) return false;
  running_ = true;
  SetControlsEnabled(false);
  return true;
}

TestRun::End LinkCheckDialog::RunTestBody() {
  return test_.Body();
}

void LinkCheckDialog::FinishTest(TestRun::End end) {
  running_ = false;
  SetControlsEnabled(true);
  // A report is shown only for these two ends; any other end, such as a stopped test, shows none.
  if ((end == TestRun::End::ConnectFailed || end == TestRun::End::Completed) && showResults_)
    showResults_(test_.Report());
}

TestRun::End LinkCheckDialog::RunTest() {
  // NotBound stands for a test that BeginTest refused.
  if (!BeginTest()) return TestRun::End::NotBound;
  const TestRun::End end = RunTestBody();
  FinishTest(end);
  return end;
}

void LinkCheckDialog::StopTest() {
  // Only asks the test to stop; the caller waits for RunTestBody to return.
  test_.Stop();
}

void LinkCheckDialog::StartIniRepair() {
  const RepairStart result = linkcheck::StartIniRepair(platform_.repair);
  // A message is shown only when the repair could not start.
  if (!result.started) prompts_.ShowMessage(kWindowTitle, result.message);
}

void LinkCheckDialog::Unload() {
  // The window's done and this object's destructor both call Unload, and the flag keeps the
  // configuration from being unloaded twice.
  if (unloaded_) return;
  unloaded_ = true;
  config_->UnloadConfiguration();
}

}  // namespace linkcheck
