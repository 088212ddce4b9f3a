/*
 * Builds the LCT window's widgets, places them in dialog units and binds each one to a model of
 * the LinkCheckDialog, so the ViewRefresher keeps them in step with the logic. A Run Test click
 * calls BeginTest on the window thread and then runs the test body on a std::thread. The body's
 * end is emitted as TestBodyEnded, and through a queued connection FinishTest joins the worker on
 * the window thread before the dialog finishes the test. Closing the window and destroying it both
 * stop and join a running worker first. The status and data windows take their colours from the
 * dialog's connect and read outcomes.
 */
#include "link_check_window.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>

#include "lct_artwork.h"
#include "linkcheck/texts.h"
#include "results_dialog.h"
#include "ui/qt/artwork.h"
#include "ui/qt/dialog_kit.h"
#include "ui/qt/text_display_view.h"

namespace linkcheck::qt {
namespace {

using ui::qt::Place;

// Both scroll bars are always shown, so the text area's size does not change as lines arrive.
ui::qt::TextDisplayView* MakeWindow(QWidget* parent) {
  auto* view = new ui::qt::TextDisplayView(parent);
  view->setFont(ui::qt::DisplayFont());
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return view;
}

// The popup lists up to 20 entries before it scrolls.
QComboBox* MakeList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setFont(ui::qt::DisplayFont());
  list->setMaxVisibleItems(20);
  return list;
}

QLabel* MakeLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// White while not run, green when passed, red when failed; black text always.
void Colour(ui::qt::TextDisplayView* view, TestOutcome outcome) {
  const linkcheck::Colour c = BackgroundFor(outcome);
  QPalette palette = view->palette();
  // All three palette groups are set, so the colour holds while the window is inactive and while
  // the view is disabled, which happens when no vendors loaded.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, QColor(c.red, c.green, c.blue));
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  view->setPalette(palette);
  // Repaints the viewport, because the palette change alone leaves the old base colour on screen
  // until the next paint.
  view->viewport()->update();
}

}  // namespace

