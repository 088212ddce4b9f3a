/*
 * Drives DiagnosticWorkers single-threaded against a fake RP1210 driver, a manual clock and
 * recording sinks. The tests cover the request schedule and its bytes, direct requests to each
 * known ECU on every sixth cycle, read batching, lock timeouts, the print pass, data-log recording
 * and flushing, and how read errors and message loss are reported in bursts. Most tests step the
 * request/read loop one simulated millisecond at a time through RunUntil, then inspect the lines
 * and cells the sinks captured and the bytes the driver was sent. Only the last test starts the
 * real threads.
 */
#include "diag/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "fake_driver.h"
#include "rp1210/rp1210_abi.h"
#include "testsupport/temp_dir.h"

namespace diag {
namespace {

using testing::Bytes;
using testing::FakeDriver;
using testing::J1708Message;
using testing::J1939Message;

// The fixture wires one EngineContext that the workers and the test share: the same RecordingSinks
// serve as both display and grid sink, the fake driver's client ids are set as both connections,
// and the data log goes to a fresh temporary directory.
class WorkersTest : public ::testing::Test {
 protected:
  WorkersTest() {
    context_.j1587Client = FakeDriver::kJ1708Client;
    context_.j1939Client = FakeDriver::kJ1939Client;
  }

  // The request/read thread's loop, one pass per simulated millisecond, up to `until` ms.
  void RunUntil(std::int64_t untilMs) {
    while (clock_.Milliseconds() < untilMs) {
      clock_.Sleep(std::chrono::milliseconds(1));
      // The clock advances before each pass, so RunUntil(6000) runs the pass that sees exactly
      // 6000 ms.
      workers_.RequestReadPass();
    }
  }
  std::vector<std::string> StatusLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : sinks_.Lines()) {
      // rfind from position 0 can only match at the start, so this is a prefix test.
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  FakeDriver driver_;
  testing::ManualClock clock_;
  testing::RecordingSinks sinks_;
  testsupport::TempDir dir_;
  // Declared after driver_, clock_, sinks_ and dir_ because members initialise in declaration
  // order and the context refers to all four; workers_ comes last for the same reason.
  EngineContext context_{sinks_, sinks_, clock_, driver_.api, dir_.File("datalog.txt")};
  DiagnosticWorkers workers_{context_};
};

// Expected bytes of a J1939 request as sent to the driver: the requested PGN fills the last three
// bytes, low byte first, so 65260 = 0xFEEC gives 0xEC, 0xFE, 0x00; the all-ECU requests use
// destination 255.
Bytes J1939RequestBytes(std::uint32_t pgn, std::uint8_t destination) {
  return {0x00,
          0xEA,
          0x00,
          6,
          249,
          destination,
          static_cast<std::uint8_t>(pgn),
          static_cast<std::uint8_t>(pgn >> 8),
          static_cast<std::uint8_t>(pgn >> 16)};
}

TEST_F(WorkersTest, FirstCycleAfterSixSecondsThenEverySix) {
  workers_.BeginRequestRead();
  // Nothing is requested or logged before 6000 ms: the first cycle waits one full six-second
  // period.
  RunUntil(5999);
  EXPECT_TRUE(sinks_.Lines().empty());
  EXPECT_TRUE(driver_.Sent(FakeDriver::kJ1939Client).empty());
  RunUntil(6000);
  // One cycle logs 35 lines: 15 J1939 PGN requests followed by 20 J1587 PID requests.
  EXPECT_EQ(sinks_.Lines().size(), 35u);
  RunUntil(11999);
  EXPECT_EQ(sinks_.Lines().size(), 35u);
  RunUntil(12000);
  EXPECT_EQ(sinks_.Lines().size(), 70u);

  const std::vector<std::string> lines = sinks_.Lines();
  EXPECT_EQ(lines[0], "Requesting J1939 PGN 65260 (VIN                   ) from all J1939 ECUs.");
  EXPECT_EQ(lines[13], "Requesting J1939 PGN 65266 (Fuel Economy, Liquid  ) from all J1939 ECUs");
  EXPECT_EQ(lines[14], "Requesting J1939 PGN 65101 (Avg Fuel Economy      ) from all J1939 ECUs.");
  EXPECT_EQ(lines[15], "Requesting J1587 PID 194 (Fault Codes           ) from all J1587 ECUs.");
  EXPECT_EQ(lines[25], "Requesting J1587 PID  96 (Fuel Level            ) from all J1587 ECUs.");
  EXPECT_EQ(lines[34], "Requesting J1587 PID 168 (Battery Potential     ) from all J1587 ECUs.");

  const std::vector<Bytes> j1939 = driver_.Sent(FakeDriver::kJ1939Client);
  // Two cycles of 15 requests each; the first 15 are checked against the PGN order of the status
  // lines.
  ASSERT_EQ(j1939.size(), 30u);
  const std::uint32_t pgns[] = {65260, 64965, 65242, 65259, 65226, 65227, 65255, 65253,
                                65244, 65217, 65248, 65257, 65276, 65266, 65101};
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(j1939[i], J1939RequestBytes(pgns[i], 255)) << i;
  const std::vector<Bytes> j1587 = driver_.Sent(FakeDriver::kJ1708Client);
  ASSERT_EQ(j1587.size(), 40u);
  const std::uint8_t pids[] = {194, 233, 234, 237, 243, 245, 244, 250, 182, 236,
                               96,  38,  184, 185, 246, 247, 235, 158, 167, 168};
  // Each J1587 request is four bytes with the PID last, sent in the same order as the status
  // lines.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(j1587[i], (Bytes{8, 172, 0, pids[i]})) << i;
}

TEST_F(WorkersTest, SixthCycleAsksEveryKnownEcuDirectly) {
  // Two ECUs, 3 and then 0, become known through coolant messages before the cycles start.
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 3, {100}));
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, {100}));
  workers_.BeginRequestRead();
  RunUntil(5 * 6000);
  // This prefix has the narrower padding of the direct-request lines, so it matches none of the
  // all-ECU lines; empty means five cycles passed with no direct request.
  EXPECT_TRUE(StatusLinesStartingWith("Requesting J1939 PGN 65260 (VIN              )").empty());
  driver_.ClearSent();
  sinks_.ClearLines();

  RunUntil(6 * 6000);
  const std::vector<std::string> direct = StatusLinesStartingWith("Requesting J1939 PGN 6");
  // The sixth cycle sends the 15 all-ECU requests, then six direct requests for each known ECU,
  // ECU 0 before ECU 3 although 3 was heard first; the direct PGNs are the first six of the
  // cycle's list.
  ASSERT_EQ(direct.size(), 15u + 12u);
  EXPECT_EQ(direct[15], "Requesting J1939 PGN 65260 (VIN              ) from J1939 ECU (0).");
  EXPECT_EQ(direct[20], "Requesting J1939 PGN 65227 (DM2              ) from J1939 ECU (0).");
  EXPECT_EQ(direct[21], "Requesting J1939 PGN 65260 (VIN              ) from J1939 ECU (3).");
  EXPECT_EQ(direct[24], "Requesting J1939 PGN 65259 (Component ID Info) from J1939 ECU (3).");
  const std::vector<Bytes> sent = driver_.Sent(FakeDriver::kJ1939Client);
  ASSERT_EQ(sent.size(), 27u);
  EXPECT_EQ(sent[15], J1939RequestBytes(65260, 0));
  EXPECT_EQ(sent[20], J1939RequestBytes(65227, 0));
  // Index 26 is the last request: ECU 3's sixth direct request, PGN 65227, addressed to 3.
  EXPECT_EQ(sent[26], J1939RequestBytes(65227, 3));
}

