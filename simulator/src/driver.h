#pragma once
// The state behind the exported RP1210 functions: the client table (ids 0..127) and one bus per
// device in use. Every entry point of exports.cpp forwards here; all of them are thread-safe.
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bus.h"
#include "client.h"
#include "vendor_ini.h"
#include "virtual_adapter/virtual_adapter.h"

namespace vadapter {

inline constexpr int kMaxClients = 128;

class Driver {
 public:
  // `libraryPath` is where the driver was loaded from; its vendor INI is found from it.
  explicit Driver(std::string libraryPath);
  ~Driver();  // disconnects every client and stops every bus
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  short Connect(short deviceId, const char* protocol, long rxBufferSize, short appPacketizing);
  short Disconnect(short clientId);
  short Read(short clientId, char* buffer, short bufferSize, short block);
  short Send(short clientId, const char* message, short size);
  short Command(short command, short clientId, const char* data, short size);
  short DetailedVersion(short clientId, char* api, char* dll, char* firmware);
  short HardwareStatus(short clientId, char* info, short infoSize);
  short LastErrorMsg(short code, int* subCode, char* description, short clientId);
  short Statistics(short clientId, VirtualAdapterStatistics* stats);
  short ReplaySkips(short clientId, VirtualAdapterReplaySkips* skips);
  short AdvanceClock(short deviceId, unsigned int milliseconds);

 private:
  struct Slot {
    std::shared_ptr<Client> client;
    std::shared_ptr<Bus> bus;
    short device = -1;
    int lastCode = 0;
    std::string lastText;
  };
  struct InUse {
    std::shared_ptr<Client> client;
    std::shared_ptr<Bus> bus;
  };
  // The client and bus of a connected id (both null otherwise).
  InUse Find(short clientId);
  short FailConnect(short code, std::string detail);
  short FailClient(short clientId, short code, std::string detail);

  const std::string libraryPath_;
  std::mutex mu_;
  std::array<Slot, kMaxClients> slots_;
  std::map<short, std::shared_ptr<Bus>> buses_;
  int connectCode_ = 0;
  std::string connectText_;
};

// Copies `text` into an RP1210 text buffer of at most `kMaxErrorText` characters plus terminator.
void CopyText(std::string_view text, char* out);

}  // namespace vadapter
