#pragma once
// A text field of fixed size, terminator included, as the store's records hold them. Assigning a
// longer text keeps what fits; a NUL byte ends the text as it would in the adapter's C strings.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace diag {

template <std::size_t N>
class FixedText {
  static_assert(N >= 1);

 public:
  static constexpr std::size_t kCapacity = N - 1;  // characters, without the terminator

  FixedText() = default;
  explicit FixedText(std::string_view text) { Assign(text); }

  // Replaces the whole field, so a shorter text never leaves the tail of an earlier one.
  void Assign(std::string_view text) {
    const std::size_t nul = text.find('\0');
    std::size_t n = nul == std::string_view::npos ? text.size() : nul;
    if (n > kCapacity) n = kCapacity;
    if (n > 0) std::memcpy(data_, text.data(), n);
    std::memset(data_ + n, 0, N - n);
    length_ = n;
  }
  void Clear() { Assign({}); }

  std::string_view view() const { return {data_, length_}; }
  const char* c_str() const { return data_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

 private:
  char data_[N] = {};
  std::size_t length_ = 0;
};

}  // namespace diag