TEST_F(WorkersTest, CycleCounterSurvivesReconnect) {
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, {100}));
  workers_.BeginRequestRead();
  RunUntil(4 * 6000);  // four cycles with this connection
  // A new workers object on the same context continues the cycle count held in the context instead
  // of starting from zero.
  DiagnosticWorkers reconnected(context_);
  reconnected.BeginRequestRead();
  sinks_.ClearLines();
  // This is cycle five of the program, so it still has no direct requests.
  reconnected.RequestCycle();
  EXPECT_TRUE(StatusLinesStartingWith("Requesting J1939 PGN 65260 (VIN              )").empty());
  // The sixth cycle since the program started, not since the reconnect.
  reconnected.RequestCycle();
  EXPECT_EQ(StatusLinesStartingWith("Requesting J1939 PGN 65260 (VIN              )"),
            std::vector<std::string>{"Requesting J1939 PGN 65260 (VIN              ) from J1939 ECU (0)."});
}

TEST_F(WorkersTest, OnlyJ1587Connected) {
  // Clearing the J1939 client before BeginRequestRead leaves only the J1587 half of each cycle.
  context_.j1939Client = kNoClient;
  workers_.BeginRequestRead();
  RunUntil(6000);
  EXPECT_TRUE(StatusLinesStartingWith("Requesting J1939").empty());
  EXPECT_EQ(StatusLinesStartingWith("Requesting J1587").size(), 20u);
  EXPECT_TRUE(driver_.Sent(FakeDriver::kJ1939Client).empty());
  EXPECT_EQ(driver_.Sent(FakeDriver::kJ1708Client).size(), 20u);
  // The shared cycle counter does not advance in a cycle run without a J1939 connection.
  EXPECT_EQ(context_.cycleCounter, 0);
}

