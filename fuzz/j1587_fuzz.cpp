// J1587 message splitting and processing on arbitrary messages, several per input so that the
// store's tables fill, sort and update across messages. Input: records of a 2-byte big-endian
// length and the message in the RP1210 J1708 read layout (time stamp, MID, parameters).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "diag/j1587.h"
#include "engine_harness.h"
#include "fuzz_support.h"
#include "rp1210/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Records records({data, size});
  // One store for the whole run (it is large); emptied as the clear commands empty it.
  static const auto store = std::make_unique<diag::DiagnosticStore>();
  diag::ClearStore(*store);
  fuzz::CheckingSinks sinks;
  const diag::EngineOutputs out{sinks, sinks, rp1210::DiscardStream()};
  std::span<const std::uint8_t> record;
  while (records.Next(record)) {
    // An exact copy, so that a read past the message is a read past its allocation.
    const std::vector<std::uint8_t> message(record.begin(), record.end());
    diag::SplitJ1587(*store, out, message);
  }
  fuzz::CheckJ1587Side(*store, sinks);
  return 0;
}
