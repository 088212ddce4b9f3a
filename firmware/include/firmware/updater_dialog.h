#pragma once
// The firmware updater's window logic: the adapter and port lists, the firmware field with its
// state, the progress bar, the three buttons with the default button and the focus, the settings
// rules, the file chooser, the exit question and "Update Firmware", which runs the download on a
// thread of its own.
//
// Everything here runs on the window thread. The download thread reports through the
// WindowThread, so its changes to these models arrive on the window thread in order; the change
// listener is told after each, and the view repaints at once.
//
// While a download runs the adapter and port lists are locked as well as the three buttons (a
// different adapter chosen mid-download would re-enable "Update Firmware" and have the defaults
// written for an adapter that did not receive the file), a second download is refused, and a
// close is deferred until the download has ended and its library is unloaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "firmware/download.h"
#include "firmware/flash_library.h"
#include "firmware/settings.h"
#include "firmware/update_tag.h"
#include "firmware/window_thread.h"
#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/prompts.h"

namespace firmware {

enum class Control { AdapterList, PortList, FirmwareField, SelectButton, UpdateButton, ExitButton };

// fileState: -1 no usable file, 0 not yet decided, 1 file ready.
inline constexpr int kNoFile = -1;
inline constexpr int kUndecided = 0;
inline constexpr int kFileReady = 1;

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
struct FieldColours {
  Rgb background;
  Rgb text;
};
// Green for a ready file, white while undecided, red (with red text) for none.
FieldColours FirmwareFieldColours(int fileState);

struct UpdaterEnvironment {
  std::string startDirectory;                           // the working directory when the window opens
  std::function<std::vector<std::string>()> listPorts;  // "COMn" names in ascending number
  std::shared_ptr<FlashLibraryLoader> loader;
  std::function<CalendarDate()> today = Today;
  SystemInfo system = CurrentSystem();
};
// The working directory, the system's serial ports, the libraries beside the program.
UpdaterEnvironment DefaultUpdaterEnvironment();

class FirmwareUpdaterDialog {
 public:
  FirmwareUpdaterDialog(UpdaterEnvironment environment, ui::Prompts& prompts, WindowThread& windowThread);
  // Waits for a running download.
  ~FirmwareUpdaterDialog();
  FirmwareUpdaterDialog(const FirmwareUpdaterDialog&) = delete;
  FirmwareUpdaterDialog& operator=(const FirmwareUpdaterDialog&) = delete;

  // Window opening: lists, port scan, settings, the remembered file.
  void Open();
  // The user chose an entry of the adapter list (the list model holds the selection).
  void AdapterChanged();
  void SelectFirmwareFile();
  // "Update Firmware": starts the download thread; false when refused (a download runs, or no
  // file is ready).
  bool StartUpdate();
  // "Exit" or the close box. True: the exit steps ran, close the window. False: a download runs;
  // the close waits for its end (CloseDeferred) and the view asks again then.
  bool ConfirmExit();

  bool DownloadRunning() const { return running_; }
  bool CloseDeferred() const { return closeDeferred_; }
  // Waits for the download thread (its reports stay posted). Tests and shutdown.
  void WaitForDownload();
  // Told on the window thread after each change the download thread made.
  void SetChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

  ui::ChoiceListModel& Adapters() { return adapters_; }
  ui::ChoiceListModel& Ports() { return ports_; }
  ui::ProgressModel& Progress() { return progress_; }
  ui::ButtonModel& SelectButton() { return select_; }
  ui::ButtonModel& UpdateButton() { return update_; }
  ui::ButtonModel& ExitButton() { return exit_; }

  int Row() const { return row_; }  // the adapter row in use, 0..6
  const std::string& FirmwareFile() const { return firmwareFile_; }
  int FileState() const { return fileState_; }
  const std::string& FirmwareFieldText() const { return fieldText_; }
  Control DefaultButton() const { return defaultButton_; }
  Control Focus() const { return focus_; }
  bool ListsEnabled() const { return !running_; }
  // Changes with the field, default button, focus and the lists' lock.
  std::uint64_t StateVersion() const { return stateVersion_; }

  const std::string& StartDirectory() const { return startDirectory_; }
  const FirmwareSettings& Settings() const { return settings_; }
  const std::vector<std::string>& PortNames() const { return portNames_; }

 private:
  class Reports;

  void ShowFileState(int state);
  void FillPortList(int row);
  void OfferDefaultFile(int row);
  void SetDefaultAndFocus(Control control);
  void SetButtonsEnabled(bool enabled);
  void OnWindowThread(std::function<void()> change);
  void DownloadThreadEnded();
  std::string ChooserStartFolder() const;

  UpdaterEnvironment environment_;
  ui::Prompts& prompts_;
  WindowThread& windowThread_;

  ui::ChoiceListModel adapters_;
  ui::ChoiceListModel ports_;
  ui::ProgressModel progress_;
  ui::ButtonModel select_;
  ui::ButtonModel update_;
  ui::ButtonModel exit_;

  std::string startDirectory_;
  FirmwareSettings settings_;
  std::vector<std::string> portNames_;
  int row_ = kDefaultRow;
  std::string firmwareFile_;
  int fileState_ = kUndecided;
  std::string fieldText_;
  Control defaultButton_ = Control::UpdateButton;
  Control focus_ = Control::AdapterList;
  std::uint64_t stateVersion_ = 0;

  bool running_ = false;
  bool closeDeferred_ = false;
  std::unique_ptr<Reports> reports_;
  std::function<void()> changeListener_;
  std::thread worker_;
};

}  // namespace firmware
