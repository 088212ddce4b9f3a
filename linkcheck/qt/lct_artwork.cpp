/*
 * Draws the link check tool's two icons with QPainter. The window icon hands ui::qt::MakeIcon a
 * painting function that gets a painter and an area; it draws a white truck on the night colour
 * and then a green check mark over its lower part. The administrator shield for the fix button is
 * painted directly into pixmaps of several sizes.
 */
#include "lct_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/qt/artwork.h"

namespace linkcheck::qt {

QIcon LinkCheckIcon() {
  return ui::qt::MakeIcon(
      [](QPainter& painter, const QRectF& area) {
        // The truck keeps a 92:36 width-to-height ratio: a 92-wide area gives a 36-high truck, set
        // 8% of the area's height below its top.
        const double height = area.width() * 36.0 / 92.0;
        ui::qt::PaintTruck(painter,
                           QRectF(area.left(), area.top() + area.height() * 0.08, area.width(), height),
                           Qt::white, ui::qt::kArtworkNight);
        // A check mark: the link works.
        QPen pen(QColor(0, 200, 0), std::max(1.5, area.width() / 9.0), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double x = area.left();
        const double y = area.top();
        const double w = area.width();
        const double h = area.height();
        QPainterPath check;
        check.moveTo(x + w * 0.28, y + h * 0.72);
        check.lineTo(x + w * 0.45, y + h * 0.88);
        check.lineTo(x + w * 0.78, y + h * 0.55);
        painter.drawPath(check);
      },
      ui::qt::kArtworkNight);
}

QIcon ShieldIcon() {
  QIcon icon;
  // Each coordinate is a fraction of the side, so one shape serves all three sizes.
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.05);
    shield.lineTo(s * 0.9, s * 0.2);
    shield.cubicTo(s * 0.9, s * 0.6, s * 0.7, s * 0.85, s * 0.5, s * 0.97);
    shield.cubicTo(s * 0.3, s * 0.85, s * 0.1, s * 0.6, s * 0.1, s * 0.2);
    shield.closeSubpath();
    // Clipping keeps the four quadrant fills inside the shield; it is turned off before the
    // outline is stroked so the pen is not cut.
    painter.setClipPath(shield);
    painter.fillRect(QRectF(0, 0, s / 2, s / 2), QColor(30, 90, 200));
    painter.fillRect(QRectF(s / 2, s / 2, s / 2, s / 2), QColor(30, 90, 200));
    painter.fillRect(QRectF(s / 2, 0, s / 2, s / 2), ui::qt::kArtworkAmber);
    painter.fillRect(QRectF(0, s / 2, s / 2, s / 2), ui::qt::kArtworkAmber);
    painter.setClipping(false);
    painter.setPen(QPen(QColor(40, 40, 40), std::max(1.0, s / 16)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);
    // Painting is finished before the pixmap is added to the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace linkcheck::qt
