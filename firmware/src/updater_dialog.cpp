/*
 * Holds the updater's logic apart from any window toolkit: list, button, progress and field
 * models, plus the state the view reads. Open fills them from the settings file, and user actions
 * change them and raise stateVersion_ so the view knows to show them again. StartUpdate runs
 * RunDownload on worker_; Reports posts each report to the WindowThread, where it changes the
 * models and calls the change listener. When the worker is done it posts DownloadThreadEnded,
 * which joins it and clears running_, so running_ is set and cleared on the window thread.
 */
#include "firmware/updater_dialog.h"

#include <strings.h>

#include "firmware/adapter_table.h"
#include "firmware/format.h"
#include "firmware/texts.h"
#include "platform/file_checks.h"
#include "platform/platform.h"
#include "platform/serial_ports.h"

namespace firmware {
namespace {

// The port scan records at most this many ports.
constexpr std::size_t kMostPorts = 100;

// Sizes must match first; strncasecmp then ignores case, so "IMAGE.S19" equals "image.s19".
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Ready is black on green, no file is red on red, and any other state, such as undecided, is black
// on white.
FieldColours FirmwareFieldColours(int fileState) {
  const Rgb black{0, 0, 0};
  if (fileState == kFileReady) return {{0, 255, 0}, black};
  if (fileState == kNoFile) return {{255, 0, 0}, {255, 0, 0}};
  return {{255, 255, 255}, black};
}

UpdaterEnvironment DefaultUpdaterEnvironment() {
  UpdaterEnvironment environment;
  environment.startDirectory = platform::CurrentDirectory();
  environment.listPorts = [] { return platform::ListSerialPorts(); };
  environment.loader = ProgramDirectoryLoader();
  return environment;
}

// The download's reports, each handed to the window thread.
class FirmwareUpdaterDialog::Reports : public DownloadObserver {
 public:
  explicit Reports(FirmwareUpdaterDialog& dialog) : dialog_(dialog) {}

  void ShowError(const std::string& text) override {
    // The text is copied because the lambda runs later on the window thread; the dialog is taken
    // by reference as it owns this object.
    dialog_.OnWindowThread([&dialog = dialog_, text] {
      dialog.prompts_.ShowMessage(kMessageTitle, text, ui::MessageButtons::Ok, ui::MessageIcon::None);
    });
  }
  void DownloadStarted() override {
    dialog_.OnWindowThread([&dialog = dialog_] { dialog.SetButtonsEnabled(false); });
  }
  void Progress(int position) override {
    dialog_.OnWindowThread([&dialog = dialog_, position] { dialog.progress_.SetPosition(position); });
  }
  void ConnectionFailed(int) override {
    dialog_.OnWindowThread([&dialog = dialog_] { dialog.SetButtonsEnabled(true); });
  }
  // Buttons come back, Update becomes the default and focus, and the bar returns to 0.
  void DownloadEnded(int) override {
    dialog_.OnWindowThread([&dialog = dialog_] {
      dialog.SetButtonsEnabled(true);
      dialog.SetDefaultAndFocus(Control::UpdateButton);
      dialog.progress_.SetPosition(0);
    });
  }

