/*
 * Builds the fixed-size page holding two grid views, one over the totals grid model and one over
 * the live grid model, both sharing the window's models and refresher.
 */
#include "truck_data_page_widget.h"

#include "grid_view.h"
#include "page_geometry.h"

namespace diagui::qt {

TruckDataPageWidget::TruckDataPageWidget(WindowModels& models, ui::qt::ViewRefresher& refresher,
                                         QWidget* parent)
    : QWidget(parent) {
  setFont(DialogFont());
  // The geometry is derived from the font just set, so setFont has to come first.
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(490), g.Y(324));
  totals_ = AddGrid(this, g, {diag::Grid::Totals, 10, 10, 10, 22, 460, 133}, models, refresher);
  live_ = AddGrid(this, g, {diag::Grid::Live, 10, 160, 10, 172, 460, 133}, models, refresher);
}

}  // namespace diagui::qt
