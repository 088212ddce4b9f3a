#pragma once
// Qt views of the window-layer models. Worker threads only ever write models; these views copy
// what changed on a timer (about 20 Hz), so a flood of bus messages costs a repaint, not a widget
// call per message. Displays and grids on a page that is hidden (another tab) are not refreshed
// until it is shown again: call the refresher's RefreshNow right after showing a page, so its
// first paint is current. Every function here runs on the window thread.
#include <QAbstractTableModel>
#include <QFont>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/cell_grid.h"
#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/text_display.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QAbstractButton;
class QTableView;
class QWidget;

namespace ui::qt {

class TextDisplayView;

// Calls every registered refresh on a timer; also on demand (tests, and right after a command).
class ViewRefresher : public QObject {
  Q_OBJECT
 public:
  explicit ViewRefresher(QObject* parent = nullptr, int intervalMs = 50);
  void Add(std::function<void()> refresh);
  void RefreshNow();

 private:
  QTimer timer_;
  std::vector<std::function<void()>> refreshes_;
};

// Shows a text display model in a read-only edit field, scrolled to its end.
void BindTextDisplay(QPlainTextEdit* view, const TextDisplayModel& model, ViewRefresher& refresher);
// The same in a TextDisplayView, whose cost does not grow with how often the text is replaced:
// the choice for displays fed by bus traffic.
void BindTextDisplay(TextDisplayView* view, const TextDisplayModel& model, ViewRefresher& refresher);

// A table model over a cell grid: grid row 0 is the header row, grid rows 1.. are the table rows.
class CellGridTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CellGridTableModel(CellGridModel& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Copies the rows that changed in the grid and tells the view.
  void Refresh();
  CellGridModel& Grid() { return grid_; }

 private:
  CellGridModel& grid_;
  std::vector<std::vector<QString>> cells_;
  std::uint64_t seenVersion_ = 0;
};

// Shows a grid in a table view (column widths in twips converted with the screen's resolution).
CellGridTableModel* BindCellGrid(QTableView* view, CellGridModel& grid, ViewRefresher& refresher);

// A drop-down list; `onUserSelect` runs when the user picks an entry (after the model is updated).
void BindChoiceList(QComboBox* view, ChoiceListModel& model, ViewRefresher& refresher,
                    std::function<void(int)> onUserSelect = {});
void BindButton(QAbstractButton* view, const ButtonModel& model, ViewRefresher& refresher);
// A check box whose text and tick follow the model (clicks are the caller's to handle).
void BindCheck(QCheckBox* view, const CheckModel& model, ViewRefresher& refresher);
void BindProgress(QProgressBar* view, const ProgressModel& model, ViewRefresher& refresher);

// Fonts metric-compatible with the ones the layouts were designed with.
QFont DesignFont(const std::string& family, int pointSize);
// DesignFont with a character cell `cellHeight` pixels tall, as a font asked for by its height in
// pixels ("Courier New", height 16) is laid out.
QFont DesignFontWithCellHeight(const std::string& family, int cellHeight);
// Dialog-unit geometry of a font.
DialogGeometry GeometryFor(const QFont& font);
// Places a widget at a rectangle given in dialog units.
void PlaceWidget(QWidget* widget, const DialogGeometry& geometry, const Rect& dialogUnits);

}  // namespace ui::qt
