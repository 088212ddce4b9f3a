// A stream for callers that want no console output: writes succeed and go nowhere.
#include <cstdio>

#include "rp1210/trace.h"

#if defined(__GLIBC__)
#include <sys/types.h>
#endif

namespace rp1210 {
namespace {

#if defined(__GLIBC__)
ssize_t Swallow(void*, const char*, size_t size) {
  return static_cast<ssize_t>(size);
}
#endif

std::FILE* OpenDiscardStream() {
#if defined(__GLIBC__)
  // A stream with a writer that does nothing costs no system call per flush.
  cookie_io_functions_t functions{};
  functions.write = &Swallow;
  if (std::FILE* stream = fopencookie(nullptr, "w", functions)) return stream;
#endif
#if defined(_WIN32)
  return std::fopen("NUL", "w");
#else
  return std::fopen("/dev/null", "w");
#endif
}

}  // namespace

std::FILE* DiscardStream() {
  // Opened once and kept for the life of the process; every caller shares it.
  static std::FILE* const stream = OpenDiscardStream();
  return stream;
}

}  // namespace rp1210
