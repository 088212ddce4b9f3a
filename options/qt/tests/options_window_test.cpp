// The options tool's window over the real logic: laid out as designed, every control under its
// own centre, and Save, Exit, Escape, the close box and Help doing what the user asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "options_fixture.h"
#include "options_window.h"
#include "ui/qt/dialog_kit.h"

namespace optionstest {
namespace {

// Turns a rectangle in dialog units into pixels the same way the window places its controls, so
// the expected geometry follows the font.
QRect Units(const ui::DialogGeometry& g, int x, int y, int width, int height) {
  return QRect(g.X(x), g.Y(y), g.X(width), g.Y(height));
}

TEST(OptionsWindowSmoke, OpensAsLaidOut) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  options::qt::OptionsWindow view(f.Open());
  view.show();
  EXPECT_EQ(view.windowTitle().toStdString(), "Tarnwell Group RLX 6 Plus Options Version 1.0");
  // The window sets DialogFont as its font, so geometry built from DialogFont here matches the
  // geometry the window used.
  const ui::DialogGeometry g = ui::qt::GeometryFor(ui::qt::DialogFont());
  EXPECT_EQ(view.size(), QSize(g.X(214), g.Y(62)));
  EXPECT_EQ(view.FastTransportLabel()->geometry(), Units(g, 15, 15, 99, 8));
  EXPECT_EQ(view.FastTransportLabel()->text().toStdString(), "J1939 Fast Transport Layer:");
  // The list is placed with height 0, so only its position and width are compared.
  EXPECT_EQ(view.FastTransportList()->pos(), QPoint(g.X(120), g.Y(14)));
  EXPECT_EQ(view.FastTransportList()->width(), g.X(75));
  ASSERT_EQ(view.FastTransportList()->count(), 2);
  EXPECT_EQ(view.FastTransportList()->itemText(0).toStdString(), "On (Default)");
  EXPECT_EQ(view.FastTransportList()->itemText(1).toStdString(), "Off");
  // Index 0 because the file's value contains the token.
  EXPECT_EQ(view.FastTransportList()->currentIndex(), 0);
  EXPECT_EQ(view.SaveButton()->geometry(), Units(g, 29, 41, 50, 14));
  EXPECT_EQ(view.SaveButton()->text().toStdString(), "Save");
  EXPECT_TRUE(view.SaveButton()->isDefault());
  EXPECT_EQ(view.ExitButton()->geometry(), Units(g, 89, 41, 50, 14));
  EXPECT_EQ(view.ExitButton()->text().toStdString(), "Exit");
  EXPECT_EQ(view.HelpButton()->geometry(), Units(g, 149, 41, 50, 14));
  EXPECT_EQ(view.HelpButton()->text().toStdString(), "&Help");

  // Each direct child other than the label must be the widget found at its own centre, or contain
  // it; a sibling covering a control's centre fails here, named by its class.
  for (QWidget* control : view.findChildren<QWidget*>()) {
    if (control->parentWidget() != &view || qobject_cast<QLabel*>(control) != nullptr) continue;
    QWidget* hit = view.childAt(control->geometry().center());
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << control->metaObject()->className();
  }
  // The list still matches the file, so Exit finds nothing to change and neither asks nor shows
  // anything.
  view.done(0);
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});
}

TEST(OptionsWindowSmoke, SaveAppliesTheChoiceAndStaysOpen) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT,Channel=1"));
  options::qt::OptionsWindow view(f.Open());
  view.show();
  view.FastTransportList()->setFocus();
  // Down moves from On (index 0) to Off (index 1); the binding must carry this into the dialog's
  // model before Save reads it.
  QTest::keyClick(view.FastTransportList(), Qt::Key_Down);
  EXPECT_EQ(f.dialog->FastTransport().Selected(), 1);
  QTest::mouseClick(view.SaveButton(), Qt::LeftButton);
  // Only the token goes; Channel=1, which came after it, keeps its place.
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,Channel=1"));
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"SUCCESS:  Fast Transport Option turned OFF."});
  EXPECT_TRUE(view.isVisible());

  // Clears the messages recorded so far, so the next check sees the second Save's message alone.
  f.Forget();
  QTest::keyClick(view.FastTransportList(), Qt::Key_Up);
  QTest::keyClick(&view, Qt::Key_Return);  // Enter presses the default button
  // The token comes back at the end of the value, not where it stood before.
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,Channel=1,FAST_TRANSPORT"));
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"SUCCESS:  Fast Transport Option turned ON."});
  // Closing runs Exit, which finds the file already on and does nothing.
  view.done(0);
}

