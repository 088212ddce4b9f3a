/*
 * Builds the J1939 and J1587 tabs. Each tab gets a fault grid, a component grid and a clear button
 * at the same dialog-unit positions. The J1939 tab adds three lamp indicators. Their first text
 * and colour come from the page's Lamps(), and a callback registered with the refresher repaints
 * any lamp whose background colour has changed. Both tabs call their page's ClearClicked and then
 * refresh at once.
 */
#include "fault_page_widgets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "diagui/texts.h"
#include "grid_view.h"
#include "page_geometry.h"

namespace diagui::qt {
namespace {

// Both tabs put their clear button at the same spot, 192,306 and 106 by 14 units.
QPushButton* AddClearButton(QWidget* page, const ui::DialogGeometry& g, const char* text,
                            ui::qt::ViewRefresher& refresher, std::function<void()> action) {
  auto* button = new QPushButton(QString::fromUtf8(text), page);
  Place(button, g, 192, 306, 106, 14);
  // The action is moved into the lambda so each button owns its own copy; the refresh after it
  // shows the cleared grids at once.
  QObject::connect(button, &QPushButton::clicked, page, [action = std::move(action), &refresher] {
    action();
    refresher.RefreshNow();
  });
  return button;
}

QColor ToColor(const Rgb& rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Window is the role the label's auto-filled background uses; the text is forced black in every
// colour group so it stays readable on any lamp colour.
void Paint(QLabel* lamp, const LampIndicator& indicator) {
  QPalette palette = lamp->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, ToColor(indicator.background));
    palette.setColor(group, QPalette::WindowText, Qt::black);
  }
  lamp->setPalette(palette);
}

// The indicator font keeps its height; where a text would not fit its field the font is narrowed
// just enough, so "Warning Lamp" is read whole rather than cut.
QFont LampFont(const std::array<LampIndicator, 3>& lamps, int innerWidth) {
  // The widest text is measured in the unstretched display font; all three lamps share one font,
  // so they look alike even when only one text is too long.
  QFont font = DisplayFont();
  int widest = 0;
  for (const LampIndicator& lamp : lamps)
    widest = std::max(widest, QFontMetrics(font).horizontalAdvance(QString::fromUtf8(lamp.text)));
  // For example, a widest text of 80 px in a 60 px field gives a stretch of 60*100/80 = 75
  // percent; the stretch never drops below 50. The widest > 0 test keeps the division from
  // reaching zero.
  if (widest > innerWidth && widest > 0) font.setStretch(std::max(50, innerWidth * 100 / widest));
  return font;
}

}  // namespace

// The page, models and refresher are referenced by lambdas set up here and must outlive the
// widget.
J1939PageWidget::J1939PageWidget(J1939Page& page, WindowModels& models, ui::qt::ViewRefresher& refresher,
                                 QWidget* parent)
    : QWidget(parent) {
  setFont(DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(490), g.Y(324));
  // The fault grid takes the upper 184 units with its caption at 10,10; the component grid sits
  // below at y 220, its caption at 10,210.
  faults_ = AddGrid(this, g, {diag::Grid::J1939Faults, 10, 10, 10, 22, 470, 184}, models, refresher);
  components_ = AddGrid(this, g, {diag::Grid::J1939Components, 10, 210, 10, 220, 470, 80}, models, refresher);
  clear_ = AddClearButton(this, g, kClearJ1939, refresher, [&page] { page.ClearClicked(); });

  // The lamps are built from this snapshot, and the refresh callback compares later states against
  // a copy of it.
  const auto initial = page.Lamps();
  // Three 60-unit fields with 10 units between them, along the top at y 5.
  static constexpr int kLampX[] = {278, 348, 418};
  constexpr int kFrame = 2;
  // The inner width is the 60-unit field less a frame on each side and two more pixels; the font
  // is narrowed to fit that.
  const QFont lampFont = LampFont(initial, g.X(60) - 2 * kFrame - 2);
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    auto* lamp = new QLabel(QString::fromUtf8(initial[i].text), this);
    lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A line width of 1 gives the sunken panel its thin frame.
    lamp->setLineWidth(kFrame / 2);
    lamp->setMidLineWidth(0);
    // Without auto-fill, the Window colour set by Paint would not be drawn behind the text.
    lamp->setAutoFillBackground(true);
    lamp->setFont(lampFont);
    lamp->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lamp->setIndent(1);
    Place(lamp, g, kLampX[i], 5, 60, 12);
    Paint(lamp, initial[i]);
    lamps_[i] = lamp;
  }
  // The indicators follow the flags as they change, not only when the page is drawn again.
  auto shown = std::make_shared<std::array<LampIndicator, 3>>(initial);
  // The shared array keeps the last painted state across calls of the copyable callback, so only
  // lamps whose background changed are repainted; a change of text alone is not applied.
  refresher.Add([this, &page, shown] {
    const auto now = page.Lamps();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i].background == (*shown)[i].background) continue;
      Paint(lamps_[i], now[i]);
      (*shown)[i] = now[i];
    }
  });
}

// Same layout as the J1939 tab with the J1587 grids, and no lamps.
J1587PageWidget::J1587PageWidget(J1587Page& page, WindowModels& models, ui::qt::ViewRefresher& refresher,
                                 QWidget* parent)
    : QWidget(parent) {
  setFont(DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(490), g.Y(324));
  faults_ = AddGrid(this, g, {diag::Grid::J1587Faults, 10, 10, 10, 22, 470, 184}, models, refresher);
  components_ = AddGrid(this, g, {diag::Grid::J1587Components, 10, 210, 10, 220, 470, 80}, models, refresher);
  clear_ = AddClearButton(this, g, kClearJ1587, refresher, [&page] { page.ClearClicked(); });
}

}  // namespace diagui::qt
