/*
 * Binds portable models to Qt widgets and provides the font and geometry helpers for dialogs. A
 * ViewRefresher timer calls every registered refresh closure at each interval. Each Bind function
 * installs a closure that compares the model's Version() with the last one it saw and touches the
 * widget only when it changed. Text displays and grids also skip views hidden on purpose; because
 * the state they have seen advances only when they refresh, they catch up later. Most binders also
 * run their refresh once at bind time, so the widget starts in step with the model.
 */
#include "ui/qt/views.h"

#include "ui/qt/text_display_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextCursor>

#include <algorithm>
#include <memory>

namespace ui::qt {
namespace {

// The displays keep Windows line ends ("\r\n"); the edit field wants plain line feeds.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Hidden on purpose (a page of another tab, a closed window), not merely not shown yet: such a
// view is brought up to date when it is shown again, so a busy bus costs it nothing meanwhile.
bool HiddenOnPurpose(const QWidget* widget) {
  // Walks up the parents: a widget counts as hidden on purpose when it or any ancestor was
  // explicitly hidden.
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden))
      return true;
  }
  return false;
}

double ScreenDpi() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchX();
  // With no primary screen, 96 dots per inch is assumed.
  return 96.0;
}

}  // namespace

ViewRefresher::ViewRefresher(QObject* parent, int intervalMs) : QObject(parent) {
  timer_.setObjectName(QStringLiteral("ViewRefresher"));
  timer_.setInterval(intervalMs);
  // Each timeout runs every closure in the order it was added; RefreshNow can also be called
  // directly.
  connect(&timer_, &QTimer::timeout, this, &ViewRefresher::RefreshNow);
  timer_.start();
}

void ViewRefresher::Add(std::function<void()> refresh) {
  refreshes_.push_back(std::move(refresh));
}

void ViewRefresher::RefreshNow() {
  for (auto& refresh : refreshes_) refresh();
}

