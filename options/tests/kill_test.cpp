// Save killed at random moments, over and over, while it switches the option on and off: the
// driver's file is always the old or the new one, never torn.
#include <gtest/gtest.h>

#include "options_fixture.h"
#include "testsupport/kill_writer.h"

namespace optionstest {
namespace {

TEST(KillTest, DriverFileIsAlwaysOldOrNew) {
#ifdef _WIN32
  GTEST_SKIP() << "the killed writer is a child process running this test's own code, which needs fork(); "
                  "on Windows platform_tests kills the INI writer (ProfileWriters.KilledWriters...)";
#else
  OptionsFixture f;
  const std::string on = DriverIni("Baud=Auto,Channel=1,FAST_TRANSPORT");
  const std::string off = DriverIni("Baud=Auto,Channel=1");
  f.WriteIni(on);

  const auto round = [&](int n) {
    options::OptionsDialog& d = f.Open();
    d.FastTransport().SetSelected(n % 2 == 0 ? 1 : 0);
    d.Save();
  };
  const auto check = [&] {
    const std::string now = f.Ini();
    return now == on || now == off;
  };
  EXPECT_EQ(testsupport::KillWriterRepeatedly(200, 6, round, check), std::vector<int>{});
#endif
}

}  // namespace
}  // namespace optionstest
