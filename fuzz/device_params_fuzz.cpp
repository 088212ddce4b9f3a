// The texts a connect to the virtual adapter reads: DeviceParams of the vendor INI and the
// client's protocol string. DeviceParams that parse are built into their device, which then runs
// for a few simulated seconds; the files it may name are a small scenario and a short candump
// log in a scratch folder. Names holding '/' are only parsed: they could reach any file of the
// machine.
//
// Input: the DeviceParams text, then after the first line feed the protocol string.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bus.h"
#include "device_kinds.h"
#include "device_params.h"
#include "fuzz_support.h"
#include "protocol_string.h"
#include "rp1210/rp1210_abi.h"

namespace {

constexpr std::string_view kScenario =
    "[vehicle]\nengine_speed = 900 100 30\n[j1939 0]\nvin = 1FUZZ\nbroadcast = 61444@20 65262\n"
    "active = spn=100 fmi=1 count=4 lamps=amber\n[j1587 128]\nbroadcast = 190\nactive = pid=45 fmi=3\n";
constexpr std::string_view kLog =
    "(1.000000) can0 18FEEE00#7E57202EFFFFFFFF\n"
    "(1.010000) can0 1CECFF00#20110003FFECFE00\n"
    "(1.020000) can0 1CEBFF00#0131465A5A313233\n"
    "(1.030000) can1 1CEBFF00#0234353637383941\n"
    "(1.040000) can0 1CEBFF00#032AFFFFFFFFFFFF\n"
    "(1.050000) j1708 80 54 64 BE 0D FD\n";

const std::string& Folder() {
  static const std::string folder = [] {
    const fuzz::ScratchDir& dir = fuzz::ScratchDir::Get();
    dir.Write("truck.scn", kScenario);
    dir.Write("bus.log", kLog);
    return dir.path();
  }();
  return folder;
}

void CheckDeviceParams(std::string_view text) {
  vadapter::DeviceSettings settings;
  std::string error;
  if (!vadapter::ParseDeviceParams(text, &vadapter::IsDeviceKind, settings, error)) {
    FUZZ_EXPECT(!error.empty());
    return;
  }
  FUZZ_EXPECT(vadapter::IsDeviceKind(settings.kind));
  FUZZ_EXPECT(!settings.value.empty());
  FUZZ_EXPECT(settings.clock.speed > 0 && settings.clock.speed <= 100000);
  if (text.find('/') != std::string_view::npos) return;

  vadapter::BusClock clock;
  error.clear();
  const std::unique_ptr<vadapter::BusDevice> device = vadapter::CreateDevice(text, Folder(), clock, error);
  if (!device) {
    FUZZ_EXPECT(!error.empty());
    return;
  }
  // A client of each bus listens, as a diagnostics program's two clients do.
  device->Listening(vadapter::Protocol::J1939, 0);
  device->Listening(vadapter::Protocol::J1708, 0);
  std::vector<vadapter::BusMessage> out;
  for (std::uint64_t nowUs = 0; nowUs <= 3'000'000; nowUs += 500'000) {
    out.clear();
    device->ProduceUntil(nowUs, out, 256);
    for (const vadapter::BusMessage& m : out) FUZZ_EXPECT(m.timeUs <= nowUs);
  }
}

void CheckProtocolString(std::string_view text) {
  vadapter::Protocol protocol = vadapter::Protocol::J1939;
  const int code = vadapter::ParseProtocolString(text, protocol);
  if (code != NO_ERRORS) return;
  const std::string name = vadapter::Lower(vadapter::Trim(text.substr(0, text.find(':'))));
  FUZZ_EXPECT(name == (protocol == vadapter::Protocol::J1939 ? "j1939" : "j1708"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  CheckDeviceParams(input.substr(0, newline));
  CheckProtocolString(newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1));
  return 0;
}
