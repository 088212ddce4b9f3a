#pragma once
// The options tool's window: the fast transport switch, "Save" (the default button), "Exit" and
// "&Help". Exit, the close box and Escape all run the dialog logic's Exit, which asks before a
// change. The About box is offered from the window's context menu.
#include <QDialog>
#include <QIcon>

#include <memory>

#include "options/options_dialog.h"
#include "ui/qt/about_box.h"
#include "ui/qt/views.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace options::qt {

// The program's icon: the truck over a switch, on amber.
QIcon OptionsIcon();

class OptionsWindow : public QDialog {
  Q_OBJECT
 public:
  // `dialog` must have been initialised.
  explicit OptionsWindow(OptionsDialog& dialog, QWidget* parent = nullptr);

  QLabel* FastTransportLabel() const { return label_; }
  QComboBox* FastTransportList() const { return choice_; }
  QPushButton* SaveButton() const { return save_; }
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
  OptionsDialog& dialog_;
  ui::qt::ViewRefresher refresher_;
  QLabel* label_;
  QComboBox* choice_;
  QPushButton* save_;
  QPushButton* exit_;
  QPushButton* help_;
};

}  // namespace options::qt
