/*
 * Builds the updater's icon by painting, inside MakeIcon's amber ground, the suite's truck along
 * the bottom of the area in the night colour with white detail, then a solid arrow in the same
 * night colour above it. The arrow's shaft starts at the top edge and its point reaches down into
 * the truck's upper quarter.
 */
#include "updater_icon.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/qt/artwork.h"

namespace firmware::qt {

QIcon UpdaterIcon() {
  return ui::qt::MakeIcon(
      [](QPainter& painter, const QRectF& area) {
        const double w = area.width();
        // The truck keeps a 92:36 width-to-height shape; a 92-wide area gives a truck 36 tall,
        // standing on the area's bottom edge.
        const double truckHeight = w * 36.0 / 92.0;
        ui::qt::PaintTruck(painter, QRectF(area.left(), area.bottom() - truckHeight, w, truckHeight),
                           ui::qt::kArtworkNight, Qt::white);
        // The arrow stands over the trailer.
        const double x = area.left() + w * 0.32;
        const double top = area.top();
        // The point sits a quarter of the truck's height below the truck's top; for that 92-wide
        // area it is 27 above the bottom, 9 into the truck.
        const double tip = area.bottom() - truckHeight * 0.75;
        QPainterPath arrow;
        // The shaft is 0.18 of the width across and the head 0.4 across and 0.16 deep, both
        // centred on x.
        arrow.moveTo(x - w * 0.09, top);
        arrow.lineTo(x + w * 0.09, top);
        arrow.lineTo(x + w * 0.09, tip - w * 0.16);
        arrow.lineTo(x + w * 0.2, tip - w * 0.16);
        arrow.lineTo(x, tip);
        arrow.lineTo(x - w * 0.2, tip - w * 0.16);
        arrow.lineTo(x - w * 0.09, tip - w * 0.16);
        arrow.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::qt::kArtworkNight);
        painter.drawPath(arrow);
      },
      ui::qt::kArtworkAmber);
}

}  // namespace firmware::qt
