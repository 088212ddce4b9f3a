#pragma once
// The options tool's dialog logic: the J1939 fast transport switch of the RI121032 driver, kept
// as the token FAST_TRANSPORT in [ProtocolInformation100] ProtocolParams of RI121032.INI in the
// RP1210 directory. It reads the value at start, and on Save or Exit makes the file writable and
// rewrites that one key with the token added or removed. The Qt window and the console front end
// both drive it.
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "rp1210/help.h"
#include "ui/choice_list.h"
#include "ui/prompts.h"

namespace options {

// What the dialog asks of the system; an empty member takes the platform's answer.
struct OptionsEnvironment {
  // The RP1210 directory (default platform::Rp1210Directory()).
  std::function<std::string()> directory;
  // The operating system's version, which decides the elevation shield on Save (default
  // platform::GetOsVersion()).
  std::function<platform::OsVersion()> osVersion;
  // How Help opens the manual (default rp1210::DefaultHelpPlatform()).
  std::optional<rp1210::HelpPlatform> help;
};

enum class ApplyOutcome {
  Unchanged,  // the file already held the chosen state: nothing written, nothing shown
  TurnedOn,
  TurnedOff,
  Cancelled,  // the user said no to the question
  Failed,     // shown in a message; the key is as it was
};

class OptionsDialog {
 public:
  explicit OptionsDialog(ui::Prompts& prompts, OptionsEnvironment environment = {});

  // Fills the switch and reads the value. False after the failure message: the dialog closes and
  // the program ends.
  bool Initialise();

  // Applies the choice without asking; the dialog stays open.
  ApplyOutcome Save();
  // Applies the choice after asking; the dialog then closes whatever happened. The close box and
  // Escape come here too; only the first call acts.
  ApplyOutcome Exit();
  bool HasExited() const { return exited_; }
  // Opens the manual; a failure is shown.
  void Help();

  // "On (Default)" (index 0) or "Off" (index 1).
  ui::ChoiceListModel& FastTransport() { return choice_; }
  const std::string& IniPath() const { return iniPath_; }
  // The ProtocolParams value as last read.
  const std::string& Params() const { return params_; }
  bool ShowShield() const { return showShield_; }

 private:
  ApplyOutcome Change(bool confirm);
  bool RightsAllowChange();
  bool MakeWritable();
  ApplyOutcome Apply(bool confirm);
  ApplyOutcome Write(const std::string& value, bool turnOn);
  void Show(const std::string& text);
  bool Ask(const char* question);

  ui::Prompts& prompts_;
  OptionsEnvironment environment_;
  ui::ChoiceListModel choice_;
  std::string iniPath_;
  std::string params_;
  bool showShield_ = false;
  bool exited_ = false;
};

}  // namespace options
