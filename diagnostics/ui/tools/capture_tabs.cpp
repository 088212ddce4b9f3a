// Takes the manual's screenshots: starts the window on the RP1210 directory named by $RP1210_DIR
// (the demo directory, device 150 being the scripted truck), connects, records, waits until
// faults, identification and vehicle values have arrived, and saves a picture of each tab.
// The J1587 tab is taken with "Hexadecimal" chosen, the Truck Data tab once more with its grids
// scrolled to the English columns.
//
// Usage: RP1210_DIR=build/demo-rp1210 kvdiag_capture OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <string>

#include "connection_page_widget.h"
#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "main_window_widget.h"
#include "page_tabs.h"
#include "truck_data_page_widget.h"
#include "ui/qt/qt_prompts.h"

namespace {

bool Filled(diagui::WindowModels& models) {
  using diag::Grid;
  auto& j1939Faults = models.GridModel(Grid::J1939Faults);
  auto& j1939Parts = models.GridModel(Grid::J1939Components);
  auto& j1587Faults = models.GridModel(Grid::J1587Faults);
  auto& j1587Parts = models.GridModel(Grid::J1587Components);
  auto& totals = models.GridModel(Grid::Totals);
  auto& live = models.GridModel(Grid::Live);
  return !j1939Faults.Cell(4, 0).empty() && !j1939Parts.Cell(1, 2).empty() &&
         !j1587Faults.Cell(3, 0).empty() && !j1587Parts.Cell(1, 7).empty() && !totals.Cell(1, 1).empty() &&
         !totals.Cell(1, 2).empty() && !live.Cell(1, 1).empty() && !live.Cell(1, 2).empty();
}

// Lets the event loop run (refresh timer, painting) for `ms` milliseconds.
void Run(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: RP1210_DIR=DIR %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  QTemporaryDir scratch;

  diagui::WindowModels models;
  diag::SessionOptions options;
  options.console = nullptr;
  options.recordingPath = QDir(scratch.path()).filePath(QStringLiteral("datalog.txt")).toStdString();
  diag::DiagnosticSession session(models, models, std::move(options));
  ui::qt::QtPrompts prompts(nullptr);
  diagui::MainWindow window(session, models, prompts);
  window.Initialise();
  diagui::qt::MainWindowWidget view(window);
  prompts.SetParent(&view);
  view.show();

  diagui::ConnectionPage& page = window.Connection();
  page.RecordingClicked();
  page.ConnectClicked();
  if (!session.IsConnected()) {
    std::fprintf(stderr, "could not connect; is RP1210_DIR the demo directory?\n");
    return 1;
  }
  QElapsedTimer waited;
  waited.start();
  while (!Filled(models)) {
    if (waited.elapsed() > 60000) {
      std::fprintf(stderr, "the truck's data did not arrive within a minute\n");
      return 1;
    }
    Run(200);
  }
  Run(1500);  // one more print-thread refresh and a few repaints

  auto shoot = [&](int tab, const char* name) {
    view.Tabs()->SetCurrent(tab);
    view.Refresher().RefreshNow();
    Run(300);
    const QString file = QDir(outDir).filePath(QString::fromUtf8(name));
    if (!view.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    std::printf("%s\n", qPrintable(file));
  };
  shoot(0, "connect.png");
  shoot(1, "j1939.png");
  page.HexadecimalClicked();
  Run(2500);  // the next grid refresh writes the addresses in hexadecimal
  shoot(2, "j1587.png");
  shoot(3, "truck-data.png");
  // The English columns, scrolled into view.
  for (QTableView* grid : {view.TruckDataView()->TotalsGrid(), view.TruckDataView()->LiveGrid()}) {
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  }
  shoot(3, "truck-data-english.png");

  page.RecordingClicked();
  view.accept();
  return 0;
}
