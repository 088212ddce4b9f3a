// libFuzzer target for the reader of library version notes: any bytes as a library file, and any
// note descriptor as a version block. Nothing may be read outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (auto block = platform::FindVersionNote(file)) {
    (void)platform::QueryVersionValue(*block, "\\StringFileInfo\\040904b0\\CompanyName");
  }
  const std::vector<char> block(file.begin(), file.end());
  if (auto t = platform::QueryVersionTranslation(block)) {
    (void)platform::QueryVersionValue(block, "\\StringFileInfo\\040904b0\\ProductName");
  }
  return 0;
}
