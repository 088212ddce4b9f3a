/*
 * Checks the INI reader and the string pool that holds its texts. IniDocument::Parse reads a
 * stream and ParseFile reads a named file; both fill sections of entries whose texts come from a
 * StringPool the caller owns. Lookup then finds a value by section and key without regard to case.
 * The lookup table fixes which lines count as headers, as entries or as nothing, and further tests
 * cover over-long lines, the file kinds ParseFile refuses, and a pool that runs out of room or of
 * memory.
 */
#include "rp1210/ini_reader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

using namespace std::string_view_literals;
using rp1210::IniDocument;
using rp1210::StringPool;

// The pool belongs to the caller, so a test can fill it beforehand or check its count afterwards,
// as the full-pool test does.
IniDocument ParseText(const std::string& text, StringPool& pool) {
  std::istringstream in(text);
  IniDocument document;
  document.Parse(in, pool);
  return document;
}

// file is a string_view, so a literal built with the sv suffix keeps its bytes after an embedded
// NUL.
struct LookupCase {
  const char* name;
  std::string_view file;
  const char* section;
  const char* key;
  const char* value;  // nullptr: absent
};
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.name;
}

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FollowsTheReaderRules) {
  const LookupCase& c = GetParam();
  StringPool pool;
  const IniDocument document = ParseText(std::string(c.file), pool);
  const auto value = document.Lookup(c.section, c.key);
  if (c.value == nullptr) {
    // The streamed value is evaluated only when the expectation fails, which is when a value
    // exists, so this never dereferences an empty optional.
    EXPECT_FALSE(value.has_value()) << *value;
  } else {
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
}

// Among the cases, a header keeps its leading blank, so "[ VendorInformation]" never matches. A
// header without "]" still opens its section. A repeated section is searched only where it first
// appears, and of two keys that differ only in case the first one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(
        LookupCase{"plain", "[S]\nKey=Value\n", "S", "Key", "Value"},
        LookupCase{"names_ignore_case", "[vendorinformation]\nNAME=X\n", "VendorInformation", "Name", "X"},
        LookupCase{"trimmed", "[S]\nKey \t =  a value \t\r\n", "S", "Key", "a value"},
        LookupCase{"crlf_header", "[S]\r\nKey=V\r\n", "S", "Key", "V"},
        LookupCase{"value_keeps_equals", "[S]\nKey=a=b\n", "S", "Key", "a=b"},
        LookupCase{"empty_value_is_present", "[S]\nKey=\n", "S", "Key", ""},
        LookupCase{"no_equals_is_key", "[S]\nLonely\n", "S", "Lonely", ""},
        LookupCase{"quotes_kept", "[S]\nKey=\"q\"\n", "S", "Key", "\"q\""},
        LookupCase{"indented_entry_ignored", "[S]\n Key=V\n", "S", "Key", nullptr},
        LookupCase{"digit_start_ignored", "[S]\n1Key=V\n", "S", "1Key", nullptr},
        LookupCase{"comment_semicolon", "[S]\n;Key=V\n", "S", ";Key", nullptr},
        LookupCase{"comment_hash", "[S]\n#Key=V\n", "S", "#Key", nullptr},
        LookupCase{"comment_quote", "[S]\n'Key=V\n", "S", "'Key", nullptr},
        LookupCase{"blank_in_header", "[ VendorInformation]\nName=X\n", "VendorInformation", "Name", nullptr},
        LookupCase{"header_without_bracket", "[Open\nKey=V\n", "Open", "Key", "V"},
        LookupCase{"first_section_only", "[S]\nA=1\n[S]\nB=2\n", "S", "B", nullptr},
        LookupCase{"first_key_wins", "[S]\nA=1\na=2\n", "S", "A", "1"},
        LookupCase{"entry_before_section", "Key=V\n[S]\n", "S", "Key", nullptr},
        LookupCase{"nul_ends_line", "[S]\nKey=ab\0cd\n"sv, "S", "Key", "ab"},
        LookupCase{"last_line_without_end", "[S]\nKey=V", "S", "Key", "V"}));

void ExpectLongLinesCut(const IniDocument& document) {
  // "Exact=" plus 993 characters is exactly 999 long, so all 993 value characters stay. The Long
  // line is 2005 characters, and cutting it to 999 leaves a value of 994.
  EXPECT_EQ(document.Lookup("S", "Exact")->size(), 999u - 6u);
  EXPECT_EQ(*document.Lookup("S", "Long"), std::string(999 - 5, 'v'));
  EXPECT_EQ(*document.Lookup("S", "After"), "1");
  // The hidden line is 994 x's plus "Sneaky=1", 1002 characters in all. The cut at 999 therefore
  // ends inside the name, and "y=1" is the rest that must be dropped.
  EXPECT_FALSE(document.Lookup("S", "Sneaky").has_value());
  EXPECT_FALSE(document.Lookup("S", "v").has_value());
  // Section T holds one entry, the 1500-character line cut to a 999-character key; its other 501
  // characters make no second entry.
  ASSERT_EQ(document.Sections().size(), 2u);
  EXPECT_EQ(document.Sections()[1].entries.size(), 1u);
  EXPECT_EQ(document.Sections()[1].entries[0].key.size(), 999u);
}

