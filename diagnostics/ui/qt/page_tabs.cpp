/*
 * Implements the tab control as a custom-drawn tab bar over a panel holding the pages. The bar's
 * currentChanged signal drives Switch, which hides the page shown before and shows the new one;
 * shown_ records which page is visible. Pages are kept in tab order. Page() returns null for any
 * index out of range, including -1, which lets Switch run with no page shown yet.
 */
#include "page_tabs.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionTab>

namespace diagui::qt {
namespace {

// Tabs filled with the button face and their text centred on one line, in the button-text colour.
class TabStrip : public QTabBar {
 public:
  // No base line, no stretching and no scroll buttons: the strip is only as wide as its tabs.
  explicit TabStrip(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
  }

 protected:
  // Each tab is its text width plus 16 px, and the font height plus 10 px.
  QSize tabSizeHint(int index) const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(tabText(index)) + 16, metrics.height() + 10};
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& pal = palette();
    for (int i = 0; i < count(); ++i) {
      // The rectangle is trimmed by one pixel on the right so its right edge line falls inside the
      // tab.
      QRect r = tabRect(i).adjusted(0, 0, -1, 0);
      const bool current = i == currentIndex();
      // Tabs not selected are inset 1 px at each side and 2 px at the top, so the current tab
      // stands taller and wider than the others.
      if (!current) r.adjust(1, 2, -1, 0);
      painter.fillRect(r, pal.color(QPalette::Button));
      painter.setPen(pal.color(QPalette::Light));
      painter.drawLine(r.bottomLeft(), r.topLeft());
      painter.drawLine(r.topLeft(), r.topRight());
      painter.setPen(pal.color(QPalette::Dark));
      painter.drawLine(r.topRight(), r.bottomRight());
      painter.setPen(pal.color(QPalette::ButtonText));
      painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
      // The focus frame is drawn only on the current tab, 3 px inside its edges.
      if (current && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
      }
    }
  }
};

}  // namespace

PageTabs::PageTabs(QWidget* parent) : QWidget(parent), strip_(new TabStrip(this)) {
  // The 2 px offset matches the panel's border.
  strip_->move(2, 2);
  connect(strip_, &QTabBar::currentChanged, this, &PageTabs::Switch);
}

void PageTabs::AddPage(QWidget* page, const QString& text) {
  page->setParent(this);
  page->move(kPageX, kPageY);
  // Only the first page starts visible; the rest wait for Switch.
  page->setVisible(pages_.empty());
  pages_.push_back(page);
  // Blocking signals keeps the first addTab's change of current index from reaching Switch; shown_
  // is set by hand below instead.
  const QSignalBlocker block(strip_);
  strip_->addTab(text);
  // The strip is resized to its size hint so it grows with the new tab.
  strip_->resize(strip_->sizeHint());
  if (shown_ < 0) shown_ = 0;
  // Raised so pages moved into place never cover the strip.
  strip_->raise();
}

int PageTabs::Count() const {
  return static_cast<int>(pages_.size());
}

int PageTabs::Current() const {
  return strip_->currentIndex();
}

void PageTabs::SetCurrent(int index) {
  strip_->setCurrentIndex(index);
}

QWidget* PageTabs::Page(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

void PageTabs::Switch(int index) {
  // Old and new index may be the same; hiding and then showing leaves that page visible.
  if (QWidget* old = Page(shown_)) old->hide();
  if (QWidget* page = Page(index)) page->show();
  shown_ = index;
  // Repaints the panel body.
  update();
}

void PageTabs::paintEvent(QPaintEvent*) {
  // The body of the tab control: a raised panel below the strip.
  QPainter painter(this);
  const QPalette& pal = palette();
  // The body starts at the strip's bottom edge, so the top line of the panel runs just under the
  // tabs.
  QRect body = rect().adjusted(0, strip_->geometry().bottom(), -1, -1);
  painter.setPen(pal.color(QPalette::Light));
  painter.drawLine(body.bottomLeft(), body.topLeft());
  painter.drawLine(body.topLeft(), body.topRight());
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawLine(body.topRight(), body.bottomRight());
  painter.drawLine(body.bottomLeft(), body.bottomRight());
}

void PageTabs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The strip keeps its own hint size, not the control's width.
  strip_->resize(strip_->sizeHint());
}

}  // namespace diagui::qt
