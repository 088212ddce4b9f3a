/*
 * Supplies the grid font, "Arial" 9 point.
 */
#include "page_geometry.h"

namespace diagui::qt {

QFont GridFont() {
  return ui::qt::DesignFont("Arial", 9);
}

}  // namespace diagui::qt
