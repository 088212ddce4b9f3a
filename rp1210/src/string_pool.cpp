/*
 * Owns copies of INI texts, each in its own zero-filled heap block with a NUL after the text. The
 * views handed out stay valid until Release, because growing the vector moves only the pointers,
 * not the blocks. Once kCapacity blocks are held, Store returns nothing, and onFull is called once
 * until Release resets that.
 */
#include "rp1210/string_pool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rp1210 {

StringPool::StringPool(std::function<void(const std::string&)> onFull) : onFull_(std::move(onFull)) {}

char* StringPool::SafeAlloc(std::size_t size) {
  if (entries_.size() >= kCapacity) {
    if (!fullReported_ && onFull_) {
      onFull_(
          "\nError:  RP1210 configuration too large, the limit of 35000 INI texts is reached.  "
          "The rest of it will be ignored.\n");
    }
    fullReported_ = true;
    return nullptr;
  }
  // The first allocation reserves room for 1024 pointers.
  if (entries_.capacity() == 0) entries_.reserve(1024);
  try {
    entries_.push_back(std::unique_ptr<char[]>(new char[size]()));
  } catch (const std::bad_alloc&) {
    std::fputs("SafeAlloc:  Error allocating memory.\n", stdout);
    std::fflush(stdout);
    // A failed allocation ends the process with status 1 instead of returning.
    std::exit(1);
  }
  return entries_.back().get();
}

std::optional<std::string_view> StringPool::Store(std::string_view text) {
  char* copy = SafeAlloc(text.size() + 1);
  if (copy == nullptr) return std::nullopt;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  return std::string_view(copy, text.size());
}

void StringPool::Release() {
  while (!entries_.empty()) entries_.pop_back();
  fullReported_ = false;
}

}  // namespace rp1210