// A value cell's hold follows the bus's own time (its messages' stamps), not the wall clock, so a
// log replayed faster or slower than it was recorded fills the cells as at its own pace.
TEST_F(WorkersTest, ValueCellsHoldByTheBusTimeNotTheWallClock) {
  context_.j1939Time.Start(1000, 0);  // stamps in milliseconds
  workers_.BeginRequestRead();
  // Queues a coolant message (PGN 65262) from the given source with the given bus stamp, runs one
  // pass, and returns live row 3 column 1; a raw 100 shows as 60.00 and a raw 110 as 70.00.
  const auto coolant = [&](std::uint8_t source, std::uint8_t raw, std::uint32_t stampMs) {
    driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, source, {raw}, 255, stampMs));
    RunUntil(clock_.Milliseconds() + 1);
    return sinks_.Cell(Grid::Live, 3, 1);
  };
  EXPECT_EQ(coolant(0, 100, 0), "     60.00");
  // Twenty seconds pass on the wall clock without a message, half a second on the bus.
  RunUntil(20'000);
  EXPECT_EQ(coolant(3, 110, 500), "     60.00") << "ECU 0 still holds the cell";
  // Eleven seconds on the bus, none on the wall clock, in which ECU 0 sent nothing.
  EXPECT_EQ(coolant(3, 110, 11'000), "     70.00") << "ECU 3 takes the cell over";
}

TEST_F(WorkersTest, OnePassDrainsBothBusesInBatches) {
  // The 300 J1939 messages exceed one read batch, while all 100 J1708 messages are read in the
  // first pass.
  for (int i = 0; i < 300; ++i) driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, {100}));
  for (int i = 0; i < 100; ++i) driver_.Queue(FakeDriver::kJ1708Client, J1708Message(128, {84, 100}));
  EXPECT_TRUE(workers_.RequestReadPass());  // more waiting: the next pass comes without a pause
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), kDefaultReadBatch);
  EXPECT_EQ(sinks_.Lines(Display::J1587Messages).size(), 100u);
  // Exactly kDefaultReadBatch J1939 messages were taken; the rest still wait in the driver.
  EXPECT_EQ(driver_.Waiting(FakeDriver::kJ1939Client), 300 - kDefaultReadBatch);
  // The second pass reads the remaining J1939 messages and returns false because none are left.
  EXPECT_FALSE(workers_.RequestReadPass());
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), 300u);
  // The last values read fill the live grid: coolant in row 3 column 1 and the J1587 message's
  // value in row 2 column 5.
  EXPECT_EQ(sinks_.Cell(Grid::Live, 3, 1), "     60.00");
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 5), "  50.00");
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages)[0].rfind("Rx J1939 TS=[  16909060] Chan=[ 1] EB=[off]", 0),
            0u);
}

TEST_F(WorkersTest, ALengthBeyondTheBufferIsCutToTheBuffer) {
  // A 1790-byte data message arrives while the driver reports a length of 3000; the read keeps
  // only what fits its buffer and still decodes the coolant value, and the trace reports
  // DL=[1786].
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, Bytes(1790, 100)));
  driver_.ClaimLength(FakeDriver::kJ1939Client, 3000);
  workers_.ReadJ1939();
  EXPECT_EQ(sinks_.Cell(Grid::Live, 3, 1), "     60.00");
  EXPECT_NE(sinks_.Lines(Display::J1939Messages)[0].find("DL=[1786]"), std::string::npos);
}

