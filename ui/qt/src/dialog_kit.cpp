/*
 * Helpers shared by the dialogs: the two fonts they are laid out for, placement of a widget in
 * dialog units, and a context menu that holds a single action.
 */
#include "ui/qt/dialog_kit.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "ui/qt/views.h"

namespace ui::qt {

QFont DialogFont() {
  return DesignFont("Arial", 8);
}

QFont DisplayFont() {
  return DesignFontWithCellHeight("Courier New", 16);
}

void Place(QWidget* widget, const ui::DialogGeometry& geometry, int x, int y, int width, int height) {
  const QSize hint = widget->sizeHint();
  // A width or height of zero or less keeps the widget's size hint in pixels, while x and y are
  // always converted.
  const int w = width > 0 ? geometry.X(width) : hint.width();
  const int h = height > 0 ? geometry.Y(height) : hint.height();
  widget->setGeometry(geometry.X(x), geometry.Y(y), w, h);
}

void ShowAboutMenu(QWidget* window, QContextMenuEvent* event, const QString& itemText,
                   const std::function<void()>& showAbout) {
  QMenu menu(window);
  menu.addAction(itemText, window, showAbout);
  menu.exec(event->globalPos());
}

}  // namespace ui::qt
