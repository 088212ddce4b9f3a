/*
 * Drives the connection tab: it fills the vendor and device lists from the session, toggles
 * between Connect and Disconnect, and hands number base, recording, bus-log and recording-path
 * choices to the session. Initialise must run before use; it sets the number base and the
 * recording display, then selects the first vendor, which fills the devices. Recording controls
 * change both from clicks and from a session callback, so both paths hold recordingMutex_.
 */
#include "diagui/connection_page.h"

#include <utility>

#include "diag/session.h"
#include "diagui/texts.h"
#include "platform/platform.h"

namespace diagui {

ConnectionPage::ConnectionPage(diag::DiagnosticSession& session, ui::Prompts& prompts,
                               std::function<void(int)> endProgram)
    : session_(session),
      prompts_(prompts),
      endProgram_(std::move(endProgram)),
      connect_(kConnect),
      decimal_(kDecimal),
      hexadecimal_(kHexadecimal),
      recording_(kRecordingOff),
      replayLog_(kReplayLogCheck) {
  // Runs when recording fails by itself; it redraws the switch and the replay box from the
  // session's state, under the same lock as the click handlers.
  session_.SetRecordingFailureListener([this] {
    std::lock_guard lock(recordingMutex_);
    ShowRecordingLocked(session_.RecordingOn());
    replayLog_.SetChecked(session_.BusLogOn());
  });
}

ConnectionPage::~ConnectionPage() {
  // Clears the listener so the session never calls into a destroyed page.
  session_.SetRecordingFailureListener({});
}

void ConnectionPage::Initialise() {
  session_.SetNumberBase(10);
  ShowNumberBase(10);
  recording_.SetText(kRecordingOff);
  recording_.SetChecked(false);

  vendors_.ResetContent();
  for (const std::string& entry : session_.Initialise()) vendors_.AddString(entry);
  // No vendor entry means nothing to connect to, so Connect is disabled and the device list stays
  // empty.
  if (vendors_.Count() == 0) {
    connect_.SetEnabled(false);
    return;
  }
  vendors_.SetSelected(0);
  VendorSelectionChanged();
}

void ConnectionPage::VendorSelectionChanged() {
  // A fresh list for every vendor, so the selected device always belongs to the selected vendor.
  devices_.ResetContent();
  const std::vector<std::string> entries = session_.DeviceEntries(vendors_.SelectedText());
  for (const std::string& entry : entries) devices_.AddString(entry);
  if (!entries.empty())
    devices_.SetSelected(static_cast<int>(diag::DiagnosticSession::PreferredDeviceIndex(entries)));
}

void ConnectionPage::ConnectClicked() {
  // The button text holds the toggle state: while it reads Disconnect, a click disconnects.
  if (connect_.TextContains(kDisconnect)) {
    session_.Disconnect();
    connect_.SetText(kConnect);
    return;
  }
  switch (session_.Connect(vendors_.SelectedText(), devices_.SelectedText())) {
    case diag::DiagnosticSession::ConnectResult::Connected:
      connect_.SetText(kDisconnect);
      break;
    // A failed thread start is fatal: the message is shown, then the program ends with
    // kThreadStartExitCode if a callback was given. Other results keep the Connect text.
    case diag::DiagnosticSession::ConnectResult::ThreadStartFailed:
      prompts_.ShowMessage(kWindowTitle, session_.StartFailure());
      if (endProgram_) endProgram_(kThreadStartExitCode);
      break;
    default:
      break;
  }
}

void ConnectionPage::DecimalClicked() {
  session_.SetNumberBase(10);
  ShowNumberBase(10);
}

void ConnectionPage::HexadecimalClicked() {
  session_.SetNumberBase(16);
  ShowNumberBase(16);
}

void ConnectionPage::ShowNumberBase(int base) {
  decimal_.SetChecked(base == 10);
  hexadecimal_.SetChecked(base != 10);
}

void ConnectionPage::RecordingClicked() {
  std::lock_guard lock(recordingMutex_);
  // A label reading Off means switch on; the button then shows what the session reports, so a
  // failed open leaves it Off.
  const bool switchOn = recording_.Text().find(kRecordingOff) != std::string::npos;
  ShowRecordingLocked(session_.SetRecording(switchOn));
}

void ConnectionPage::ShowRecordingLocked(bool on) {
  recording_.SetText(on ? kRecordingOn : kRecordingOff);
  recording_.SetChecked(on);
}

void ConnectionPage::ReplayLogClicked() {
  std::lock_guard lock(recordingMutex_);
  const bool switchOn = !session_.BusLogOn();
  // Switching on takes a bus-log path derived from the recording path and checks the box only if
  // the session accepted it. Switching off leaves the box unchecked.
  const bool on = switchOn && session_.SetBusLog(true, diag::BusLogPathFor(session_.RecordingPath()));
  if (!switchOn) session_.SetBusLog(false, {});
  replayLog_.SetChecked(on);
}

void ConnectionPage::FileNameClicked() {
  const std::string current = session_.RecordingPath();
  const std::size_t cut = current.rfind(platform::kPathSeparator);
  ui::FileChoice choice;
  choice.title = kRecordingChooserTitle;
  choice.filter = kRecordingFilter;
  // Starts in the current recording file's folder, or in the current directory when its path holds
  // no separator.
  choice.startFolder = cut != std::string::npos ? current.substr(0, cut) : platform::CurrentDirectory();
  choice.fileMustExist = false;
  choice.folderMustExist = true;
  if (auto chosen = prompts_.ChooseOpenFile(choice)) session_.SetRecordingPath(std::move(*chosen));
}

}  // namespace diagui
