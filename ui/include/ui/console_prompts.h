#pragma once
// Prompts for the console front ends: every message is printed as a line of its own, and a
// question is answered as the command line already decided (the console forms apply what they are
// told without asking).
#include <cstdio>

#include "ui/prompts.h"

namespace ui {

class ConsolePrompts : public Prompts {
 public:
  // Messages go to `out`; questions get `answer`.
  explicit ConsolePrompts(std::FILE* out = stdout, PromptResult answer = PromptResult::Ok)
      : out_(out), answer_(answer) {}

  PromptResult ShowMessage(const std::string& title, const std::string& text, MessageButtons buttons,
                           MessageIcon icon) override;
  // A console cannot browse for a file: always "cancelled".
  std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;

 private:
  std::FILE* out_;
  PromptResult answer_;
};

}  // namespace ui
