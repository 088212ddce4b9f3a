// KVDiagnostics: the diagnostics window over the engine's session. The window's models are the
// session's display and grid sinks; the workers write them, the window's views follow on their
// refresh timer.
#include <QApplication>

#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "main_window_widget.h"
#include "ui/qt/qt_prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  diagui::WindowModels models;
  diag::SessionOptions options;
  // Traces go to the message displays and the recording file; a terminal copy of every bus
  // message would only slow the reading thread down.
  options.console = nullptr;
  diag::DiagnosticSession session(models, models, std::move(options));
  ui::qt::QtPrompts prompts(nullptr);
  diagui::MainWindow window(session, models, prompts);
  window.Initialise();

  diagui::qt::MainWindowWidget view(window);
  prompts.SetParent(&view);
  view.exec();
  return 0;
}
