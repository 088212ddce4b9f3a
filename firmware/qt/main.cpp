// RLXFirmwareUpdater: writes a firmware image into an RLX adapter through the flash library of
// its connection kind. The window runs modally; the program ends when it closes.
#include <QApplication>

#include "firmware/updater_dialog.h"
#include "qt_window_thread.h"
#include "ui/qt/qt_prompts.h"
#include "updater_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  firmware::qt::QtWindowThread windowThread;
  // Message boxes and the file chooser belong to no window, as the updater always showed them.
  ui::qt::QtPrompts prompts(nullptr);
  firmware::FirmwareUpdaterDialog dialog(firmware::DefaultUpdaterEnvironment(), prompts, windowThread);
  dialog.Open();
  firmware::qt::UpdaterWindow window(dialog);
  window.exec();
  return 0;
}
