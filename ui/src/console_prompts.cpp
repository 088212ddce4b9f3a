/*
 * Answers prompts on a console stream: messages are written to out_, and file choices always yield
 * nothing.
 */
#include "ui/console_prompts.h"

namespace ui {

PromptResult ConsolePrompts::ShowMessage(const std::string& /*title*/, const std::string& text,
                                         MessageButtons buttons, MessageIcon /*icon*/) {
  std::fwrite(text.data(), 1, text.size(), out_);
  if (text.empty() || text.back() != '\n') std::fputc('\n', out_);
  std::fflush(out_);
  // Only Ok needs no decision; other button sets return the preset answer_.
  return buttons == MessageButtons::Ok ? PromptResult::Ok : answer_;
}

std::optional<std::string> ConsolePrompts::ChooseOpenFile(const FileChoice& /*choice*/) {
  return std::nullopt;
}

}  // namespace ui
