// KVDiagnostics for Windows: the diagnostics window over the engine's session, as on Linux. The
// window's models are the session's display and grid sinks; the workers write them, the window's
// views follow on its refresh timer.
#include <windows.h>

#include <string>
#include <utility>

#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "main_window_dialog.h"
#include "platform/platform.h"
#include "platform/program_location.h"
#include "ui/win32/prompts.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  diagui::WindowModels models;
  diag::SessionOptions options;
  // Traces go to the message displays and the recording file; a program without a console would
  // only write them into nothing.
  options.console = nullptr;
  diag::DiagnosticSession session(models, models, std::move(options));
  ui::win32::Win32Prompts prompts;
  diagui::MainWindow window(session, models, prompts);
  // The manual installed beside the program, wherever the program was started from.
  window.SetHelpDocument(platform::JoinPath(platform::ProgramDirectory(), "Help\\kvdiagnostics.pdf"));
  window.Initialise();

  diagui::win32::MainWindowDialog view(window, &prompts);
  view.RunModal();
  return 0;
}
