#pragma once
// Message boxes and file choosers, as the program logic asks for them. The Qt layer shows real
// dialogs; tests answer from a script.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class PromptResult { Ok, Cancel, Yes, No };

struct FileChoice {
  std::string title;
  std::string filter;       // e.g. "*.txt"
  std::string startFolder;  // empty: the current directory
  bool fileMustExist = false;
  bool folderMustExist = true;
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual PromptResult ShowMessage(const std::string& title, const std::string& text,
                                   MessageButtons buttons = MessageButtons::Ok,
                                   MessageIcon icon = MessageIcon::None) = 0;
  // The chosen full path, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
};

// A test double: records every prompt and answers from queues (Ok and "cancelled" when empty).
class ScriptedPrompts : public Prompts {
 public:
  struct Shown {
    std::string title;
    std::string text;
    MessageButtons buttons;
    MessageIcon icon;
  };

  void QueueAnswer(PromptResult answer);
  void QueueFile(std::optional<std::string> path);

  PromptResult ShowMessage(const std::string& title, const std::string& text, MessageButtons buttons,
                           MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;

  std::vector<Shown> Messages() const;
  std::vector<FileChoice> FileChoices() const;

 private:
  mutable std::mutex mutex_;
  std::deque<PromptResult> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<Shown> shown_;
  std::vector<FileChoice> fileChoices_;
};

}  // namespace ui