void BindTextDisplay(QPlainTextEdit* view, const TextDisplayModel& model, ViewRefresher& refresher) {
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setUndoRedoEnabled(false);  // a display is replaced and appended to, never edited
  struct State {
    // All bits set means nothing has been seen yet, so the first refresh goes ahead unless the
    // model reports that very version.
    std::uint64_t version = ~std::uint64_t{0};
    std::string shown;
  };
  auto state = std::make_shared<State>();
  refresher.Add([view, &model, state] {
    // Returning before the version is stored lets the view catch up at the first refresh after it
    // is shown again.
    if (HiddenOnPurpose(view)) return;
    const std::uint64_t version = model.Version();
    if (version == state->version) return;
    state->version = version;
    std::string text = WithoutCarriageReturns(model.Text());
    // When the shown text is a prefix of the new text, only the suffix is inserted, so a large
    // display is not rebuilt on each append; any other change replaces the whole text.
    if (text.size() >= state->shown.size() && text.compare(0, state->shown.size(), state->shown) == 0) {
      // The common case: something was appended. Insert only the new tail.
      if (text.size() > state->shown.size()) {
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(ToQString(text.substr(state->shown.size())));
      }
    } else {
      view->setPlainText(ToQString(text));
    }
    state->shown = std::move(text);
    // Every change scrolls to the bottom, so the newest line is in view.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  });
}

void BindTextDisplay(TextDisplayView* view, const TextDisplayModel& model, ViewRefresher& refresher) {
  struct Seen {
    std::uint64_t version = ~std::uint64_t{0};
    // generation and size are the model position returned by ChangeSince, so the next call asks
    // only for what comes after it.
    std::uint64_t generation = 0;
    std::size_t size = 0;
  };
  auto seen = std::make_shared<Seen>();
  auto refresh = [view, &model, seen] {
    if (HiddenOnPurpose(view)) return;
    const std::uint64_t version = model.Version();
    if (version == seen->version) return;
    seen->version = version;
    // Only what was appended since the last refresh is copied and laid out.
    TextDisplayModel::Change change = model.ChangeSince(seen->generation, seen->size);
    // replaced means the model started over since the seen position. The view's text is then set
    // anew and its selection dropped; otherwise the text is appended and the selection kept.
    if (change.replaced) {
      view->SetText(change.text);
    } else {
      view->AppendText(change.text);
    }
    seen->generation = change.generation;
    seen->size = change.size;
  };
  // Runs once at bind time, so a model that already holds text shows it at once.
  refresh();
  refresher.Add(refresh);
}

CellGridTableModel::CellGridTableModel(CellGridModel& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(grid),
      cells_(static_cast<std::size_t>(std::max(grid.Rows(), 1)),
             std::vector<QString>(static_cast<std::size_t>(grid.Columns()))) {
  // Pending changes are drained, since the copy below already holds the current cells.
  grid_.TakeChanges();
  const auto used = grid_.UsedRows();
  for (std::size_t r = 0; r < used.size(); ++r) {
    for (std::size_t c = 0; c < used[r].size(); ++c) cells_[r][c] = ToQString(used[r][c]);
  }
}

int CellGridTableModel::rowCount(const QModelIndex& parent) const {
  // Grid row 0 is the header, so a 4-row grid shows 3 table rows, and table row r is grid row r +
  // 1.
  return parent.isValid() ? 0 : std::max(grid_.Rows() - 1, 0);
}

int CellGridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.Columns();
}

QVariant CellGridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return cells_[static_cast<std::size_t>(index.row() + 1)][static_cast<std::size_t>(index.column())];
  }
  if (role == Qt::TextAlignmentRole) {
    const bool right = grid_.ColumnAlignment(index.column()) == CellAlignment::Right;
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  if (role == Qt::ToolTipRole) {
    const std::string note = grid_.CellNote(index.row() + 1, index.column());
    if (!note.empty()) return ToQString(note);
  }
  return {};
}

QVariant CellGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= grid_.Columns()) return {};
  if (role == Qt::DisplayRole) return cells_[0][static_cast<std::size_t>(section)];
  if (role == Qt::TextAlignmentRole) {
    // A header stands over its column's values the way they are aligned.
    const bool right = grid_.ColumnAlignment(section) == CellAlignment::Right;
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

void CellGridTableModel::Refresh() {
  if (grid_.Version() == seenVersion_) return;
  auto changes = grid_.TakeChanges();
  seenVersion_ = changes.version;
  // When no cell changed, only the version is recorded.
  if (changes.rows.empty()) return;
  int first = -1;
  int last = -1;
  bool header = false;
  for (std::size_t i = 0; i < changes.rows.size(); ++i) {
    const int row = changes.rows[i];
    // Each listed row is copied whole; changes.cells[i] holds the cells of changes.rows[i].
    auto& target = cells_[static_cast<std::size_t>(row)];
    for (std::size_t c = 0; c < target.size(); ++c) target[c] = ToQString(changes.cells[i][c]);
    if (row == 0) {
      header = true;
      continue;
    }
    if (first < 0) first = row;
    // dataChanged spans from the first listed data row to the last, shifted up one for the header;
    // with rows 2 and 5 listed, it covers table rows 1 to 4.
    last = row;
  }
  if (header) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (first > 0) emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1), {Qt::DisplayRole});
}

CellGridTableModel* BindCellGrid(QTableView* view, CellGridModel& grid, ViewRefresher& refresher) {
  auto* model = new CellGridTableModel(grid, view);
  view->setModel(model);
  view->verticalHeader()->setVisible(false);
  view->verticalHeader()->setDefaultSectionSize(QFontMetrics(view->font()).height() + 4);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setWordWrap(false);
  // Column widths come from the grid in twips and are converted at the primary screen's dpi; a
  // width of zero or less keeps Qt's default.
  auto applyWidths = [view, &grid] {
    const double dpi = ScreenDpi();
    for (int c = 0; c < grid.Columns(); ++c) {
      const int twips = grid.ColumnWidth(c);
      if (twips > 0) view->setColumnWidth(c, TwipsToPixels(twips, dpi));
    }
  };
  applyWidths();
  refresher.Add([view, model] {
    // Skipped while the view is hidden on purpose, so the changes are taken only after it is
    // shown.
    if (!HiddenOnPurpose(view)) model->Refresh();
  });
  return model;
}

