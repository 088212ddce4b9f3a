/*
 * Checks the send operations against a test driver. Each entry of a case table wraps one operation
 * in a lambda that takes a Call. The fixture's Run fills that Call with two captured streams, a
 * text buffer preset to a marker, and a sleep function that only records durations. After each run
 * the tests read back what the driver last received through its test controls. They compare that,
 * the text both streams gained since the case began, and the caller's buffer against the case's
 * expectations. The same table drives the success, driver-failure and unbound-table runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rp1210/sends.h"
#include "rp1210_test_support.h"

namespace rp1210 {
namespace {

using test::BoundDriver;
using test::CapturedStream;
using test::Control;
using Bytes = std::vector<unsigned char>;

// Everything one operation gets from its caller.
struct Call {
  const Rp1210Api& api;
  std::FILE* primary;
  std::FILE* secondary;
  // The caller's text buffer and its size in bytes; Run always passes the fixture's 1000-byte
  // buffer.
  char* text;
  std::size_t textSize;
  // Injected in place of a real pause, so a test can see how long an operation asks to wait
  // without waiting.
  SleepFunction sleep;
};
using Operation = std::function<int(const Call&)>;

// One row of kCases: the operation, what the driver must have received, and the exact trace and
// report texts it must produce.
struct SendCase {
  const char* label;
  Operation operation;
  short command;  // the command number, or -1 for a message
  // Compared with the bytes LastSent reads back; empty when the command carries no data, as for
  // SetAllFiltersToPass.
  Bytes sent;
  const char* operationName;  // in the error report
  std::string success;        // written to both streams
  bool successInText;         // false: the caller's text is left alone on success
  bool failureInText;         // false: the operation has no text of the caller's
};

// Run copies this into the caller's buffer before every operation, so a buffer still holding it
// shows the operation did not write there.
const std::string kUntouched = "untouched";

// ClearJ1587CodesPausesWhateverTheResult picks kCases[4] by index, so that entry must stay
// ClearJ1587Codes when rows are added or reordered.
const SendCase kCases[] = {
    {"SetAllFiltersToPass",
     [](const Call& c) { return SetAllFiltersToPass(c.api, 1, c.primary, c.secondary, c.text, c.textSize); },
     RP1210_Set_All_Filters_States_to_Pass,
     {},
     "RP1210_Set_All_Filters_States_to_Pass",
     "\nRP1210_Set_All_Filters_States_to_Pass - SUCCESS\n\n",
     true,
     true},
    {"ProtectJ1939Address",
     [](const Call& c) {
       // The address 249 reappears as the first byte of the expected command data, 0xF9.
       return ProtectJ1939Address(c.api, 1, 249, c.primary, c.secondary, c.text, c.textSize);
     },
     RP1210_Protect_J1939_Address,
     {0xF9, 0x00, 0x00, 0x60, 0x01, 0x00, 0x81, 0x00, 0x00, 0x00},
     "Protect_J1939_Address",
     "RP1210_SendCommand(\"Protect_J1939_Address\") OK \n",
     false,
     true},
    {"SendJ1939Request",
     [](const Call& c) { return SendJ1939Request(c.api, 1, 65260, c.primary, c.secondary, 249, 0); },
     -1,
     {0x00, 0xEA, 0x00, 0x06, 0xF9, 0x00, 0xEC, 0xFE, 0x00},
     "RP1210_SendMessage",
     "Tx J1939 Chan=[ 1] PGN=[59904|0xEA00] PF=[0xEA|234] PS=[PDU1-DS|0x00|  0] HOW=[N/A] P=[6] SRC=[249] "
     "DST=[  0] "
     "DL=[   3]\n\tDATA-HEX[EC][FE][00]\n",
     false,
     false},
    {"SendJ1587Request",
     [](const Call& c) { return SendJ1587Request(c.api, 2, 247, c.primary, c.secondary, 128); },
     -1,
     {0x08, 0x80, 0x00, 0xF7},
     "RP1210_SendMessage",
     "Tx J1708 Pri=[8] Chan=[ 2] MID=[128|0x80] PID=[  0|0x00] DL=[   1]\n\tDATA-HEX[F7]\n",
     false,
     false},
    {"ClearJ1587Codes",
     [](const Call& c) {
       // The only case that passes the sleep function, which the fixture turns into entries of
       // sleeps_.
       return ClearJ1587Codes(c.api, 2, 128, c.primary, c.secondary, c.text, c.textSize, c.sleep);
     },
     -1,
     {0x08, 0xAC, 0xC3, 0x03, 0x80, 0x00, 0x80},
     "RP1210_SendMessage",
     "Tx J1708 Pri=[8] Chan=[ 2] MID=[172|0xAC] PID=[195|0xC3] DL=[   4]\n\tDATA-HEX[03][80][00][80]\n",
     true,
     true},
    {"ClearJ1939PreviouslyActive",
     [](const Call& c) {
       // Destination 255 shows as DST=[255] in the expected trace and as the 0xFF byte of the sent
       // data, while SRC stays 249 as in the request case.
       return ClearJ1939PreviouslyActive(c.api, 1, 255, c.primary, c.secondary, c.text, c.textSize);
     },
     -1,
     {0x00, 0xEA, 0x00, 0x06, 0xF9, 0xFF, 0xCC, 0xFE, 0x00},
     "RP1210_SendMessage",
     "Tx J1939 Chan=[ 1] PGN=[59904|0xEA00] PF=[0xEA|234] PS=[PDU1-DS|0x00|  0] HOW=[N/A] P=[6] SRC=[249] "
     "DST=[255] "
     "DL=[   3]\n\tDATA-HEX[CC][FE][00]\n",
     true,
     true},
};

// What the driver was given by the last send.
Bytes LastSent(const Rp1210Api& api, short expectedCommand, short* command) {
  // Zeroed and 64 bytes long, more than the longest sent array in kCases, which is 10 bytes.
  unsigned char buffer[64] = {};
  int length;
  // A non-negative expected command selects the command readback, which also fills *command. For
  // messages, *command is set to -1 here so the caller's comparison with SendCase::command still
  // holds.
  if (expectedCommand >= 0) {
    length = Control<fxTestDriver_LastCommand>(api, "TestDriver_LastCommand")(command, buffer, sizeof buffer);
  } else {
    *command = -1;
    length = Control<fxTestDriver_LastMessage>(api, "TestDriver_LastMessage")(buffer, sizeof buffer);
  }
  // A negative length from the control yields a fixed two-byte value that no case's sent bytes
  // equal, so the comparison fails instead of reading the buffer.
  return length < 0 ? Bytes{0xDE, 0xAD} : Bytes(buffer, buffer + length);
}

// Builds the expected error text. The first line holds the operation name and the vendor text. The
// second holds the error name padded with blanks to 45 characters, then one blank, the code and
// the quoted vendor text. For example, ERR_DLL_NOT_INITIALIZED has 23 characters and gets 22 pad
// blanks.
std::string Report(const char* operationName, const char* name, const std::string& code,
                   const std::string& vendor) {
  return std::string(operationName) + ": " + vendor + "\n" + name + std::string(45 - std::strlen(name), ' ') +
         " " + code + " \"" + vendor + "\"\n";
}

// Streams and sleeps_ live across the loop iterations of a test, so each test notes the stream
// lengths before a case and compares only the text added after them.
class Sends : public ::testing::Test {
 protected:
  int Run(const SendCase& c, const Rp1210Api& api) {
    // Resetting the buffer on each run keeps a previous case's output from passing for this one's.
    std::strcpy(text_, kUntouched.c_str());
    const Call call{
        api,   primary_.get(), secondary_.get(),
        text_, sizeof text_,   [this](std::chrono::milliseconds d) { sleeps_.push_back(d.count()); }};
    return c.operation(call);
  }

  CapturedStream primary_;
  CapturedStream secondary_;
  char text_[1000] = {};
  std::vector<long long> sleeps_;
};

// Every case must return 1, leave the exact bytes with the driver and write the same success text
// to both streams. It must put that text into the caller's buffer only when successInText is set.
TEST_F(Sends, SendTheExactBytesAndTraceThem) {
  for (const SendCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // A fresh driver for each case, so LastSent sees only this case's send.
    BoundDriver driver;
    const std::size_t primaryBefore = primary_.Text().size();
    const std::size_t secondaryBefore = secondary_.Text().size();
    EXPECT_EQ(Run(c, driver.api), 1);
    short command = 0;
    EXPECT_EQ(LastSent(driver.api, c.command, &command), c.sent);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(primary_.Text().substr(primaryBefore), c.success);
    EXPECT_EQ(secondary_.Text().substr(secondaryBefore), c.success);
    EXPECT_EQ(std::string(text_), c.successInText ? c.success : kUntouched);
  }
}

// With the driver made to fail, every operation returns 0 and writes the same Report to both
// streams. The request operations take no text buffer, so their failureInText is false and the
// marker must survive.
TEST_F(Sends, ReportDriverFailures) {
  const std::string vendor = "plain driver text for code 146";
  for (const SendCase& c : kCases) {
    SCOPED_TRACE(c.label);
    BoundDriver driver;
    driver.SetResult(ERR_ADDRESS_CLAIM_FAILED);
    const std::size_t primaryBefore = primary_.Text().size();
    const std::size_t secondaryBefore = secondary_.Text().size();
    EXPECT_EQ(Run(c, driver.api), 0);
    const std::string report = Report(c.operationName, "ERR_ADDRESS_CLAIM_FAILED", "146", vendor);
    EXPECT_EQ(primary_.Text().substr(primaryBefore), report);
    EXPECT_EQ(secondary_.Text().substr(secondaryBefore), report);
    EXPECT_EQ(std::string(text_), c.failureInText ? report : kUntouched);
  }
}

TEST_F(Sends, UnboundTableFailsWithoutCalling) {
  // A default-constructed table with nothing bound: each operation must report
  // ERR_DLL_NOT_INITIALIZED with an empty vendor text, and there is no driver to call.
  const Rp1210Api unbound;
  for (const SendCase& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::size_t primaryBefore = primary_.Text().size();
    EXPECT_EQ(Run(c, unbound), 0);
    EXPECT_EQ(primary_.Text().substr(primaryBefore),
              Report(c.operationName, "ERR_DLL_NOT_INITIALIZED", "128", ""));
  }
}

TEST_F(Sends, ClearJ1587CodesPausesWhateverTheResult) {
  // The 100 ms pause must be requested exactly once both on success (0) and on a queue-full
  // failure.
  for (short result : {short{0}, short{ERR_TX_QUEUE_FULL}}) {
    SCOPED_TRACE(result);
    BoundDriver driver;
    driver.SetResult(result);
    sleeps_.clear();
    Run(kCases[4], driver.api);
    EXPECT_EQ(sleeps_, std::vector<long long>{100});
  }
}

// Called directly with the LinkCheck style, the primary stream gets the plain report, while the
// secondary stream and the text each get one extra line feed. The 500-byte text is not preset, so
// only what the call writes is compared.
TEST_F(Sends, ProtectJ1939AddressReportsTheLinkCheckWay) {
  BoundDriver driver;
  driver.SetResult(ERR_ADDRESS_CLAIM_FAILED);
  char text[500];
  EXPECT_EQ(ProtectJ1939Address(driver.api, 1, 249, primary_.get(), secondary_.get(), text, sizeof text,
                                ErrorReportStyle::LinkCheck),
            0);
  const std::string report =
      Report("Protect_J1939_Address", "ERR_ADDRESS_CLAIM_FAILED", "146", "plain driver text for code 146");
  EXPECT_EQ(primary_.Text(), report);
  EXPECT_EQ(secondary_.Text(), report + "\n");
  EXPECT_EQ(std::string(text), report + "\n");
}

}  // namespace
}  // namespace rp1210
