#pragma once
// The About box: the application icon, the program's name and version, OK.
#include <QDialog>

namespace diagui::qt {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace diagui::qt
