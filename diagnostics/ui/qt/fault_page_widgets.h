#pragma once
// The "J1939" and "J1587" tabs: fault grid, component grid, their labels and the clear command;
// on the J1939 tab also the three lamp indicators, recoloured from the store's flags on every
// refresh.
#include <QWidget>

#include <array>

#include "diagui/fault_pages.h"
#include "diagui/window_models.h"
#include "ui/qt/views.h"

class QLabel;
class QPushButton;
class QTableView;

namespace diagui::qt {

class J1939PageWidget : public QWidget {
  Q_OBJECT
 public:
  J1939PageWidget(J1939Page& page, WindowModels& models, ui::qt::ViewRefresher& refresher,
                  QWidget* parent = nullptr);
  QTableView* FaultGrid() const { return faults_; }
  QTableView* ComponentGrid() const { return components_; }
  QPushButton* ClearButton() const { return clear_; }
  QLabel* Lamp(int index) const { return lamps_[static_cast<std::size_t>(index)]; }

 private:
  QTableView* faults_;
  QTableView* components_;
  QPushButton* clear_;
  std::array<QLabel*, 3> lamps_{};
};

class J1587PageWidget : public QWidget {
  Q_OBJECT
 public:
  J1587PageWidget(J1587Page& page, WindowModels& models, ui::qt::ViewRefresher& refresher,
                  QWidget* parent = nullptr);
  QTableView* FaultGrid() const { return faults_; }
  QTableView* ComponentGrid() const { return components_; }
  QPushButton* ClearButton() const { return clear_; }

 private:
  QTableView* faults_;
  QTableView* components_;
  QPushButton* clear_;
};

}  // namespace diagui::qt
