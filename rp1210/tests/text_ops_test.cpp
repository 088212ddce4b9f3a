/*
 * Checks the text helpers, most of which come in two forms: one edits a std::string and one edits
 * a char buffer of a given size. A parameterized table pairs both forms of each operation with one
 * input and its expected result and runs them side by side. The remaining tests cover the buffer
 * form's size limit and null input, the error callback of CleanIdList, and the number parsing,
 * path and token helpers.
 */
#include "rp1210/text_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using rp1210::CleanListForm;

// Function pointers let an overloaded helper such as UpperCase be picked by signature for each
// form. CleanList and CleanIdList need extra arguments, so they go through the wrappers below.
struct OpCase {
  const char* name;
  void (*stringOp)(std::string&);
  void (*bufferOp)(char*, std::size_t);
  const char* input;
  const char* expected;
};
// Lets gtest name a failing parameter by its case name instead of printing the struct's bytes.
void PrintTo(const OpCase& c, std::ostream* os) {
  *os << c.name;
}

// Each wrapper fixes the list form, or for CleanIdList passes an empty callback, so the call
// matches OpCase's pointer types.
void OwnClean(std::string& t) {
  rp1210::CleanList(t, CleanListForm::OwnReader);
}
void OwnCleanBuffer(char* b, std::size_t n) {
  rp1210::CleanList(b, n, CleanListForm::OwnReader);
}
void ProfileClean(std::string& t) {
  rp1210::CleanList(t, CleanListForm::Profile);
}
void ProfileCleanBuffer(char* b, std::size_t n) {
  rp1210::CleanList(b, n, CleanListForm::Profile);
}
void IdClean(std::string& t) {
  rp1210::CleanIdList(t, {});
}
void IdCleanBuffer(char* b, std::size_t n) {
  rp1210::CleanIdList(b, n, {});
}

class TextOperation : public ::testing::TestWithParam<OpCase> {};

// Both forms run the one implementation; the buffer form must give the same text.
TEST_P(TextOperation, StringAndBufferFormsAgree) {
  const OpCase& c = GetParam();
  std::string text = c.input;
  c.stringOp(text);
  EXPECT_EQ(text, c.expected);

  // Sized to the input plus its terminator, so the buffer form gets exactly the string and no
  // spare room.
  std::vector<char> buffer(std::strlen(c.input) + 1);
  std::memcpy(buffer.data(), c.input, buffer.size());
  c.bufferOp(buffer.data(), buffer.size());
  EXPECT_STREQ(buffer.data(), c.expected);
}

// The OwnReader form collapses runs of commas and drops trailing ones, but keeps one leading comma
// and leaves blanks, so ",,A,B," gives ",A,B". Profile also trims blanks around items and drops
// empty items. UpperCase leaves a byte above 127 as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOperation,
    ::testing::Values(
        OpCase{"upper", rp1210::UpperCase, rp1210::UpperCase, "ri121032.ini \xe9x", "RI121032.INI \xe9X"},
        OpCase{"remove_white", rp1210::RemoveWhiteSpace, rp1210::RemoveWhiteSpace, " a\tb \r\nc ", "abc"},
        OpCase{"trim", rp1210::TrimWhiteSpace, rp1210::TrimWhiteSpace, " \t a b \r\n", "a b"},
        OpCase{"trim_all_blank", rp1210::TrimWhiteSpace, rp1210::TrimWhiteSpace, "  \t ", ""},
        OpCase{"first_word", rp1210::TrimToFirstWord, rp1210::TrimToFirstWord, "  RI121032 - Vendor name",
               "RI121032"},
        OpCase{"first_word_only_word", rp1210::TrimToFirstWord, rp1210::TrimToFirstWord, "RA1210R",
               "RA1210R"},
        OpCase{"first_field", rp1210::TrimToFirstField, rp1210::TrimToFirstField, " 1, RLX 6 USB, USB", "1"},
        OpCase{"first_field_none", rp1210::TrimToFirstField, rp1210::TrimToFirstField, " 12 ", "12"},
        OpCase{"own_clean_runs", OwnClean, OwnCleanBuffer, "A,,,B,,C,,", "A,B,C"},
        OpCase{"own_clean_leading_stays", OwnClean, OwnCleanBuffer, ",,A,B,", ",A,B"},
        OpCase{"own_clean_keeps_blanks", OwnClean, OwnCleanBuffer, "A , B", "A , B"},
        OpCase{"profile_clean", ProfileClean, ProfileCleanBuffer, " ,, A ,,B , ,", "A,B"},
        OpCase{"profile_clean_empty", ProfileClean, ProfileCleanBuffer, " , ,", ""},
        OpCase{"id_clean_blanks", IdClean, IdCleanBuffer, "1, 2 ,\t3,,", "1,2,3"},
        OpCase{"id_clean_illegal", IdClean, IdCleanBuffer, ",x1;,2-", "1,2"}));

