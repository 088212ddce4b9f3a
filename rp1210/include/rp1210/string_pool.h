#pragma once
// The own INI reader's string pool: every text it keeps is one zeroed allocation recorded in a
// release list, so that unloading the configuration frees them all at once, last first.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp1210 {

class StringPool {
 public:
  static constexpr std::size_t kCapacity = 35000;  // entries of the release list

  // `onFull` receives one message the first time an allocation is refused because the release
  // list is full (again after Release()).
  explicit StringPool(std::function<void(const std::string&)> onFull = {});
  ~StringPool() = default;
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  // `size` zeroed bytes, recorded as the next entry of the release list. When the list is full
  // the allocation is refused (nullptr) and reported once. When memory runs out it writes
  // "SafeAlloc:  Error allocating memory.\n" to standard output and ends the process with
  // exit status 1: a configuration that cannot be held is not worth running on.
  char* SafeAlloc(std::size_t size);

  // A NUL-terminated copy of `text` from SafeAlloc; nothing when the pool refused it. The view
  // stays valid until Release().
  std::optional<std::string_view> Store(std::string_view text);

  // Frees the entries from the last to the first; the release index becomes -1.
  void Release();

  // Index of the last entry, -1 when empty.
  long LastIndex() const { return static_cast<long>(entries_.size()) - 1; }
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::unique_ptr<char[]>> entries_;
  std::function<void(const std::string&)> onFull_;
  bool fullReported_ = false;
};

}  // namespace rp1210
