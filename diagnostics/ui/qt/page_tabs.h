#pragma once
// The tab control of the main window: a tab strip drawn by the program (button face, centred
// text) over an area where each page sits at a fixed pixel offset, unscaled. Selecting a tab
// hides the previous page and shows the new one.
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace diagui::qt {

class PageTabs : public QWidget {
  Q_OBJECT
 public:
  // Where every page is placed inside the tab control, in pixels.
  static constexpr int kPageX = 4;
  static constexpr int kPageY = 28;

  explicit PageTabs(QWidget* parent = nullptr);

  // Adds `page` as the next tab; the first page added is shown, later ones start hidden.
  void AddPage(QWidget* page, const QString& text);
  int Count() const;
  int Current() const;
  void SetCurrent(int index);
  QWidget* Page(int index) const;
  QTabBar* Strip() const { return strip_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Switch(int index);

  QTabBar* strip_;
  std::vector<QWidget*> pages_;
  int shown_ = -1;
};

}  // namespace diagui::qt
