#pragma once
// A temporary RP1210 directory with vendor files, and a repair dialog over it whose messages are
// answered by a script.
#include <memory>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "platform/directory_entries.h"
#include "testsupport/temp_dir.h"
#include "tidier/texts.h"
#include "tidier/tidier_dialog.h"
#include "ui/prompts.h"

namespace tidiertest {

class TidierFixture {
 public:
  // A complete vendor file NAME.ini whose [VendorInformation] Name is `vendorName`.
  void AddVendor(const std::string& name, const std::string& vendorName) {
    dir.Write(name + ".ini", rp1210test::CompleteVendor(vendorName));
  }
  std::string WriteMaster(const std::string& content) { return dir.Write("rp121032.ini", content); }
  std::string MasterPath() const { return dir.File("rp121032.ini"); }
  std::string Master() const { return testsupport::TempDir::Read(MasterPath()); }

  tidier::TidierDialog& Open() {
    tidier::TidierEnvironment environment;
    environment.directory = [this] { return dir.path(); };
    environment.osVersion = [this] { return osVersion; };
    environment.report = [this](const std::string& text) { reports.push_back(text); };
    dialog = std::make_unique<tidier::TidierDialog>(prompts, environment);
    dialog->Initialise();
    return *dialog;
  }

  // The texts of the message boxes shown since the last Forget(), each checked for the program's
  // caption.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    const auto shown = prompts.Messages();
    for (std::size_t i = forgotten_; i < shown.size(); ++i) {
      texts.push_back(shown[i].title == tidier::kBoxTitle ? shown[i].text : "wrong title: " + shown[i].title);
    }
    return texts;
  }
  void Forget() { forgotten_ = prompts.Messages().size(); }

  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ScanDirectoryEntries(dir.path(), "RP121032.INI.bak-*"))
      names.push_back(entry.name);
    return names;
  }

  testsupport::TempDir dir;
  ui::ScriptedPrompts prompts;
  std::vector<std::string> reports;
  platform::OsVersion osVersion{10, 0};
  std::unique_ptr<tidier::TidierDialog> dialog;

 private:
  std::size_t forgotten_ = 0;
};

}  // namespace tidiertest
