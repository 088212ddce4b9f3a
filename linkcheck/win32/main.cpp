// LCT for Windows: the link check window over the RP1210 directory (the Windows directory, or
// RP1210_DIR when set).
#include <windows.h>

#include "link_check_window.h"
#include "linkcheck/link_check_dialog.h"
#include "platform/platform.h"
#include "ui/win32/prompts.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Prompts prompts;
  linkcheck::win32::LinkCheckWindow* window = nullptr;
  linkcheck::DialogPlatform platform = linkcheck::SystemDialogPlatform(platform::Rp1210Directory());
  // A window program has no console: the address claim's trace and the binder's messages go
  // nowhere, as the per-key INI reports do.
  platform.traceStream = nullptr;
  platform.traceSecondary = nullptr;
  platform.errorStream = nullptr;
  platform.configReport = [](const std::string&) {};
  linkcheck::LinkCheckDialog dialog(
      prompts,
      [&window](const std::string& report) {
        if (window != nullptr) window->ShowResults(report);
      },
      platform);
  dialog.Initialise();

  linkcheck::win32::LinkCheckWindow view(dialog, &prompts);
  window = &view;
  view.RunModal();
  return 0;
}
