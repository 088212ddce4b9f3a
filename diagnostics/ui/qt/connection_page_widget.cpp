/*
 * Builds the Connect tab and wires each control to the page and the window models. The constructor
 * creates the controls and lays them out in dialog units of the dialog font. It then binds each
 * control to its model through the shared refresher and connects the user's clicks to the page's
 * handlers. Each handler is followed by an immediate refresh, so the views show the new state
 * before the refresh timer comes round. The lambdas hold the page and refresher by reference, so
 * both must outlive this widget.
 */
#include "connection_page_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "diagui/texts.h"
#include "page_geometry.h"
#include "ui/qt/artwork.h"

namespace diagui::qt {
namespace {

// Black on white whatever the desktop's colours, in the display font.
ui::qt::TextDisplayView* MakeDisplay(QWidget* parent) {
  auto* display = new ui::qt::TextDisplayView(parent);
  display->setFont(DisplayFont());
  QPalette palette = display->palette();
  // All three colour groups are set, so the display keeps black on white when the window loses
  // focus or the view is disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Qt::white);
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  display->setPalette(palette);
  // With the bar always shown, the text area keeps one width whether the text overflows or not.
  display->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A J1939 trace header is 144 characters: wrapped, its SRC/DST/DL stay in view.
  display->SetWrap(true);
  return display;
}

QLabel* MakeLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // Vertically centred, so a label lines up with the taller control placed beside it at the same
  // y.
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

ConnectionPageWidget::ConnectionPageWidget(ConnectionPage& page, WindowModels& models,
                                           ui::qt::ViewRefresher& refresher, QWidget* parent)
    : QWidget(parent),
      vendors_(new QComboBox(this)),
      devices_(new QComboBox(this)),
      connect_(new QPushButton(this)),
      j1587_(MakeDisplay(this)),
      j1939_(MakeDisplay(this)),
      status_(MakeDisplay(this)),
      decimal_(new QCheckBox(this)),
      hexadecimal_(new QCheckBox(this)),
      recording_(new QCheckBox(this)),
      fileName_(new QPushButton(QString::fromUtf8(kFileNameButton), this)),
      replayLog_(new QCheckBox(this)) {
  // The font is set first because GeometryFor measures the dialog units from it; 490 by 324 units
  // is the size every page of the tab control uses.
  setFont(DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(490), g.Y(324));

  // The group frames lie under the controls they surround: on top they would take their clicks.
  auto* numberGroup = new QGroupBox(QString::fromUtf8(kNumberBaseGroup), this);
  // The number-base group is 26 units high, enough for one row of check boxes; the recording group
  // below it is 36, for two rows.
  Place(numberGroup, g, 377, 184, 103, 26);
  numberGroup->lower();
  auto* recordingGroup = new QGroupBox(QString::fromUtf8(kRecordingGroup), this);
  Place(recordingGroup, g, 377, 212, 103, 36);
  recordingGroup->lower();

  // Top row: vendor and device lists each take 150 units after a 28-unit caption, with Connect at
  // the right edge.
  Place(MakeLabel(kVendorLabel, this), g, 11, 7, 28, 12);
  Place(vendors_, g, 40, 7, 150, 12);
  Place(MakeLabel(kDeviceLabel, this), g, 205, 7, 28, 12);
  Place(devices_, g, 235, 7, 150, 12);
  Place(connect_, g, 405, 7, 75, 15);

  // The three displays are stacked 80 units apart, each with its caption 10 units above it; the
  // status display is narrower, leaving room for the groups at its right.
  Place(MakeLabel(kJ1587DisplayLabel, this), g, 10, 23, 200, 9);
  Place(j1587_, g, 10, 33, 470, 65);
  Place(MakeLabel(kJ1939DisplayLabel, this), g, 10, 103, 200, 9);
  Place(j1939_, g, 10, 113, 470, 65);
  Place(MakeLabel(kStatusDisplayLabel, this), g, 10, 183, 200, 9);
  Place(status_, g, 10, 193, 363, 52);

  Place(fileName_, g, 427, 222, 46, 15);

  auto* banner = new ui::qt::BannerWidget(this);
  Place(banner, g, 41, 250, 407, 70);

  // A vendor change lets the page react and then refreshes at once, so anything the page changed
  // shows without waiting for the timer.
  ui::qt::BindChoiceList(vendors_, page.Vendors(), refresher, [&page, &refresher](int) {
    page.VendorSelectionChanged();
    refresher.RefreshNow();
  });
  // The device list is bound with no change callback.
  ui::qt::BindChoiceList(devices_, page.Devices(), refresher);
  ui::qt::BindButton(connect_, page.ConnectButton(), refresher);
  ui::qt::BindTextDisplay(j1587_, models.Display(diag::Display::J1587Messages), refresher);
  ui::qt::BindTextDisplay(j1939_, models.Display(diag::Display::J1939Messages), refresher);
  ui::qt::BindTextDisplay(status_, models.Display(diag::Display::Status), refresher);
  ui::qt::BindCheck(decimal_, page.Decimal(), refresher);
  ui::qt::BindCheck(hexadecimal_, page.Hexadecimal(), refresher);
  ui::qt::BindCheck(recording_, page.Recording(), refresher);
  // Sized for their texts, which the models have just given them ("Off" becomes "On").
  Place(decimal_, g, 381, 196, 0, 10);
  Place(hexadecimal_, g, 424, 196, 0, 10);
  Place(recording_, g, 384, 223, 0, 10);
  // Bound before it is placed, like the check boxes above, so its text is known when it is sized.
  ui::qt::BindCheck(replayLog_, page.ReplayLog(), refresher);
  Place(replayLog_, g, 384, 235, 0, 10);

  // Wraps a page handler so that a click runs it and then refreshes; the handler is copied into
  // the returned lambda, the refresher is held by reference.
  auto command = [&refresher](auto action) {
    return [action, &refresher] {
      action();
      refresher.RefreshNow();
    };
  };
  // The connections use clicked rather than toggled because Qt emits clicked only on a user
  // action, not when a binding sets a box's state during a refresh.
  connect(connect_, &QPushButton::clicked, this, command([&page] { page.ConnectClicked(); }));
  connect(decimal_, &QCheckBox::clicked, this, command([&page] { page.DecimalClicked(); }));
  connect(hexadecimal_, &QCheckBox::clicked, this, command([&page] { page.HexadecimalClicked(); }));
  connect(recording_, &QCheckBox::clicked, this, command([&page] { page.RecordingClicked(); }));
  connect(fileName_, &QPushButton::clicked, this, command([&page] { page.FileNameClicked(); }));
  connect(replayLog_, &QCheckBox::clicked, this, command([&page] { page.ReplayLogClicked(); }));
}

}  // namespace diagui::qt
