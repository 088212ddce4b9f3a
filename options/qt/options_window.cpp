/*
 * Builds the fast transport window over an initialised OptionsDialog and draws the program's icon.
 * The combo box is bound to the dialog's choice model through refresher_, so a selection made in
 * the list reaches the model that Save and Exit read, and RefreshNow pushes the model back into
 * the controls. Every way of closing passes through done, which runs the dialog's Exit before Qt
 * hides the window.
 */
#include "options_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include "options/texts.h"
#include "ui/qt/artwork.h"
#include "ui/qt/dialog_kit.h"

namespace options::qt {

QIcon OptionsIcon() {
  return ui::qt::MakeIcon(
      [](QPainter& painter, const QRectF& area) {
        // The truck's height follows the area's width in the ratio 36 to 92; a 92-pixel-wide area
        // gives a 36-pixel-tall truck.
        const double truckHeight = area.width() * 36.0 / 92.0;
        ui::qt::PaintTruck(painter, QRectF(area.left(), area.top(), area.width(), truckHeight), Qt::white,
                           QColor(150, 70, 0));
        // A switch in the "on" position below the truck.
        const QRectF track(area.left() + area.width() * 0.15, area.top() + area.height() * 0.58,
                           area.width() * 0.7, area.height() * 0.34);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        painter.setBrush(QColor(150, 70, 0));
        const double knob = track.height() * 0.8;
        // The knob sits at the track's right end, half a track height in from its edge, which
        // reads as the on position; its diameter is 0.8 of the track's height.
        painter.drawEllipse(QPointF(track.right() - track.height() / 2, track.center().y()), knob / 2,
                            knob / 2);
      },
      QColor(230, 140, 20));
}

OptionsWindow::OptionsWindow(OptionsDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog), refresher_(this) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(OptionsIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(ui::qt::DialogFont());
  // g turns the dialog units passed to setFixedSize and Place into pixels for the dialog font, so
  // the whole layout scales with that font.
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(214), g.Y(62));

  label_ = new QLabel(QString::fromUtf8(kFastTransportLabel), this);
  ui::qt::Place(label_, g, 15, 15, 99, 8);
  choice_ = new QComboBox(this);
  ui::qt::Place(choice_, g, 120, 14, 75, 0);
  // From here on the list and dialog.FastTransport() change together; the selection set by
  // Initialise appears once RefreshNow runs at the end of the constructor.
  ui::qt::BindChoiceList(choice_, dialog.FastTransport(), refresher_);

  save_ = new QPushButton(QString::fromUtf8(kSave), this);
  ui::qt::Place(save_, g, 29, 41, 50, 14);
  save_->setDefault(true);
  // ShowShield was settled by Initialise from the OS version, which is why the constructor needs
  // an initialised dialog.
  if (dialog.ShowShield()) save_->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
  connect(save_, &QPushButton::clicked, this, [this] {
    dialog_.Save();
    // The dialog shows Save's outcome in its own messages; the window only refreshes its controls
    // and stays open.
    refresher_.RefreshNow();
  });
  exit_ = new QPushButton(QString::fromUtf8(kExit), this);
  ui::qt::Place(exit_, g, 89, 41, 50, 14);
  // accept ends in done, so the Exit button reaches the dialog's Exit just as Escape and the close
  // box do through reject.
  connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
  help_ = new QPushButton(QString::fromUtf8(kHelp), this);
  ui::qt::Place(help_, g, 149, 41, 50, 14);
  connect(help_, &QPushButton::clicked, this, [this] { dialog_.Help(); });
  refresher_.RefreshNow();
}

void OptionsWindow::done(int result) {
  // Exit asks before writing a change; whatever it returns, the window closes. The dialog acts on
  // its first Exit only, so a second done does not ask again.
  dialog_.Exit();
  QDialog::done(result);
}

std::unique_ptr<ui::qt::AboutBox> OptionsWindow::CreateAboutBox() {
  return std::make_unique<ui::qt::AboutBox>(QString::fromUtf8(kAboutTitle), QString::fromUtf8(kAboutText),
                                            OptionsIcon(), this);
}

void OptionsWindow::ShowAbout() {
  CreateAboutBox()->exec();
}

void OptionsWindow::contextMenuEvent(QContextMenuEvent* event) {
  ui::qt::ShowAboutMenu(this, event, QString::fromUtf8(kAboutMenuItem), [this] { ShowAbout(); });
}

}  // namespace options::qt
