// The LCT window over the real logic, under the offscreen platform: it opens as laid out, every
// control takes the clicks at its centre, a test passes and fails with the windows' colours and
// the report dialog, and Quit during a test stops it and disconnects before the window closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "lct_fixture.h"
#include "link_check_window.h"
#include "linkcheck/link_check_dialog.h"
#include "results_dialog.h"
#include "ui/prompts.h"
#include "ui/qt/artwork.h"
#include "ui/qt/dialog_kit.h"
#include "ui/qt/text_display_view.h"
#include "virtual_adapter/virtual_adapter.h"

namespace linkcheck::testing {
namespace {

// Device numbers in the fixture's vendor file. A test on kSilent's device connects but sees no bus
// messages, so its read fails.
constexpr int kTruck = 150;
constexpr int kSilent = 151;

// The window's logic with scripted message boxes, and the window over it.
struct Lct {
  // `clock`: null for the system clock.
  Lct(const LctDir& dir, Clock* clock) {
    // Leaves the trace and error streams null and discards configuration reports, so the tests
    // write nothing.
    DialogPlatform p;
    p.rp1210Dir = dir.path();
    p.clock = clock;
    p.traceStream = nullptr;
    p.traceSecondary = nullptr;
    p.errorStream = nullptr;
    p.configReport = [](const std::string&) {};
    // The presenter keeps each report and then shows it modally over the window. It runs only from
    // FinishTest, by which time the window exists.
    dialog = std::make_unique<LinkCheckDialog>(
        prompts,
        [this](const std::string& report) {
          reports.push_back(report);
          window->ShowResults(report);
        },
        p);
    dialog->Initialise();
    window = std::make_unique<qt::LinkCheckWindow>(*dialog);
  }
  ui::ScriptedPrompts prompts;
  std::vector<std::string> reports;
  std::unique_ptr<LinkCheckDialog> dialog;
  std::unique_ptr<qt::LinkCheckWindow> window;
};

// Runs the event loop until `done` holds; false after 60 s.
bool Settle(qt::LinkCheckWindow& view, const std::function<bool()>& done) {
  // qWaitFor keeps processing events, so the queued TestBodyEnded is delivered. Each poll
  // refreshes the views, so text from the worker reaches them.
  return QTest::qWaitFor(
      [&] {
        view.Refresher().RefreshNow();
        return done();
      },
      60000);
}

QColor Background(const ui::qt::TextDisplayView* view) {
  return view->palette().color(QPalette::Base);
}

// Closes the results dialog as soon as it shows, keeping its title and text.
struct ResultsCatcher {
  // ShowResults blocks in the dialog's exec. The 10 ms timer fires inside that nested loop, reads
  // the dialog and clicks Close, which lets the test go on.
  ResultsCatcher() {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* results = qobject_cast<qt::ResultsDialog*>(QApplication::activeModalWidget())) {
        title = results->windowTitle().toStdString();
        text = results->ReportField()->toPlainText().toStdString();
        closeText = results->CloseButton()->text().toStdString();
        QTest::mouseClick(results->CloseButton(), Qt::LeftButton);
      }
    });
    timer.start();
  }
  QTimer timer;
  std::string title;
  std::string text;
  std::string closeText;
};

class WindowSmoke : public ::testing::Test {
 protected:
  // One vendor, RI121032, on the virtual driver, with two devices described by their settings
  // strings.
  LctDir dir_{{{"RI121032",
                Driver::Virtual,
                {{kTruck, "truck=demo-truck.scn;clock=manual"}, {kSilent, "silent=1"}},
                "Tarnwell Group RLX 6 Plus"}}};
};

