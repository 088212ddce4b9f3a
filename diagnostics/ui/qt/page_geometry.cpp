#include "page_geometry.h"

namespace diagui::qt {

QFont DialogFont() {
  return ui::qt::DesignFont("Arial", 8);
}

QFont DisplayFont() {
  return ui::qt::DesignFontWithCellHeight("Courier New", 16);
}

QFont GridFont() {
  return ui::qt::DesignFont("Arial", 9);
}

void Place(QWidget* widget, const ui::DialogGeometry& geometry, int x, int y, int width, int height) {
  const QSize hint = widget->sizeHint();
  const int w = width > 0 ? geometry.X(width) : hint.width();
  const int h = height > 0 ? geometry.Y(height) : hint.height();
  widget->setGeometry(geometry.X(x), geometry.Y(y), w, h);
}

}  // namespace diagui::qt
