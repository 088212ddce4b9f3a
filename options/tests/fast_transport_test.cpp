/*
 * Checks the three token functions against one table: for each value, whether it reads as on, the
 * text after removing every token and the text after appending one. Each case also checks that
 * removing always leaves the option off and appending always leaves it on, so the reading and the
 * changes cannot drift apart.
 */
#include <gtest/gtest.h>

#include "options/fast_transport.h"

namespace {

// One ProtocolParams value and what each function must give for it.
struct TokenCase {
  const char* params;
  bool on;
  const char* turnedOff;  // WithoutFastTransport
  const char* turnedOn;   // WithFastTransport
};

TEST(FastTransport, DecidedAndChangedByTheSameTokens) {
  // WithFastTransport appends even when the token is already present, so values that are on get it
  // twice; blanks around a token survive appending but leave with the token when it is removed.
  const TokenCase cases[] = {
      {"Baud=Auto,Channel=1,FAST_TRANSPORT", true, "Baud=Auto,Channel=1",
       "Baud=Auto,Channel=1,FAST_TRANSPORT,FAST_TRANSPORT"},
      // Parameters after the token are kept.
      {"Baud=Auto,FAST_TRANSPORT,Channel=1", true, "Baud=Auto,Channel=1",
       "Baud=Auto,FAST_TRANSPORT,Channel=1,FAST_TRANSPORT"},
      // The token alone, or first, is on as well.
      {"FAST_TRANSPORT", true, "", "FAST_TRANSPORT,FAST_TRANSPORT"},
      {"FAST_TRANSPORT,Baud=Auto", true, "Baud=Auto", "FAST_TRANSPORT,Baud=Auto,FAST_TRANSPORT"},
      {"Baud=Auto, FAST_TRANSPORT ", true, "Baud=Auto", "Baud=Auto, FAST_TRANSPORT ,FAST_TRANSPORT"},
      {"A,FAST_TRANSPORT,B,FAST_TRANSPORT", true, "A,B", "A,FAST_TRANSPORT,B,FAST_TRANSPORT,FAST_TRANSPORT"},
      {"Baud=Auto", false, "Baud=Auto", "Baud=Auto,FAST_TRANSPORT"},
      // Only a whole parameter counts.
      {"NO_FAST_TRANSPORT,FAST_TRANSPORTS", false, "NO_FAST_TRANSPORT,FAST_TRANSPORTS",
       "NO_FAST_TRANSPORT,FAST_TRANSPORTS,FAST_TRANSPORT"},
      {"A,,B", false, "A,,B", "A,,B,FAST_TRANSPORT"},
      {"", false, "", "FAST_TRANSPORT"},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(options::FastTransportIsOn(c.params), c.on) << c.params;
    EXPECT_EQ(options::WithoutFastTransport(c.params), c.turnedOff) << c.params;
    EXPECT_EQ(options::WithFastTransport(c.params), c.turnedOn) << c.params;
    EXPECT_FALSE(options::FastTransportIsOn(options::WithoutFastTransport(c.params))) << c.params;
    EXPECT_TRUE(options::FastTransportIsOn(options::WithFastTransport(c.params))) << c.params;
  }
}

}  // namespace