LinkCheckWindow::LinkCheckWindow(LinkCheckDialog& dialog, QWidget* parent)
    : QDialog(parent),
      dialog_(dialog),
      refresher_(this),
      vendors_(MakeList(this)),
      devices_(MakeList(this)),
      protocols_(MakeList(this)),
      runTest_(new QPushButton(this)),
      quit_(new QPushButton(this)),
      fix_(new QPushButton(this)),
      status_(MakeWindow(this)),
      data_(MakeWindow(this)),
      banner_(new ui::qt::BannerWidget(this, QString::fromUtf8(kBannerCaption))) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(LinkCheckIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(ui::qt::DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  // The GeometryFor result turns dialog units into pixels for this font, and each Place call takes
  // x, y, width and height in those units.
  setFixedSize(g.X(414), g.Y(305));

  Place(MakeLabel(kVendorLabel, this), g, 7, 11, 32, 10);
  Place(vendors_, g, 40, 10, 200, 12);
  Place(MakeLabel(kDeviceLabel, this), g, 7, 31, 32, 10);
  Place(devices_, g, 40, 30, 200, 12);
  Place(MakeLabel(kProtocolLabel, this), g, 7, 51, 32, 10);
  Place(protocols_, g, 40, 50, 112, 12);
  Place(runTest_, g, 265, 11, 50, 14);
  Place(quit_, g, 327, 11, 50, 14);
  Place(fix_, g, 265, 31, 112, 15);
  Place(MakeLabel(kStatusWindowLabel, this), g, 23, 77, 200, 9);
  Place(status_, g, 23, 87, 372, 57);
  Place(MakeLabel(kDataWindowLabel, this), g, 23, 152, 200, 9);
  Place(data_, g, 23, 162, 373, 65);
  Place(banner_, g, 31, 233, 356, 62);

  runTest_->setDefault(true);
  if (dialog_.FixNeedsElevation()) fix_->setIcon(ShieldIcon());

  // A vendor pick refills the device and protocol models in the dialog. RefreshNow pushes the new
  // entries into the combo boxes at once rather than on the next refresh.
  ui::qt::BindChoiceList(vendors_, dialog_.Vendors(), refresher_, [this](int) {
    dialog_.VendorSelectionChanged();
    refresher_.RefreshNow();
  });
  ui::qt::BindChoiceList(devices_, dialog_.Devices(), refresher_, [this](int) {
    dialog_.DeviceSelectionChanged();
    refresher_.RefreshNow();
  });
  // No handler is given here, so a protocol pick refills nothing.
  ui::qt::BindChoiceList(protocols_, dialog_.Protocols(), refresher_);
  ui::qt::BindButton(runTest_, dialog_.RunTestButton(), refresher_);
  ui::qt::BindButton(quit_, dialog_.QuitButton(), refresher_);
  ui::qt::BindButton(fix_, dialog_.FixButton(), refresher_);
  ui::qt::BindTextDisplay(status_, dialog_.StatusWindow(), refresher_);
  ui::qt::BindTextDisplay(data_, dialog_.DataWindow(), refresher_);
  // Runs on every refresh. The status and data windows are disabled when no vendors loaded, and
  // the colours follow the latest outcomes.
  refresher_.Add([this] {
    const bool lists = dialog_.ListsEnabled();
    for (QComboBox* list : {vendors_, devices_, protocols_}) list->setEnabled(lists);
    const bool windows = dialog_.VendorCount() > 0;
    status_->setEnabled(windows);
    data_->setEnabled(windows);
    RefreshColours();
  });

  connect(runTest_, &QPushButton::clicked, this, &LinkCheckWindow::RunTestClicked);
  connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
  connect(fix_, &QPushButton::clicked, this, [this] {
    dialog_.StartIniRepair();
    refresher_.RefreshNow();
  });
  // TestBodyEnded is emitted on the worker thread. The queued connection runs FinishTest on the
  // window thread, so the join and all model and widget updates happen there.
  connect(this, &LinkCheckWindow::TestBodyEnded, this, &LinkCheckWindow::FinishTest, Qt::QueuedConnection);
  // The first refresh fills every view from the models before the window is shown.
  refresher_.RefreshNow();
}

LinkCheckWindow::~LinkCheckWindow() {
  // A std::thread that is destroyed while still joinable ends the program, so a running test is
  // stopped and joined here.
  StopRunningTest();
}

void LinkCheckWindow::RefreshColours() {
  const TestOutcome connect = dialog_.ConnectOutcome();
  const TestOutcome read = dialog_.ReadOutcome();
  // Repaints only when an outcome changes, so the refresher's regular calls do not reset the
  // palette each time.
  if (connect != shownConnect_) Colour(status_, shownConnect_ = connect);
  if (read != shownRead_) Colour(data_, shownRead_ = read);
}

void LinkCheckWindow::RunTestClicked() {
  // The worker stays joinable until FinishTest joins it, so clicks made until then are ignored.
  if (worker_.joinable()) return;
  const bool started = dialog_.BeginTest();
  // Refreshes before the worker starts, so the controls that BeginTest disabled show as disabled.
  refresher_.RefreshNow();
  if (!started) return;
  // The read period must not hold up the window: the body runs on a worker and reports back.
  worker_ = std::thread([this] { emit TestBodyEnded(static_cast<int>(dialog_.RunTestBody())); });
}

void LinkCheckWindow::FinishTest(int end) {
  if (!worker_.joinable()) return;  // stopped and joined by Quit already
  worker_.join();
  // The first refresh shows the test's last lines before dialog_.FinishTest opens the modal
  // results box. The second refresh shows the re-enabled controls after that box closes.
  refresher_.RefreshNow();
  dialog_.FinishTest(static_cast<TestRun::End>(end));
  refresher_.RefreshNow();
}

void LinkCheckWindow::StopRunningTest() {
  if (!worker_.joinable()) return;
  // StopTest only asks the test to end; the join then waits until the body has returned on the
  // worker.
  dialog_.StopTest();
  worker_.join();
}

void LinkCheckWindow::ShowResults(const std::string& report) {
  ResultsDialog results(report, this);
  // Blocks in a nested event loop until the results dialog closes.
  results.exec();
}

void LinkCheckWindow::done(int result) {
  // Quit during a test: the read period ends, the client is disconnected, then the program ends.
  StopRunningTest();
  // The dialog keeps a flag so that Unload runs only once, so its own destructor later does
  // nothing more.
  dialog_.Unload();
  QDialog::done(result);
}

// The caller owns the returned box.
std::unique_ptr<ui::qt::AboutBox> LinkCheckWindow::CreateAboutBox() {
  return std::make_unique<ui::qt::AboutBox>(QString::fromUtf8(kAboutTitle), QString::fromUtf8(kAboutText),
                                            LinkCheckIcon(), this);
}

void LinkCheckWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The box is a temporary that is destroyed as soon as its exec returns.
  ui::qt::ShowAboutMenu(this, event, QString::fromUtf8(kAboutMenuItem), [this] { CreateAboutBox()->exec(); });
}

}  // namespace linkcheck::qt
