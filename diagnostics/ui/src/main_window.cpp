/*
 * Owns the connection and fault pages over one session, starts the connection page, opens the help
 * document and handles exit.
 */
#include "diagui/main_window.h"

#include <utility>

#include "diag/session.h"
#include "diagui/texts.h"

namespace diagui {

MainWindow::MainWindow(diag::DiagnosticSession& session, WindowModels& models, ui::Prompts& prompts,
                       rp1210::HelpPlatform help, std::function<void(int)> endProgram)
    : session_(session),
      models_(models),
      prompts_(prompts),
      help_(std::move(help)),
      helpDocument_(kHelpDocument),
      connection_(session, prompts, std::move(endProgram)),
      j1939_(session),
      j1587_(session) {}

void MainWindow::Initialise() {
  connection_.Initialise();
}

void MainWindow::Help() {
  const rp1210::HelpOutcome outcome =
      rp1210::OpenHelpDocument(helpDocument_, rp1210::HelpMessageStyle::Diagnostics, help_);
  // On failure, the message is shown together with the system text for the error code. That text
  // is empty if no errorText callback was given. The message alone is also appended to the status
  // display.
  if (outcome.opened) return;
  const std::string systemText = help_.errorText ? help_.errorText(outcome.systemError) : std::string();
  prompts_.ShowMessage(kWindowTitle, outcome.message + "\n\nSystem Message=[" + systemText + "]");
  models_.AppendLine(diag::Display::Status, outcome.message);
}

void MainWindow::Exit() {
  // Exit may be called more than once; only the first call reaches the session.
  if (exited_) return;
  exited_ = true;
  session_.Exit();
}

}  // namespace diagui
