// The Qt window over the real logic, under the offscreen platform: it opens as laid out, its tabs
// switch, a click on Connect fills the grids and colours the lamps, and every way of closing it
// runs the Exit steps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "connection_page_widget.h"
#include "fault_page_widgets.h"
#include "main_window_widget.h"
#include "page_geometry.h"
#include "page_tabs.h"
#include "truck_data_page_widget.h"
#include "ui/qt/about_box.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

// Device number of the simulated truck in the test directory; the status line checked below quotes
// the same number.
constexpr int kTruck = 150;

// Lets the window run (refresh timer, painting) until `done` holds; false after 60 s.
bool Settle(qt::MainWindowWidget& view, const std::function<bool()>& done) {
  // qWaitFor keeps the event loop running between polls; forcing a refresh on each poll makes the
  // views follow the models without waiting for the refresh timer.
  return QTest::qWaitFor(
      [&] {
        view.Refresher().RefreshNow();
        return done();
      },
      60000);
}

QString Text(const QAbstractItemModel* model, int row, int column) {
  return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

class WindowSmoke : public ::testing::Test {
 protected:
  // dir_ is declared before w_, so it is built first and is ready when the window is made over it.
  // The test advances the truck's clock itself.
  WindowSmoke() : dir_({{kTruck, "truck=test-truck.scn;clock=manual"}}), w_(dir_) {}
  Rp1210Dir dir_;
  TestWindow w_;
};

// Checks the window's layout in dialog units, the four tabs in order, and that selecting a tab
// swaps the visible page.
TEST_F(WindowSmoke, OpensAsLaidOutAndSwitchesTabs) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  EXPECT_EQ(view.windowTitle().toStdString(), "Tarnwell Group KV Diagnostics Version 1.0");
  const ui::DialogGeometry g = ui::qt::GeometryFor(qt::DialogFont());
  EXPECT_EQ(view.size(), QSize(g.X(515), g.Y(373)));
  EXPECT_EQ(view.Tabs()->geometry(), QRect(g.X(7), g.Y(7), g.X(501), g.Y(340)));
  EXPECT_EQ(view.ExitButton()->text().toStdString(), "Exit Application");
  EXPECT_TRUE(view.ExitButton()->isDefault());
  EXPECT_EQ(view.HelpButton()->text().toStdString(), "&Help");

  ASSERT_EQ(view.Tabs()->Count(), 4);
  const char* names[] = {"Connect", "J1939", "J1587", "Truck Data"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.Tabs()->Strip()->tabText(i).toStdString(), names[i]);
    // Every page sits at the tab control's fixed pixel offset, not in dialog units.
    EXPECT_EQ(view.Tabs()->Page(i)->pos(), QPoint(4, 28));
    EXPECT_EQ(view.Tabs()->Page(i)->isVisible(), i == 0);
  }
  // A real mouse click on the third tab's centre goes through currentChanged and Switch.
  QTest::mouseClick(view.Tabs()->Strip(), Qt::LeftButton, {}, view.Tabs()->Strip()->tabRect(2).center());
  EXPECT_EQ(view.Tabs()->Current(), 2);
  EXPECT_FALSE(view.Tabs()->Page(0)->isVisible());
  EXPECT_TRUE(view.Tabs()->Page(2)->isVisible());

  auto* vendors = view.ConnectionView()->VendorList();
  EXPECT_EQ(vendors->count(), 2);
  EXPECT_EQ(vendors->currentText().toStdString(), "RI121032 - RLX 6 Plus");
  EXPECT_EQ(view.ConnectionView()->RecordingBox()->text().toStdString(), "Off");
  // accept() closes through done(), so the Exit steps run before the fixture is torn down.
  view.accept();
}

// A frame or label stacked over a control would swallow the user's clicks, which calling the
// control directly in a test never shows; ask each page what lies under each control's centre.
TEST_F(WindowSmoke, EveryControlTakesTheClicksAtItsCentre) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  for (int i = 0; i < view.Tabs()->Count(); ++i) {
    QWidget* page = view.Tabs()->Page(i);
    // findChildren searches recursively, so only buttons, combo boxes and table views are tested,
    // and only those placed directly on the page.
    for (QWidget* control : page->findChildren<QWidget*>()) {
      if (qobject_cast<QAbstractButton*>(control) == nullptr &&
          qobject_cast<QComboBox*>(control) == nullptr && qobject_cast<QTableView*>(control) == nullptr) {
        continue;
      }
      if (control->parentWidget() != page) continue;
      QWidget* hit = page->childAt(control->geometry().center());
      // A hit on a child of the control, such as a table's viewport, also counts as the control
      // taking the click.
      EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
          << "tab " << i << ": " << control->metaObject()->className() << " \""
          << control->property("text").toString().toStdString() << "\" is covered by "
          << (hit ? hit->metaObject()->className() : "nothing");
    }
  }
  // Exit and Help are children of the window, not of a page, so they are checked against the
  // window.
  for (QWidget* button :
       {static_cast<QWidget*>(view.ExitButton()), static_cast<QWidget*>(view.HelpButton())}) {
    EXPECT_EQ(view.childAt(button->geometry().center()), button);
  }
  view.accept();
}

