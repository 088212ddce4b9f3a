#pragma once
// The link check window's logic, `LinkCheckDialog`: it loads the RP1210 configuration, runs the INI
// health check, fills the chained vendor, device and protocol lists, runs tests and starts the
// repair tool. It drives toolkit-free models; the Qt window only shows them and forwards clicks.
//
// A test runs in three calls so that the window can keep painting during the read period:
// BeginTest() on the window thread, RunTestBody() on any thread, FinishTest() back on the window
// thread (the results report). RunTest() makes all three in a row. While a test runs the lists,
// "Run Test" and the fix button are disabled; StopTest() (Quit) ends it, disconnecting the client.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "linkcheck/clock.h"
#include "linkcheck/ini_health.h"
#include "linkcheck/repair_launcher.h"
#include "linkcheck/test_run.h"
#include "rp1210/config.h"
#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "ui/text_display.h"

namespace linkcheck {

// Shows the results report modally (the Qt results dialog; a test records it).
using ResultsPresenter = std::function<void(const std::string& report)>;

struct DialogPlatform {
  std::string rp1210Dir;            // where the configuration and libraries are read
  Clock* clock = nullptr;           // null: the system clock
  RepairPlatform repair;            // how the repair tool is started
  bool needsElevation = false;      // changing the RP1210 directory takes administrator rights
  std::FILE* traceStream = stdout;  // the address claim's trace
  std::FILE* traceSecondary = stderr;
  std::FILE* errorStream = stderr;                       // binder messages
  std::function<void(const std::string&)> configReport;  // per-key INI reports; empty: standard output
};

// The running system's answers for the RP1210 directory `rp1210Dir`.
DialogPlatform SystemDialogPlatform(const std::string& rp1210Dir);

class LinkCheckDialog {
 public:
  LinkCheckDialog(ui::Prompts& prompts, ResultsPresenter showResults, DialogPlatform platform);
  ~LinkCheckDialog();
  LinkCheckDialog(const LinkCheckDialog&) = delete;
  LinkCheckDialog& operator=(const LinkCheckDialog&) = delete;

  // Window opening: the configuration, the health check and the three lists, or the "no vendors"
  // box and a window in which only Quit works.
  void Initialise();

  void VendorSelectionChanged();
  void DeviceSelectionChanged();

  // Run Test, steps up to the bind. False when the test ended there (no library).
  bool BeginTest();
  // Connect to disconnect; blocks for the read period.
  TestRun::End RunTestBody();
  // Shows the results for a test that reached the connect step and was not stopped; enables the
  // controls again.
  void FinishTest(TestRun::End end);
  TestRun::End RunTest();
  // Quit during a test: the test stops at its next step and disconnects. Thread-safe.
  void StopTest();
  bool TestRunning() const { return running_; }

  // The fix button: starts the repair tool, or says why it could not.
  void StartIniRepair();

  // Frees the bound library and the configuration (the program's end). Later calls do nothing.
  void Unload();

  ui::ChoiceListModel& Vendors() { return vendors_; }
  ui::ChoiceListModel& Devices() { return devices_; }
  ui::ChoiceListModel& Protocols() { return protocols_; }
  ui::TextDisplayModel& StatusWindow() { return status_; }
  ui::TextDisplayModel& DataWindow() { return data_; }
  ui::ButtonModel& RunTestButton() { return runTest_; }
  ui::ButtonModel& FixButton() { return fix_; }
  ui::ButtonModel& QuitButton() { return quit_; }
  // Whether the three lists and the two windows take input.
  bool ListsEnabled() const { return listsEnabled_; }
  // The fix button carries the administrator shield.
  bool FixNeedsElevation() const { return platform_.needsElevation; }

  TestOutcome ConnectOutcome() const { return test_.ConnectOutcome(); }
  TestOutcome ReadOutcome() const { return test_.ReadOutcome(); }
  const TestRun& Test() const { return test_; }
  int VendorCount() const { return vendorCount_; }
  const std::string& VendorName() const { return vendorName_; }
  const std::string& DeviceText() const { return deviceText_; }
  const std::string& ProtocolText() const { return protocolText_; }
  const HealthCheck& LastHealthCheck() const { return health_; }
  rp1210::Rp1210Config& Config() { return *config_; }

 private:
  void FillVendorList();
  void FillDeviceList();
  void FillProtocolList();
  void CheckRp1210Ini();
  void SetControlsEnabled(bool enabled);

  ui::Prompts& prompts_;
  ResultsPresenter showResults_;
  DialogPlatform platform_;
  std::unique_ptr<rp1210::Rp1210Config> config_;

  ui::ChoiceListModel vendors_{false};
  ui::ChoiceListModel devices_{true};
  ui::ChoiceListModel protocols_{true};
  ui::TextDisplayModel status_;  // no reset limit: a test's every line stays
  ui::TextDisplayModel data_;
  ui::ButtonModel runTest_;
  ui::ButtonModel fix_;
  ui::ButtonModel quit_;
  std::atomic<bool> listsEnabled_{true};
  std::atomic<bool> running_{false};

  int vendorCount_ = 0;
  std::string vendorList_;
  std::string vendorName_;
  std::string deviceText_;
  std::string protocolText_;
  HealthCheck health_;

  DisplayOutput output_;
  TestRun test_;
  bool unloaded_ = false;
};

}  // namespace linkcheck
