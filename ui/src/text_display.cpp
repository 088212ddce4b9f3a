#include "ui/text_display.h"

namespace ui {
namespace {
constexpr std::size_t kWorkTextLimit = 2000;
}

void TextDisplayModel::AppendLine(std::string_view text) {
  std::string work;
  work.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') {
      if (work.size() + 2 > kWorkTextLimit) break;
      work += "\r\n";
    } else {
      if (work.size() + 1 > kWorkTextLimit) break;
      work += c;
    }
  }
  const bool endsLine = !work.empty() && work.back() == '\n';

  std::lock_guard lock(mutex_);
  if (resetAbove_ != 0 && text_.size() > resetAbove_) {
    text_.clear();
    ++generation_;
  }
  text_ += work;
  if (!endsLine) text_ += "\r\n";
  ++version_;
}

void TextDisplayModel::AppendWindowLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_ += text;
  text_ += "\r\n";
  ++version_;
}

void TextDisplayModel::SetText(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);
  ++version_;
  ++generation_;
}

std::string TextDisplayModel::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

std::size_t TextDisplayModel::Size() const {
  std::lock_guard lock(mutex_);
  return text_.size();
}

TextDisplayModel::Change TextDisplayModel::ChangeSince(std::uint64_t generation, std::size_t size) const {
  std::lock_guard lock(mutex_);
  Change change;
  change.generation = generation_;
  change.size = text_.size();
  change.replaced = generation != generation_ || size > text_.size();
  change.text = change.replaced ? text_ : text_.substr(size);
  return change;
}

std::uint64_t TextDisplayModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace ui