TEST_F(WindowSmoke, ConnectClickFillsTheGridsAndLightsTheLamps) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  // The click runs through the bound handler, so the session is connected and the refreshed button
  // text reads Disconnect right after.
  QTest::mouseClick(view.ConnectionView()->ConnectButton(), Qt::LeftButton);
  ASSERT_TRUE(w_.session.IsConnected());
  EXPECT_EQ(view.ConnectionView()->ConnectButton()->text().toStdString(), "Disconnect");
  EXPECT_TRUE(view.ConnectionView()->StatusDisplay()->Text().contains(
      "[RP1210_ClientConnect (Device=150, Protocol=J1939)] - Connect SUCCESS."));

  // Advances the truck's clock by 1000 so it produces the traffic the grids and lamps are filled
  // from.
  dir_.AdvanceClock(kTruck, 1000);
  // Each grid is looked at on its own tab: the views of hidden pages are not refreshed.
  view.Tabs()->SetCurrent(1);
  // SetCurrent fires currentChanged, which refreshes the newly shown page.
  const QAbstractItemModel* faults = view.J1939View()->FaultGrid()->model();
  ASSERT_TRUE(Settle(view, [&] { return Text(faults, 0, 0) == "A" && Text(faults, 0, 1) == "0"; }));
  EXPECT_EQ(faults->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            "ECU Description");
  EXPECT_EQ(Text(faults, 0, 1).toStdString(), "0");
  // Tab 3 is Truck Data.
  view.Tabs()->SetCurrent(3);
  const QAbstractItemModel* live = view.TruckDataView()->LiveGrid()->model();
  ASSERT_TRUE(Settle(view, [&] { return !Text(live, 0, 1).isEmpty(); }));
  EXPECT_EQ(Text(live, 0, 0).toStdString(), "Engine Speed (61444/190)");
  // Back on Connect, the J1939 display already holds traces from that traffic.
  view.Tabs()->SetCurrent(0);
  EXPECT_FALSE(view.ConnectionView()->J1939Display()->Text().isEmpty());

  // The indicators follow the flags without the page being shown again.
  ASSERT_TRUE(Settle(view, [&] {
    // The lamps are on a hidden tab here; only their refresher callback can have repainted them.
    return view.J1939View()->Lamp(0)->palette().color(QPalette::Window) == QColor(255, 0, 0);
  }));
  EXPECT_EQ(view.J1939View()->Lamp(1)->palette().color(QPalette::Window), QColor(255, 215, 0));
  EXPECT_EQ(view.J1939View()->Lamp(2)->palette().color(QPalette::Window), QColor(255, 255, 255));
  EXPECT_EQ(view.J1939View()->Lamp(0)->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  // Space on a focused check box gives a user click, so the page's handler runs and the decimal
  // box is cleared when the model is refreshed.
  QTest::keyClick(view.ConnectionView()->HexadecimalBox(), Qt::Key_Space);
  EXPECT_TRUE(view.ConnectionView()->HexadecimalBox()->isChecked());
  EXPECT_FALSE(view.ConnectionView()->DecimalBox()->isChecked());
  view.Tabs()->SetCurrent(1);
  // The fault code cell turns from "0" to "0x0" once the hexadecimal choice reaches the grid.
  ASSERT_TRUE(Settle(view, [&] { return Text(faults, 0, 1) == "0x0"; }));
  view.accept();
}

TEST_F(WindowSmoke, EnterEscapeAndTheCloseBoxRunTheExitSteps) {
  enum class Way { Enter, Escape, CloseBox, ExitButton };
  // Each way gets its own directory and window, since a window exits only once.
  for (Way way : {Way::Enter, Way::Escape, Way::CloseBox, Way::ExitButton}) {
    Rp1210Dir dir({{kTruck, "silent=1"}});
    TestWindow w(dir);
    qt::MainWindowWidget view(w.window);
    view.show();
    // Connecting through the page directly is enough here; the test is about closing.
    w.page.ConnectClicked();
    ASSERT_TRUE(w.session.IsConnected());
    switch (way) {
      case Way::Enter:
        // Return presses the default Exit button.
        QTest::keyClick(&view, Qt::Key_Return);
        break;
      case Way::Escape:
        QTest::keyClick(&view, Qt::Key_Escape);
        break;
      case Way::CloseBox:
        view.close();
        break;
      case Way::ExitButton:
        QTest::mouseClick(view.ExitButton(), Qt::LeftButton);
        break;
    }
    // Casting the enum in the message shows which way failed.
    EXPECT_TRUE(w.window.HasExited()) << static_cast<int>(way);
    // A client number of -1 shows that Exit disconnected the J1939 client.
    EXPECT_EQ(w.session.J1939Client(), -1);
    EXPECT_FALSE(view.isVisible());
  }
}

