// RLXFirmwareUpdater for Windows: writes a firmware image into an RLX adapter through the flash
// library of its connection kind, loaded from the program's own folder. The window runs modally;
// the program ends when it closes.
#include <windows.h>

#include "firmware/updater_dialog.h"
#include "ui/win32/prompts.h"
#include "updater_window.h"
#include "win32_window_thread.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  firmware::win32::Win32WindowThread windowThread;
  ui::win32::Win32Prompts prompts;
  firmware::FirmwareUpdaterDialog dialog(firmware::DefaultUpdaterEnvironment(), prompts, windowThread);
  dialog.Open();
  // The boxes and the file chooser are held by the window, so that nothing in it can be pressed
  // while they are open.
  firmware::win32::UpdaterWindow window(dialog, windowThread, &prompts);
  window.RunModal();
  return 0;
}
