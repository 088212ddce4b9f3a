#pragma once
// A temporary RP1210 directory holding the virtual adapter as implementation RI121032 (so/ri121032.so,
// or RI121032.DLL on Windows) with a vendor INI written by the test, bound through the real binder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rp1210/api.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"
#include "virtual_adapter/virtual_adapter.h"

namespace vadapter::test {

using Bytes = std::vector<std::uint8_t>;

class Adapter {
 public:
  // Writes RI121032.INI listing `devices` (id -> DeviceParams) and binds the driver.
  explicit Adapter(const std::map<int, std::string>& devices,
                   const std::string& weightLine = "TimestampWeight=1000", bool bind = true) {
    std::string ini =
        "; test vendor file\r\n[VendorInformation]\r\nName=Test adapter\r\n" + weightLine + "\r\nDevices=";
    bool first = true;
    for (const auto& [id, params] : devices) {
      ini += (first ? "" : ",") + std::to_string(id);
      first = false;
    }
    ini += "\r\nProtocols=1\r\n";
    for (const auto& [id, params] : devices) {
      ini += "\r\n[DeviceInformation" + std::to_string(id) + "]\r\nDeviceID=" + std::to_string(id) +
             "\r\nDeviceDescription=Test, USB\r\nDeviceParams=" + params + "\r\n";
    }
    dir.Write("RI121032.INI", ini);
    testsupport::InstallDriver(dir.path(), "RI121032", VADAPTER_DRIVER_FILE);
    if (bind) Bind();
  }
  // Disconnects the clients it connected (unless `disconnectAtEnd` was turned off), then unbinds.
  ~Adapter() {
    if (disconnectAtEnd && api.RP1210_ClientDisconnect != nullptr) {
      for (short id : connected_) api.RP1210_ClientDisconnect(id);
    }
    rp1210::UnbindApi(api);
  }

  void Bind() {
    ASSERT_EQ(1, rp1210::BindApi(api, "RI121032.DLL", rp1210::BindMode::Strict, stderr, dir.path()));
    advance =
        reinterpret_cast<fxVirtualAdapter_AdvanceClock>(api.library.Symbol("VirtualAdapter_AdvanceClock"));
    statistics =
        reinterpret_cast<fxVirtualAdapter_GetStatistics>(api.library.Symbol("VirtualAdapter_GetStatistics"));
    replaySkips = reinterpret_cast<fxVirtualAdapter_GetReplaySkips>(
        api.library.Symbol("VirtualAdapter_GetReplaySkips"));
    ASSERT_NE(advance, nullptr);
    ASSERT_NE(statistics, nullptr);
    ASSERT_NE(replaySkips, nullptr);
  }

  short Connect(short device, const std::string& protocol, long rxBytes = 0, short appPacketizing = 0) {
    std::string p = protocol;
    const short id = api.RP1210_ClientConnect(nullptr, device, p.data(), 0, rxBytes, appPacketizing);
    if (id >= 0 && id <= 127) connected_.push_back(id);
    return id;
  }
  // Connects and opens the filters.
  short Open(short device, const std::string& protocol) {
    const short id = Connect(device, protocol);
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 127);
    EXPECT_EQ(0, api.RP1210_SendCommand(3, id, nullptr, 0));
    return id;
  }
  // Protect_J1939_Address with the tool's NAME: a J1939 client sends only from its claimed address.
  short Claim(short client, std::uint8_t address = 249) {
    return Command(19, client, {address, 0, 0, 0x60, 0x01, 0, 0x81, 0, 0, 0});
  }
  short Send(short client, Bytes message) {
    return api.RP1210_SendMessage(client, reinterpret_cast<char*>(message.data()),
                                  static_cast<short>(message.size()), 0, 0);
  }
  short Command(short command, short client, Bytes data) {
    return api.RP1210_SendCommand(command, client, reinterpret_cast<char*>(data.data()),
                                  static_cast<short>(data.size()));
  }
  // One non-blocking read: the message, empty when none, or the error as a negative `result`.
  Bytes ReadOne(short client, short* result = nullptr) {
    char buffer[2000];
    const short n = api.RP1210_ReadMessage(client, buffer, sizeof buffer, 0);
    if (result != nullptr) *result = n;
    if (n <= 0) return {};
    return Bytes(buffer, buffer + n);
  }
  // Every message waiting, in order.
  std::vector<Bytes> ReadAll(short client) {
    std::vector<Bytes> all;
    for (;;) {
      short n = 0;
      Bytes m = ReadOne(client, &n);
      EXPECT_GE(n, 0) << "read error";
      if (n <= 0) return all;
      all.push_back(std::move(m));
    }
  }
  void Advance(short device, unsigned ms) { ASSERT_EQ(0, advance(device, ms)); }
  std::string LastError(short code, short client) {
    char text[200] = {};
    int sub = 0;
    api.RP1210_GetLastErrorMsg(code, &sub, text, client);
    return text;
  }
  std::string ErrorMsg(short code) {
    char text[200] = {};
    api.RP1210_GetErrorMsg(code, text);
    return text;
  }

  testsupport::TempDir dir;
  rp1210::Rp1210Api api;
  fxVirtualAdapter_AdvanceClock advance = nullptr;
  fxVirtualAdapter_GetStatistics statistics = nullptr;
  fxVirtualAdapter_GetReplaySkips replaySkips = nullptr;
  bool disconnectAtEnd = true;

 private:
  std::vector<short> connected_;  // ids handed out; a second disconnect of one is harmless
};

// Fields of a J1939 message read with echo off.
struct J1939Read {
  std::uint32_t timestamp = 0;
  std::uint32_t pgn = 0;
  std::uint8_t how = 0, source = 0, destination = 0;
  Bytes data;
};

inline J1939Read ParseJ1939(const Bytes& m) {
  J1939Read r;
  if (m.size() < 10) {
    ADD_FAILURE() << "J1939 message of " << m.size() << " bytes";
    return r;
  }
  r.timestamp = (std::uint32_t{m[0]} << 24) | (std::uint32_t{m[1]} << 16) | (std::uint32_t{m[2]} << 8) | m[3];
  r.pgn = m[4] | (m[5] << 8) | (m[6] << 16);
  r.how = m[7];
  r.source = m[8];
  r.destination = m[9];
  r.data.assign(m.begin() + 10, m.end());
  return r;
}

inline Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The J1939 request of `pgn` from 249 to `destination`, in the RP1210 send layout.
inline Bytes Request(std::uint32_t pgn, std::uint8_t destination) {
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

}  // namespace vadapter::test
