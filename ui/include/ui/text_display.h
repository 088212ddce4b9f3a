#pragma once
// A scrolling text display as the windows show it: a multi-line read-only text that worker
// threads append to and the view refreshes from on a timer. Thread-safe; every append is atomic,
// so the display holds whole messages in call order.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace ui {

class TextDisplayModel {
 public:
  // A display whose text passes `resetAbove` characters starts over with the next message
  // (0: never). The diagnostics displays use 50000.
  explicit TextDisplayModel(std::size_t resetAbove = 0) : resetAbove_(resetAbove) {}

  // Appends one message: every "\n" becomes "\r\n" (the message is cut at 2000 characters after
  // that), and the message ends its line exactly once. When the text before the append is longer
  // than the reset limit, it is dropped first.
  void AppendLine(std::string_view text);

  // Appends `text` followed by "\r\n", unchanged otherwise (no limit applies).
  void AppendWindowLine(std::string_view text);

  void SetText(std::string_view text);
  void Clear() { SetText({}); }

  std::string Text() const;
  std::size_t Size() const;

  // What changed for a reader that last saw the first `size` characters of the text in
  // `generation` (a new reader passes 0, 0): `replaced` when the text was replaced or started over
  // since (then `text` is the whole text), else `text` is what was appended after those
  // characters. A display that grows to tens of thousands of lines is thus copied once, not on
  // every refresh.
  struct Change {
    std::uint64_t generation = 0;  // pass back with `size` next time
    std::size_t size = 0;
    bool replaced = false;
    std::string text;
  };
  Change ChangeSince(std::uint64_t generation, std::size_t size) const;
  // Grows with every change; a view redraws only when it differs from what it last drew.
  std::uint64_t Version() const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
  std::uint64_t version_ = 0;
  std::uint64_t generation_ = 1;  // grows whenever the text is replaced rather than appended to
  const std::size_t resetAbove_;
};

}  // namespace ui
