#pragma once
// What every program's dialogs share: the dialog and display fonts, placement in dialog units,
// and the About item of a window's context menu.
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/geometry.h"

class QContextMenuEvent;

namespace ui::qt {

// The dialog font of every window: "Arial" 8 point.
QFont DialogFont();
// The fixed-pitch font of text displays and lists: "Courier New", height 16.
QFont DisplayFont();

// Places `widget` at a rectangle in dialog units of `geometry`. Width or height 0 keeps the
// widget's preferred size in that direction.
void Place(QWidget* widget, const ui::DialogGeometry& geometry, int x, int y, int width, int height);

// The window's context menu with its single About item (the window menu of the program's
// desktop has no room for our own items); `showAbout` runs when it is chosen.
void ShowAboutMenu(QWidget* window, QContextMenuEvent* event, const QString& itemText,
                   const std::function<void()>& showAbout);

}  // namespace ui::qt
