// The repair tool's window over the real logic: laid out as designed, every control under its own
// centre, and the choices a user makes with mouse and keyboard reaching the files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tidier/messages.h"
#include "tidier_fixture.h"
#include "tidier_window.h"
#include "ui/qt/dialog_kit.h"

namespace tidiertest {
namespace {

// Converts a rectangle in dialog units to pixels with the font's geometry, the same conversion the
// window uses to place its controls.
QRect Units(const ui::DialogGeometry& g, int x, int y, int width, int height) {
  return QRect(g.X(x), g.Y(y), g.X(width), g.Y(height));
}

// Three vendors whose files exist; the third has a ten-letter name, longer than the eight columns
// a vendor entry shows.
class TidierWindowSmoke : public ::testing::Test {
 protected:
  TidierWindowSmoke() {
    f_.AddVendor("RI121032", "RLX 6 Plus");
    f_.AddVendor("RA1210R", "RLX 7");
    f_.AddVendor("LONGNAME12", "Long Name Inc");
  }
  TidierFixture f_;
};

TEST_F(TidierWindowSmoke, OpensAsLaidOut) {
  // The blank after the first comma is a problem: the proposal drops it, so the two lists differ
  // in length and the current box is marked.
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032, RA1210R,LONGNAME12\n");
  tidier::qt::TidierWindow view(f_.Open());
  view.show();
  EXPECT_EQ(view.windowTitle().toStdString(),
            "Tidier - Fix RP121032.INI Initialization File - Change First Vendor in List - Version 1.0");
  const ui::DialogGeometry g = ui::qt::GeometryFor(ui::qt::DialogFont());
  EXPECT_EQ(view.size(), QSize(g.X(503), g.Y(162)));
  EXPECT_EQ(view.CurrentLabel()->geometry(), Units(g, 10, 7, 291, 8));
  EXPECT_EQ(view.CurrentLabel()->text().toStdString(), "Current INI File (Untouched)");
  EXPECT_EQ(view.CurrentBox()->geometry(), Units(g, 7, 19, 489, 37));
  EXPECT_EQ(view.ProposedLabel()->geometry(), Units(g, 8, 65, 291, 8));
  EXPECT_EQ(view.ProposedLabel()->text().toStdString(), "Proposed INI File (With Changes)");
  EXPECT_EQ(view.ProposedBox()->geometry(), Units(g, 7, 76, 489, 38));
  EXPECT_EQ(view.VendorLabel()->geometry(), Units(g, 104, 123, 93, 8));
  EXPECT_EQ(view.VendorLabel()->text().toStdString(), "Vendor to Make First in List:");
  EXPECT_EQ(view.VendorList()->pos(), QPoint(g.X(203), g.Y(120)));
  EXPECT_EQ(view.VendorList()->width(), g.X(197));
  EXPECT_EQ(view.MakeChangesButton()->geometry(), Units(g, 145, 141, 97, 14));
  EXPECT_EQ(view.MakeChangesButton()->text().toStdString(), "Make Changes");
  EXPECT_TRUE(view.MakeChangesButton()->isDefault());
  EXPECT_EQ(view.CancelButton()->geometry(), Units(g, 260, 141, 97, 14));
  EXPECT_EQ(view.CancelButton()->text().toStdString(), "Cancel");

  EXPECT_EQ(view.CurrentBox()->font(), ui::qt::DisplayFont());
  EXPECT_EQ(view.VendorList()->font(), ui::qt::DisplayFont());
  EXPECT_TRUE(view.CurrentBox()->isReadOnly());
  // The boxes show SectionText's text with its "\r" removed, so one "\n" separates the section
  // line from the key.
  EXPECT_EQ(view.CurrentBox()->toPlainText().toStdString(),
            "[RP1210Support]\nAPIImplementations=RI121032, RA1210R,LONGNAME12");
  EXPECT_EQ(view.ProposedBox()->toPlainText().toStdString(),
            "[RP1210Support]\nAPIImplementations=RI121032,RA1210R,LONGNAME12");
  // Problems: the current box is light yellow, the proposed one stays white.
  EXPECT_EQ(view.CurrentBox()->palette().color(QPalette::Base), QColor(255, 255, 128));
  EXPECT_EQ(view.ProposedBox()->palette().color(QPalette::Base), QColor(Qt::white));
  ASSERT_EQ(view.VendorList()->count(), 3);
  // The entry cuts LONGNAME12 to eight columns before " - " and the vendor's name.
  EXPECT_EQ(view.VendorList()->itemText(2).toStdString(), "LONGNAME - Long Name Inc");
  EXPECT_EQ(view.VendorList()->currentIndex(), 0);

  // Every control takes the clicks at its centre: nothing is stacked over it.
  for (QWidget* control : view.findChildren<QWidget*>()) {
    if (control->parentWidget() != &view || qobject_cast<QLabel*>(control) != nullptr) continue;
    QWidget* hit = view.childAt(control->geometry().center());
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << control->metaObject()->className();
  }
  view.reject();
}

TEST_F(TidierWindowSmoke, HealthyFileStaysWhite) {
  // No blank and every vendor file present: the lists are equal, so the box stays white and no
  // message appears.
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032,RA1210R,LONGNAME12\n");
  tidier::qt::TidierWindow view(f_.Open());
  EXPECT_EQ(view.CurrentBox()->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(f_.Messages(), std::vector<std::string>{});
}

TEST_F(TidierWindowSmoke, ChosenVendorGoesFirstAndMakeChangesWritesIt) {
  // A lower-case first name and CRLF endings: the proposal is upper case, and the rewritten file
  // keeps CRLF.
  f_.WriteMaster("[RP1210Support]\r\nAPIImplementations=ri121032, RA1210R,LONGNAME12\r\n");
  tidier::qt::TidierWindow view(f_.Open());
  view.show();
  f_.Forget();
  // The keyboard on the closed list picks the third vendor, as the user would.
  view.VendorList()->setFocus();
  // End on the closed combo selects its last entry, and the selection change moves that vendor to
  // the front at once.
  QTest::keyClick(view.VendorList(), Qt::Key_End);
  EXPECT_EQ(view.VendorList()->currentIndex(), 2);
  EXPECT_EQ(view.ProposedBox()->toPlainText().toStdString(),
            "[RP1210Support]\nAPIImplementations=LONGNAME12,RI121032,RA1210R");

  // Make Changes writes and closes the window; with no backups present the new one is numbered 1.
  QTest::mouseClick(view.MakeChangesButton(), Qt::LeftButton);
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(f_.Master(), "[RP1210Support]\r\nAPIImplementations=LONGNAME12,RI121032,RA1210R\r\n");
  EXPECT_EQ(f_.Messages(), std::vector<std::string>{
                               tidier::FixedMessage(f_.MasterPath(), f_.dir.File("RP121032.INI.bak-1"))});
}

// Each way of closing must leave the file and its backups as they were, even after the selection
// moved.
TEST_F(TidierWindowSmoke, CancelEscapeAndTheCloseBoxWriteNothing) {
  const std::string master = "[RP1210Support]\nAPIImplementations=ri121032, RA1210R\n";
  f_.WriteMaster(master);
  enum class Way { CancelButton, Escape, CloseBox };
  for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
    // A new window over the same file is opened for each way.
    tidier::qt::TidierWindow view(f_.Open());
    view.show();
    // Down changes the selection, so the proposal differs from the file before the window closes.
    QTest::keyClick(view.VendorList(), Qt::Key_Down);
    switch (way) {
      case Way::CancelButton:
        QTest::mouseClick(view.CancelButton(), Qt::LeftButton);
        break;
      case Way::Escape:
        QTest::keyClick(&view, Qt::Key_Escape);
        break;
      case Way::CloseBox:
        view.close();
        break;
    }
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(f_.Master(), master);
    EXPECT_TRUE(f_.Backups().empty());
  }
}

TEST_F(TidierWindowSmoke, WithoutVendorsOnlyCancelIsLeft) {
  // NOFILE has no vendor file, so there is nothing to propose and only Cancel stays enabled.
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=NOFILE\n");
  tidier::qt::TidierWindow view(f_.Open());
  view.show();
  EXPECT_FALSE(view.MakeChangesButton()->isEnabled());
  EXPECT_FALSE(view.VendorList()->isEnabled());
  EXPECT_FALSE(view.CurrentBox()->isEnabled());
  EXPECT_FALSE(view.ProposedBox()->isEnabled());
  EXPECT_TRUE(view.CancelButton()->isEnabled());
  QTest::mouseClick(view.CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(view.isVisible());
}

TEST_F(TidierWindowSmoke, ContextMenuOffersTheAboutBox) {
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032\n");
  tidier::qt::TidierWindow view(f_.Open());
  view.show();
  QStringList items;
  // The popup menu runs its own event loop while shown, so a zero-delay timer reads its items and
  // closes it from inside that loop.
  QTimer::singleShot(0, [&items] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) items << action->text();
      menu->close();
    }
  });
  // A mouse context-menu event at a point inside the window, delivered directly to it.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&view, &event);
  EXPECT_EQ(items, QStringList{"&About Tarnwell Group Technology Tidier..."});

  // The about box is built without being shown, since running it would block on exec.
  auto about = view.CreateAboutBox();
  EXPECT_EQ(about->windowTitle().toStdString(), "About Tarnwell Group Technology, Inc. Tidier Application");
  EXPECT_EQ(about->TextLabel()->text().toStdString(), "Tidier Version 1.0");
  EXPECT_EQ(about->OkButton()->text().toStdString(), "OK");
  view.reject();
}

}  // namespace
}  // namespace tidiertest
