/*
 * Builds the modal About dialog at a fixed size in dialog units of its font: the application icon,
 * the caption text and an OK button that accepts the dialog. All the work happens in the
 * constructor, and the child widgets are owned by the dialog through their parent.
 */
#include "about_box.h"

#include <QLabel>
#include <QPushButton>

#include "artwork.h"
#include "diagui/texts.h"
#include "page_geometry.h"

namespace diagui::qt {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kAboutTitle));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  // Every position below is in dialog units, so the box scales with the dialog font; only the icon
  // stays 32 pixels square.
  setFixedSize(g.X(235), g.Y(55));

  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  icon->setGeometry(g.X(11), g.Y(17), 32, 32);
  auto* text = new QLabel(QString::fromUtf8(kAboutText), this);
  Place(text, g, 40, 22, 135, 10);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  Place(ok, g, 178, 7, 50, 14);
  // As the default button, OK is also what Enter presses.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace diagui::qt
