/*
 * Checks FormatRp1210Error, FormatRp1210ErrorLabel and the error-name table against a bound test
 * driver, whose RP1210_GetErrorMsg supplies the vendor text that each report quotes. The expected
 * strings are built by Pad, Vendor, Known and Unknown, which copy the console layout of a failed
 * RP1210_SendMessage. The cases cover named and unnamed codes, codes above 16 bits, both report
 * styles, a text buffer that is cut short, driver text with no terminator, an unbound API table
 * and the fallback to standard output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rp1210/errors.h"
#include "rp1210_test_support.h"

namespace rp1210 {
namespace {

using test::BoundDriver;
using test::CapturedStream;

// Right-pads s with spaces to width; s must not be longer than width, since width - s.size() is
// unsigned.
std::string Pad(const std::string& s, std::size_t width) {
  return s + std::string(width - s.size(), ' ');
}

// The text the bound driver's RP1210_GetErrorMsg writes by default for a code.
std::string Vendor(int code) {
  return "plain driver text for code " + std::to_string(code);
}

// The report of a failed RP1210_SendMessage as the console shows it.
std::string Known(const char* name, const char* code3, const std::string& vendor) {
  // First line "<operation>: <vendor>", then the error name padded to 45 columns, the code in
  // three columns and the vendor text in quotes.
  return "RP1210_SendMessage: " + vendor + "\n" + Pad(name, 45) + " " + code3 + " \"" + vendor + "\"\n";
}
// Layout for a code the table does not name: the same first line, then the undefined-code sentence
// that quotes the vendor text.
std::string Unknown(int code, const std::string& vendor) {
  return "RP1210_SendMessage: " + vendor + "\nError code undefined for error [" + std::to_string(code) +
         "].  Error Text = \"" + vendor + "\"\n";
}

TEST(FormatRp1210Error, WritesBothLinesToStreamsAndText) {
  const struct {
    int code;
    ErrorReportStyle style;
    std::string primary;
    std::string secondaryAndText;  // LCT ends its record with one more line feed
  } cases[] = {
      {134, ErrorReportStyle::Diagnostics, Known("ERR_INVALID_DEVICE", "134", Vendor(134)),
       Known("ERR_INVALID_DEVICE", "134", Vendor(134))},
      {0, ErrorReportStyle::Diagnostics, Known("NO_ERRORS", "  0", Vendor(0)),
       Known("NO_ERRORS", "  0", Vendor(0))},
      {458, ErrorReportStyle::Diagnostics, Known("ERR_ISO15765_BAUD_SET_NONSTANDARD", "458", Vendor(458)),
       Known("ERR_ISO15765_BAUD_SET_NONSTANDARD", "458", Vendor(458))},
      {203, ErrorReportStyle::Diagnostics, Unknown(203, Vendor(203)), Unknown(203, Vendor(203))},
      // The table's end marker is no match.
      {999, ErrorReportStyle::Diagnostics, Unknown(999, Vendor(999)), Unknown(999, Vendor(999))},
      {-1, ErrorReportStyle::Diagnostics, Unknown(-1, Vendor(-1)), Unknown(-1, Vendor(-1))},
      // Codes are 16-bit values, as the drivers return them.
      {0x10000 + 143, ErrorReportStyle::Diagnostics, Known("ERR_COMMAND_NOT_SUPPORTED", "143", Vendor(143)),
       Known("ERR_COMMAND_NOT_SUPPORTED", "143", Vendor(143))},
      {134, ErrorReportStyle::LinkCheck, Known("ERR_INVALID_DEVICE", "134", Vendor(134)),
       Known("ERR_INVALID_DEVICE", "134", Vendor(134)) + "\n"},
      {203, ErrorReportStyle::LinkCheck, Unknown(203, Vendor(203)), Unknown(203, Vendor(203)) + "\n"},
  };
  // Stops the test at once if the driver could not be bound, since every case calls into it.
  BoundDriver driver;
  ASSERT_EQ(driver.bound, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CapturedStream primary;
    CapturedStream secondary;
    char text[1000];
    // Filling with 'Z' lets the check below prove that the formatter zeroed every byte after the
    // text, not just the terminator.
    std::memset(text, 'Z', sizeof text);
    // Only the second stream and the buffer get the extra LinkCheck line feed; the primary stream
    // gets the plain record.
    FormatRp1210Error(driver.api, "RP1210_SendMessage", c.code, primary.get(), secondary.get(), text,
                      sizeof text, c.style);
    EXPECT_EQ(primary.Text(), c.primary);
    EXPECT_EQ(secondary.Text(), c.secondaryAndText);
    EXPECT_EQ(std::string(text), c.secondaryAndText);
    // The whole buffer was cleared first.
    EXPECT_EQ(std::string(text + c.secondaryAndText.size(), sizeof text - c.secondaryAndText.size()),
              std::string(sizeof text - c.secondaryAndText.size(), '\0'));
  }
}

TEST(FormatRp1210Error, TakesWhateverTheDriverWrites) {
  const std::string x99(99, 'x');
  const struct {
    const char* label;
    const char* errorText;  // nullptr: the driver's own text
    int fill;               // letters written without a terminator
    std::string expected;
  } cases[] = {
      {"driver writes nothing", "", 0, Known("ERR_INVALID_DEVICE", "134", "")},
      {"no terminator in 100 bytes", nullptr, 100, Known("ERR_INVALID_DEVICE", "134", x99)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BoundDriver driver;
    // With a null text and a fill of 100, the formatter keeps 99 of the unterminated letters; with
    // an empty text it quotes an empty vendor part.
    driver.SetErrorText(c.errorText);
    driver.SetErrorFill(c.fill);
    CapturedStream primary;
    char text[1000];
    // Null second stream: only the primary stream and the buffer are compared.
    FormatRp1210Error(driver.api, "RP1210_SendMessage", 134, primary.get(), nullptr, text, sizeof text);
    EXPECT_EQ(primary.Text(), c.expected);
    EXPECT_EQ(std::string(text), c.expected);
  }
}

TEST(FormatRp1210Error, UnboundTableGivesAnEmptyVendorText) {
  // A default-built table has no driver functions, so the vendor text is empty; a null buffer with
  // size 0 is also accepted.
  const Rp1210Api unbound;
  CapturedStream primary;
  FormatRp1210Error(unbound, "RP1210_SendMessage", 134, primary.get(), nullptr, nullptr, 0);
  EXPECT_EQ(primary.Text(), Known("ERR_INVALID_DEVICE", "134", ""));
  // Even with an empty vendor text, the label of an unnamed code keeps its trailing space.
  EXPECT_EQ(FormatRp1210ErrorLabel(unbound, "op", 203), "[op] ERROR_CODE_UNKNOWN 203 ");
}

TEST(FormatRp1210Error, TextKeepsWhatFits) {
  BoundDriver driver;
  const std::string full = Known("ERR_INVALID_DEVICE", "134", Vendor(134));
  // Size 1 leaves only the terminator, 20 cuts mid-line, the exact report length drops its last
  // character, and one more fits the whole report.
  for (std::size_t size : {std::size_t{1}, std::size_t{20}, full.size(), full.size() + 1}) {
    SCOPED_TRACE(size);
    CapturedStream primary;
    CapturedStream secondary;
    std::string text(size + 8, 'Z');  // bytes past `size` must stay untouched
    FormatRp1210Error(driver.api, "RP1210_SendMessage", 134, primary.get(), secondary.get(), text.data(),
                      size);
    // The buffer holds size - 1 characters plus a terminator, while both streams still receive the
    // full report.
    EXPECT_EQ(std::string(text.c_str()), full.substr(0, size - 1));
    EXPECT_EQ(text.substr(size), std::string(8, 'Z'));
    EXPECT_EQ(primary.Text(), full);
    EXPECT_EQ(secondary.Text(), full);
  }
}

TEST(FormatRp1210Error, NullPrimaryMeansStandardOutput) {
  BoundDriver driver;
  // A null primary stream sends the report to stdout; flushing before reading the capture makes
  // sure buffered bytes are included.
  testing::internal::CaptureStdout();
  FormatRp1210Error(driver.api, "RP1210_SendMessage", 134, nullptr, nullptr, nullptr, 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), Known("ERR_INVALID_DEVICE", "134", Vendor(134)));
}

TEST(FormatRp1210ErrorLabel, BuildsTheStatusLine) {
  const struct {
    int code;
    std::string expected;
  } cases[] = {
      {0, "[RP1210_ReadMessage]   0 - NO_ERRORS" + std::string(33, ' ') + " " + Vendor(0)},
      {128, "[RP1210_ReadMessage] " + Pad("128 - ERR_DLL_NOT_INITIALIZED", 48) + " " + Vendor(128)},
      {455, "[RP1210_ReadMessage] " + Pad("455 - ERR_MULTIPLE_CONNECTIONS_NOT_ALLOWED_NOW", 48) + " " +
                Vendor(455)},
      {203, "[RP1210_ReadMessage] ERROR_CODE_UNKNOWN 203 " + Vendor(203)},
      {999, "[RP1210_ReadMessage] ERROR_CODE_UNKNOWN 999 " + Vendor(999)},
  };
  BoundDriver driver;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Named codes are padded to 48 columns after the bracketed operation; "  0 - NO_ERRORS" has 15
    // characters, hence the 33 spaces.
    EXPECT_EQ(FormatRp1210ErrorLabel(driver.api, "RP1210_ReadMessage", c.code), c.expected);
  }
}

TEST(FormatRp1210ErrorLabel, CutsAnUnterminatedDriverTextAndTheLine) {
  BoundDriver driver;
  // 200 'x' letters with no terminator: the label must stop at kErrorLabelLineMax instead of
  // reading further.
  driver.SetErrorFill(200);
  const std::string line = FormatRp1210ErrorLabel(driver.api, "RP1210_ClientDisconnect", 128);
  const std::string head = "[RP1210_ClientDisconnect] " + Pad("128 - ERR_DLL_NOT_INITIALIZED", 48) + " ";
  ASSERT_EQ(line.size(), kErrorLabelLineMax);
  EXPECT_EQ(line, head + std::string(kErrorLabelLineMax - head.size(), 'x'));
}

TEST(Rp1210ErrorTable, NamesAndLabels) {
  int named = 0;
  // Walks every 16-bit code and checks that each named one has a label of kErrorLabelWidth
  // columns: the code right-aligned in three columns, then the name.
  for (int code = 0; code <= 0xFFFF; ++code) {
    const char* name = Rp1210ErrorName(code);
    if (name == nullptr) continue;
    ++named;
    const std::string label = Rp1210ErrorLabel(code);
    EXPECT_EQ(label.size(), kErrorLabelWidth) << code;
    char head[16];
    std::snprintf(head, sizeof head, "%3d - ", code);
    EXPECT_EQ(label, Pad(head + std::string(name), kErrorLabelWidth));
  }
  EXPECT_EQ(named, 57);
  EXPECT_STREQ(Rp1210ErrorName(ERR_ADDRESS_CLAIM_FAILED), "ERR_ADDRESS_CLAIM_FAILED");
  EXPECT_EQ(Rp1210ErrorName(999), nullptr);
  EXPECT_EQ(Rp1210ErrorLabel(999), Pad("999 - ERR_CODE_UNKNOWN", kErrorLabelWidth));
  // An unnamed code such as 203 gets the same label as 999.
  EXPECT_EQ(Rp1210ErrorLabel(203), Pad("999 - ERR_CODE_UNKNOWN", kErrorLabelWidth));
}

}  // namespace
}  // namespace rp1210
