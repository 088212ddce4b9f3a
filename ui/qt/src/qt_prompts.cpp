/*
 * Answers the program's prompts with modal Qt dialogs parented to parent_. One prompt is a message
 * box whose icon and buttons are mapped from the portable enums. The other is an open-file dialog
 * that returns one chosen path. Each call blocks in exec() until the user closes the dialog.
 */
#include "ui/qt/qt_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace ui::qt {

PromptResult QtPrompts::ShowMessage(const std::string& title, const std::string& text, MessageButtons buttons,
                                    MessageIcon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Any result other than Ok, Yes or No counts as Cancel, including closing the box with Escape or
  // the title bar.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return PromptResult::Ok;
    case QMessageBox::Yes:
      return PromptResult::Yes;
    case QMessageBox::No:
      return PromptResult::No;
    default:
      return PromptResult::Cancel;
  }
}

std::optional<std::string> QtPrompts::ChooseOpenFile(const FileChoice& choice) {
  QFileDialog dialog(parent_, QString::fromStdString(choice.title),
                     QString::fromStdString(choice.startFolder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // When the file need not exist, the user may type a new name, so the returned path can name
  // nothing yet.
  dialog.setFileMode(choice.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!choice.filter.empty()) dialog.setNameFilter(QString::fromStdString(choice.filter));
  // A cancelled dialog and an accepted dialog with no selection both give no path.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}

}  // namespace ui::qt
