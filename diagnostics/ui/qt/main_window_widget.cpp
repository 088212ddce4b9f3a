/*
 * Builds the main dialog and routes every way of closing it through MainWindow's Exit. The
 * constructor lays out the tab control and the two buttons in dialog units and adds the four pages
 * in tab order, all sharing one refresher. It refreshes once before returning, so the first paint
 * shows the models' current state. Every close path ends in done(), which runs the Exit steps
 * before the dialog closes.
 */
#include "main_window_widget.h"

#include <QContextMenuEvent>
#include <QPushButton>
#include <QTabBar>

#include "connection_page_widget.h"
#include "diagui/texts.h"
#include "fault_page_widgets.h"
#include "page_geometry.h"
#include "page_tabs.h"
#include "truck_data_page_widget.h"
#include "ui/qt/about_box.h"
#include "ui/qt/artwork.h"

namespace diagui::qt {

MainWindowWidget::MainWindowWidget(MainWindow& window, QWidget* parent)
    : QDialog(parent), window_(window), refresher_(this) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(ui::qt::ApplicationIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(515), g.Y(373));

  tabs_ = new PageTabs(this);
  Place(tabs_, g, 7, 7, 501, 340);
  // Pages are created without a parent; AddPage reparents them into the tab control, and the first
  // page added is the one shown.
  connection_ = new ConnectionPageWidget(window.Connection(), window.Models(), refresher_);
  tabs_->AddPage(connection_, QString::fromUtf8(kTabConnect));
  j1939_ = new J1939PageWidget(window.J1939(), window.Models(), refresher_);
  tabs_->AddPage(j1939_, QString::fromUtf8(kTabJ1939));
  j1587_ = new J1587PageWidget(window.J1587(), window.Models(), refresher_);
  tabs_->AddPage(j1587_, QString::fromUtf8(kTabJ1587));
  truckData_ = new TruckDataPageWidget(window.Models(), refresher_);
  tabs_->AddPage(truckData_, QString::fromUtf8(kTabTruckData));
  // The views of hidden pages wait; the page just shown catches up before it is painted.
  connect(tabs_->Strip(), &QTabBar::currentChanged, this, [this] { refresher_.RefreshNow(); });

  exit_ = new QPushButton(QString::fromUtf8(kExitButton), this);
  Place(exit_, g, 174, 352, 75, 14);
  // Enter presses the default button, so it exits like a click on the button.
  exit_->setDefault(true);
  connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
  help_ = new QPushButton(QString::fromUtf8(kHelpButton), this);
  Place(help_, g, 265, 352, 75, 14);
  // Help may change models, so a refresh follows it at once.
  connect(help_, &QPushButton::clicked, this, [this] {
    window_.Help();
    refresher_.RefreshNow();
  });
  refresher_.RefreshNow();
}

// Accept from Exit or Enter, reject from Escape, and the close box all end in QDialog::done, so
// Exit runs on each of them before the dialog closes.
void MainWindowWidget::done(int result) {
  window_.Exit();
  QDialog::done(result);
}

// The caller owns the box, which is also parented to this window.
std::unique_ptr<ui::qt::AboutBox> MainWindowWidget::CreateAboutBox() {
  return std::make_unique<ui::qt::AboutBox>(QString::fromUtf8(kAboutTitle), QString::fromUtf8(kAboutText),
                                            ui::qt::ApplicationIcon(), this);
}

void MainWindowWidget::ShowAbout() {
  // Runs the box modally; the temporary box is destroyed once exec returns.
  CreateAboutBox()->exec();
}

void MainWindowWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's one item opens the About box.
  ui::qt::ShowAboutMenu(this, event, QString::fromUtf8(kAboutMenuItem), [this] { ShowAbout(); });
}

}  // namespace diagui::qt
