// LCT: the link check window over the RP1210 directory ($RP1210_DIR, else /rp1210).
#include <QApplication>

#include "link_check_window.h"
#include "linkcheck/link_check_dialog.h"
#include "platform/platform.h"
#include "ui/qt/qt_prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::qt::QtPrompts prompts(nullptr);
  // Stays null until the view exists, so the results presenter does nothing before then.
  linkcheck::qt::LinkCheckWindow* window = nullptr;
  linkcheck::LinkCheckDialog dialog(
      prompts,
      [&window](const std::string& report) {
        if (window != nullptr) window->ShowResults(report);
      },
      linkcheck::SystemDialogPlatform(platform::Rp1210Directory()));
  // Any message boxes raised while loading have no parent window yet.
  dialog.Initialise();

  linkcheck::qt::LinkCheckWindow view(dialog);
  window = &view;
  // The prompts are parented only once the view exists, so later message boxes open over the
  // window.
  prompts.SetParent(&view);
  view.exec();
  return 0;
}
