/*
 * Paints the suite's artwork with QPainter instead of loading bitmaps. PaintTruck draws in a fixed
 * 92 x 36 design space that is scaled to any box, and both the icon and the banner reuse it.
 * MakeIcon renders a motif on a rounded square at four pixel sizes, and ApplicationIcon passes the
 * truck to it as that motif. PaintBanner layers a gradient sky, a road, an amber bit trace, the
 * truck standing on the road and an optional caption. Both painters save and restore the painter
 * state, so the caller's pen, brush and transform are left unchanged.
 */
#include "ui/qt/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace ui::qt {
namespace {

const QColor& kNight = kArtworkNight;
const QColor kSteel(70, 110, 190);
const QColor& kAmber = kArtworkAmber;

}  // namespace

void PaintTruck(QPainter& painter, const QRectF& box, const QColor& body, const QColor& glass) {
  painter.save();
  painter.translate(box.topLeft());
  // All coordinates below are design units. For example, a 46 x 18 box halves every shape, and the
  // wheels (y 30.5 plus radius 4.5, reaching 35) stay inside the 36-unit height.
  painter.scale(box.width() / 92.0, box.height() / 36.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(0, 3, 60, 23), 1.5, 1.5);  // trailer
  QPainterPath cab;
  cab.moveTo(63, 28);
  cab.lineTo(63, 9);
  cab.lineTo(70, 5);
  cab.lineTo(81, 5);
  cab.lineTo(85, 14);
  cab.lineTo(91, 16);
  cab.lineTo(91, 28);
  cab.closeSubpath();
  painter.drawPath(cab);
  painter.drawRect(QRectF(2, 26, 89, 2.5));  // chassis
  painter.setBrush(glass);
  QPainterPath window;
  window.moveTo(71, 8);
  window.lineTo(80, 8);
  window.lineTo(83, 14);
  window.lineTo(71, 14);
  window.closeSubpath();
  painter.drawPath(window);
  // Each wheel is a dark tyre with a lighter hub drawn over it, which is why the brush is reset
  // for every wheel.
  for (double x : std::array{42.0, 51.0, 68.0, 84.0}) {
    painter.setBrush(QColor(30, 30, 30));
    painter.drawEllipse(QPointF(x, 30.5), 4.5, 4.5);
    painter.setBrush(QColor(190, 190, 190));
    painter.drawEllipse(QPointF(x, 30.5), 1.8, 1.8);
  }
  painter.restore();
}

QIcon MakeIcon(const std::function<void(QPainter&, const QRectF&)>& paintMotif, const QColor& background) {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    // The corner radius is a sixth of the size and the margin a tenth. At 32 px that gives a
    // radius of about 5.3 px and a motif area 25.6 px square.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    const double margin = size / 10.0;
    paintMotif(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon ApplicationIcon() {
  return MakeIcon(
      [](QPainter& painter, const QRectF& area) {
        // The truck keeps its 92:36 aspect and is centred vertically. A 25.6 px wide area gives a
        // height of about 10 px.
        const double height = area.width() * 36.0 / 92.0;
        PaintTruck(painter, QRectF(area.left(), area.center().y() - height / 2, area.width(), height),
                   Qt::white, kNight);
      },
      kNight);
}

void PaintBanner(QPainter& painter, const QRect& area, const QString& caption) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(area.topLeft(), area.topRight());
  sky.setColorAt(0.0, kNight);
  sky.setColorAt(1.0, kSteel);
  painter.fillRect(area, sky);

  // The road, with its centre line.
  const double w = area.width();
  const double h = area.height();
  const QPointF origin = area.topLeft();
  // The road takes the bottom 18% of the banner, and its dashed centre line runs through the
  // road's middle.
  const double roadTop = origin.y() + h * 0.82;
  painter.fillRect(QRectF(origin.x(), roadTop, w, h - h * 0.82), QColor(40, 40, 60));
  painter.setPen(QPen(QColor(200, 200, 200), std::max(1.0, h / 60.0), Qt::DashLine));
  painter.drawLine(QPointF(origin.x(), roadTop + (h - h * 0.82) / 2),
                   QPointF(origin.x() + w, roadTop + (h - h * 0.82) / 2));

  // A bus frame as it looks on the wire: idle high, then bits of uneven length.
  static constexpr std::array<int, 40> kBits = {1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1,
                                                1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1};
  QPainterPath trace;
  const double left = origin.x() + w * 0.04;
  const double right = origin.x() + w * 0.56;
  const double high = origin.y() + h * 0.30;
  const double low = origin.y() + h * 0.55;
  // The trace spans 4% to 56% of the width, split evenly among the 40 bits. At w = 500 each bit is
  // 6.5 px wide.
  const double step = (right - left) / kBits.size();
  trace.moveTo(left, kBits[0] ? high : low);
  for (std::size_t i = 0; i < kBits.size(); ++i) {
    const double y = kBits[i] ? high : low;
    // Each bit adds a vertical edge at its start and then a flat run, so equal neighbouring bits
    // join into one longer level.
    trace.lineTo(left + i * step, y);
    trace.lineTo(left + (i + 1) * step, y);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kAmber, std::max(1.5, h / 40.0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(trace);

  // The width keeps the 92:36 aspect. With h = 100 the truck is 62 px tall and about 158 px wide,
  // starting at 60% of the width.
  const double truckHeight = h * 0.62;
  const double truckWidth = truckHeight * 92.0 / 36.0;
  PaintTruck(painter,
             QRectF(origin.x() + w * 0.60, roadTop - truckHeight * 30.5 / 36.0 - truckHeight * 4.5 / 36.0 + 1,
                    truckWidth, truckHeight),
             QColor(245, 245, 250), kNight);

  if (!caption.isEmpty()) {
    QFont font = painter.font();
    font.setBold(true);
    // The caption's pixel size is 16% of the height but never below 8: h = 100 gives 16 px.
    font.setPixelSize(std::max(8, static_cast<int>(h * 0.16)));
    painter.setFont(font);
    painter.setPen(QColor(245, 245, 250));
    // The caption fills the band between the trace's low level and the road. It starts where the
    // trace starts and ends at 60% of the width, where the truck begins.
    painter.drawText(QRectF(left, low + h * 0.04, w * 0.56, roadTop - low - h * 0.04),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
  }
  painter.restore();
}

void BannerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBanner(painter, rect(), caption_);
}

}  // namespace ui::qt
