// The operations the programs apply to INI values: the support library's text operations (id
// lists, implementation names, numbers, paths), the repair tool's reordering of
// APIImplementations, and the options tool's reading of ProtocolParams. Each buffer form must give
// what its string form gives for the buffer's text (cut at its NUL or at size-1) without writing
// past the buffer; the cleaned lists must be clean, the tokens whole, DecimalValue must read as
// atoi would, saturated instead of overflowing; the reordered list must hold the same entries with
// the chosen one first; and the fast transport switch must turn on and off exactly.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "options/fast_transport.h"
#include "rp1210/text_ops.h"
#include "tidier/implementations.h"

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

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The list with `name` in front: the list's entries without the white space around them, the first
// one that is `name` taken out, the others in their order and spelling.
void CheckMoveToFront(const std::string& list, std::string_view name) {
  std::vector<std::string_view> expected;
  bool taken = false;
  for (std::string_view token : rp1210::ListEntries(list)) {
    if (!taken && SameName(token, name)) {
      taken = true;
    } else {
      expected.push_back(token);
    }
  }
  const std::string moved = tidier::MoveToFront(list, name);
  FUZZ_EXPECT(moved.compare(0, name.size(), name) == 0);
  const std::vector<std::string_view> rest = rp1210::ListTokens(std::string_view(moved).substr(name.size()));
  FUZZ_EXPECT(rest == expected);
}

void CheckFastTransport(const std::string& params) {
  const std::string on = options::WithFastTransport(params);
  const std::string off = options::WithoutFastTransport(params);
  FUZZ_EXPECT(options::FastTransportIsOn(on));
  FUZZ_EXPECT(!options::FastTransportIsOn(off));
  if (!options::FastTransportIsOn(params)) FUZZ_EXPECT(off == params);
  if (params.find_first_not_of(" \t") != std::string::npos)
    FUZZ_EXPECT(options::WithoutFastTransport(on) == off);
}

// ParseWholeNumber as its contract says: an optional '-', digits and nothing else, in range.
void CheckWholeNumber(std::string_view text) {
  const std::optional<long long> value = rp1210::ParseWholeNumber(text, INT_MIN, INT_MAX);
  const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  const bool wellFormed = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!wellFormed) {
    FUZZ_EXPECT(!value);
    return;
  }
  const std::string copy(text);
  errno = 0;
  const long long expected = std::strtoll(copy.c_str(), nullptr, 10);
  const bool inRange = errno != ERANGE && expected >= INT_MIN && expected <= INT_MAX;
  FUZZ_EXPECT(value.has_value() == inRange);
  if (value) FUZZ_EXPECT(*value == expected);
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
  CheckWholeNumber(input.substr(0, input.find('\n')));
  std::string joined;
  for (std::string_view token : ListTokens(input)) {
    FUZZ_EXPECT(!token.empty() && token.find(',') == std::string_view::npos);
    joined += token;
  }
  std::string withoutCommas = text;
  std::erase(withoutCommas, ',');
  FUZZ_EXPECT(joined == withoutCommas);

  // The repair tool moves a plain name (no comma, blank or NUL: a vendor's NAME) to the front.
  const std::size_t cut = text.find('\n');
  if (cut != std::string::npos) {
    std::string name = text.substr(0, cut);
    if (name.find_first_of(std::string_view(", \t\r\n\v\f\0", 8)) == std::string::npos && !name.empty())
      CheckMoveToFront(text.substr(cut + 1), name);
  }
  CheckFastTransport(text);

  const std::string upper = UpperCaseFileName(input);
  FUZZ_EXPECT(upper.size() == input.size());
  const std::string shortName = ShortNameOfPath(input);
  FUZZ_EXPECT(shortName.find_first_of("/\\") == std::string::npos);
  const auto slash = input.find_last_of("/\\");
  const std::string_view fileName =
      std::string_view(input).substr(slash == std::string::npos ? 0 : slash + 1);
  FUZZ_EXPECT(fileName.substr(0, shortName.size()) == shortName);
  FUZZ_EXPECT(shortName.size() == fileName.size() || fileName[shortName.size()] == '.');
  return 0;
}
