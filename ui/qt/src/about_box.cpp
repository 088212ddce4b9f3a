#include "ui/qt/about_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "ui/qt/dialog_kit.h"
#include "ui/qt/views.h"

namespace ui::qt {

AboutBox::AboutBox(const QString& title, const QString& text, const QIcon& icon, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  const ui::DialogGeometry g = GeometryFor(font());

  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(icon.pixmap(32, 32));
  iconLabel->setGeometry(g.X(11), g.Y(17), 32, 32);

  // The classic layout is 235 by 55 units with the text in a 135-unit field; a longer text widens
  // the field and the box with it.
  text_ = new QLabel(text, this);
  const int textWidth = std::max(g.X(135), QFontMetrics(font()).horizontalAdvance(text) + g.X(4));
  text_->setGeometry(g.X(40), g.Y(22), textWidth, g.Y(10));
  const int extra = textWidth - g.X(135);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setGeometry(g.X(178) + extra, g.Y(7), g.X(50), g.Y(14));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(g.X(235) + extra, g.Y(55));
}

}  // namespace ui::qt