TEST_F(WindowSmoke, OpensAsLaidOutAndEveryControlTakesTheClicksAtItsCentre) {
  ManualClock clock;
  Lct lct(dir_, &clock);
  qt::LinkCheckWindow& view = *lct.window;
  view.show();
  EXPECT_EQ(view.windowTitle().toStdString(), "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3");
  // Uses the same font as the window, so the expected pixel sizes match.
  const ui::DialogGeometry g = ui::qt::GeometryFor(ui::qt::DialogFont());
  EXPECT_EQ(view.size(), QSize(g.X(414), g.Y(305)));
  const struct {
    QWidget* control;
    QRect at;  // dialog units; height 0: the control's own
  } layout[] = {
      {view.RunTestButton(), {265, 11, 50, 14}}, {view.QuitButton(), {327, 11, 50, 14}},
      {view.VendorList(), {40, 10, 200, 12}},    {view.DeviceList(), {40, 30, 200, 12}},
      {view.ProtocolList(), {40, 50, 112, 12}},  {view.StatusWindow(), {23, 87, 372, 57}},
      {view.DataWindow(), {23, 162, 373, 65}},   {view.Banner(), {31, 233, 356, 62}},
      {view.FixButton(), {265, 31, 112, 15}},
  };
  for (const auto& c : layout) {
    EXPECT_EQ(c.control->geometry(),
              QRect(g.X(c.at.x()), g.Y(c.at.y()), g.X(c.at.width()), g.Y(c.at.height())))
        << c.control->metaObject()->className();
  }
  // Each direct child button, combo box or text view must be the widget found at its own centre,
  // so that no other control covers it.
  for (QWidget* control : view.findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractButton*>(control) == nullptr && qobject_cast<QComboBox*>(control) == nullptr &&
        qobject_cast<ui::qt::TextDisplayView*>(control) == nullptr) {
      continue;
    }
    // Only direct children are checked; widgets nested inside a control are skipped.
    if (control->parentWidget() != &view) continue;
    QWidget* hit = view.childAt(control->geometry().center());
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
        << control->metaObject()->className() << " \"" << control->property("text").toString().toStdString()
        << "\" is covered by " << (hit ? hit->metaObject()->className() : "nothing");
  }
  EXPECT_EQ(view.RunTestButton()->text().toStdString(), "Run Test");
  EXPECT_TRUE(view.RunTestButton()->isDefault());
  EXPECT_EQ(view.QuitButton()->text().toStdString(), "Quit");
  EXPECT_EQ(view.FixButton()->text().toStdString(), "Fix/Change RP121032.INI File");
  EXPECT_EQ(view.VendorList()->currentText().toStdString(), "RI121032 - Tarnwell Group RLX 6 Plus");
  EXPECT_EQ(view.DeviceList()->currentText().toStdString(), "150 - RI121032 device 150 -  USB");
  EXPECT_EQ(view.ProtocolList()->currentText().toStdString(), "J1708");
  EXPECT_EQ(view.Banner()->Caption().toStdString(), "RP1210 Link Check Tool");
  EXPECT_FALSE(view.windowIcon().isNull());
  for (auto* window : {view.StatusWindow(), view.DataWindow()})
    EXPECT_EQ(Background(window), QColor(Qt::white));

  // The device list drives the protocol list through a user's pick.
  view.DeviceList()->activated(1);
  EXPECT_EQ(lct.dialog->DeviceText(), "151");
  // reject goes through done, which unloads the dialog before the window closes.
  view.reject();
}

TEST_F(WindowSmoke, PassedAndFailedTestsColourTheWindowsAndShowTheirReports) {
  ManualClock clock(dir_.File("so/ri121032.so"), kTruck);
  Lct lct(dir_, &clock);
  qt::LinkCheckWindow& view = *lct.window;
  view.show();
  // The second protocol entry is J1939; setting the index and emitting activated together mirror a
  // user's pick.
  view.ProtocolList()->setCurrentIndex(1);
  view.ProtocolList()->activated(1);
  ASSERT_EQ(lct.dialog->Protocols().SelectedText(), "J1939");
  {
    ResultsCatcher results;
    QTest::mouseClick(view.RunTestButton(), Qt::LeftButton);
    // Waits for both the caught report and the worker being joined, since the report appears from
    // FinishTest before the test counts as ended.
    ASSERT_TRUE(Settle(view, [&] { return !results.text.empty() && !view.TestRunning(); }));
    EXPECT_EQ(results.title, "Test Results Discussion and Next Troubleshooting Steps");
    EXPECT_EQ(results.closeText, "Close");
    // The 89 characters are the report's whole first line. Its CR LF ending appears as a single
    // line feed because ResultsDialog converts it.
    EXPECT_EQ(results.text.substr(0, 89),
              "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].\n");
  }
  view.Refresher().RefreshNow();
  // Green comes from BackgroundFor for a Passed outcome, for both the connect and the read.
  EXPECT_EQ(Background(view.StatusWindow()), QColor(0, 255, 0));
  EXPECT_EQ(Background(view.DataWindow()), QColor(0, 255, 0));
  // The data window holds one line for each message the test received.
  EXPECT_EQ(view.DataWindow()->LineCount(), lct.dialog->Test().MessageCount());
  EXPECT_TRUE(view.StatusWindow()->Text().contains("Claim of J1939 Address [249] successful."));
  EXPECT_TRUE(view.RunTestButton()->isEnabled());

  // Device 151 connects, so the status window stays green, but it reads nothing, so the data
  // window turns red and stays empty.
  view.DeviceList()->setCurrentIndex(1);
  view.DeviceList()->activated(1);
  {
    ResultsCatcher results;
    QTest::mouseClick(view.RunTestButton(), Qt::LeftButton);
    ASSERT_TRUE(Settle(view, [&] { return !results.text.empty() && !view.TestRunning(); }));
    EXPECT_NE(results.text.find("     => There was a FAILURE seeing messages on the data bus."),
              std::string::npos);
  }
  view.Refresher().RefreshNow();
  EXPECT_EQ(Background(view.StatusWindow()), QColor(0, 255, 0));
  EXPECT_EQ(Background(view.DataWindow()), QColor(255, 0, 0));
  EXPECT_EQ(view.DataWindow()->LineCount(), 0);
  // One report for each finished test.
  EXPECT_EQ(lct.reports.size(), 2u);
  view.reject();
}

