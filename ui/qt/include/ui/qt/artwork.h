#pragma once
// The suite's own artwork, drawn rather than shipped as bitmaps: a tractor-trailer that every
// program's icon and banner build on, the KVDiagnostics icon, and the banner (a truck beside a
// bus signal trace, with the program's caption when one is given).
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace ui::qt {

// Colours of the suite's artwork.
inline const QColor kArtworkNight(23, 23, 150);
inline const QColor kArtworkAmber(255, 215, 0);

// A tractor-trailer in side view, drawn in a 92 x 36 box scaled into `box`.
void PaintTruck(QPainter& painter, const QRectF& box, const QColor& body, const QColor& glass);

// An icon in the sizes 16, 32, 48 and 64: a rounded square of `background` with the motif
// `paintMotif` paints into the square's inner area.
QIcon MakeIcon(const std::function<void(QPainter&, const QRectF&)>& paintMotif, const QColor& background);

// KVDiagnostics' icon: the white truck on night blue.
QIcon ApplicationIcon();

void PaintBanner(QPainter& painter, const QRect& area, const QString& caption = {});

class BannerWidget : public QWidget {
 public:
  explicit BannerWidget(QWidget* parent = nullptr, QString caption = {})
      : QWidget(parent), caption_(std::move(caption)) {}
  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace ui::qt
