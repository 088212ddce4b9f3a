#pragma once
// A temporary RP1210 directory holding the driver's RI121032.INI, and an options dialog over it
// whose questions are answered by a script.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "options/options_dialog.h"
#include "options/texts.h"
#include "platform/platform.h"
#include "testsupport/temp_dir.h"
#include "ui/prompts.h"

namespace optionstest {

// The driver's file as installed: comments, blank lines, several sections, CR LF line ends; the
// J1939 section's ProtocolParams is `params`.
inline std::string DriverIni(const std::string& params) {
  return "; RLX 6 Plus RP1210 driver\r\n"
         "[VendorInformation]\r\n"
         "Name=Tarnwell Group RLX 6 Plus\r\n"
         "Protocols=100,101\r\n"
         "\r\n"
         "[ProtocolInformation101]\r\n"
         "ProtocolString=J1708\r\n"
         "ProtocolParams=Baud=Auto,FAST_TRANSPORT\r\n"
         "\r\n"
         "[ProtocolInformation100]\r\n"
         "; fast transport is a parameter of the J1939 protocol\r\n"
         "ProtocolString=J1939\r\n"
         "ProtocolParams=" +
         params +
         "\r\n"
         "ProtocolSpeed=250,500\r\n"
         "\r\n"
         "[DeviceInformation150]\r\n"
         "DeviceName=RLX 6 Plus\r\n";
}

class OptionsFixture {
 public:
  std::string WriteIni(const std::string& content) { return dir.Write("RI121032.INI", content); }
  std::string IniPath() const { return dir.File("RI121032.INI"); }
  std::string Ini() const { return testsupport::TempDir::Read(IniPath()); }
  bool IniReadOnly() const {
    bool readOnly = false;
    return platform::GetReadOnly(IniPath(), readOnly) && readOnly;
  }
  mode_t IniMode() const {
    struct stat st {};
    ::stat(IniPath().c_str(), &st);
    return st.st_mode & 07777;
  }

  options::OptionsEnvironment Environment() {
    options::OptionsEnvironment environment;
    environment.directory = [this] { return dir.path(); };
    environment.osVersion = [this] { return osVersion; };
    return environment;
  }
  options::OptionsDialog& Open() {
    dialog = std::make_unique<options::OptionsDialog>(prompts, Environment());
    opened = dialog->Initialise();
    return *dialog;
  }

  // The prompts shown since the last Forget(), as "text" for messages and "? text" for questions;
  // a wrong caption, buttons or icon shows in the text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    const auto shown = prompts.Messages();
    for (std::size_t i = forgotten_; i < shown.size(); ++i) {
      const auto& s = shown[i];
      std::string text = s.title == options::kBoxTitle ? s.text : "wrong title: " + s.title;
      if (s.buttons == ui::MessageButtons::OkCancel && s.icon == ui::MessageIcon::Warning) {
        text = "? " + text;
      } else if (s.buttons != ui::MessageButtons::Ok) {
        text = "wrong buttons: " + text;
      }
      texts.push_back(text);
    }
    return texts;
  }
  void Forget() { forgotten_ = prompts.Messages().size(); }

  testsupport::TempDir dir;
  ui::ScriptedPrompts prompts;
  platform::OsVersion osVersion{10, 0};
  std::unique_ptr<options::OptionsDialog> dialog;
  bool opened = false;

 private:
  std::size_t forgotten_ = 0;
};

}  // namespace optionstest
