/*
 * Builds the modal results dialog at a fixed size in dialog units. It holds a read-only report
 * field without line wrapping, in the display font, with black text on white in every palette
 * group, and a default Close button that accepts the dialog.
 */
#include "results_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "linkcheck/texts.h"
#include "ui/qt/dialog_kit.h"
#include "ui/qt/views.h"

namespace linkcheck::qt {

ResultsDialog::ResultsDialog(const std::string& report, QWidget* parent)
    : QDialog(parent), report_(new QPlainTextEdit(this)), close_(new QPushButton(kCloseButton, this)) {
  setWindowTitle(QString::fromUtf8(kResultsTitle));
  setFont(ui::qt::DialogFont());
  const ui::DialogGeometry g = ui::qt::GeometryFor(font());
  setFixedSize(g.X(383), g.Y(287));

  report_->setReadOnly(true);
  // Without wrapping, the report's column layout is kept, and long lines scroll sideways instead.
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_->setFont(ui::qt::DisplayFont());
  report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = report_->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Qt::white);
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  report_->setPalette(palette);
  // The report's lines end in CR LF; the field wants plain line feeds.
  QString text = QString::fromUtf8(report.data(), static_cast<qsizetype>(report.size()));
  // For example, "a\r\nb\r\n" becomes "a\nb\n", so no stray carriage returns appear in the field.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  report_->setPlainText(text);
  // The field fills the dialog above the Close button, 7 units in from the edges.
  ui::qt::Place(report_, g, 7, 7, 369, 256);

  close_->setDefault(true);
  ui::qt::Place(close_, g, 166, 266, 50, 14);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace linkcheck::qt
