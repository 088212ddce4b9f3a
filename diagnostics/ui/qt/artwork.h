#pragma once
// The program's own artwork, drawn rather than shipped as bitmaps: the application icon and the
// banner of the Connect page (a truck on a bus signal trace).
#include <QIcon>
#include <QWidget>

class QPainter;

namespace diagui::qt {

QIcon ApplicationIcon();
void PaintBanner(QPainter& painter, const QRect& area);

class BannerWidget : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace diagui::qt
