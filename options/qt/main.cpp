// RLXOptions: the fast transport switch's window over its dialog logic. When the driver's file
// cannot be read the program says so and ends without opening the window.
#include <QApplication>

#include "options/options_dialog.h"
#include "options_window.h"
#include "ui/qt/qt_prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(options::qt::OptionsIcon());
  ui::qt::QtPrompts prompts(nullptr);
  options::OptionsDialog dialog(prompts);
  if (!dialog.Initialise()) return 1;
  options::qt::OptionsWindow window(dialog);
  prompts.SetParent(&window);
  window.exec();
  return 0;
}
