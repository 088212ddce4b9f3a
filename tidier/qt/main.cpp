// Tidier: the master-file repair tool's window over its dialog logic. The load's message boxes
// appear before the window, as they do while a dialog initialises.
#include <QApplication>

#include "tidier/tidier_dialog.h"
#include "tidier_window.h"
#include "ui/qt/qt_prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(tidier::qt::TidierIcon());
  ui::qt::QtPrompts prompts(nullptr);
  tidier::TidierDialog dialog(prompts);
  dialog.Initialise();
  tidier::qt::TidierWindow window(dialog);
  prompts.SetParent(&window);
  window.exec();
  return 0;
}
