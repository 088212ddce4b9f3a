#pragma once
// The repair tool's window: the current and the proposed [RP1210Support] text side by side, the
// vendor to bring to the front, "Make Changes" (the default button) and "Cancel". It shows the
// dialog logic's models and forwards the user's choices; the close box and Escape cancel. The
// About box is offered from the window's context menu.
#include <QDialog>
#include <QIcon>

#include <memory>

#include "tidier/tidier_dialog.h"
#include "ui/qt/about_box.h"
#include "ui/qt/views.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tidier::qt {

// The program's icon: a checked page on green.
QIcon TidierIcon();

class TidierWindow : public QDialog {
  Q_OBJECT
 public:
  // `dialog` must have been initialised; the window shows its models as they are.
  explicit TidierWindow(TidierDialog& dialog, QWidget* parent = nullptr);

  QLabel* CurrentLabel() const { return currentLabel_; }
  QPlainTextEdit* CurrentBox() const { return current_; }
  QLabel* ProposedLabel() const { return proposedLabel_; }
  QPlainTextEdit* ProposedBox() const { return proposed_; }
  QLabel* VendorLabel() const { return vendorLabel_; }
  QComboBox* VendorList() const { return vendors_; }
  QPushButton* MakeChangesButton() const { return makeChanges_; }
  QPushButton* CancelButton() const { return cancel_; }
  ui::qt::ViewRefresher& Refresher() { return refresher_; }

  std::unique_ptr<ui::qt::AboutBox> CreateAboutBox();
  void ShowAbout();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPlainTextEdit* AddBox(const ui::TextDisplayModel& model, const ui::DialogGeometry& g, int x, int y,
                         int width, int height);
  void MakeChanges();

  TidierDialog& dialog_;
  ui::qt::ViewRefresher refresher_;
  QLabel* currentLabel_;
  QPlainTextEdit* current_;
  QLabel* proposedLabel_;
  QPlainTextEdit* proposed_;
  QLabel* vendorLabel_;
  QComboBox* vendors_;
  QPushButton* makeChanges_;
  QPushButton* cancel_;
};

}  // namespace tidier::qt