// Lines keep 999 characters; the rest of a longer line must not turn into a line of its own,
// whether the text comes from a stream or from a file.
TEST(IniReader, CutsOverLongLinesAndDropsTheirRest) {
  const std::string exact = "Exact=" + std::string(999 - 6, 'e');
  const std::string longValue = "Long=" + std::string(2000, 'v');
  const std::string hidden = std::string(994, 'x') + "Sneaky=1";  // the cut falls before "Sneaky"
  const std::string text =
      "[S]\n" + exact + "\n" + longValue + "\nAfter=1\n" + hidden + "\n[T]\n" + std::string(1500, 'y') + "\n";
  {
    StringPool pool;
    ExpectLongLinesCut(ParseText(text, pool));
  }
  testsupport::TempDir dir;
  StringPool pool;
  IniDocument document;
  ASSERT_TRUE(document.ParseFile(dir.Write("long.ini", text), pool));
  ExpectLongLinesCut(document);
}

TEST(IniReader, ParsesFilesWhoseNamesDifferInCase) {
  testsupport::TempDir dir;
  dir.Write("Vendor.Ini", "[S]\nKey=V\n");
  StringPool pool;
  IniDocument document;
  ASSERT_TRUE(document.ParseFile(dir.File("VENDOR.INI"), pool));
  EXPECT_EQ(*document.Lookup("s", "key"), "V");
  // A failed ParseFile also empties a document that still held sections from an earlier parse.
  EXPECT_FALSE(document.ParseFile(dir.File("missing.ini"), pool));
  EXPECT_TRUE(document.Sections().empty());
  EXPECT_FALSE(document.ParseFile(dir.path(), pool));  // a directory is no INI file
#ifdef _WIN32
  EXPECT_FALSE(document.ParseFile("NUL", pool));  // nor is a device, which never ends
#else
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
  EXPECT_FALSE(document.ParseFile(dir.File("pipe.ini"), pool));  // nor is a FIFO, which must not hang
  EXPECT_FALSE(document.ParseFile("/dev/zero", pool));
#endif
}

TEST(StringPool, RecordsEveryTextAndReleasesThemAll) {
  StringPool pool;
  // LastIndex is -1 on an empty pool. After one SafeAlloc and one Store it is 1, the index of the
  // second text.
  EXPECT_EQ(pool.LastIndex(), -1);
  const char* zeroed = pool.SafeAlloc(16);
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zeroed[i], '\0');
  const auto stored = pool.Store("abc");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, "abc");
  EXPECT_EQ(stored->data()[3], '\0');
  EXPECT_EQ(pool.LastIndex(), 1);
  pool.Release();
  EXPECT_EQ(pool.LastIndex(), -1);
}

// Section names, keys and values each take one entry; a document bigger than the pool keeps what
// fit, and the refusal is reported once.
TEST(StringPool, FullPoolRefusesTextsAndReportsOnce) {
  std::vector<std::string> messages;
  StringPool pool([&](const std::string& m) { messages.push_back(m); });
  for (std::size_t i = 0; i + 1 < StringPool::kCapacity; ++i) ASSERT_NE(pool.SafeAlloc(1), nullptr);

  const IniDocument document = ParseText("[Kept]\nKey=V\n[Lost]\nKey=V\n", pool);
  // The single free slot went to the name "Kept". Every later text was refused, and the Lost
  // section, whose name did not fit, is left out entirely. Five refusals produce only one message.
  EXPECT_EQ(pool.Count(), StringPool::kCapacity);
  ASSERT_EQ(document.Sections().size(), 1u);
  EXPECT_EQ(document.Sections()[0].name, "Kept");
  EXPECT_TRUE(document.Sections()[0].entries.empty());
  EXPECT_EQ(pool.SafeAlloc(1), nullptr);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "\nError:  RP1210 configuration too large, the limit of 35000 INI texts is reached.  "
                "The rest of it will be ignored.\n"}));

  pool.Release();
  EXPECT_NE(pool.SafeAlloc(1), nullptr);
}

// Sanitizer allocators abort on such a request instead of failing it, so only plain builds run this.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(StringPoolDeathTest, OutOfMemoryEndsTheProcess) {
  // The threadsafe style runs the statement in a fresh run of the test binary. A request for more
  // than half the address range fails, and SafeAlloc then ends the process with code 1.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StringPool pool;
  // The message goes to standard output; the child sends that to standard error to be matched.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        pool.SafeAlloc(std::numeric_limits<std::size_t>::max() / 2 + 1);
      },
      ::testing::ExitedWithCode(1), "SafeAlloc:  Error allocating memory\\.");
}
#endif

}  // namespace
