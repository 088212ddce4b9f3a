/*
 * Holds display text with "\r\n" line ends, a version that grows on every change, and a generation
 * that grows only when the text is replaced or started over, so ChangeSince can give a reader just
 * the appended tail.
 */
#include "ui/text_display.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ui {
namespace {
constexpr std::size_t kWorkTextLimit = 2000;
}

void TextDisplayModel::AppendLine(std::string_view text) {
  // The work text, built in runs between line feeds rather than character by character: a busy
  // bus appends thousands of traces a second.
  std::array<char, kWorkTextLimit> work;
  std::size_t used = 0;
  while (true) {
    const std::size_t lineFeed = text.find('\n');
    const std::size_t run = lineFeed == std::string_view::npos ? text.size() : lineFeed;
    const std::size_t kept = std::min(run, kWorkTextLimit - used);
    if (kept > 0) std::memcpy(work.data() + used, text.data(), kept);
    used += kept;
    // Stops when a run was cut, no line feed remains, or there is no room for a line end;
    // otherwise the line feed becomes "\r\n", so "a\nb" becomes "a\r\nb".
    if (kept < run || lineFeed == std::string_view::npos || used + 2 > kWorkTextLimit) break;
    work[used++] = '\r';
    work[used++] = '\n';
    text.remove_prefix(lineFeed + 1);
  }
  // A message ending in a line feed already ends its line, so "abc\n" gets no second line end,
  // while an empty message still gets one.
  const bool endsLine = used > 0 && work[used - 1] == '\n';

  // The work text is built before locking, so messages from different threads never interleave.
  std::lock_guard lock(mutex_);
  // A resetAbove_ of 0 disables this; otherwise longer text is dropped, and the generation bump
  // tells readers to take the whole text.
  if (resetAbove_ != 0 && text_.size() > resetAbove_) {
    text_.clear();
    ++generation_;
  }
  text_.append(work.data(), used);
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
  // A reader gets the whole text when the generation moved or its size is past the end; otherwise
  // it gets the tail after its size.
  change.replaced = generation != generation_ || size > text_.size();
  change.text = change.replaced ? text_ : text_.substr(size);
  return change;
}

std::uint64_t TextDisplayModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace ui
