#pragma once
// The LCT Win32 window: vendor, device and protocol lists, "Run Test", "Quit", the fix button
// (with the administrator shield where the Windows directory may not be written), the status and
// data windows coloured by the test's outcomes, and the banner. A test's read period runs on a
// worker thread, so the window keeps painting and answering; its lines reach the windows through
// the display models on the refresh timer, and its end is posted back to the window thread, which
// shows the results. Quit, Escape and the close box during a test stop it and wait for the
// disconnect before the window closes. The About item is in the system menu.
#include <string>
#include <thread>

#include "linkcheck/link_check_dialog.h"
#include "ui/win32/dialog.h"
#include "ui/win32/prompts.h"

namespace linkcheck::win32 {

// Control numbers of the window.
inline constexpr int kRunTestButton = 1009;
inline constexpr int kQuitButton = IDCANCEL;
inline constexpr int kVendorList = 1004;
inline constexpr int kDeviceList = 1005;
inline constexpr int kProtocolList = 1006;
inline constexpr int kStatusWindow = 1007;
inline constexpr int kDataWindow = 1008;
inline constexpr int kFixButton = 1014;
inline constexpr int kBanner = 1015;
// The results dialog's report field and its Close button.
inline constexpr int kReportField = 1000;
inline constexpr int kCloseButton = IDOK;

// The layouts in dialog units.
ui::win32::DialogTemplate LinkCheckLayout();
ui::win32::DialogTemplate ResultsLayout();

// "Test Results Discussion and Next Troubleshooting Steps": the report in a read-only field in the
// display font, black on white, with "Close".
class ResultsDialog : public ui::win32::Dialog {
 public:
  explicit ResultsDialog(std::string report);

 protected:
  bool OnInit() override;

 private:
  std::string report_;
};

class LinkCheckWindow : public ui::win32::Dialog {
 public:
  // `dialog` must have been initialised; `prompts`, when given, get the window as their owner while
  // it is open.
  explicit LinkCheckWindow(LinkCheckDialog& dialog, ui::win32::Win32Prompts* prompts = nullptr);
  ~LinkCheckWindow() override;

  // The results dialog, modal over the window (the dialog logic's results presenter).
  void ShowResults(const std::string& report);
  bool TestRunning() const { return worker_.joinable(); }

 protected:
  bool OnInit() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void RunTestClicked();
  void FinishTest(TestRun::End end);
  void StopRunningTest();
  void RefreshState();

  LinkCheckDialog& dialog_;
  ui::win32::Win32Prompts* prompts_;
  std::thread worker_;
};

}  // namespace linkcheck::win32
