/*
 * Holds the state behind both front ends: the choice model, the INI path and the ProtocolParams
 * value as last read. Initialise must run first; it fills the choice, settles the shield and reads
 * the key. Save and Exit both go through Change, which checks rights and clears the read-only
 * attribute; Apply then rereads the key and calls Write only when the choice and the file
 * disagree. Every failure is shown through prompts_ under the one box title.
 */
#include "options/options_dialog.h"

#include "options/fast_transport.h"
#include "options/texts.h"
#include "platform/write_rights.h"

namespace options {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

OptionsDialog::OptionsDialog(ui::Prompts& prompts, OptionsEnvironment environment)
    : prompts_(prompts), environment_(std::move(environment)) {}

void OptionsDialog::Show(const std::string& text) {
  prompts_.ShowMessage(kBoxTitle, text, ui::MessageButtons::Ok, ui::MessageIcon::None);
}

bool OptionsDialog::Ask(const char* question) {
  return prompts_.ShowMessage(kBoxTitle, question, ui::MessageButtons::OkCancel, ui::MessageIcon::Warning) ==
         ui::PromptResult::Ok;
}

bool OptionsDialog::Initialise() {
  choice_.ResetContent();
  choice_.AddString(kChoiceOn);
  choice_.AddString(kChoiceOff);
  const platform::OsVersion version =
      environment_.osVersion ? environment_.osVersion() : platform::GetOsVersion();
  // The shield is shown only for major version 6 with minor version 0.
  showShield_ = version.major == 6 && version.minor == 0;

  const std::string dir = environment_.directory ? environment_.directory() : platform::Rp1210Directory();
  // An empty directory falls back to c:\windows before the file name is joined and the path
  // resolved.
  iniPath_ = platform::ResolvePath(platform::JoinPath(dir.empty() ? "c:\\windows" : dir, kIniFileName));
  // A key that is there but empty is read: it is the value left when the option was the only
  // parameter and was turned off.
  if (!platform::ReadProfileString(iniPath_, kSection, kKey, params_)) {
    Show("FAILURE:   Unable to read from INI file " + iniPath_ +
         ".\n\nPlease ensure that the RLX 6 Plus drivers are properly installed and the INI file exists "
         "before "
         "running this program.");
    return false;
  }
  // Index 0 (On) when the token is present; otherwise Off, including for an empty value.
  choice_.SetSelected(FastTransportIsOn(params_) ? 0 : 1);
  return true;
}

ApplyOutcome OptionsDialog::Save() {
  return Change(false);
}

ApplyOutcome OptionsDialog::Exit() {
  // Later calls, from a second close, return Unchanged without asking or writing.
  if (exited_) return ApplyOutcome::Unchanged;
  exited_ = true;
  return Change(true);
}

void OptionsDialog::Help() {
  const rp1210::HelpOutcome outcome =
      rp1210::OpenHelpDocument(kHelpDocument, rp1210::HelpMessageStyle::Options,
                               environment_.help ? *environment_.help : rp1210::DefaultHelpPlatform());
  if (!outcome.opened) Show(outcome.message);
}

ApplyOutcome OptionsDialog::Change(bool confirm) {
  // MakeWritable runs only after the rights check passes, and then clears the read-only attribute
  // on every Save and first Exit, even when Apply finds nothing to change.
  if (!RightsAllowChange() || !MakeWritable()) return ApplyOutcome::Failed;
  return Apply(confirm);
}

// A change the user cannot make is said before anything (the read-only attribute included) is
// touched. Only a change that is due is checked: looking and leaving needs no rights.
bool OptionsDialog::RightsAllowChange() {
  std::string value;
  if (!platform::ReadProfileString(iniPath_, kSection, kKey, value)) return true;  // Apply says why
  // The match is case-sensitive: "On (Default)" contains On and "Off" does not, so exactly one of
  // the two holds for either entry.
  const bool wantOn = choice_.SelectedText().find("On") != std::string::npos;
  const bool wantOff = choice_.SelectedText().find("Off") != std::string::npos;
  const bool on = FastTransportIsOn(value);
  // Rights are checked only when file and choice disagree, for example the token present and Off
  // chosen.
  if (!(on && wantOff) && !(!on && wantOn)) return true;
  const auto problem = platform::CheckReplaceRights(iniPath_, true);
  if (!problem) return true;
  Show("FAILURE:  Unable to change INI file " + iniPath_ + ":  " + platform::DescribeRightsProblem(*problem) +
       ".  Nothing has been changed; run RLXOptions as a user who has that right.");
  return false;
}

bool OptionsDialog::MakeWritable() {
  bool readOnly = false;
  int error = 0;
  if (!platform::GetReadOnly(iniPath_, readOnly, &error)) {
    Show("Unable to call GetFileAttributes() on file " + Quoted(iniPath_) + ".  Error text is " +
         Quoted(platform::SystemErrorText(error)) + ".");
    return false;
  }
  if (readOnly && !platform::ClearReadOnly(iniPath_, &error)) {
    Show("Unable to SetFileAttributes() on file " + Quoted(iniPath_) +
         ".  File is READ-ONLY.  Error text is " + Quoted(platform::SystemErrorText(error)) + ".");
    return false;
  }
  return true;
}

ApplyOutcome OptionsDialog::Apply(bool confirm) {
  const std::string selected = choice_.SelectedText();
  std::string value;
  if (!platform::ReadProfileString(iniPath_, kSection, kKey, value)) {
    Show(
        "FAILURE: Unable to read Section=\"ProtocolInformation100\", Value=\"ProtocolParams\" from INI "
        "file " +
        iniPath_ + ".");
    return ApplyOutcome::Failed;
  }
  // params_ follows the file even when nothing is written or the user cancels.
  params_ = value;
  const bool on = FastTransportIsOn(value);
  // The file as read now, not the value read at start, decides the direction, so a change made
  // elsewhere meanwhile is taken into account.
  if (on && selected.find("Off") != std::string::npos) {
    // Only Exit asks; Cancel returns before anything is written.
    if (confirm && !Ask(kTurnOffQuestion)) return ApplyOutcome::Cancelled;
    return Write(WithoutFastTransport(value), false);
  }
  if (!on && selected.find("On") != std::string::npos) {
    if (confirm && !Ask(kTurnOnQuestion)) return ApplyOutcome::Cancelled;
    return Write(WithFastTransport(value), true);
  }
  return ApplyOutcome::Unchanged;
}

ApplyOutcome OptionsDialog::Write(const std::string& value, bool turnOn) {
  int error = 0;
  if (!platform::WriteProfileString(iniPath_, kSection, kKey, value, &error)) {
    Show(std::string("FAILURE:  Fast Transport Option was not turned ") + (turnOn ? "ON" : "OFF") +
         ".  Error text is " + Quoted(platform::SystemErrorText(error)) + ".");
    return ApplyOutcome::Failed;
  }
  // params_ changes only after a successful write; on failure it keeps the value Apply read.
  params_ = value;
  Show(turnOn ? kTurnedOn : kTurnedOff);
  return turnOn ? ApplyOutcome::TurnedOn : ApplyOutcome::TurnedOff;
}

}  // namespace options
