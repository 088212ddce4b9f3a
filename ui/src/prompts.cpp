/*
 * Plays back prompt answers queued in advance and records every prompt shown, all under one mutex.
 * Answers and paths are taken in queue order, one per call.
 */
#include "ui/prompts.h"

namespace ui {

void ScriptedPrompts::QueueAnswer(PromptResult answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

void ScriptedPrompts::QueueFile(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  files_.push_back(std::move(path));
}

PromptResult ScriptedPrompts::ShowMessage(const std::string& title, const std::string& text,
                                          MessageButtons buttons, MessageIcon icon) {
  std::lock_guard lock(mutex_);
  shown_.push_back({title, text, buttons, icon});
  // With no answer queued the message counts as answered Ok; it is recorded either way.
  if (answers_.empty()) return PromptResult::Ok;
  const PromptResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPrompts::ChooseOpenFile(const FileChoice& choice) {
  std::lock_guard lock(mutex_);
  fileChoices_.push_back(choice);
  // With no path queued, the choice yields nullopt.
  if (files_.empty()) return std::nullopt;
  auto path = std::move(files_.front());
  files_.pop_front();
  return path;
}

std::vector<ScriptedPrompts::Shown> ScriptedPrompts::Messages() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<FileChoice> ScriptedPrompts::FileChoices() const {
  std::lock_guard lock(mutex_);
  return fileChoices_;
}

}  // namespace ui
