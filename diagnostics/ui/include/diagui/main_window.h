#pragma once
// The diagnostics window's logic: it owns the models and the pages' logic, and runs Help and
// Exit. The close box, Escape and "Exit Application" all end in Exit, whose steps run once.
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "diagui/connection_page.h"
#include "diagui/fault_pages.h"
#include "diagui/window_models.h"
#include "rp1210/help.h"
#include "ui/prompts.h"

namespace diag {
class DiagnosticSession;
}

namespace diagui {

class MainWindow {
 public:
  // The session reports into `models` (displays and grids).
  // `endProgram` ends the process with an exit code (std::exit unless a test says otherwise).
  MainWindow(
      diag::DiagnosticSession& session, WindowModels& models, ui::Prompts& prompts,
      rp1210::HelpPlatform help = rp1210::DefaultHelpPlatform(),
      std::function<void(int)> endProgram = [](int code) { std::exit(code); });

  // Creates the pages; the Connect page reads the RP1210 configuration.
  void Initialise();
  // Opens the manual; a failure is shown as "%s\n\nSystem Message=[%s]" and added to the status
  // display.
  void Help();
  // The manual Help opens: "./Help/kvdiagnostics.pdf" from the working directory unless set (the
  // Windows program names the one beside itself).
  void SetHelpDocument(std::string path) { helpDocument_ = std::move(path); }
  // Stops the workers, disconnects, unloads the configuration. Later calls do nothing.
  void Exit();
  bool HasExited() const { return exited_; }

  ConnectionPage& Connection() { return connection_; }
  J1939Page& J1939() { return j1939_; }
  J1587Page& J1587() { return j1587_; }
  WindowModels& Models() { return models_; }

 private:
  diag::DiagnosticSession& session_;
  WindowModels& models_;
  ui::Prompts& prompts_;
  rp1210::HelpPlatform help_;
  std::string helpDocument_;
  ConnectionPage connection_;
  J1939Page j1939_;
  J1587Page j1587_;
  bool exited_ = false;
};

}  // namespace diagui
