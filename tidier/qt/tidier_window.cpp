/*
 * The Qt dialog window over a TidierDialog. It places the labels, two read-only text boxes, the
 * vendor combo and the two buttons at fixed dialog-unit positions scaled by the dialog font, and
 * binds the combo, the button and the boxes to the dialog's models through one refresher. A
 * selection change tells the dialog first and then refreshes every bound view. Make Changes runs
 * the dialog's write and closes the window whatever the outcome; Cancel rejects it without
 * writing. A context menu offers the about box.
 */
#include "tidier_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "tidier/texts.h"
#include "ui/qt/artwork.h"
#include "ui/qt/dialog_kit.h"

namespace tidier::qt {
namespace {

// The current file's box turns light yellow when the proposal fixes something.
const QColor kProblemsBackground(255, 255, 128);

}  // namespace

QIcon TidierIcon() {
  return ui::qt::MakeIcon(
      [](QPainter& painter, const QRectF& area) {
        // The page starts 12% in from the left, takes 62% of the width and the full height.
        const QRectF page(area.left() + area.width() * 0.12, area.top(), area.width() * 0.62, area.height());
        painter.setBrush(Qt::white);
        painter.drawRect(page);
        // The line pen is a twenty-fourth of the height, but at least one pixel.
        painter.setPen(QPen(QColor(120, 120, 120), std::max(1.0, area.height() / 24)));
        for (int line = 1; line <= 4; ++line) {
          // Four lines at one to four sixths of the page height, each inset 15% of the page width
          // from both sides.
          const double y = page.top() + page.height() * line / 6.0;
          painter.drawLine(QPointF(page.left() + page.width() * 0.15, y),
                           QPointF(page.right() - page.width() * 0.15, y));
        }
        painter.setPen(
            QPen(ui::qt::kArtworkAmber, area.width() / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Three points, from the middle of the icon down to near its bottom and up to its right
        // edge, draw the check mark.
        painter.drawPolyline(
            QPolygonF({QPointF(area.left() + area.width() * 0.45, area.top() + area.height() * 0.7),
                       QPointF(area.left() + area.width() * 0.62, area.bottom() - area.height() * 0.08),
                       QPointF(area.right(), area.top() + area.height() * 0.35)}));
      },
      QColor(20, 110, 80));
}

TidierWindow::TidierWindow(TidierDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog), refresher_(this) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(TidierIcon());
  // Title, system menu and close button only: the window has no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(ui::qt::DialogFont());
  // The geometry comes from the font just set, so every unit below scales with it.
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(503), g.Y(162));

  currentLabel_ = new QLabel(QString::fromUtf8(kCurrentLabel), this);
  ui::qt::Place(currentLabel_, g, 10, 7, 291, 8);
  current_ = AddBox(dialog.CurrentBox(), g, 7, 19, 489, 37);
  // Problems() is read only here, so the marking is fixed for the window's life.
  if (dialog.Problems()) {
    QPalette palette = current_->palette();
    palette.setColor(QPalette::Base, kProblemsBackground);
    // Black text keeps the yellow box readable whatever the palette's own text colour.
    palette.setColor(QPalette::Text, Qt::black);
    current_->setPalette(palette);
  }
  proposedLabel_ = new QLabel(QString::fromUtf8(kProposedLabel), this);
  ui::qt::Place(proposedLabel_, g, 8, 65, 291, 8);
  proposed_ = AddBox(dialog.ProposedBox(), g, 7, 76, 489, 38);

  vendorLabel_ = new QLabel(QString::fromUtf8(kVendorLabel), this);
  ui::qt::Place(vendorLabel_, g, 104, 123, 93, 8);
  vendors_ = new QComboBox(this);
  vendors_->setFont(ui::qt::DisplayFont());
  ui::qt::Place(vendors_, g, 203, 120, 197, 0);
  // The list opens wide enough for whole vendor names, which the closed box may cut.
  int widest = 0;
  // Measures each entry in the combo's own display font to find the widest.
  for (const std::string& entry : dialog.Vendors().Entries())
    widest =
        std::max(widest, QFontMetrics(vendors_->font()).horizontalAdvance(QString::fromStdString(entry)));
  // The open list gets 12 horizontal dialog units of margin beyond the widest entry.
  vendors_->view()->setMinimumWidth(widest + g.X(12));
  ui::qt::BindChoiceList(vendors_, dialog.Vendors(), refresher_, [this](int) {
    dialog_.VendorSelectionChanged();
    // Refreshing right after the dialog reorders the list brings the proposed box up to date
    // before the next event.
    refresher_.RefreshNow();
  });

  makeChanges_ = new QPushButton(QString::fromUtf8(kMakeChanges), this);
  ui::qt::Place(makeChanges_, g, 145, 141, 97, 14);
  // As default button, Make Changes is pressed by Enter anywhere in the window.
  makeChanges_->setDefault(true);
  ui::qt::BindButton(makeChanges_, dialog.MakeChangesButton(), refresher_);
  if (dialog.ShowShield()) makeChanges_->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
  connect(makeChanges_, &QPushButton::clicked, this, &TidierWindow::MakeChanges);
  cancel_ = new QPushButton(QString::fromUtf8(kCancel), this);
  ui::qt::Place(cancel_, g, 260, 141, 97, 14);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Cancel is left out, so it stays enabled when the dialog has nothing to change.
  for (QWidget* control :
       {static_cast<QWidget*>(current_), static_cast<QWidget*>(proposed_), static_cast<QWidget*>(vendors_)}) {
    control->setEnabled(dialog.CanChange());
  }
  // The first refresh fills both boxes from their models.
  refresher_.RefreshNow();
}

QPlainTextEdit* TidierWindow::AddBox(const ui::TextDisplayModel& model, const ui::DialogGeometry& g, int x,
                                     int y, int width, int height) {
  auto* box = new QPlainTextEdit(this);
  box->setFont(ui::qt::DisplayFont());
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setUndoRedoEnabled(false);
  ui::qt::Place(box, g, x, y, width, height);
  // The boxes hold a short text that is replaced, never appended to: shown from its first line,
  // where the section name stands.
  auto seen = std::make_shared<std::uint64_t>(~std::uint64_t{0});
  // The callback keeps a reference to the model, which must outlive the window.
  refresher_.Add([box, &model, seen] {
    // Text is replaced only when the model's version changes, so other refreshes leave the box as
    // the user scrolled it.
    if (model.Version() == *seen) return;
    *seen = model.Version();
    std::string text = model.Text();
    // The model's text uses "\r\n"; the box shows plain "\n" lines.
    std::erase(text, '\r');
    box->setPlainText(QString::fromStdString(text));
  });
  return box;
}

void TidierWindow::MakeChanges() {
  dialog_.MakeChanges();
  // The window closes whatever the outcome; the dialog has already shown it.
  accept();
}

// Handed to the caller so a test can inspect it without running it; ShowAbout runs it modally and
// then discards it.
std::unique_ptr<ui::qt::AboutBox> TidierWindow::CreateAboutBox() {
  return std::make_unique<ui::qt::AboutBox>(QString::fromUtf8(kAboutTitle), QString::fromUtf8(kAboutText),
                                            TidierIcon(), this);
}

void TidierWindow::ShowAbout() {
  CreateAboutBox()->exec();
}

void TidierWindow::contextMenuEvent(QContextMenuEvent* event) {
  ui::qt::ShowAboutMenu(this, event, QString::fromUtf8(kAboutMenuItem), [this] { ShowAbout(); });
}

}  // namespace tidier::qt