// The size counts the whole buffer, including room for the terminator. Given 6 bytes with none,
// UpperCase puts a terminator in the last byte, so 'e' is lost and five characters remain.
TEST(TextOperationBuffer, UnterminatedBufferIsCutToItsSize) {
  char buffer[6] = {'a', 'b', ' ', 'c', 'd', 'e'};  // no terminator
  rp1210::UpperCase(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "AB CD");

  // Only 6 of the 8 bytes are given: "  xyz!" loses '!' to the terminator and then trims to "xyz".
  // The two '#' bytes check that nothing past the size is written.
  char guarded[8] = {' ', ' ', 'x', 'y', 'z', '!', '#', '#'};
  rp1210::TrimWhiteSpace(guarded, 6);
  EXPECT_STREQ(guarded, "xyz");
  EXPECT_EQ(guarded[6], '#');  // beyond the given size: untouched
  EXPECT_EQ(guarded[7], '#');

  // A null buffer and a zero size must both be accepted without any write.
  rp1210::UpperCase(static_cast<char*>(nullptr), 10);
  char untouched = 'q';
  rp1210::UpperCase(&untouched, 0);
  EXPECT_EQ(untouched, 'q');
}

// Each illegal character is reported through the callback with its value as a signed char, so byte
// 0xE9 shows as -23 (233 - 256). Blanks are removed without a message.
TEST(CleanIdList, ReportsEachIllegalCharacterAndKeepsTheRest) {
  std::vector<std::string> messages;
  std::string text = "1, 2, x3,\xe9";
  rp1210::CleanIdList(text, [&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(text, "1,2,3");
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Illegal character found in Devices string [x], decimal=[120].  Ignoring",
                          "Illegal character found in Devices string [\xe9], decimal=[-23].  Ignoring",
                      }));
}

// Leading blanks and a sign are accepted, and reading stops at the first non-digit, giving 0 when
// no digit is read. Out-of-range input clamps to the int limits.
TEST(DecimalValue, ReadsLikeAtoiWithoutOverflow) {
  struct Case {
    const char* text;
    int value;
  };
  for (const Case& c :
       {Case{"12", 12}, Case{" -7x", -7}, Case{"+3", 3}, Case{"x3", 0}, Case{"", 0},
        Case{"99999999999999999999", 2147483647}, Case{"-99999999999999999999", -2147483647 - 1}}) {
    EXPECT_EQ(rp1210::DecimalValue(c.text), c.value) << c.text;
  }
}

// Unlike DecimalValue, every character must belong to the number: a plus sign, blanks, trailing
// text or a hex prefix give nullopt, and so do values outside [-10, 10].
TEST(ParseWholeNumber, TheWholeTextWithinItsBoundsOrNothing) {
  struct Case {
    const char* text;
    std::optional<long long> value;
  };
  for (const Case& c :
       {Case{"0", 0}, Case{"10", 10}, Case{"-10", -10}, Case{"11", std::nullopt}, Case{"-11", std::nullopt},
        Case{"", std::nullopt}, Case{"+5", std::nullopt}, Case{" 5", std::nullopt}, Case{"5 ", std::nullopt},
        Case{"5s", std::nullopt}, Case{"0x5", std::nullopt}, Case{"-", std::nullopt},
        Case{"9223372036854775807", std::nullopt}, Case{"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(rp1210::ParseWholeNumber(c.text, -10, 10), c.value) << c.text;
  }
  // With LLONG_MAX as the upper bound the largest long long parses, so the earlier nullopt for the
  // same text came from the bound.
  EXPECT_EQ(rp1210::ParseWholeNumber("9223372036854775807", 0, LLONG_MAX), LLONG_MAX);
}

// Only the part after the last slash or backslash is upper-cased. The short name drops the
// directory and everything from the last dot, so SIM.X.INI gives SIM.X and a name without a dot is
// kept whole.
TEST(PathNames, UpperCaseTheFileNameOnlyAndDeriveTheShortName) {
  EXPECT_EQ(rp1210::UpperCaseFileName("/home/rp/Dir/ri121032.ini"), "/home/rp/Dir/RI121032.INI");
  EXPECT_EQ(rp1210::UpperCaseFileName("c:\\windows/ra1210r.ini"), "c:\\windows/RA1210R.INI");
  EXPECT_EQ(rp1210::UpperCaseFileName("plain.ini"), "PLAIN.INI");
  EXPECT_EQ(rp1210::ShortNameOfPath("/a.b/RI121032.INI"), "RI121032");
  EXPECT_EQ(rp1210::ShortNameOfPath("C:\\WINDOWS\\RA1210R.INI"), "RA1210R");
  EXPECT_EQ(rp1210::ShortNameOfPath("/dir/NODOT"), "NODOT");
  EXPECT_EQ(rp1210::ShortNameOfPath("/dir/SIM.X.INI"), "SIM.X");
}

// Leading, doubled and trailing commas yield no empty tokens, and empty input yields no tokens at
// all.
TEST(ListTokens, DropsEmptyTokens) {
  EXPECT_EQ(rp1210::ListTokens(",1,,22,"), (std::vector<std::string_view>{"1", "22"}));
  EXPECT_TRUE(rp1210::ListTokens("").empty());
}

}  // namespace
