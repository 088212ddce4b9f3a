#pragma once
// The About box every program shows from its context menu: the program icon, one line of text
// (the program's name and version) and OK. The box grows with its text, so no version number is
// ever cut off.
#include <QDialog>
#include <QIcon>
#include <QString>

class QLabel;
class QPushButton;

namespace ui::qt {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  AboutBox(const QString& title, const QString& text, const QIcon& icon, QWidget* parent = nullptr);

  QLabel* TextLabel() const { return text_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLabel* text_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace ui::qt