TEST_F(WorkersTest, LockNotObtainedSkipsTheWorkAndSaysSo) {
  // A zero lock wait turns any held lock into an immediate timeout.
  context_.settings.lockWait = std::chrono::milliseconds(0);
  std::mutex m;
  std::condition_variable cv;
  bool held = false;
  bool release = false;
  // The holder thread takes the J1939 lock and keeps it until release is set; the held/release
  // handshake under m makes sure the lock is held before the calls below and freed only after
  // them.
  std::thread holder([&] {
    std::lock_guard busLock(context_.j1939Lock);
    std::unique_lock lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });
  }
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, {100}));
  // The message is still traced as one line, but with the lock unavailable it never reaches the
  // store, so no ECU is counted and a status line says so; PrintPass likewise skips its grid
  // refresh.
  workers_.ReadJ1939();
  workers_.PrintPass();
  {
    std::lock_guard lock(m);
    release = true;
    cv.notify_all();
  }
  // The join comes before the checks so the holder has released the bus lock and finished.
  holder.join();
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), 1u);
  EXPECT_EQ(context_.store->j1939Ecus.count, 0);
  EXPECT_EQ(sinks_.Lines(), (std::vector<std::string>{
                                "J1939 lock not obtained within 0 ms: message processing skipped.",
                                "J1939 lock not obtained within 0 ms: grid refresh skipped.",
                            }));
}

TEST_F(WorkersTest, PrintPassCopiesTheStoreInTheNumberBase) {
  // A J1939 message from source 249 and a J1587 message from MID 128, each carrying a fault, are
  // read in one pass before the grids are printed.
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65226, 249, {0x44, 0x00, 0x6E, 0x00, 0x03, 0x05}));
  driver_.Queue(FakeDriver::kJ1708Client, J1708Message(128, {194, 2, 110, 0x23}));
  workers_.RequestReadPass();
  // With numberBase 16, addresses print in hex with 0x (249 as 0xF9, 128 as 0x80) while the J1587
  // code column stays decimal; switching back to 10 prints 249.
  context_.numberBase = 16;
  workers_.PrintPass();
  EXPECT_EQ(sinks_.Row(Grid::J1939Components, 1, 2),
            (std::vector<std::string>{"0xF9", "Off Board Diagnostic-Service Tool #1"}));
  EXPECT_EQ(sinks_.Row(Grid::J1939Faults, 1, 3),
            (std::vector<std::string>{"A", "0xF9", "Off Board Diagnostic-Service Tool #1"}));
  EXPECT_EQ(sinks_.Row(Grid::J1587Faults, 1, 4), (std::vector<std::string>{"A", "0x80", "Engine #1", "110"}));
  context_.numberBase = 10;
  workers_.PrintPass();
  EXPECT_EQ(sinks_.Cell(Grid::J1939Faults, 1, 1), "249");
}

TEST_F(WorkersTest, RecordingReceivesEveryTraceAcrossOnOffOn) {
  const Bytes first = J1939Message(65262, 0, {100});
  const Bytes unrecorded = J1939Message(65262, 1, {101});
  const Bytes second = J1708Message(128, {84, 100});
  // Only traces read while recording is on reach the file; the message read while it is off still
  // appears on the display but not in the log.
  context_.recording.SwitchOn();
  driver_.Queue(FakeDriver::kJ1939Client, first);
  workers_.RequestReadPass();
  context_.recording.SwitchOff();
  driver_.Queue(FakeDriver::kJ1939Client, unrecorded);
  workers_.RequestReadPass();
  context_.recording.SwitchOn();
  driver_.Queue(FakeDriver::kJ1708Client, second);
  workers_.RequestReadPass();
  context_.recording.SwitchOff();

  const std::vector<std::string> j1939 = sinks_.Lines(Display::J1939Messages);
  const std::vector<std::string> j1587 = sinks_.Lines(Display::J1587Messages);
  ASSERT_EQ(j1939.size(), 2u);
  ASSERT_EQ(j1587.size(), 1u);
  EXPECT_EQ(testsupport::TempDir::Read(dir_.File("datalog.txt")),
            testsupport::AsWrittenInTextMode(j1939[0] + j1587[0]));
}

TEST_F(WorkersTest, RecordsReachTheFileWithinAFlushPeriodNotPerLine) {
  // SwitchOn must succeed, which creates the log in the temporary directory.
  ASSERT_TRUE(context_.recording.SwitchOn());
  driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65262, 0, {100}));
  // Recorded lines are buffered: one millisecond before kRecordingFlushMs the file is still empty,
  // and by kRecordingFlushMs it holds the trace.
  RunUntil(kRecordingFlushMs - 1);
  EXPECT_EQ(testsupport::TempDir::Read(dir_.File("datalog.txt")), "");
  RunUntil(kRecordingFlushMs);
  EXPECT_EQ(testsupport::TempDir::Read(dir_.File("datalog.txt")),
            testsupport::AsWrittenInTextMode(sinks_.Lines(Display::J1939Messages).at(0)));
  context_.recording.SwitchOff();
}

