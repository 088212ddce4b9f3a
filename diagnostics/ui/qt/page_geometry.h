#pragma once
// Pages and dialogs of the window are laid out in dialog units of their font.
#include <QFont>
#include <QWidget>

#include "ui/geometry.h"
#include "ui/qt/views.h"

namespace diagui::qt {

// The dialog font of the window and its pages.
QFont DialogFont();
// The font of the three displays and the lamp indicators: "Courier New", height 16.
QFont DisplayFont();
// The font of the grids: "Arial" 9 point.
QFont GridFont();

// Places `widget` at a rectangle in dialog units of `parent`'s font. Width or height 0 keeps the
// widget's preferred size in that direction.
void Place(QWidget* widget, const ui::DialogGeometry& geometry, int x, int y, int width, int height);

}  // namespace diagui::qt
