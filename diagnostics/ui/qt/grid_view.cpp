/*
 * Adds one captioned grid to a page. A label with the caption from the grid's layout goes at the
 * label position, and a table view goes in the grid rectangle, both in dialog units. The table
 * view is then bound to the grid's model, so the shared refresher keeps its contents current.
 */
#include "grid_view.h"

#include <QHeaderView>
#include <QLabel>

#include "diag/grid_layout.h"
#include "page_geometry.h"

namespace diagui::qt {

QTableView* AddGrid(QWidget* page, const ui::DialogGeometry& geometry, const GridPlacement& placement,
                    WindowModels& models, ui::qt::ViewRefresher& refresher) {
  auto* label = new QLabel(QString::fromUtf8(diag::LayoutOf(placement.grid).label), page);
  // The caption label is a fixed 200 by 9 units, like the display captions on the Connect tab.
  Place(label, geometry, placement.labelX, placement.labelY, 200, 9);
  auto* view = new QTableView(page);
  view->setFont(GridFont());
  // The header gets the grid font as well as the cells.
  view->horizontalHeader()->setFont(GridFont());
  view->setGridStyle(Qt::SolidLine);
  Place(view, geometry, placement.x, placement.y, placement.width, placement.height);
  ui::qt::BindCellGrid(view, models.GridModel(placement.grid), refresher);
  view->horizontalHeader()->setHighlightSections(false);
  return view;
}

}  // namespace diagui::qt
