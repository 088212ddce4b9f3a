// Tidier for Windows: the master-file repair tool's window over its dialog logic. The load's
// message boxes appear before the window, as they do while a dialog initialises.
#include <windows.h>

#include "tidier/tidier_dialog.h"
#include "tidier_window.h"
#include "ui/win32/prompts.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Prompts prompts;
  tidier::TidierDialog dialog(prompts);
  dialog.Initialise();
  tidier::win32::TidierWindow window(dialog, &prompts);
  window.RunModal();
  return 0;
}