void BindChoiceList(QComboBox* view, ChoiceListModel& model, ViewRefresher& refresher,
                    std::function<void(int)> onUserSelect) {
  auto seen = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  auto refresh = [view, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    // Signals stay blocked while the box is filled and its index set, so those changes reach no
    // handler.
    const QSignalBlocker block(view);
    const auto entries = model.Entries();
    // Items are rebuilt only when the count or some text differs, so a change of selection alone
    // just moves the index.
    bool same = view->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < view->count(); ++i)
      same = view->itemText(i) == ToQString(entries[static_cast<std::size_t>(i)]);
    if (!same) {
      view->clear();
      for (const auto& e : entries) view->addItem(ToQString(e));
    }
    view->setCurrentIndex(model.Selected());
  };
  refresh();
  refresher.Add(refresh);
  QObject::connect(view, QOverload<int>::of(&QComboBox::activated), view,
                   [&model, refresh, onUserSelect = std::move(onUserSelect)](int index) {
                     model.SetSelected(index);
                     refresh();
                     if (onUserSelect) onUserSelect(index);
                   });
}

void BindButton(QAbstractButton* view, const ButtonModel& model, ViewRefresher& refresher) {
  auto seen = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  auto refresh = [view, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    view->setText(ToQString(model.Text()));
    view->setEnabled(model.Enabled());
  };
  refresh();
  refresher.Add(refresh);
}

void BindCheck(QCheckBox* view, const CheckModel& model, ViewRefresher& refresher) {
  auto seen = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  auto refresh = [view, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    const QSignalBlocker block(view);
    view->setText(ToQString(model.Text()));
    view->setChecked(model.Checked());
  };
  refresh();
  refresher.Add(refresh);
  // The tick is the model's: a click only asks the program logic, which then sets the model.
  QObject::connect(view, &QCheckBox::clicked, view, [view, &model] {
    const QSignalBlocker block(view);
    // Puts back the model's state, undoing the toggle that the click just made.
    view->setChecked(model.Checked());
  });
}

void BindProgress(QProgressBar* view, const ProgressModel& model, ViewRefresher& refresher) {
  auto seen = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  auto refresh = [view, &model, seen] {
    const std::uint64_t version = model.Version();
    if (version == *seen) return;
    *seen = version;
    view->setRange(model.Minimum(), model.Maximum());
    view->setValue(model.Position());
  };
  refresh();
  refresher.Add(refresh);
}

QFont DesignFont(const std::string& family, int pointSize) {
  QString name = ToQString(family);
  // Windows family names are mapped to the Liberation fonts, which share their metrics; any other
  // family is asked for by its own name.
  if (family == "Arial" || family == "MS Sans Serif" || family == "MS Shell Dlg") name = "Liberation Sans";
  if (family == "Courier New") name = "Liberation Mono";
  QFont font(name);
  font.setPointSize(pointSize);
  font.setWeight(QFont::Normal);
  return font;
}

QFont DesignFontWithCellHeight(const std::string& family, int cellHeight) {
  // The point size serves only to build the font; the pixel size set below replaces it.
  QFont font = DesignFont(family, 9);
  // The em size is smaller than the cell; take the largest whose cell still fits.
  int pixels = std::max(cellHeight, 1);
  // For a 16-pixel cell, this tries 16, 15, 14 and so on until the font's line height is at most
  // 16, stopping at 1 if none fits.
  for (; pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() <= cellHeight) break;
  }
  font.setPixelSize(pixels);
  return font;
}

DialogGeometry GeometryFor(const QFont& font) {
  const QFontMetrics metrics(font);
  // Measures the 52 ASCII letters in one string and passes that width, together with the font
  // height, to FromFont.
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogGeometry::FromFont(width, metrics.height());
}

void PlaceWidget(QWidget* widget, const DialogGeometry& geometry, const Rect& dialogUnits) {
  const Rect px = geometry.ToPixels(dialogUnits);
  widget->setGeometry(px.x, px.y, px.width, px.height);
}

}  // namespace ui::qt
