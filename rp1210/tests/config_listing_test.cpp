// Listings into callers' buffers: whole entries only, never past the given size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config_fixture.h"

namespace {

using rp1210::FrontEnd;

class Listing : public ::testing::TestWithParam<FrontEnd> {};

TEST_P(Listing, BufferReceivesWholeEntriesThatFit) {
  rp1210test::ConfigUnderTest t{GetParam()};
  t.dir.Write("rp121032.ini", rp1210test::Master("AA,BB"));
  t.dir.Write("AA.INI", rp1210test::CompleteVendor("First"));
  t.dir.Write("BB.INI", rp1210test::CompleteVendor("Second"));
  ASSERT_EQ(t.Load() > 0, true);
  auto& config = t.Config();

  struct Case {
    std::size_t size;
    const char* text;
  };
  // "AA,First|BB,Second" is 18 characters.
  for (const Case& c : {Case{19, "AA,First|BB,Second"}, Case{18, "AA,First"}, Case{9, "AA,First"},
                        Case{8, ""}, Case{1, ""}}) {
    SCOPED_TRACE(c.size);
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(config.ListVendors(buffer, c.size), 2);
    EXPECT_STREQ(buffer, c.text);
    for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
  }
  char untouched = '#';
  EXPECT_EQ(config.ListVendors(&untouched, 0), 2);
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(config.ListVendors(nullptr, 10), 2);

  char names[6];
  EXPECT_EQ(config.ListVendorNames(names, sizeof names), 2);
  EXPECT_STREQ(names, "AA|BB");
  char devices[20];
  EXPECT_EQ(config.ListDevices("bb", devices, sizeof devices), 2);
  EXPECT_STREQ(devices, GetParam() == FrontEnd::OwnReader ? "1, RLX 6 USB,  USB" : "1,RLX 6 USB, USB");
  char protocols[6];
  EXPECT_EQ(config.ListProtocolsForDevice("AA", 1, protocols, sizeof protocols), 2);
  EXPECT_STREQ(protocols, "J1939");
}

std::string FrontEndName(const ::testing::TestParamInfo<FrontEnd>& param) {
  return param.param == FrontEnd::OwnReader ? "OwnReader" : "Profile";
}
INSTANTIATE_TEST_SUITE_P(FrontEnds, Listing, ::testing::Values(FrontEnd::OwnReader, FrontEnd::Profile),
                         FrontEndName);

}  // namespace
