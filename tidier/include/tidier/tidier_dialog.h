#pragma once
// The repair tool's dialog logic. It loads the RP1210 configuration through the profile front
// end, shows the current [RP1210Support] text of rp121032.ini beside the proposed one (only the
// implementations whose vendor files exist, upper case, without blanks or empty entries, in their
// old order), lets the user bring one vendor to the front, and on "Make Changes" backs the master
// file up under the next free number and rewrites its APIImplementations key. The Qt window and
// the console front end both drive it; neither parses or writes a file itself.
//
// A repair never removes an installed implementation: the proposal keeps every listed name whose
// vendor file exists, whether or not the loader could read it or had room for it
// (Rp1210Config::InstalledNames). The backup and the rewrite happen under the lock every INI
// writer of the file's folder takes, after the list is read again under it: a list another
// program changed since the start is not overwritten, and two Tidiers at once take turns.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "ui/text_display.h"

namespace rp1210 {
class Rp1210Config;
}

namespace tidier {

// What the dialog asks of the system; an empty member takes the platform's answer.
struct TidierEnvironment {
  // The RP1210 directory (default platform::Rp1210Directory()).
  std::function<std::string()> directory;
  // The operating system's version, which decides the elevation shield (default
  // platform::GetOsVersion()).
  std::function<platform::OsVersion()> osVersion;
  // The loader's reports about vendor files (default: standard output).
  std::function<void(const std::string&)> report;
};

enum class ChangeOutcome {
  Fixed,             // backed up and rewritten
  Unchanged,         // the file already holds the proposed list: nothing written, no backup
  NotWritten,        // backed up, but the rewrite failed
  BackupFailed,      // nothing written
  RightsMissing,     // a right the backup or the rewrite needs is missing; nothing touched
  ChangedMeanwhile,  // another program changed the list since the start read it; nothing touched
  LockFailed,        // the writers' lock could not be had; nothing touched
  NotPossible,       // the dialog has nothing to write (no vendors, or the key could not be read)
};

class TidierDialog {
 public:
  explicit TidierDialog(ui::Prompts& prompts, TidierEnvironment environment = {});
  ~TidierDialog();
  TidierDialog(const TidierDialog&) = delete;
  TidierDialog& operator=(const TidierDialog&) = delete;

  // Loads the configuration, fills the vendor list and both boxes, and says when the master file
  // has problems. Message boxes tell what went wrong; the dialog then offers only Cancel.
  void Initialise();

  // The vendor list's selection changed: its vendor goes to the front of the proposed list.
  void VendorSelectionChanged();
  // Brings the vendor NAME (without regard to case) to the front of the proposed list; false when
  // the proposed list has no such NAME.
  bool MoveVendorToFront(std::string_view name);

  // Backs the master file up and writes the proposed list; the outcome has been shown. The window
  // closes afterwards. A file that already holds the proposed list is left alone, without a
  // backup.
  ChangeOutcome MakeChanges();

  // Whether the boxes, the vendor list and "Make Changes" are enabled.
  bool CanChange() const { return canChange_; }
  // The proposed list differs in length from the current one (the current box turns yellow).
  bool Problems() const { return problems_; }
  // "Make Changes" carries the elevation shield (the system version that asks for it).
  bool ShowShield() const { return showShield_; }
  int VendorCount() const { return vendorCount_; }
  const std::string& CurrentValue() const { return currentValue_; }
  const std::string& ProposedValue() const { return proposedValue_; }
  // The full NAME behind each entry of the vendor list (the entries show eight columns of it).
  const std::vector<std::string>& EntryNames() const { return entryNames_; }
  // The backup the last MakeChanges made or tried to make.
  const std::string& BackupPath() const { return backupPath_; }

  ui::TextDisplayModel& CurrentBox() { return currentBox_; }
  ui::TextDisplayModel& ProposedBox() { return proposedBox_; }
  ui::ChoiceListModel& Vendors() { return vendors_; }
  ui::ButtonModel& MakeChangesButton() { return makeChanges_; }

 private:
  std::string Directory() const;
  void Show(const std::string& text);
  void FillVendorList();
  bool ReadCurrentValue();
  void SetProposed(std::string value);
  void Disable();

  ui::Prompts& prompts_;
  TidierEnvironment environment_;
  std::unique_ptr<rp1210::Rp1210Config> config_;
  int vendorCount_ = 0;
  std::string currentValue_;
  std::string proposedValue_;
  std::vector<std::string> entryNames_;
  std::string backupPath_;
  bool canChange_ = false;
  bool problems_ = false;
  bool showShield_ = false;
  ui::TextDisplayModel currentBox_;
  ui::TextDisplayModel proposedBox_;
  ui::ChoiceListModel vendors_;
  ui::ButtonModel makeChanges_;
};

}  // namespace tidier
