// Takes the Windows screenshots of the four tabs with scripts/windows-screenshots: starts the window as the
// program does (on the Windows directory of a demo prefix, device 150 being the scripted truck),
// connects, waits until faults, identification and vehicle values have arrived, then shows each
// tab in turn. For each tab it writes OUTPUT_DIR/ready-N holding the window's place on the screen
// ("left top width height") and waits until the script has taken its picture and written
// OUTPUT_DIR/shot-N. The J1587 tab is shown with "Hexadecimal" chosen.
//
// Usage: kvdiag_capture OUTPUT_DIR
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "main_window_dialog.h"
#include "platform/platform.h"
#include "ui/win32/prompts.h"

namespace {

HWND dialogWindow = nullptr;

// Runs the window's message loop for `ms` milliseconds, or until `done` holds.
template <typename Done>
bool Run(int ms, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!::IsDialogMessageW(dialogWindow, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
    if (done()) return true;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return done();
}

void Run(int ms) {
  Run(ms, [] { return false; });
}

bool Filled(diagui::WindowModels& models) {
  using diag::Grid;
  return !models.GridModel(Grid::J1939Faults).Cell(4, 0).empty() &&
         !models.GridModel(Grid::J1939Components).Cell(1, 2).empty() &&
         !models.GridModel(Grid::J1587Faults).Cell(3, 0).empty() &&
         !models.GridModel(Grid::J1587Components).Cell(1, 7).empty() &&
         !models.GridModel(Grid::Totals).Cell(1, 1).empty() &&
         !models.GridModel(Grid::Totals).Cell(1, 2).empty() &&
         !models.GridModel(Grid::Live).Cell(1, 1).empty() && !models.GridModel(Grid::Live).Cell(1, 2).empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = platform::FileSystemPath(argv[1]);
  std::filesystem::create_directories(out);

  diagui::WindowModels models;
  diag::SessionOptions options;
  options.console = nullptr;
  options.recordingPath = (out / "datalog.txt").string();
  diag::DiagnosticSession session(models, models, std::move(options));
  ui::win32::Win32Prompts prompts;
  diagui::MainWindow window(session, models, prompts);
  window.Initialise();
  diagui::win32::MainWindowDialog view(window, &prompts);
  dialogWindow = view.Create();
  if (dialogWindow == nullptr) return 1;
  ::SetWindowPos(dialogWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);

  diagui::ConnectionPage& page = window.Connection();
  page.RecordingClicked();
  page.ConnectClicked();
  view.Views().RefreshNow();
  if (!session.IsConnected()) {
    std::fprintf(stderr, "could not connect; is the prefix a demo prefix (scripts/demo-windows)?\n");
    return 1;
  }
  if (!Run(60000, [&] { return Filled(models); })) {
    std::fprintf(stderr, "the truck's data did not arrive within a minute\n");
    return 1;
  }
  Run(1500);  // one more print-thread refresh and a few repaints

  for (int tab = 0; tab < 4; ++tab) {
    if (tab == 2) {
      page.HexadecimalClicked();
      Run(2500);  // the next grid refresh writes the addresses in hexadecimal
    }
    view.Tabs().Select(tab);
    Run(700);
    RECT place{};
    ::GetWindowRect(dialogWindow, &place);
    std::ofstream(out / ("ready-" + std::to_string(tab)))
        << place.left << ' ' << place.top << ' ' << place.right - place.left << ' '
        << place.bottom - place.top << '\n';
    const std::filesystem::path shot = out / ("shot-" + std::to_string(tab));
    if (!Run(60000, [&] { return std::filesystem::exists(shot); })) {
      std::fprintf(stderr, "no picture was taken of tab %d\n", tab);
      return 1;
    }
  }
  page.RecordingClicked();
  window.Exit();
  return 0;
}