TEST_F(WorkersTest, LossNoticeIsReportedOncePerBurstWithTheAdaptersCountAndReadingGoesOn) {
  std::atomic<std::uint64_t> adapterCount{12};
  // Reset gives the read tracker a function that returns the adapter's own lost-message count, 12
  // for now.
  context_.j1939Reads.Reset([&] { return std::optional<std::uint64_t>(adapterCount.load()); });
  const Bytes message = J1939Message(65262, 0, {100});
  driver_.Queue(FakeDriver::kJ1939Client, message);
  // Two queue-full errors sit between three messages; these loss notices do not end the read, so
  // one pass reads all three messages.
  driver_.QueueError(FakeDriver::kJ1939Client, ERR_RX_QUEUE_FULL);
  driver_.Queue(FakeDriver::kJ1939Client, message);
  driver_.QueueError(FakeDriver::kJ1939Client, ERR_RX_QUEUE_FULL);
  driver_.Queue(FakeDriver::kJ1939Client, message);
  workers_.BeginRequestRead();
  RunUntil(1);
  // The first notice prints the error and the adapter's count, while the second, inside the same
  // burst, prints nothing yet.
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), 3u);
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1939 read error: ERR_RX_QUEUE_FULL (139) \"fake driver error\"; reading goes on.",
                "J1939 messages lost: 12 since connecting (the adapter's count).",
            }));

  // The burst ends after a quiet second, with the count it came to.
  adapterCount = 20;
  // At 1000 ms the burst is still open; the pass at 1001 ms, a second after the last notice at 1
  // ms, closes it with the repeat count and the adapter's current count, 20.
  RunUntil(1000);
  EXPECT_EQ(sinks_.Lines().size(), 2u);
  RunUntil(1001);
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1939 read error: ERR_RX_QUEUE_FULL (139) \"fake driver error\"; reading goes on.",
                "J1939 messages lost: 12 since connecting (the adapter's count).",
                "J1939 read error ERR_RX_QUEUE_FULL (139) repeated 1 more time.",
                "J1939 messages lost: 20 since connecting (the adapter's count).",
            }));
  // The next notice starts a new burst.
  driver_.QueueError(FakeDriver::kJ1939Client, ERR_RX_QUEUE_FULL);
  // A notice after the burst has closed prints one new line at once.
  RunUntil(1002);
  EXPECT_EQ(sinks_.Lines().size(), 5u);

  const ReadSummary summary = context_.j1939Reads.Summary();
  // Three messages, three errors, all three of them loss notices, and the adapter's latest count
  // of 20.
  EXPECT_EQ(summary.read, 3u);
  EXPECT_EQ(summary.errors, 3u);
  EXPECT_EQ(summary.lossNotices, 3u);
  EXPECT_EQ(summary.lost, 20u);
  EXPECT_TRUE(summary.LostMessages());
}

TEST_F(WorkersTest, OtherReadErrorsEndTheBatchAndAreNotLoss) {
  const Bytes message = J1939Message(65262, 0, {100});
  driver_.Queue(FakeDriver::kJ1939Client, message);
  driver_.QueueError(FakeDriver::kJ1939Client, ERR_HARDWARE_NOT_RESPONDING);
  driver_.Queue(FakeDriver::kJ1939Client, message);
  driver_.QueueError(FakeDriver::kJ1939Client, 203);
  driver_.Queue(FakeDriver::kJ1939Client, message);
  // Other read errors end the batch: each call reads one message, stops at the next error and
  // returns false, so three calls are needed to read all three messages.
  EXPECT_FALSE(workers_.ReadJ1939());
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), 1u);
  EXPECT_FALSE(workers_.ReadJ1939());
  EXPECT_FALSE(workers_.ReadJ1939());
  EXPECT_EQ(sinks_.Lines(Display::J1939Messages).size(), 3u);
  // Each code prints only its first error; later errors with the same code only add to that code's
  // repeat count.
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1939 read error: ERR_HARDWARE_NOT_RESPONDING (142) \"fake driver error\"; reading goes on.",
                "J1939 read error: code 203 \"fake driver error\"; reading goes on.",
            }));
  // Codes taking turns keep their own bursts: no new line for either.
  for (const short code :
       {short{ERR_HARDWARE_NOT_RESPONDING}, short{203}, short{ERR_HARDWARE_NOT_RESPONDING}}) {
    driver_.QueueError(FakeDriver::kJ1939Client, code);
    workers_.ReadJ1939();
  }
  EXPECT_EQ(sinks_.Lines().size(), 2u);
  // EndRequestRead closes the open bursts and reports, per code, how many errors followed the
  // first: 142 twice more and 203 once more.
  workers_.EndRequestRead();
  const std::vector<std::string> lines = sinks_.Lines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{
                "J1939 read error ERR_HARDWARE_NOT_RESPONDING (142) repeated 2 more times.",
                "J1939 read error code 203 repeated 1 more time.",
            }));
  const ReadSummary summary = context_.j1939Reads.Summary();
  // Five errors in all, none of them a loss notice, and with no adapter counter installed there is
  // no lost count at all.
  EXPECT_EQ(summary.errors, 5u);
  EXPECT_FALSE(summary.LostMessages());
  EXPECT_FALSE(summary.lost.has_value());
}

