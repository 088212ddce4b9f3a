#pragma once
// The Connect page's logic: the vendor and device lists, Connect/Disconnect, the number base
// pair and the recording switch. It drives the diagnostic session and keeps the page's control
// models in step with it; the Qt page only shows these models and forwards clicks.
#include <functional>
#include <mutex>

#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/prompts.h"

namespace diag {
class DiagnosticSession;
}

namespace diagui {

// A worker thread that cannot be started ends the program with this code.
inline constexpr int kThreadStartExitCode = 3;

class ConnectionPage {
 public:
  // `endProgram` ends the process with an exit code (after a worker failed to start).
  ConnectionPage(diag::DiagnosticSession& session, ui::Prompts& prompts, std::function<void(int)> endProgram);
  // Stops listening to the session's recording failures.
  ~ConnectionPage();
  ConnectionPage(const ConnectionPage&) = delete;
  ConnectionPage& operator=(const ConnectionPage&) = delete;

  // Number base and recording defaults, then the vendor list from the RP1210 configuration
  // (with the device list of the first vendor), or the two "no drivers" lines and a disabled
  // Connect when neither supported implementation is installed.
  void Initialise();

  // The vendor selection changed: the device list is emptied and filled with that vendor's
  // devices, the "150" device preferred.
  void VendorSelectionChanged();
  // Connect or Disconnect, decided by the button's text.
  void ConnectClicked();
  void DecimalClicked();
  void HexadecimalClicked();
  // The switch reads "Off" or "On"; a click turns recording the other way. A file that cannot be
  // opened leaves it "Off" (the reason is on the status display), and a file that fails while
  // recording turns it "Off" by itself.
  void RecordingClicked();
  // Asks for the recording file; the chosen path is used from the next switch-on.
  void FileNameClicked();
  // Switches the replayable log (beside the recording file, extension ".log") on or off. Like the
  // recording switch, the box is cleared by itself when the log's file fails.
  void ReplayLogClicked();

  ui::ChoiceListModel& Vendors() { return vendors_; }
  ui::ChoiceListModel& Devices() { return devices_; }
  ui::ButtonModel& ConnectButton() { return connect_; }
  ui::CheckModel& Decimal() { return decimal_; }
  ui::CheckModel& Hexadecimal() { return hexadecimal_; }
  ui::CheckModel& Recording() { return recording_; }
  ui::CheckModel& ReplayLog() { return replayLog_; }

 private:
  void ShowNumberBase(int base);
  // The switch as the session's recording is; `recordingMutex_` held.
  void ShowRecordingLocked(bool on);

  diag::DiagnosticSession& session_;
  ui::Prompts& prompts_;
  std::function<void(int)> endProgram_;
  ui::ChoiceListModel vendors_;
  ui::ChoiceListModel devices_;
  ui::ButtonModel connect_;
  ui::CheckModel decimal_;
  ui::CheckModel hexadecimal_;
  ui::CheckModel recording_;
  ui::CheckModel replayLog_;
  // Keeps a click and a failure reported from the request/read thread from showing the recording
  // switch or the replay log box out of step with their files.
  std::mutex recordingMutex_;
};

}  // namespace diagui
