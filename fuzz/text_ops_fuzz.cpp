// The text operations the configuration applies to INI values (id lists, implementation names,
// numbers). Each buffer form must give what its string form gives for the buffer's text (cut at
// its NUL or at size-1) without writing past the buffer; the cleaned lists must be clean, the
// tokens whole, and DecimalValue must read as atoi would, saturated instead of overflowing.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "rp1210/text_ops.h"

namespace {

using StringForm = std::function<void(std::string&)>;
using BufferForm = std::function<void(char*, std::size_t)>;

// Both forms on a buffer of exactly `size` bytes holding the start of `input`, with or without
// a terminator of its own.
void CompareForms(std::string_view input, std::size_t size, bool terminated, const StringForm& asString,
                  const BufferForm& intoBuffer) {
  if (size == 0) return;
  const auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), 'x', size);
  std::memcpy(buffer.get(), input.data(), std::min(input.size(), size));
  if (terminated) buffer[size - 1] = '\0';
  std::string expected(buffer.get(), ::strnlen(buffer.get(), size - 1));
  asString(expected);
  expected.resize(std::min(expected.size(), size - 1));
  intoBuffer(buffer.get(), size);
  FUZZ_EXPECT(::strnlen(buffer.get(), size) == expected.size());
  FUZZ_EXPECT(std::memcmp(buffer.get(), expected.data(), expected.size()) == 0);
}

void CompareForms(std::string_view input, const StringForm& asString, const BufferForm& intoBuffer) {
  CompareForms(input, input.size() + 1, true, asString, intoBuffer);
  CompareForms(input, input.size(), false, asString, intoBuffer);
  CompareForms(input, input.size() / 2 + 1, false, asString, intoBuffer);
}

void ExpectCleanList(const std::string& list, bool leadingCommaAllowed) {
  FUZZ_EXPECT(list.find(",,") == std::string::npos);
  FUZZ_EXPECT(list.empty() || list.back() != ',');
  if (!leadingCommaAllowed) FUZZ_EXPECT(list.empty() || list.front() != ',');
}

int AtoiSaturated(std::string_view text) {
  const std::string copy(text.substr(0, text.find('\0')));
  const long long value = std::strtoll(copy.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rp1210;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text(input);

  CompareForms(
      input, [](std::string& t) { UpperCase(t); }, [](char* b, std::size_t n) { UpperCase(b, n); });
  CompareForms(
      input, [](std::string& t) { RemoveWhiteSpace(t); },
      [](char* b, std::size_t n) { RemoveWhiteSpace(b, n); });
  CompareForms(
      input, [](std::string& t) { TrimWhiteSpace(t); }, [](char* b, std::size_t n) { TrimWhiteSpace(b, n); });
  CompareForms(
      input, [](std::string& t) { TrimToFirstWord(t); },
      [](char* b, std::size_t n) { TrimToFirstWord(b, n); });
  CompareForms(
      input, [](std::string& t) { TrimToFirstField(t); },
      [](char* b, std::size_t n) { TrimToFirstField(b, n); });
  for (const CleanListForm form : {CleanListForm::OwnReader, CleanListForm::Profile}) {
    CompareForms(
        input, [form](std::string& t) { CleanList(t, form); },
        [form](char* b, std::size_t n) { CleanList(b, n, form); });
    std::string list = text;
    CleanList(list, form);
    ExpectCleanList(list, form == CleanListForm::OwnReader);
  }
  int messages = 0;
  const MessageFunction count = [&messages](const std::string&) { ++messages; };
  CompareForms(
      input, [&](std::string& t) { CleanIdList(t, count); },
      [&](char* b, std::size_t n) { CleanIdList(b, n, count); });
  std::string ids = text;
  CleanIdList(ids, {});
  ExpectCleanList(ids, false);
  FUZZ_EXPECT(ids.find_first_not_of("0123456789,") == std::string::npos);

  FUZZ_EXPECT(DecimalValue(input) == AtoiSaturated(input));
  std::string joined;
  for (std::string_view token : ListTokens(input)) {
    FUZZ_EXPECT(!token.empty() && token.find(',') == std::string_view::npos);
    joined += token;
  }
  std::string withoutCommas = text;
  std::erase(withoutCommas, ',');
  FUZZ_EXPECT(joined == withoutCommas);

  const std::string upper = UpperCaseFileName(input);
  FUZZ_EXPECT(upper.size() == input.size());
  const std::string shortName = ShortNameOfPath(input);
  FUZZ_EXPECT(shortName.find_first_of("/\\.") == std::string::npos);
  return 0;
}
