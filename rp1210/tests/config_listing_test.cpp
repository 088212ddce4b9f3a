// Listings into callers' buffers: whole entries only, never past the given size.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config_fixture.h"

namespace {

using rp1210::FrontEnd;

// Each test runs once per front end, OwnReader and Profile, named by FrontEndName at the end of
// the file.
class Listing : public ::testing::TestWithParam<FrontEnd> {};

TEST_P(Listing, BufferReceivesWholeEntriesThatFit) {
  rp1210test::ConfigUnderTest t{GetParam()};
  t.dir.Write("rp121032.ini", rp1210test::Master("AA,BB"));
  t.dir.Write("AA.INI", rp1210test::CompleteVendor("First"));
  t.dir.Write("BB.INI", rp1210test::CompleteVendor("Second"));
  // Load returns a positive count when the master file and both vendor files are read.
  ASSERT_EQ(t.Load() > 0, true);
  auto& config = t.Config();

  // size is the buffer size ListVendors is told; text is what it must leave there.
  struct Case {
    std::size_t size;
    const char* text;
  };
  // "AA,First|BB,Second" is 18 characters.
  for (const Case& c : {Case{19, "AA,First|BB,Second"}, Case{18, "AA,First"}, Case{9, "AA,First"},
                        Case{8, ""}, Case{1, ""}}) {
    SCOPED_TRACE(c.size);
    char buffer[32];
    // Filling with '#' exposes any byte written at or past the given size.
    std::memset(buffer, '#', sizeof buffer);
    // The count stays 2 however much of the list fits. Traced through the cases: size 18 has no
    // room for the full 18 characters plus terminator, so only "AA,First" (9 bytes with
    // terminator) is written. Size 8 is one byte short even for that, so the result is empty.
    EXPECT_EQ(config.ListVendors(buffer, c.size), 2);
    EXPECT_STREQ(buffer, c.text);
    for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
  }
  char untouched = '#';
  // A size of 0 writes nothing, not even a terminator.
  EXPECT_EQ(config.ListVendors(&untouched, 0), 2);
  EXPECT_EQ(untouched, '#');
  // A null buffer still yields the vendor count.
  EXPECT_EQ(config.ListVendors(nullptr, 10), 2);

  // Six bytes hold "AA|BB" and its terminator exactly.
  char names[6];
  EXPECT_EQ(config.ListVendorNames(names, sizeof names), 2);
  EXPECT_STREQ(names, "AA|BB");
  char devices[20];
  // The lower-case vendor name "bb" finds BB.
  EXPECT_EQ(config.ListDevices("bb", devices, sizeof devices), 2);
  // OwnReader puts ", " between fields, Profile only ",". The description "RLX 6 USB, USB" carries
  // its own comma, hence the double space.
  EXPECT_STREQ(devices, GetParam() == FrontEnd::OwnReader ? "1, RLX 6 USB,  USB" : "1,RLX 6 USB, USB");
  // Device 1 has J1939 and J1708, but "J1939|J1708" needs 12 bytes, so only "J1939" fits while the
  // count stays 2.
  char protocols[6];
  EXPECT_EQ(config.ListProtocolsForDevice("AA", 1, protocols, sizeof protocols), 2);
  EXPECT_STREQ(protocols, "J1939");
}

// An id no RP1210 call can take (device ids are 16-bit) is left out the same way by both front
// ends, with a message naming it: 99999999999 was listed as device -1 by one and 2147483647 by the
// other.
TEST_P(Listing, IdsOutsideZeroTo32767AreLeftOutWithAMessage) {
  rp1210test::ConfigUnderTest t{GetParam()};
  t.dir.Write("rp121032.ini", rp1210test::Master("AA"));
  // Out of range: devices 32768 and 99999999999, and protocol 70000. Protocol 1's own device list
  // also holds 99999999999.
  t.dir.Write("AA.INI", rp1210test::FullVendorInformation("First", "1,32767,32768,99999999999", "1,70000") +
                            rp1210test::DeviceSection(1, "One, USB") +
                            rp1210test::DeviceSection(32767, "Last") +
                            rp1210test::ProtocolSection(1, "J1939", "1,32767,99999999999"));
  ASSERT_GT(t.Load(), 0);
  std::string text;
  // Only devices 1 and 32767 survive. "Last" has no comma in its description, so its last field
  // reads "Auto".
  EXPECT_EQ(t.Config().ListDevices("AA", text), 2);
  EXPECT_EQ(text, GetParam() == FrontEnd::OwnReader ? "1, One,  USB|32767, Last, Auto"
                                                    : "1,One, USB|32767,Last,Auto");
  EXPECT_EQ(t.Config().ListProtocolsForDevice("AA", 32767, text), 1);
  EXPECT_EQ(text, "J1939");
  // Protocol 70000 is dropped, leaving one protocol.
  EXPECT_EQ(t.Config().Vendors().front().protocols.size(), 1u);

  const std::string path = t.VendorPath("AA");
  std::vector<std::string> expected;
  if (GetParam() == FrontEnd::OwnReader) {
    // OwnReader pads the section name and parameter name to fixed columns and cuts the path to 30.
    const std::string head = "INI Error:   [" + rp1210test::Column30(path) +
                             "] Section [VendorInformation                       ].";
    expected = {
        head + "Devices                  holds the id 32768, outside 0 to 32767; it is ignored.\n",
        head + "Devices                  holds the id 99999999999, outside 0 to 32767; it is ignored.\n",
        head + "Protocols                holds the id 70000, outside 0 to 32767; it is ignored.\n"};
    // OwnReader sends these to the report hook; Profile sends its own wording to the message
    // hooks.
    EXPECT_EQ(t.reports, expected);
  } else {
    const std::string head = "INI Error:  \"" + path + "\" Section [VendorInformation] Parameter ";
    expected = {head + "\"Devices\" holds the id [32768], outside 0 to 32767.  Ignoring",
                head + "\"Devices\" holds the id [99999999999], outside 0 to 32767.  Ignoring",
                head + "\"Protocols\" holds the id [70000], outside 0 to 32767.  Ignoring"};
    EXPECT_EQ(t.messages, expected);
  }
}

// A master or vendor file saved with a byte order mark (UTF-16 by Windows' Notepad, or UTF-8) gives
// both front ends the same vendors: the diagnostics program's own reader said "APIImplementations
// not found" where the others listed them.
TEST_P(Listing, FilesWithAByteOrderMarkAreReadByBothFrontEnds) {
  // Little-endian UTF-16: the mark FF FE, then each ASCII character followed by a zero byte.
  const auto utf16 = [](const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += {c, '\0'};
    return bytes;
  };
  // Big-endian UTF-16 puts the zero byte first.
  const auto utf16BigEndian = [](const std::string& text) {
    std::string bytes = "\xFE\xFF";
    for (char c : text) bytes += {'\0', c};
    return bytes;
  };
  const auto utf8 = [](const std::string& text) { return "\xEF\xBB\xBF" + text; };
  const auto plain = [](const std::string& text) { return text; };
  for (const auto& [name, encode] :
       {std::pair<const char*, std::function<std::string(const std::string&)>>{"UTF-16", utf16},
        {"UTF-16 big-endian", utf16BigEndian},
        {"UTF-8 with its mark", utf8},
        {"no mark", plain}}) {
    SCOPED_TRACE(name);
    rp1210test::ConfigUnderTest t{GetParam()};
    // The master file also starts with a comment line ending in CRLF.
    t.dir.Write("rp121032.ini", encode("; saved by Notepad\r\n" + rp1210test::Master("AA,BB")));
    t.dir.Write("AA.INI", encode(rp1210test::CompleteVendor("First")));
    // BB.INI is always unmarked, so a single load mixes encodings.
    t.dir.Write("BB.INI", rp1210test::CompleteVendor("Second"));
    ASSERT_GT(t.Load(), 0) << ::testing::PrintToString(t.messages);
    std::string text;
    EXPECT_EQ(t.Config().ListVendors(text), 2);
    EXPECT_EQ(text, "AA,First|BB,Second");
    EXPECT_EQ(t.Config().ListDevices("AA", text), 2);
    // A marked file must be read without producing any message at all.
    EXPECT_TRUE(t.messages.empty()) << ::testing::PrintToString(t.messages);
  }
}

std::string FrontEndName(const ::testing::TestParamInfo<FrontEnd>& param) {
  return param.param == FrontEnd::OwnReader ? "OwnReader" : "Profile";
}
INSTANTIATE_TEST_SUITE_P(FrontEnds, Listing, ::testing::Values(FrontEnd::OwnReader, FrontEnd::Profile),
                         FrontEndName);

}  // namespace