TEST(OptionsWindowSmoke, ExitEscapeAndTheCloseBoxAskAndCancelWritesNothing) {
  enum class Way { ExitButton, Escape, CloseBox };
  // Each way gets a fresh fixture and window, so one way's close cannot affect the next.
  for (Way way : {Way::ExitButton, Way::Escape, Way::CloseBox}) {
    OptionsFixture f;
    f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
    options::qt::OptionsWindow view(f.Open());
    view.show();
    QTest::keyClick(view.FastTransportList(), Qt::Key_Down);
    // Answers the Exit question with Cancel.
    f.prompts.QueueAnswer(ui::PromptResult::Cancel);
    switch (way) {
      case Way::ExitButton:
        QTest::mouseClick(view.ExitButton(), Qt::LeftButton);
        break;
      case Way::Escape:
        QTest::keyClick(&view, Qt::Key_Escape);
        break;
      case Way::CloseBox:
        view.close();
        break;
    }
    // The window closes even though the change was refused, and the file keeps the token.
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(f.dialog->HasExited());
    // The recorded question carries a leading question mark, which sets it apart from a plain
    // message in Shown.
    EXPECT_EQ(f.Shown(), std::vector<std::string>{"? Warning: Fast Transport is currently ON, turn it OFF?"});
    EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,FAST_TRANSPORT"));
  }
}

TEST(OptionsWindowSmoke, HelpOpensTheManual) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto"));
  std::vector<std::string> opened;
  auto environment = f.Environment();
  // Instead of launching a viewer, start records its first argument and reports success, so no
  // message appears.
  rp1210::HelpPlatform help;
  help.findViewer = [] { return std::string("viewer"); };
  help.start = [&](const std::string&, const std::vector<std::string>& args, int*) {
    opened.push_back(args.at(0));
    return true;
  };
  help.errorText = [](int) { return std::string(); };
  environment.help = help;
  options::OptionsDialog dialog(f.prompts, environment);
  ASSERT_TRUE(dialog.Initialise());
  options::qt::OptionsWindow view(dialog);
  view.show();
  QTest::mouseClick(view.HelpButton(), Qt::LeftButton);
  // The expected path is the kHelpDocument spelling used when _WIN32 is not defined.
  EXPECT_EQ(opened, std::vector<std::string>{"./Help/rlxoptions.pdf"});
  view.done(0);
}

TEST(OptionsWindowSmoke, ContextMenuOffersTheAboutBox) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto"));
  options::qt::OptionsWindow view(f.Open());
  view.show();
  QStringList items;
  // sendEvent below is synchronous, so this zero timer can only run inside the context menu's own
  // event loop, where it records the popup's items and closes it so that sendEvent returns.
  QTimer::singleShot(0, [&items] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) items << action->text();
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&view, &event);
  EXPECT_EQ(items, QStringList{"&About Tarnwell Group RLX 6 Plus Options Version 1.0..."});

  // The About box is built but not run, so its texts can be checked without a modal loop.
  auto about = view.CreateAboutBox();
  EXPECT_EQ(about->windowTitle().toStdString(), "About Tarnwell Group RLX 6 Plus Options Version 1.0");
  EXPECT_EQ(about->TextLabel()->text().toStdString(), "Tarnwell Group RLX 6 Plus Options Version 1.0");
  EXPECT_EQ(about->OkButton()->text().toStdString(), "OK");
  view.done(0);
}

}  // namespace
}  // namespace optionstest