TEST_F(WorkersTest, LossWithoutTheAdaptersCountIsCountedInNotices) {
  // Loss on J1708 with no adapter count: the notices themselves are counted, and EndRequestRead
  // reports that number.
  driver_.QueueError(FakeDriver::kJ1708Client, ERR_RX_QUEUE_FULL);
  driver_.Queue(FakeDriver::kJ1708Client, J1708Message(128, {84, 100}));
  workers_.BeginRequestRead();
  RunUntil(1);
  workers_.EndRequestRead();
  EXPECT_EQ(sinks_.Lines(Display::J1587Messages).size(), 1u);
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1708 read error: ERR_RX_QUEUE_FULL (139) \"fake driver error\"; reading goes on.",
                "J1708 messages lost: the adapter reported a loss 1 time; it gives no count.",
            }));
  // LostMessages holds on the notice count alone.
  EXPECT_TRUE(context_.j1587Reads.Summary().LostMessages());
}

TEST_F(WorkersTest, LossTheAdapterOnlyCountsIsReportedAtMostEveryFiveSeconds) {
  std::atomic<std::uint64_t> adapterCount{0};
  // Here the adapter's count rises with no driver notice at all, so only the count reveals the
  // loss.
  context_.j1939Reads.Reset([&] { return std::optional<std::uint64_t>(adapterCount.load()); });
  workers_.BeginRequestRead();
  RunUntil(1);
  adapterCount = 5;
  RunUntil(1001);
  adapterCount = 9;
  // The rise to 5 has been reported by 1001 ms; the later rise to 9 is still unreported at 6000
  // ms.
  RunUntil(6000);
  EXPECT_EQ(StatusLinesStartingWith("J1939 messages lost"),
            (std::vector<std::string>{
                "J1939 messages lost: 5 since connecting (the adapter's count).",
            }));
  // By 6001 ms the count of 9 is reported; EndRequestRead then reports 11 without waiting for the
  // interval.
  RunUntil(6001);
  adapterCount = 11;
  workers_.EndRequestRead();
  EXPECT_EQ(StatusLinesStartingWith("J1939 messages lost"),
            (std::vector<std::string>{
                "J1939 messages lost: 5 since connecting (the adapter's count).",
                "J1939 messages lost: 9 since connecting (the adapter's count).",
                "J1939 messages lost: 11 since connecting (the adapter's count).",
            }));
  // No notice came from the driver, yet LostMessages holds because of the adapter's count.
  EXPECT_EQ(context_.j1939Reads.Summary().lossNotices, 0u);
  EXPECT_TRUE(context_.j1939Reads.Summary().LostMessages());
}

TEST_F(WorkersTest, ThreadsRunAndStopOnRequest) {
  for (int i = 0; i < 50; ++i)
    driver_.Queue(FakeDriver::kJ1939Client, J1939Message(65226, 0, {0x44, 0, 0x6E, 0, 3, 1}));
  // Start launches the worker threads; from here on the test only observes through the sinks and
  // the driver.
  ASSERT_EQ(workers_.Start(), DiagnosticWorkers::StartResult::Started);
  // Wait (bounded) until the print thread has copied the fault into its grid row.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sinks_.Cell(Grid::J1939Faults, 1, 3) != "110" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(sinks_.Cell(Grid::J1939Faults, 1, 3), "110");
  // Stop must end the threads within ten seconds, by which time all 50 queued messages have been
  // read.
  EXPECT_TRUE(workers_.Stop(std::chrono::seconds(10)));
  EXPECT_FALSE(workers_.Running());
  EXPECT_EQ(driver_.Waiting(FakeDriver::kJ1939Client), 0u);
}

}  // namespace
}  // namespace diag