// On the real clock a test reads for five seconds; Quit well before then must stop it, disconnect
// the client, and close the window.
TEST_F(WindowSmoke, QuitDuringATestStopsItAndDisconnects) {
  // Opens the driver library here to call its statistics export directly with the test's client
  // id.
  platform::DynamicLibrary driver;
  ASSERT_TRUE(driver.Open(dir_.File("so/ri121032.so")));
  auto statistics =
      reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver.Symbol("VirtualAdapter_GetStatistics"));
  // A null clock selects the system clock, so the read lasts in real time and the test is still
  // running when Quit is clicked.
  Lct lct(dir_, nullptr);
  qt::LinkCheckWindow& view = *lct.window;
  view.show();
  view.DeviceList()->setCurrentIndex(1);
  view.DeviceList()->activated(1);
  QTest::mouseClick(view.RunTestButton(), Qt::LeftButton);
  ASSERT_TRUE(view.TestRunning());
  // The window answers while the test reads: lines arrive and the lists are disabled.
  ASSERT_TRUE(Settle(view, [&] { return view.StatusWindow()->Text().contains("Attempting read"); }));
  EXPECT_FALSE(view.VendorList()->isEnabled());
  EXPECT_FALSE(view.RunTestButton()->isEnabled());
  EXPECT_TRUE(view.QuitButton()->isEnabled());
  const short client = static_cast<short>(lct.dialog->Test().ClientId());
  VirtualAdapterStatistics stats{};
  // A return of 0 means the client id is still valid.
  EXPECT_EQ(statistics(client, &stats), 0) << "connected while the test reads";

  // Quit runs reject, then done, then StopRunningTest and Unload, all inside the click. So the
  // checks that follow need no waiting.
  QTest::mouseClick(view.QuitButton(), Qt::LeftButton);
  EXPECT_FALSE(view.TestRunning());
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(statistics(client, &stats), ERR_INVALID_CLIENT_ID) << "disconnected before the window closed";
  // The queued TestBodyEnded finds the worker already joined, so dialog_.FinishTest never runs and
  // no report is shown.
  EXPECT_TRUE(lct.reports.empty());
}

TEST_F(WindowSmoke, ContextMenuOffersTheAboutBox) {
  ManualClock clock;
  Lct lct(dir_, &clock);
  qt::LinkCheckWindow& view = *lct.window;
  view.show();
  QStringList items;
  // The zero-time timer fires on a later event pass, once the menu is open. It collects the item
  // texts and closes the menu, so sendEvent can return.
  QTimer::singleShot(0, [&items] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) items << action->text();
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&view, &event);
  // The ampersand marks the item's keyboard mnemonic.
  EXPECT_EQ(items, QStringList{"&About Tarnwell Group RP1210 Link Check Tool (LCT)..."});
  auto about = view.CreateAboutBox();
  EXPECT_EQ(about->windowTitle().toStdString(), "About Tarnwell Group RP1210 Link Check Tool (LCT)");
  EXPECT_EQ(about->TextLabel()->text().toStdString(),
            "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.2");
  // The label must be at least as wide as its text, so the text is not clipped.
  EXPECT_GE(about->TextLabel()->width(),
            about->TextLabel()->fontMetrics().horizontalAdvance(about->TextLabel()->text()));
  view.reject();
}

}  // namespace
}  // namespace linkcheck::testing
