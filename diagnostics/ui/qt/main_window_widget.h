#pragma once
// The diagnostics window: the tab control with the four pages, "Exit Application" (the default
// button) and "&Help". The close box, Escape and "Exit Application" all run the Exit steps. The
// About box is offered from the window's context menu, as the window system has no system menu
// the program could add to.
#include <QDialog>

#include <memory>
#include "diagui/main_window.h"

#include "ui/qt/about_box.h"
#include "ui/qt/views.h"

class QPushButton;

namespace diagui::qt {

class PageTabs;
class ConnectionPageWidget;
class J1939PageWidget;
class J1587PageWidget;
class TruckDataPageWidget;

class MainWindowWidget : public QDialog {
  Q_OBJECT
 public:
  // `window` must have been initialised; the views show its models as they are.
  explicit MainWindowWidget(MainWindow& window, QWidget* parent = nullptr);

  PageTabs* Tabs() const { return tabs_; }
  ConnectionPageWidget* ConnectionView() const { return connection_; }
  J1939PageWidget* J1939View() const { return j1939_; }
  J1587PageWidget* J1587View() const { return j1587_; }
  TruckDataPageWidget* TruckDataView() const { return truckData_; }
  QPushButton* ExitButton() const { return exit_; }
  QPushButton* HelpButton() const { return help_; }
  ui::qt::ViewRefresher& Refresher() { return refresher_; }

  std::unique_ptr<ui::qt::AboutBox> CreateAboutBox();
  void ShowAbout();

 public slots:
  void done(int result) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  MainWindow& window_;
  ui::qt::ViewRefresher refresher_;
  PageTabs* tabs_;
  ConnectionPageWidget* connection_;
  J1939PageWidget* j1939_;
  J1587PageWidget* j1587_;
  TruckDataPageWidget* truckData_;
  QPushButton* exit_;
  QPushButton* help_;
};

}  // namespace diagui::qt
