// RLXOptions for Windows: the fast transport switch's window over its dialog logic. When the
// driver's file cannot be read the program says so and ends without opening the window.
#include <windows.h>

#include "options/options_dialog.h"
#include "options_window.h"
#include "ui/win32/prompts.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Prompts prompts;
  options::OptionsDialog dialog(prompts);
  if (!dialog.Initialise()) return 1;
  options::win32::OptionsWindow window(dialog, &prompts);
  window.RunModal();
  return 0;
}
