#pragma once
// The firmware updater's window over its logic: adapter and port lists, the firmware field in
// the colour of its state, the progress bar with its scale, the three buttons and the banner. The
// About box is offered from the window's context menu, as the window system has no system menu
// the program could add to. "Exit", Escape and the close box all ask the logic first; during a
// download the close waits for its end.
#include <QDialog>

#include <memory>

#include "firmware/updater_dialog.h"
#include "ui/qt/about_box.h"
#include "ui/qt/views.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace firmware::qt {

class UpdaterWindow : public QDialog {
  Q_OBJECT
 public:
  // `dialog` must have been opened.
  explicit UpdaterWindow(FirmwareUpdaterDialog& dialog, QWidget* parent = nullptr);
  ~UpdaterWindow() override;

  QComboBox* AdapterList() const { return adapters_; }
  QComboBox* PortList() const { return ports_; }
  QLineEdit* FirmwareField() const { return field_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* UpdateButton() const { return update_; }
  QPushButton* ExitButton() const { return exit_; }
  ui::qt::ViewRefresher& Refresher() { return refresher_; }

  std::unique_ptr<ui::qt::AboutBox> CreateAboutBox();
  void ShowAbout();

 public slots:
  void reject() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPushButton* ButtonFor(Control control) const;
  void ShowState();
  void AfterDownloadChange();

  FirmwareUpdaterDialog& dialog_;
  ui::qt::ViewRefresher refresher_;
  QComboBox* adapters_;
  QComboBox* ports_;
  QLineEdit* field_;
  QProgressBar* progress_;
  QPushButton* select_;
  QPushButton* update_;
  QPushButton* exit_;
};

}  // namespace firmware::qt
