// The load generator, receive queue overflow, and clients working from several threads at once.
#include <atomic>
#include <thread>

#include "adapter_fixture.h"
#include "rp1210/rp1210_abi.h"

namespace vadapter::test {
namespace {

// The generator's running count is held little-endian in the first four data bytes.
std::uint32_t Sequence(const Bytes& m) {
  const J1939Read r = ParseJ1939(m);
  return r.data[0] | (r.data[1] << 8) | (r.data[2] << 16) | (std::uint32_t{r.data[3]} << 24);
}

// At 100000 messages per second, 0 to 10 ms inclusive gives 1001 messages, more than the 4096-byte
// queue holds. The first read reports the overflow instead of a message.
TEST(Flood, OverflowIsReportedOnceAndCounted) {
  Adapter a({{150, "flood=100000;clock=manual"}});
  const short client = a.Connect(150, "J1939", 4096);  // the smallest receive queue
  ASSERT_EQ(0, a.api.RP1210_SendCommand(3, client, nullptr, 0));
  a.Advance(150, 10);  // 1001 messages, from time 0 to 10 ms
  short result = 0;
  a.ReadOne(client, &result);
  EXPECT_EQ(-ERR_RX_QUEUE_FULL, result);
  const std::vector<Bytes> kept = a.ReadAll(client);
  ASSERT_FALSE(kept.empty());
  // The oldest messages are kept and the newer ones dropped, so the kept sequence runs 0, 1, 2…
  // with no gaps.
  for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(i, Sequence(kept[i]));
  VirtualAdapterStatistics s{};
  ASSERT_EQ(0, a.statistics(client, &s));
  EXPECT_EQ(1001u, s.produced);
  EXPECT_EQ(kept.size(), s.queued);
  EXPECT_EQ(kept.size(), s.read);
  EXPECT_EQ(1001u - kept.size(), s.dropped);

  a.Advance(150, 1);
  const std::vector<Bytes> next = a.ReadAll(client);  // no second report for the same loss
  // One more millisecond gives 100 messages, starting at 1001. ReadAll would flag a second
  // overflow as a read error.
  ASSERT_EQ(100u, next.size());
  EXPECT_EQ(1001u, Sequence(next.front())) << "the gap in the sequence shows the loss";
  // The statistics call refuses an unknown client and a null output pointer.
  EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.statistics(99, &s));
  EXPECT_EQ(ERR_INVALID_COMMAND, a.statistics(client, nullptr));
  a.api.RP1210_ClientDisconnect(client);
}

TEST(Flood, ManualTimeIsRefusedOnTheRealClock) {
  Adapter a({{150, "flood=5"}});
  const short client = a.Connect(150, "J1939");
  // On the real clock, advance is refused as unsupported for a known device and as an invalid
  // device for an unknown one.
  EXPECT_EQ(ERR_COMMAND_NOT_SUPPORTED, a.advance(150, 1));
  EXPECT_EQ(ERR_INVALID_DEVICE, a.advance(151, 1));
  a.api.RP1210_ClientDisconnect(client);
}

// At 20000 messages per second, the queue may overflow, and the reader skips that report. It then
// checks that flood sequences only rise and that sender messages arrive in order.
TEST(Flood, RealClockProducesInOrderWhileAnotherClientSends) {
  Adapter a({{150, "flood=20000"}});
  const short reader = a.Open(150, "J1939");
  const short sender = a.Open(150, "J1939");
  ASSERT_EQ(0, a.Claim(sender));
  constexpr int kSent = 200;
  std::atomic<bool> failed{false};
  std::thread readerThread([&] {
    int fromSender = 0;
    int flood = 0;
    std::int64_t lastSequence = -1;
    char buffer[64];
    while (fromSender < kSent || flood < 2000) {
      const short n = a.api.RP1210_ReadMessage(reader, buffer, sizeof buffer, 1);
      if (n == -ERR_RX_QUEUE_FULL) continue;
      if (n < 10) {
        failed = true;
        return;
      }
      const Bytes m(buffer, buffer + n);
      const J1939Read r = ParseJ1939(m);
      if (r.source == 249) {
        // Each sender message carries its index in the first data byte, so the check compares
        // modulo 256.
        if (r.data.at(0) != fromSender % 256) failed = true;
        ++fromSender;
      } else {
        const std::int64_t seq = Sequence(m);
        if (seq <= lastSequence) failed = true;
        lastSequence = seq;
        ++flood;
      }
    }
  });
  std::thread senderThread([&] {
    for (int i = 0; i < kSent; ++i) {
      if (a.Send(sender, {0x00, 0xFF, 0x00, 6, 249, 255, static_cast<std::uint8_t>(i)}) != 0) failed = true;
      char buffer[64];
      // The sender also reads one message from its own queue each round, so sending and reading
      // run on its client together with the reader thread.
      a.api.RP1210_ReadMessage(sender, buffer, sizeof buffer, 0);
    }
  });
  senderThread.join();
  readerThread.join();
  EXPECT_FALSE(failed);
  VirtualAdapterStatistics s{};
  ASSERT_EQ(0, a.statistics(sender, &s));
  EXPECT_EQ(static_cast<unsigned long long>(kSent), s.sent);
  a.api.RP1210_ClientDisconnect(reader);
  a.api.RP1210_ClientDisconnect(sender);
}

TEST(Flood, TruckAnswersRequestsFromOneThreadWhileAnotherReads) {
  // speed=20 runs the scenario's clock twenty times faster. The reader counts VIN replies (PGN
  // 65260) until it has one per request.
  Adapter a({{150, "truck=truck.scn;speed=20"}});
  a.dir.Write("truck.scn",
              "[j1939 0]\nvin = 1TESTVIN000000001\nbroadcast = 61444@10\n[j1587 128]\nbroadcast = 190\n");
  const short j1939 = a.Open(150, "J1939");
  ASSERT_EQ(0, a.Claim(j1939));
  const short j1708 = a.Open(150, "J1708");
  constexpr int kRequests = 50;
  std::atomic<int> vins{0};
  std::thread reader([&] {
    char buffer[256];
    while (vins < kRequests) {
      const short n = a.api.RP1210_ReadMessage(j1939, buffer, sizeof buffer, 1);
      if (n >= 10 && ParseJ1939(Bytes(buffer, buffer + n)).pgn == 65260) ++vins;
    }
  });
  for (int i = 0; i < kRequests; ++i) {
    ASSERT_EQ(0, a.Send(j1939, Request(65260, 0)));
    // Draining the J1708 client keeps the PID 190 broadcasts from filling its queue while requests
    // go out.
    a.ReadAll(j1708);
  }
  reader.join();
  EXPECT_EQ(kRequests, vins);
  a.api.RP1210_ClientDisconnect(j1939);
  a.api.RP1210_ClientDisconnect(j1708);
}

}  // namespace
}  // namespace vadapter::test
