/*
 * Checks the Qt bindings against real models and widgets, driving refreshes by hand with
 * RefreshNow instead of waiting for the timer. The tests cover both text display kinds, the grid's
 * header row, views on a hidden page catching up, the choice, button and check binders, and the
 * cell-height font search.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <string>

#include "ui/qt/text_display_view.h"
#include "ui/qt/views.h"

namespace {

TEST(QtViews, TextDisplayFollowsTheModel) {
  ui::TextDisplayModel model(50000);
  ui::qt::ViewRefresher refresher;
  QPlainTextEdit edit;
  ui::qt::BindTextDisplay(&edit, model, refresher);
  model.AppendLine("abc");
  model.AppendLine("d\ne");
  refresher.RefreshNow();
  // Each appended line gets its own line end, and a line feed inside the appended text splits it.
  EXPECT_EQ(edit.toPlainText().toStdString(), "abc\nd\ne\n");
  model.SetText("new");
  refresher.RefreshNow();
  // A text that does not extend the shown one replaces it whole.
  EXPECT_EQ(edit.toPlainText().toStdString(), "new");
}

TEST(QtViews, TextDisplayViewShowsLinesScrolledToTheEnd) {
  ui::TextDisplayModel model(50000);
  ui::qt::ViewRefresher refresher;
  ui::qt::TextDisplayView view;
  view.resize(300, 60);
  view.show();
  ui::qt::BindTextDisplay(&view, model, refresher);
  EXPECT_EQ(view.LineCount(), 0);
  // Each append holds two lines, the second starting with a tab, so 40 appends make 80 rows.
  for (int i = 0; i < 40; ++i) model.AppendLine("line " + std::to_string(i) + "\n\tdata");
  refresher.RefreshNow();
  EXPECT_EQ(view.LineCount(), 80);
  EXPECT_TRUE(view.Text().startsWith("line 0\n\tdata\nline 1\n"));
  EXPECT_FALSE(view.Text().contains('\r'));
  // 80 rows in a viewport a few rows tall puts the first visible row near the end.
  EXPECT_GT(view.FirstVisibleLine(), 70) << "the last lines are in view";
  view.SelectAll();
  EXPECT_EQ(view.SelectedText(), view.Text());
  model.SetText("new\r\ntext");
  refresher.RefreshNow();
  EXPECT_EQ(view.Text().toStdString(), "new\ntext");
  EXPECT_EQ(view.LineCount(), 2);
  EXPECT_EQ(view.SelectedText().toStdString(), "") << "a new text drops the selection";
}

TEST(QtViews, TextDisplayViewTakesAppendsAsTheyCome) {
  ui::TextDisplayModel model;
  ui::qt::ViewRefresher refresher;
  ui::qt::TextDisplayView view;
  ui::qt::BindTextDisplay(&view, model, refresher);
  model.AppendWindowLine("a");
  refresher.RefreshNow();
  // Selects the single row "a" before "b" arrives.
  view.SelectAll();
  model.AppendWindowLine("b");
  refresher.RefreshNow();
  EXPECT_EQ(view.Text().toStdString(), "a\nb\n");
  // Rows appended after the selection leave its anchor and end where they were.
  EXPECT_EQ(view.SelectedText().toStdString(), "a\n") << "an append keeps the selection";

  // A last line without its line end is continued, and a CR LF split between two appends still
  // ends one line.
  ui::qt::TextDisplayView direct;
  direct.SetText("one\r\ntw");
  direct.AppendText("o\r");
  direct.AppendText("\nthree\r\n");
  EXPECT_EQ(direct.Text().toStdString(), "one\ntwo\nthree\n");
  EXPECT_EQ(direct.LineCount(), 3);

  // Wrapped, appended lines are cut into the same rows as the whole text set at once.
  const std::string longLine(100, 'x');
  ui::qt::TextDisplayView appended;
  ui::qt::TextDisplayView whole;
  for (auto* v : {&appended, &whole}) {
    // At 120 pixels wide there is room for far fewer than 100 columns, so the long line wraps into
    // several rows.
    v->resize(120, 60);
    v->SetWrap(true);
  }
  // The long line is split after 10 characters across two calls, so the append has to lay out the
  // reopened line again.
  appended.SetText("a\n" + longLine.substr(0, 10));
  appended.AppendText(longLine.substr(10) + "\nb\n");
  whole.SetText("a\n" + longLine + "\nb\n");
  EXPECT_GT(whole.LineCount(), 3);
  EXPECT_EQ(appended.LineCount(), whole.LineCount());
  EXPECT_EQ(appended.Text(), whole.Text());
}

TEST(QtViews, GridRowZeroIsTheHeader) {
  ui::CellGridModel grid(4, 2);
  grid.SetCell(0, 0, "A/I");
  grid.SetCell(0, 1, "ECU");
  grid.SetColumnAlignment(1, ui::CellAlignment::Right);
  ui::qt::ViewRefresher refresher;
  QTableView view;
  auto* model = ui::qt::BindCellGrid(&view, grid, refresher);
  // A 4-row grid shows 3 table rows, because grid row 0 is the header.
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "ECU");
  grid.SetCell(2, 1, "249");
  refresher.RefreshNow();
  // Grid row 2 is table row 1.
  EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toString().toStdString(), "249");
  EXPECT_TRUE(model->data(model->index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

// A page of another tab is hidden on purpose: its grid and display wait, however busy the bus,
// and catch up at the first refresh after the page is shown again.
TEST(QtViews, ViewsOnAHiddenPageCatchUpWhenShown) {
  ui::CellGridModel grid(4, 2);
  ui::TextDisplayModel display(50000);
  ui::qt::ViewRefresher refresher;
  QWidget window;
  auto* page = new QWidget(&window);
  auto* table = new QTableView(page);
  auto* text = new ui::qt::TextDisplayView(page);
  auto* model = ui::qt::BindCellGrid(table, grid, refresher);
  ui::qt::BindTextDisplay(text, display, refresher);
  window.show();
  // The page is hidden after the window is shown, so it counts as explicitly hidden rather than
  // merely not shown yet.
  page->hide();
  grid.SetCell(1, 0, "A");
  display.AppendLine("first");
  refresher.RefreshNow();
  EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString().toStdString(), "");
  EXPECT_EQ(text->LineCount(), 0);
  // While the page is hidden, the display starts over; after it is shown, the view receives only
  // what the model holds by then.
  display.SetText(std::string(60000, 'x'));
  display.AppendLine("after a start over");
  page->show();
  refresher.RefreshNow();
  EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString().toStdString(), "A");
  EXPECT_EQ(text->Text().toStdString(), "after a start over\n");
}

TEST(QtViews, ChoiceButtonAndCheckFollowTheirModels) {
  ui::qt::ViewRefresher refresher;
  ui::ChoiceListModel list;
  list.AddString("RI121032 - RLX 6 Plus");
  list.AddString("RA1210R - RLX 7");
  list.SetSelected(1);
  QComboBox combo;
  int picked = -1;
  ui::qt::BindChoiceList(&combo, list, refresher, [&picked](int i) { picked = i; });
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), 1);
  // Emitting activated stands in for a pick by the user.
  emit combo.activated(0);
  EXPECT_EQ(list.Selected(), 0);
  EXPECT_EQ(picked, 0);

  ui::ButtonModel button("Connect");
  QPushButton push;
  ui::qt::BindButton(&push, button, refresher);
  button.SetText("Disconnect");
  button.SetEnabled(false);
  refresher.RefreshNow();
  EXPECT_EQ(push.text().toStdString(), "Disconnect");
  EXPECT_FALSE(push.isEnabled());

  ui::CheckModel check("Off");
  QCheckBox box;
  ui::qt::BindCheck(&box, check, refresher);
  box.click();  // the logic has not ticked the model: the box stays as the model says
  EXPECT_FALSE(box.isChecked());
  check.SetText("On");
  check.SetChecked(true);
  refresher.RefreshNow();
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(box.text().toStdString(), "On");
}

TEST(QtViews, FontAskedForByItsCellHeight) {
  for (int height : {12, 16, 20}) {
    const QFont font = ui::qt::DesignFontWithCellHeight("Courier New", height);
    EXPECT_LE(QFontMetrics(font).height(), height);
    QFont larger = font;
    // One pixel larger must overflow the cell, which shows the search picked the largest size that
    // fits.
    larger.setPixelSize(font.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), height) << "cell height " << height;
  }
}

}  // namespace
