// Scenario files of the virtual adapter's truck, and the truck they describe answering a client.
// A scenario that parses is run for a few simulated seconds while the client's messages (after
// the scenario) are sent to it; what the truck puts on the bus must be well-formed and in time
// order. A refused scenario must say why.
//
// Input: the scenario text; optionally a line "=====" and then client messages, each a record of
// a 2-byte big-endian length and the bytes an RP1210 client sends: for J1939 (first byte even)
// PGN, how/priority, source, destination, data; for J1708 (first byte odd) priority, MID, data.
// The first byte of a record is dropped for J1939 and kept as the priority for J1708.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bus_message.h"
#include "fuzz_support.h"
#include "truck/scenario.h"
#include "truck/truck_device.h"

namespace {

constexpr std::string_view kSeparator = "\n=====\n";
constexpr std::uint64_t kStepUs = 250'000;
constexpr int kSteps = 16;
constexpr std::size_t kBatch = 4096;

// The bus message the driver makes of what a client sends, or nothing when it refuses it.
bool ClientMessage(std::span<const std::uint8_t> record, std::uint64_t nowUs, vadapter::BusMessage& m) {
  if (record.empty()) return false;
  const bool j1708 = (record[0] & 1) != 0;
  if (!j1708) {
    const std::span<const std::uint8_t> b = record.subspan(1);
    if (b.size() < vadapter::kJ1939HeaderSize ||
        b.size() > vadapter::kJ1939HeaderSize + vadapter::kJ1939MaxData)
      return false;
    const std::uint32_t pgn = b[0] | (b[1] << 8) | ((b[2] & 0x03) << 16);
    m = vadapter::MakeJ1939(nowUs, pgn, b[3] & 7, b[4], b[5], {b.begin() + 6, b.end()});
    m.body[3] = b[3];
    return true;
  }
  if (record.size() < 2 || record.size() - 1 > vadapter::kJ1708MaxMessage) return false;
  m = vadapter::BusMessage{};
  m.protocol = vadapter::Protocol::J1708;
  m.timeUs = nowUs;
  m.body.assign(record.begin() + 1, record.end());
  return true;
}

// A J1708 message of the truck: its MID, then parameters whose sizes (one byte below PID 128, two
// below 192, else a count byte and that many) add up to exactly the message.
void CheckJ1587Parameters(const std::vector<std::uint8_t>& body) {
  std::size_t at = 1;
  while (at < body.size()) {
    const std::uint8_t pid = body[at++];
    FUZZ_EXPECT(pid < 254);
    std::size_t size = pid < 128 ? 1 : pid < 192 ? 2 : 0;
    if (pid >= 192) {
      FUZZ_EXPECT(at < body.size());
      size = body[at++];
    }
    at += size;
  }
  FUZZ_EXPECT(at == body.size());
}

void CheckMessages(const std::vector<vadapter::BusMessage>& out, std::uint64_t& lastUs, std::uint64_t nowUs) {
  for (const vadapter::BusMessage& m : out) {
    if (m.protocol == vadapter::Protocol::J1939) {
      FUZZ_EXPECT(m.body.size() >= vadapter::kJ1939HeaderSize);
      FUZZ_EXPECT(m.body.size() <= vadapter::kJ1939HeaderSize + vadapter::kJ1939MaxData);
    } else {
      FUZZ_EXPECT(!m.body.empty());
      CheckJ1587Parameters(m.body);
    }
    FUZZ_EXPECT(m.timeUs <= nowUs);
    FUZZ_EXPECT(m.timeUs >= lastUs);
    lastUs = m.timeUs;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find(kSeparator);
  vadapter::Scenario scenario;
  std::string error;
  if (!vadapter::ParseScenario(input.substr(0, cut), scenario, error)) {
    FUZZ_EXPECT(!error.empty());
    return 0;
  }
  std::span<const std::uint8_t> requests;
  if (cut != std::string_view::npos) requests = std::span(data, size).subspan(cut + kSeparator.size());
  fuzz::Records records(requests);

  vadapter::TruckDevice truck(std::move(scenario));
  std::vector<vadapter::BusMessage> out;
  std::uint64_t lastUs = 0;
  for (int step = 1; step <= kSteps; ++step) {
    const std::uint64_t nowUs = step * kStepUs;
    out.clear();
    truck.ProduceUntil(nowUs, out, kBatch);
    CheckMessages(out, lastUs, nowUs);
    if (out.size() < kBatch) FUZZ_EXPECT(truck.NextDueUs() > nowUs);
    // Answers carry the time of the request, which comes after everything produced so far.
    std::span<const std::uint8_t> record;
    vadapter::BusMessage request;
    std::uint64_t answerUs = nowUs;
    for (int k = 0; k < 4 && records.Next(record); ++k) {
      if (!ClientMessage(record, nowUs, request)) continue;
      out.clear();
      truck.OnClientMessage(request, nowUs, out);
      CheckMessages(out, answerUs, nowUs);
      for (const vadapter::BusMessage& m : out) FUZZ_EXPECT(m.timeUs == nowUs);
    }
  }
  return 0;
}
