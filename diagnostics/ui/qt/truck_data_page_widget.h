#pragma once
// The "Truck Data" tab: the totals and live-data grids, values written by the engine as messages
// arrive.
#include <QWidget>

#include "diagui/window_models.h"
#include "ui/qt/views.h"

class QTableView;

namespace diagui::qt {

class TruckDataPageWidget : public QWidget {
  Q_OBJECT
 public:
  TruckDataPageWidget(WindowModels& models, ui::qt::ViewRefresher& refresher, QWidget* parent = nullptr);
  QTableView* TotalsGrid() const { return totals_; }
  QTableView* LiveGrid() const { return live_; }

 private:
  QTableView* totals_;
  QTableView* live_;
};

}  // namespace diagui::qt
