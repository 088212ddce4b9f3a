#pragma once
// The updater window's logic over a temporary start directory, scripted prompts, a window thread
// the test drains, and a flash library loader of the test's choosing.
#include <memory>
#include <string>
#include <vector>

#include "fake_flash.h"
#include "firmware/texts.h"
#include "firmware/updater_dialog.h"
#include "firmware/window_thread.h"
#include "platform/platform.h"
#include "testsupport/temp_dir.h"
#include "ui/prompts.h"

namespace firmware_test {

class UpdaterFixture {
 public:
  UpdaterFixture() {
    FakeFlash() = FakeFlashState{};
    fakeLoader = std::make_shared<FakeLoader>();
    loader = fakeLoader;
  }

  std::string Settings() const { return dir.File(firmware::kSettingsFileName); }
  void WriteSettings(const std::string& text) const { dir.Write(firmware::kSettingsFileName, text); }
  std::string ReadSettings() const { return testsupport::TempDir::Read(Settings()); }
  std::string Value(const std::string& section, const std::string& key) const {
    std::string value;
    platform::ReadProfileString(Settings(), section, key, value);
    return value;
  }

  firmware::FirmwareUpdaterDialog& Open() {
    firmware::UpdaterEnvironment environment;
    environment.startDirectory = dir.path();
    environment.listPorts = [ports = ports] { return ports; };
    environment.loader = loader;
    environment.today = [] { return firmware::CalendarDate{2009, 12, 31}; };
    dialog = std::make_unique<firmware::FirmwareUpdaterDialog>(std::move(environment), prompts, windowThread);
    dialog->Open();
    return *dialog;
  }

  void ChooseAdapter(int row) {
    dialog->Adapters().SetSelected(row);
    dialog->AdapterChanged();
  }

  // Presses "Update Firmware" and lets the download and every report it posted run.
  bool Download() {
    if (!dialog->StartUpdate()) return false;
    dialog->WaitForDownload();
    windowThread.RunPending();
    return true;
  }

  testsupport::TempDir dir;
  ui::ScriptedPrompts prompts;
  firmware::QueuedWindowThread windowThread;
  std::vector<std::string> ports = {"COM1", "COM12"};
  std::shared_ptr<FakeLoader> fakeLoader;
  std::shared_ptr<firmware::FlashLibraryLoader> loader;
  std::unique_ptr<firmware::FirmwareUpdaterDialog> dialog;
};

}  // namespace firmware_test