 private:
  FirmwareUpdaterDialog& dialog_;
};

FirmwareUpdaterDialog::FirmwareUpdaterDialog(UpdaterEnvironment environment, ui::Prompts& prompts,
                                             WindowThread& windowThread)
    : environment_(std::move(environment)),
      prompts_(prompts),
      windowThread_(windowThread),
      select_(kSelectButton),
      update_(kUpdateButton, false),
      exit_(kExitButton),
      startDirectory_(environment_.startDirectory),
      settings_(platform::JoinPath(startDirectory_, kSettingsFileName)),
      reports_(std::make_unique<Reports>(*this)) {}

FirmwareUpdaterDialog::~FirmwareUpdaterDialog() {
  // Destroying a joinable std::thread terminates the program, so a running download is waited for
  // first.
  WaitForDownload();
}

void FirmwareUpdaterDialog::Open() {
  fileState_ = kUndecided;
  firmwareFile_.clear();
  fieldText_.clear();
  select_.SetEnabled(true);
  exit_.SetEnabled(true);
  update_.SetEnabled(false);
  progress_.SetRange(0, 100);
  progress_.SetPosition(0);

  adapters_.ResetContent();
  for (int row = 0; row < kListedRows; ++row) adapters_.AddString(Adapter(row).label);
  adapters_.SetSelected(kDefaultRow);
  ports_.ResetContent();
  ports_.AddString(kUsbPort);
  ports_.SetSelected(0);

  // Without a port lister the scan finds no ports; more than 100 are cut to the first 100.
  portNames_ = environment_.listPorts ? environment_.listPorts() : std::vector<std::string>{};
  if (portNames_.size() > kMostPorts) portNames_.resize(kMostPorts);

  // The row is read after the lists are filled; unlisted rows such as 5 or 6 leave no selection
  // but still set the ports and file.
  row_ = settings_.ReadDefaultAdapter();
  OfferDefaultFile(row_);
  adapters_.SetSelected(row_ < kListedRows ? row_ : -1);
  FillPortList(row_);
  ++stateVersion_;
}

void FirmwareUpdaterDialog::AdapterChanged() {
  const int row = adapters_.Selected();
  // Ignored during a download and when nothing is selected (-1).
  if (running_ || row < 0) return;
  row_ = row;
  firmwareFile_.clear();
  FillPortList(row);
  fieldText_.clear();
  fileState_ = kUndecided;
  update_.SetEnabled(false);
  // Select is made the default first; OfferDefaultFile moves it to Update if the row's remembered
  // file opens.
  SetDefaultAndFocus(Control::SelectButton);
  OfferDefaultFile(row);
}

void FirmwareUpdaterDialog::SelectFirmwareFile() {
  if (running_) return;
  ui::FileChoice choice;
  choice.title = kChooserTitle;
  // The filter's name and pattern, as the chooser shows them: "S19 (*.s19)".
  choice.filter = std::string(kChooserFilterName) + " (" + kChooserFilter + ")";
  choice.startFolder = ChooserStartFolder();
  choice.fileMustExist = true;
  choice.folderMustExist = true;
  const auto chosen = prompts_.ChooseOpenFile(choice);
  // A cancelled chooser leaves the file and its state as they were.
  if (!chosen) return;
  firmwareFile_ = *chosen;
  ShowFileState(kFileReady);
}

bool FirmwareUpdaterDialog::StartUpdate() {
  // Returns false unless idle with a ready file.
  if (running_ || fileState_ != kFileReady) return false;
  DownloadRequest request;
  request.row = row_;
  request.portEntry = ports_.SelectedText();
  request.firmwareFile = firmwareFile_;
  request.settingsFile = settings_.File();
  DownloadServices services;
  services.loader = environment_.loader.get();
  services.today = environment_.today;
  services.system = environment_.system;

  // running_ and the version are raised before the thread starts, so the view shows the busy state
  // at the next refresh.
  running_ = true;
  ++stateVersion_;
  worker_ = std::thread([this, request = std::move(request), services = std::move(services)] {
    RunDownload(request, services, *reports_);
    // Posted after RunDownload returns; with a queue in order, such as QueuedWindowThread, it runs
    // after every report the download posted.
    windowThread_.Post([this] { DownloadThreadEnded(); });
  });
  return true;
}

bool FirmwareUpdaterDialog::ConfirmExit() {
  if (running_) {
    // Closing now would unload the library under the download; the window closes at its end.
    closeDeferred_ = true;
    return false;
  }
  closeDeferred_ = false;
  if (firmwareFile_.empty()) return true;
  const std::string remembered = settings_.ReadDefaultFirmwareFile(row_);
  // Nothing remembered, or the same file in any case, exits without a question; a cancelled
  // question also exits without saving.
  if (remembered.empty() || EqualNoCase(remembered, firmwareFile_)) return true;

  const std::string section(Adapter(row_).section);
  const auto answer = prompts_.ShowMessage(
      kMessageTitle,
      FormatText(kSaveQuestion, section.c_str(), firmwareFile_.c_str(), settings_.File().c_str()),
      ui::MessageButtons::OkCancel, ui::MessageIcon::Warning);
  if (answer != ui::PromptResult::Ok) return true;
  const bool saved = settings_.WriteDefaultFirmwareFile(row_, firmwareFile_);
  prompts_.ShowMessage(kMessageTitle,
                       FormatText(saved ? kSaveSucceeded : kSaveFailed, section.c_str(),
                                  firmwareFile_.c_str(), settings_.File().c_str()),
                       ui::MessageButtons::Ok, ui::MessageIcon::None);
  return true;
}

void FirmwareUpdaterDialog::WaitForDownload() {
  if (worker_.joinable()) worker_.join();
}

void FirmwareUpdaterDialog::ShowFileState(int state) {
  // Every state other than kFileReady is shown as no file, with an empty field and Select as the
  // default.
  if (state == kFileReady) {
    fieldText_ = firmwareFile_;
    fileState_ = kFileReady;
    update_.SetEnabled(true);
    SetDefaultAndFocus(Control::UpdateButton);
  } else {
    fieldText_.clear();
    fileState_ = kNoFile;
    update_.SetEnabled(false);
    SetDefaultAndFocus(Control::SelectButton);
  }
}

void FirmwareUpdaterDialog::FillPortList(int row) {
  ports_.ResetContent();
  // A USB row lists only the USB entry; a serial row lists the scanned ports, and selecting entry
  // 0 of an empty list is still asked for.
  if (Adapter(row).connection == Connection::Usb) {
    ports_.AddString(kUsbPort);
  } else {
    for (const auto& name : portNames_) ports_.AddString(name);
  }
  ports_.SetSelected(0);
}

void FirmwareUpdaterDialog::OfferDefaultFile(int row) {
  const std::string path = settings_.ReadDefaultFirmwareFile(row);
  // A remembered path that no longer opens for reading is treated as no file.
  if (!path.empty() && platform::CanOpenForReading(path)) {
    firmwareFile_ = path;
    ShowFileState(kFileReady);
  } else {
    ShowFileState(kNoFile);
  }
}

void FirmwareUpdaterDialog::SetDefaultAndFocus(Control control) {
  defaultButton_ = control;
  focus_ = control;
  // The version rises even for the same control, so the view always re-applies default and focus.
  ++stateVersion_;
}

// The enabled state is pulled by the button bindings on the next refresh, so the version is not
// raised.
void FirmwareUpdaterDialog::SetButtonsEnabled(bool enabled) {
  select_.SetEnabled(enabled);
  update_.SetEnabled(enabled);
  exit_.SetEnabled(enabled);
}

void FirmwareUpdaterDialog::OnWindowThread(std::function<void()> change) {
  windowThread_.Post([this, change = std::move(change)] {
    change();
    // The listener runs after the change, so the view sees the new state.
    if (changeListener_) changeListener_();
  });
}

void FirmwareUpdaterDialog::DownloadThreadEnded() {
  // The worker posted this as its last step, so the join does not wait long.
  WaitForDownload();
  running_ = false;
  ++stateVersion_;
  if (changeListener_) changeListener_();
}

std::string FirmwareUpdaterDialog::ChooserStartFolder() const {
  // "/x/a.s19" gives "/x" and "/a.s19" gives "/"; a folder that is gone falls through to the Path
  // setting, then the working directory.
  const auto slash = firmwareFile_.rfind(platform::kPathSeparator);
  if (slash != std::string::npos) {
    const std::string folder =
        slash == 0 ? std::string(1, platform::kPathSeparator) : firmwareFile_.substr(0, slash);
    if (platform::DirectoryExists(folder)) return folder;
  }
  const std::string path = settings_.ReadPath();
  if (platform::DirectoryExists(path)) return path;
  return platform::CurrentDirectory();
}

}  // namespace firmware
