// The reader of library version notes, which parses driver files from outside. Input: the bytes
// of a library file (ELF, 32 or 64 bit, either byte order). A note found must be bytes of the
// file; the same bytes read as a version block may give a translation and values, and nothing may
// be read outside the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/version_info.h"

namespace {

void QueryAll(const std::vector<char>& block) {
  const auto translation = platform::QueryVersionTranslation(block);
  if (!translation) return;
  char subBlock[64];
  std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04x%04x\\CompanyName", translation->language,
                translation->codePage);
  (void)platform::QueryVersionValue(block, subBlock);
  (void)platform::QueryVersionValue(block, "\\StringFileInfo\\040904b0\\ProductName");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (auto block = platform::FindVersionNote(file)) {
    FUZZ_EXPECT(block->size() <= file.size());
    FUZZ_EXPECT(std::search(file.begin(), file.end(), block->begin(), block->end()) != file.end());
    QueryAll(*block);
  }
  QueryAll(std::vector<char>(file.begin(), file.end()));
  return 0;
}
