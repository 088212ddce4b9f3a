#include "tidier/tidier_dialog.h"

#include <algorithm>
#include <cctype>

#include "platform/profile_lock.h"
#include "platform/whole_copy.h"
#include "platform/write_rights.h"
#include "rp1210/config.h"
#include "tidier/backup.h"
#include "tidier/implementations.h"
#include "tidier/messages.h"
#include "tidier/texts.h"

namespace tidier {
namespace {
constexpr char kSection[] = "RP1210Support";
constexpr char kKey[] = "APIImplementations";

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
}  // namespace

TidierDialog::TidierDialog(ui::Prompts& prompts, TidierEnvironment environment)
    : prompts_(prompts), environment_(std::move(environment)), makeChanges_(kMakeChanges) {
  rp1210::ConfigHooks hooks;
  hooks.report = environment_.report;
  hooks.messageBox = [this](const std::string& text) { Show(text); };
  hooks.directory = [this] { return Directory(); };
  config_ = std::make_unique<rp1210::Rp1210Config>(rp1210::FrontEnd::Profile, std::move(hooks));
}

TidierDialog::~TidierDialog() {
  config_->UnloadConfiguration();
}

std::string TidierDialog::Directory() const {
  std::string dir = environment_.directory ? environment_.directory() : platform::Rp1210Directory();
  return dir.empty() ? "c:\\windows" : dir;
}

void TidierDialog::Show(const std::string& text) {
  prompts_.ShowMessage(kBoxTitle, text, ui::MessageButtons::Ok, ui::MessageIcon::None);
}

void TidierDialog::Disable() {
  canChange_ = false;
  makeChanges_.SetEnabled(false);
}

void TidierDialog::Initialise() {
  const platform::OsVersion version =
      environment_.osVersion ? environment_.osVersion() : platform::GetOsVersion();
  const bool shieldSystem = version.major == 6 && version.minor == 0;

  vendorCount_ = config_->LoadConfiguration();
  if (vendorCount_ == 0) {
    Show(kNoVendors);
    Disable();
    return;
  }
  FillVendorList();
  // Without the current value there is nothing sound to write: a proposal built without it
  // would replace the key with whatever the load saw before the file changed.
  if (!ReadCurrentValue()) {
    Disable();
    return;
  }
  currentBox_.SetText(SectionText(currentValue_));

  // Every installed implementation, also those the loader could not read or had no room for.
  SetProposed(config_->InstalledList());

  canChange_ = true;
  makeChanges_.SetEnabled(true);
  if (proposedValue_.size() != currentValue_.size()) {
    problems_ = true;
    Show(kProblemsFound);
  }
  showShield_ = shieldSystem;
}

void TidierDialog::FillVendorList() {
  vendors_.ResetContent();
  entryNames_.clear();
  for (const rp1210::VendorRecord& vendor : config_->Vendors()) {
    const std::string& vendorName = vendor.Info(rp1210::VendorKey::Name).value_or(std::string());
    const std::string entry = VendorEntry(vendor.ShortName(), vendorName);
    // An entry that another one already begins with adds nothing the user could tell apart.
    if (vendors_.FindPrefix(-1, entry) != -1) continue;
    vendors_.AddString(entry);
    entryNames_.push_back(vendor.ShortName());
  }
  vendors_.SetSelected(0);
}

bool TidierDialog::ReadCurrentValue() {
  const std::string master = platform::JoinPath(Directory(), kMasterFileName);
  if (!platform::FileExists(master)) {
    Show(MasterMissingMessage(master));
    return false;
  }
  if (!platform::ReadProfileString(master, kSection, kKey, currentValue_) || currentValue_.empty()) {
    Show(KeyUnreadableMessage(master));
    return false;
  }
  return true;
}

void TidierDialog::SetProposed(std::string value) {
  proposedValue_ = std::move(value);
  proposedBox_.SetText(SectionText(proposedValue_));
}

void TidierDialog::VendorSelectionChanged() {
  const int selected = vendors_.Selected();
  if (!canChange_ || selected < 0 || selected >= static_cast<int>(entryNames_.size())) return;
  // The entry shows only eight columns of the NAME; the list keeps the whole of it.
  SetProposed(MoveToFront(proposedValue_, entryNames_[static_cast<std::size_t>(selected)]));
}

bool TidierDialog::MoveVendorToFront(std::string_view name) {
  if (!canChange_) return false;
  const auto& installed = config_->InstalledNames();
  const auto found = std::find_if(installed.begin(), installed.end(),
                                  [name](const std::string& n) { return EqualNoCase(n, name); });
  if (found == installed.end()) return false;
  SetProposed(MoveToFront(proposedValue_, *found));
  for (std::size_t i = 0; i < entryNames_.size(); ++i) {
    if (entryNames_[i] == *found) vendors_.SetSelected(static_cast<int>(i));
  }
  return true;
}

ChangeOutcome TidierDialog::MakeChanges() {
  if (!canChange_) return ChangeOutcome::NotPossible;
  const std::string dir = Directory();
  // The file the start read, whatever the case of its name.
  const std::string master = platform::ResolvePath(platform::JoinPath(dir, kMasterFileName));
  if (proposedValue_ == currentValue_) {
    Show(UnchangedMessage(master));
    return ChangeOutcome::Unchanged;
  }
  // Both the backup (beside the master file's name) and the rewrite (where a link leads) must be
  // possible before either is started.
  auto problem = platform::CheckReplaceRights(master);
  if (!problem) problem = platform::CheckCreateRights(dir);
  if (problem) {
    Show(RightsMissingMessage(master, *problem));
    return ChangeOutcome::RightsMissing;
  }

  // From here to the rewrite no other writer of the file comes between: the backup number is
  // chosen, the copy made and the list written on what this lock guards.
  platform::ProfileLock lock;
  int error = 0;
  if (!lock.Acquire(master, &error)) {
    Show(LockFailedMessage(master, platform::SystemErrorText(error)));
    return ChangeOutcome::LockFailed;
  }
  std::string now;
  platform::ReadProfileString(lock.Target(), kSection, kKey, now);
  if (now == proposedValue_) {
    Show(UnchangedMessage(master));
    return ChangeOutcome::Unchanged;
  }
  if (now != currentValue_) {
    Show(ChangedMeanwhileMessage(master));
    return ChangeOutcome::ChangedMeanwhile;
  }
  backupPath_ = NextBackupPath(dir);
  if (!platform::CopyFileWhole(master, backupPath_)) {
    Show(BackupFailedMessage(master, backupPath_));
    return ChangeOutcome::BackupFailed;
  }
  if (!lock.Write(kSection, kKey, proposedValue_)) {
    Show(NotWrittenMessage(master, backupPath_));
    return ChangeOutcome::NotWritten;
  }
  Show(FixedMessage(master, backupPath_));
  return ChangeOutcome::Fixed;
}

}  // namespace tidier
