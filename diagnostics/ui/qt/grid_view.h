#pragma once
// A grid of the fault, component and vehicle data pages: its caption and a table view bound to
// the grid's model, placed in dialog units.
#include <QTableView>

#include "diagui/window_models.h"
#include "ui/geometry.h"
#include "ui/qt/views.h"

namespace diagui::qt {

struct GridPlacement {
  diag::Grid grid;
  int labelX, labelY;
  int x, y, width, height;
};

QTableView* AddGrid(QWidget* page, const ui::DialogGeometry& geometry, const GridPlacement& placement,
                    WindowModels& models, ui::qt::ViewRefresher& refresher);

}  // namespace diagui::qt