TEST_F(WindowSmoke, ContextMenuOffersTheAboutBox) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  QStringList items;
  // Queued before the event is sent, so it runs while the popup is up, reads its items and closes
  // it, letting sendEvent return.
  QTimer::singleShot(0, [&items] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) items << action->text();
      menu->close();
    }
  });
  // The event goes straight to contextMenuEvent at window position 5,5.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&view, &event);
  EXPECT_EQ(items, QStringList{"&About Tarnwell Group KV Diagnostics Version 1.0..."});

  // The box is built without being shown, which is enough to inspect its title, label and buttons.
  auto aboutBox = view.CreateAboutBox();
  auto& about = *aboutBox;
  EXPECT_EQ(about.windowTitle().toStdString(), "About Tarnwell Group KV Diagnostics Version 1.0");
  EXPECT_EQ(about.TextLabel()->text().toStdString(), "Tarnwell Group KV Diagnostics Version 1.0");
  // The whole text fits its label: nothing of the version is cut off.
  EXPECT_GE(about.TextLabel()->width(),
            about.TextLabel()->fontMetrics().horizontalAdvance(about.TextLabel()->text()));
  // The label must also end inside the box, not only be wide enough for its text.
  EXPECT_LE(about.TextLabel()->geometry().right(), about.width());
  auto buttons = about.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text().toStdString(), "OK");
  view.accept();
}

// Every fixed text of the window must fit its control: a label, button, check box or group
// title cut at its edge hides what it says (as "1.0" once was in the About box).
TEST_F(WindowSmoke, EveryLabelFitsItsControl) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  auto aboutBox = view.CreateAboutBox();
  aboutBox->show();
  // The About box is shown as a separate root because it is a top-level window, not a child of the
  // main window.
  std::vector<QWidget*> roots{&view, aboutBox.get()};
  int checked = 0;
  for (QWidget* root : roots) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      QString text;
      int needed = 0;
      // Labels that wrap are skipped, since wrapped text need not fit on one line.
      if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->wordWrap()) {
        text = label->text();
        needed = label->fontMetrics().horizontalAdvance(text);
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        text = box->text();
        needed = box->sizeHint().width();
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The & only marks the mnemonic and is not drawn, so it is removed before measuring; 4 px
        // are allowed for the button's frame.
        text = button->text().remove(QLatin1Char('&'));
        needed = button->fontMetrics().horizontalAdvance(text) + 4;
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        text = group->title();
        // A group title gets 8 px for its frame inset.
        needed = group->fontMetrics().horizontalAdvance(text) + 8;
      }
      // Widgets of other types, and empty texts, are not counted.
      if (text.isEmpty()) continue;
      ++checked;
      EXPECT_LE(needed, w->width()) << "\"" << text.toStdString() << "\" (" << w->metaObject()->className()
                                    << ") needs " << needed << " px of " << w->width();
    }
  }
  // More than 20 checks shows the loop really reached the window's controls.
  EXPECT_GT(checked, 20);
  view.accept();
}

// The message displays wrap long trace lines; the vehicle grids' numeric headers stand right
// like their values; a value cell tells which ECU it came from.
TEST_F(WindowSmoke, DisplaysWrapHeadersAlignAndValuesNameTheirEcu) {
  qt::MainWindowWidget view(w_.window);
  view.show();
  ui::qt::TextDisplayView* display = view.ConnectionView()->J1939Display();
  EXPECT_TRUE(display->Wrap());
  // 144 characters plus "SRC" is 147, longer than the display is wide, so the line has to wrap.
  w_.models.AppendLine(diag::Display::J1939Messages, std::string(144, 'x') + "SRC");
  view.Refresher().RefreshNow();
  EXPECT_GT(display->LineCount(), 1);
  // A maximum of 0 means there is nothing to scroll sideways: wrapping keeps the tail in view.
  EXPECT_EQ(display->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(display->Text().contains("SRC"));

  const QAbstractItemModel* totals = view.TruckDataView()->TotalsGrid()->model();
  // Reads the alignment the model gives a column header.
  const auto alignment = [&](int column) {
    return totals->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
  };
  EXPECT_TRUE(alignment(0) & Qt::AlignLeft);
  for (int column : {1, 2, 4, 5}) EXPECT_TRUE(alignment(column) & Qt::AlignRight) << column;
  EXPECT_TRUE(alignment(3) & Qt::AlignLeft);

  // The note set at grid row 2 shows at model row 1; a cell without a note gives no tooltip at
  // all.
  w_.models.SetCellNote(diag::Grid::Live, 2, 1, "From ECU 0 (Engine #1)");
  const QAbstractItemModel* live = view.TruckDataView()->LiveGrid()->model();
  EXPECT_EQ(live->data(live->index(1, 1), Qt::ToolTipRole).toString().toStdString(),
            "From ECU 0 (Engine #1)");
  EXPECT_FALSE(live->data(live->index(1, 2), Qt::ToolTipRole).isValid());
  view.accept();
}

}  // namespace
}  // namespace diagui::testing
