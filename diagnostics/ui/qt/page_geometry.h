#pragma once
// Pages and dialogs of the window are laid out in dialog units of their font.
#include <QFont>
#include <QWidget>

#include "ui/geometry.h"
#include "ui/qt/dialog_kit.h"
#include "ui/qt/views.h"

namespace diagui::qt {

using ui::qt::DialogFont;
using ui::qt::DisplayFont;
using ui::qt::Place;

// The font of the grids: "Arial" 9 point.
QFont GridFont();

}  // namespace diagui::qt
