/*
 * Lays the updater's Qt dialog over the FirmwareUpdaterDialog logic. Each widget is placed in
 * dialog units from GeometryFor and bound to one of the logic's models through the shared
 * ViewRefresher, so each RefreshNow copies model state into the widgets. One refresher hook
 * re-applies the field text, field colours, list enabling, default button and focus, but only when
 * the logic's StateVersion has moved. Button clicks and adapter choices call into the logic and
 * then refresh. The logic's change listener, set in the constructor and cleared in the destructor,
 * brings posted download reports into the widgets.
 */
#include "updater_window.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "firmware/texts.h"
#include "ui/qt/artwork.h"
#include "ui/qt/dialog_kit.h"
#include "updater_icon.h"

namespace firmware::qt {
namespace {

// Vertical centring is always added to the horizontal alignment given, so labels line up with the
// single-line controls beside them.
QLabel* MakeLabel(const char* text, Qt::Alignment alignment, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

// Gives the style-sheet form of a colour; {0, 255, 0} becomes "rgb(0, 255, 0)".
QString CssColour(const Rgb& colour) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

}  // namespace

UpdaterWindow::UpdaterWindow(FirmwareUpdaterDialog& dialog, QWidget* parent)
    : QDialog(parent),
      dialog_(dialog),
      refresher_(this),
      adapters_(new QComboBox(this)),
      ports_(new QComboBox(this)),
      field_(new QLineEdit(this)),
      progress_(new QProgressBar(this)),
      select_(new QPushButton(this)),
      update_(new QPushButton(this)),
      exit_(new QPushButton(this)) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(UpdaterIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(ui::qt::DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  // The window cannot be resized; its 432 by 187 dialog units scale with the dialog font.
  setFixedSize(g.X(432), g.Y(187));

  ui::qt::Place(adapters_, g, 49, 15, 240, 0);
  ui::qt::Place(ports_, g, 319, 15, 46, 0);
  // The lists keep the height of one closed entry; their labels stand level with it.
  auto* adapterLabel = MakeLabel(kAdapterLabel, Qt::AlignRight, this);
  // These take the list's y and height as it came out of Place, so they have to be set after the
  // list is placed.
  adapterLabel->setGeometry(g.X(9), adapters_->y(), g.X(37), adapters_->height());
  auto* portLabel = MakeLabel(kPortLabel, Qt::AlignRight, this);
  portLabel->setGeometry(g.X(295), ports_->y(), g.X(21), ports_->height());
  ui::qt::Place(MakeLabel(kFirmwareLabel, Qt::AlignRight, this), g, 9, 35, 37, 12);
  ui::qt::Place(field_, g, 49, 35, 372, 12);
  field_->setReadOnly(true);
  // ClickFocus keeps Tab from stopping on the read-only field.
  field_->setFocusPolicy(Qt::ClickFocus);

  // The scale labels stand centred over their quarter marks of the bar.
  const int barLeft = 115;
  const int barWidth = 200;
  for (std::size_t i = 0; i < kProgressScale.size(); ++i) {
    // Marks fall at quarters of the 200-wide bar: i = 0 gives 115, i = 2 gives 215; each 24-wide
    // label starts 12 to the left of its mark.
    const int mark = barLeft + barWidth * static_cast<int>(i) / 4;
    ui::qt::Place(MakeLabel(kProgressScale[i], Qt::AlignHCenter, this), g, mark - 12, 52, 24, 8);
  }
  ui::qt::Place(progress_, g, barLeft, 62, barWidth, 15);
  progress_->setTextVisible(false);

  ui::qt::Place(select_, g, 83, 91, 85, 15);
  ui::qt::Place(update_, g, 173, 91, 85, 15);
  ui::qt::Place(exit_, g, 263, 91, 85, 15);
  // Without auto-default a focused button does not become the default, so the default is only what
  // ShowState sets from the logic.
  for (QPushButton* button : {select_, update_, exit_}) button->setAutoDefault(false);

  auto* banner = new ui::qt::BannerWidget(this, QStringLiteral("RLX Firmware Updater"));
  ui::qt::Place(banner, g, 38, 117, 356, 62);

  // A new adapter changes the port list, file and buttons in the logic, so the widgets are
  // refreshed straight after.
  ui::qt::BindChoiceList(adapters_, dialog_.Adapters(), refresher_, [this](int) {
    dialog_.AdapterChanged();
    refresher_.RefreshNow();
  });
  ui::qt::BindChoiceList(ports_, dialog_.Ports(), refresher_);
  ui::qt::BindProgress(progress_, dialog_.Progress(), refresher_);
  ui::qt::BindButton(select_, dialog_.SelectButton(), refresher_);
  ui::qt::BindButton(update_, dialog_.UpdateButton(), refresher_);
  ui::qt::BindButton(exit_, dialog_.ExitButton(), refresher_);
  // Held through a shared_ptr so the non-mutable lambda can update it; the all-ones start differs
  // from the logic's version, so the first refresh shows the state.
  auto shownState = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  refresher_.Add([this, shownState] {
    if (dialog_.StateVersion() == *shownState) return;
    *shownState = dialog_.StateVersion();
    ShowState();
  });

  connect(select_, &QPushButton::clicked, this, [this] {
    dialog_.SelectFirmwareFile();
    refresher_.RefreshNow();
  });
  connect(update_, &QPushButton::clicked, this, [this] {
    dialog_.StartUpdate();
    refresher_.RefreshNow();
  });
  // Exit goes through the same reject as Escape, so it asks the logic first too.
  connect(exit_, &QPushButton::clicked, this, &UpdaterWindow::reject);
  dialog_.SetChangeListener([this] { AfterDownloadChange(); });
  refresher_.RefreshNow();
}

UpdaterWindow::~UpdaterWindow() {
  // Reports can still be posted after the window is gone; clearing the listener stops them from
  // calling into a destroyed window.
  dialog_.SetChangeListener({});
}

// Controls without a button give nullptr, which makes every button non-default and skips the focus
// move.
QPushButton* UpdaterWindow::ButtonFor(Control control) const {
  switch (control) {
    case Control::SelectButton:
      return select_;
    case Control::UpdateButton:
      return update_;
    case Control::ExitButton:
      return exit_;
    default:
      return nullptr;
  }
}

void UpdaterWindow::ShowState() {
  field_->setText(QString::fromStdString(dialog_.FirmwareFieldText()));
  const FieldColours colours = FirmwareFieldColours(dialog_.FileState());
  field_->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                            .arg(CssColour(colours.background), CssColour(colours.text)));
  adapters_->setEnabled(dialog_.ListsEnabled());
  ports_->setEnabled(dialog_.ListsEnabled());
  for (QPushButton* button : {select_, update_, exit_})
    button->setDefault(button == ButtonFor(dialog_.DefaultButton()));
  // The buttons' enabled state comes from their models; bring it over before moving the focus.
  refresher_.RefreshNow();
  // The focus is only moved to an enabled button; during a download the models disable all three,
  // and the focus stays where it is.
  if (QPushButton* focus = ButtonFor(dialog_.Focus()); focus != nullptr && focus->isEnabled())
    focus->setFocus();
}

void UpdaterWindow::AfterDownloadChange() {
  refresher_.RefreshNow();
  // The progress bar paints each report at once, not when the event loop next gets to it.
  progress_->repaint();
  // A close asked for during the download runs once the download has ended; close() reaches reject
  // and ConfirmExit again, now with no download running.
  if (dialog_.CloseDeferred() && !dialog_.DownloadRunning()) close();
}

void UpdaterWindow::reject() {
  // ConfirmExit refuses while a download runs and marks the close as deferred; the window stays
  // and picks up the changed state.
  if (dialog_.ConfirmExit()) {
    QDialog::reject();
  } else {
    refresher_.RefreshNow();
  }
}

// The caller owns the box; ShowAbout runs it modally and it is destroyed when exec returns.
std::unique_ptr<ui::qt::AboutBox> UpdaterWindow::CreateAboutBox() {
  return std::make_unique<ui::qt::AboutBox>(QString::fromUtf8(kAboutTitle), QString::fromUtf8(kAboutText),
                                            UpdaterIcon(), this);
}

void UpdaterWindow::ShowAbout() {
  CreateAboutBox()->exec();
}

void UpdaterWindow::contextMenuEvent(QContextMenuEvent* event) {
  ui::qt::ShowAboutMenu(this, event, QString::fromUtf8(kAboutMenuItem), [this] { ShowAbout(); });
}

}  // namespace firmware::qt
