#pragma once
// Message boxes and file choosers shown with Qt dialogs.
#include "ui/prompts.h"

class QWidget;

namespace ui::qt {

class QtPrompts : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent) : parent_(parent) {}
  PromptResult ShowMessage(const std::string& title, const std::string& text, MessageButtons buttons,
                           MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;

 private:
  QWidget* parent_;
};

}  // namespace ui::qt
