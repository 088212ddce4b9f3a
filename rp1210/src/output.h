#pragma once
// Where reports and traces go: the same bytes to a primary stream (standard output when none is
// given), an optional secondary stream and an optional caller text buffer. The text buffer keeps
// at most size-1 characters and is always terminated; what does not fit is dropped.
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "rp1210/trace.h"

namespace rp1210::detail {

class Output {
 public:
  // Empties `text` (its first byte; callers that must clear the whole buffer do so themselves).
  Output(std::FILE* primary, std::FILE* secondary, char* text, std::size_t textSize)
      : primary_(primary != nullptr ? primary : stdout),
        secondary_(secondary),
        text_(text),
        textSize_(textSize) {
    if (text_ != nullptr && textSize_ > 0) text_[0] = '\0';
  }

  void Write(std::string_view piece) {
    if (piece.empty()) return;
    // The discard stream is the usual primary of a window: not even handed what it would drop.
    if (primary_ != DiscardStream()) std::fwrite(piece.data(), 1, piece.size(), primary_);
    WriteSecondaryAndText(piece);
  }

  // For the lines that belong to the record of a session but not to the console.
  void WriteSecondaryAndText(std::string_view piece) {
    if (piece.empty()) return;
    if (secondary_ != nullptr) std::fwrite(piece.data(), 1, piece.size(), secondary_);
    AppendText(piece);
  }

 private:
  void AppendText(std::string_view piece) {
    if (text_ == nullptr || textSize_ == 0 || textUsed_ + 1 >= textSize_) return;
    const std::size_t room = textSize_ - 1 - textUsed_;
    const std::size_t n = piece.size() < room ? piece.size() : room;
    for (std::size_t i = 0; i < n; ++i) text_[textUsed_ + i] = piece[i];
    textUsed_ += n;
    text_[textUsed_] = '\0';
  }

  std::FILE* primary_;
  std::FILE* secondary_;
  char* text_;
  std::size_t textSize_;
  std::size_t textUsed_ = 0;
};

}  // namespace rp1210::detail
