/*
 * Implements the RP1210 entry points on a table of 128 client slots and a map of buses keyed by
 * device id, all guarded by one mutex. Connect checks the vendor INI, the device and the protocol,
 * builds the device's bus on first use and attaches a new client to it. Disconnect detaches the
 * client and drops the bus once no client is left on it. The other calls look the client up with
 * Find, which copies its shared pointers out under the lock, and then work on client and bus
 * without the driver lock. Error details are kept per slot, or for Connect in one shared field,
 * for LastErrorMsg to return.
 */
#include "driver.h"

#include <algorithm>
#include <cstring>

#include "device_kinds.h"
#include "error_texts.h"
#include "platform/platform.h"
#include "protocol_string.h"
#include "rp1210/rp1210_abi.h"

namespace vadapter {

namespace {

constexpr std::size_t kDefaultQueueBytes = 1 << 20;
constexpr std::size_t kMinQueueBytes = 4096;  // always room for the longest message
constexpr std::size_t kMaxQueueBytes = 64 << 20;
constexpr std::size_t kProtectCommandSize = 10;
constexpr std::size_t kHardwareStatusSize = 18;

// Zero or a negative size asks for the 1 MiB default; other sizes are clamped, e.g. 100 becomes
// 4096 and 100,000,000 becomes 64 MiB.
std::size_t QueueBytes(long requested) {
  if (requested <= 0) return kDefaultQueueBytes;
  return std::clamp(static_cast<std::size_t>(requested), kMinQueueBytes, kMaxQueueBytes);
}

}  // namespace

void CopyText(std::string_view text, char* out) {
  if (out == nullptr) return;
  // `out` must hold kMaxErrorText + 1 bytes; longer texts are cut rather than refused.
  const std::size_t n = std::min(text.size(), kMaxErrorText);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

Driver::Driver(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

Driver::~Driver() {
  // The buses are moved out so that their destructors run after the driver lock is released.
  std::map<short, std::shared_ptr<Bus>> buses;
  {
    std::lock_guard lock(mu_);
    for (Slot& slot : slots_) {
      // Closing first wakes any reader blocked in Client::Read, which then returns the disconnect
      // error.
      if (slot.client) slot.client->Close();
      slot = Slot{};
    }
    buses.swap(buses_);
  }
  // Each bus joins its producer thread as it goes.
  buses.clear();
}

// Returns copies of the shared pointers, so client and bus stay alive for the whole call even if
// another thread disconnects the id meanwhile.
Driver::InUse Driver::Find(short clientId) {
  std::lock_guard lock(mu_);
  if (clientId < 0 || clientId >= kMaxClients || !slots_[clientId].client) return {};
  return {slots_[clientId].client, slots_[clientId].bus};
}

// Only Connect calls this, with mu_ held, so the connect detail fields are always guarded.
short Driver::FailConnect(short code, std::string detail) {
  connectCode_ = code;
  connectText_ = std::move(detail);
  return code;
}

// The detail is stored only while the id is connected; the code is returned either way.
short Driver::FailClient(short clientId, short code, std::string detail) {
  std::lock_guard lock(mu_);
  if (clientId >= 0 && clientId < kMaxClients && slots_[clientId].client) {
    slots_[clientId].lastCode = code;
    slots_[clientId].lastText = std::move(detail);
  }
  return code;
}

short Driver::Connect(short deviceId, const char* protocolText, long rxBufferSize, short appPacketizing) {
  // The whole connect runs under the driver lock, including INI reads and device creation, so two
  // concurrent connects to one device cannot build two buses.
  std::lock_guard lock(mu_);
  const VendorIni ini = LocateVendorIni(libraryPath_);
  if (!platform::FileExists(ini.path)) {
    return FailConnect(ERR_INI_FILE_NOT_IN_WIN_DIR, "vendor INI " + ini.path + " not found");
  }
  if (!DeviceListed(ini.path, deviceId)) {
    return FailConnect(ERR_INVALID_DEVICE,
                       "device " + std::to_string(deviceId) + " is not in Devices of the vendor INI");
  }
  Protocol protocol = Protocol::J1939;
  const std::string_view protocolView =
      protocolText == nullptr ? std::string_view{} : std::string_view(protocolText);
  // Only the first 200 characters are parsed and the first 40 are quoted, which keeps the stored
  // error text short.
  if (const int code = ParseProtocolString(protocolView.substr(0, 200), protocol); code != NO_ERRORS) {
    return FailConnect(static_cast<short>(code),
                       "protocol \"" + std::string(protocolView.substr(0, 40)) +
                           "\" is refused; use J1939 or J1708, e.g. J1939:Baud=500");
  }
  // The lowest free slot becomes the client id, so ids freed by Disconnect are reused.
  const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.client; });
  if (free == slots_.end()) return FailConnect(ERR_CLIENT_AREA_FULL, "all 128 clients are connected");

  // operator[] inserts an empty entry on first use; both failure paths below erase it, so a failed
  // connect leaves no null bus in the map.
  std::shared_ptr<Bus>& bus = buses_[deviceId];
  if (!bus) {
    std::string params;
    if (!ReadDeviceParams(ini.path, deviceId, params)) {
      buses_.erase(deviceId);
      return FailConnect(ERR_INVALID_DEVICE,
                         "[DeviceInformation" + std::to_string(deviceId) + "] is missing");
    }
    std::string error;
    BusClock clock;
    std::unique_ptr<BusDevice> device = CreateDevice(params, ini.dir, clock, error);
    if (!device) {
      buses_.erase(deviceId);
      return FailConnect(ERR_INVALID_KEY_STRING, error);
    }
    bus = std::make_shared<Bus>(std::move(device), clock);
  }

  // The slot index is the id, 0 to 127, which always fits a short.
  const auto id = static_cast<short>(free - slots_.begin());
  ClientSettings settings;
  settings.protocol = protocol;
  settings.appPacketizing = appPacketizing != 0;
  // The time stamp weight is read from the INI on each connect, so clients of one bus can use
  // different weights.
  settings.timestampWeightUs = ReadTimestampWeight(ini.path);
  settings.queueBytes = QueueBytes(rxBufferSize);
  auto client = std::make_shared<Client>(id, settings);
  bus->Attach(client);
  *free = Slot{client, bus, deviceId, 0, {}};
  return id;
}

short Driver::Disconnect(short clientId) {
  std::shared_ptr<Client> client;
  std::shared_ptr<Bus> bus;
  {
    std::lock_guard lock(mu_);
    if (clientId < 0 || clientId >= kMaxClients || !slots_[clientId].client) return ERR_INVALID_CLIENT_ID;
    Slot& slot = slots_[clientId];
    client = std::move(slot.client);
    bus = std::move(slot.bus);
    // When Detach reports no clients left, the bus leaves the map; the local pointer keeps it
    // alive until after the lock is released.
    if (bus->Detach(*client) == 0) buses_.erase(slot.device);
    slot = Slot{};
  }
  // By now the slot is empty, so Find no longer returns this client; a Read already holding its
  // pointer wakes and gets the disconnect error.
  client->Close();
  // The last reference to an idle bus goes here, which stops its producer.
  bus.reset();
  return NO_ERRORS;
}

short Driver::Read(short clientId, char* buffer, short bufferSize, short block) {
  const InUse use = Find(clientId);
  if (!use.client) return -ERR_INVALID_CLIENT_ID;
  // A null buffer or a negative size becomes an empty span, so Client::Read finds any queued
  // message too long and drops it.
  const std::size_t size = buffer == nullptr || bufferSize < 0 ? 0 : static_cast<std::size_t>(bufferSize);
  return use.client->Read(std::span(reinterpret_cast<std::uint8_t*>(buffer), size), block != 0);
}

short Driver::Send(short clientId, const char* message, short size) {
  const InUse use = Find(clientId);
  if (!use.client) return ERR_INVALID_CLIENT_ID;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message);
  BusMessage m;
  m.protocol = use.client->protocol();
  // Bytes 0 to 2 hold the PGN, lowest byte first; byte 3 holds how/priority, byte 4 the source and
  // byte 5 the destination; data follow the header.
  if (m.protocol == Protocol::J1939) {
    if (message == nullptr || size < static_cast<short>(kJ1939HeaderSize)) {
      return FailClient(clientId, ERR_MESSAGE_NOT_SENT,
                        "a J1939 message needs PGN, how/priority, source and destination");
    }
    if (static_cast<std::size_t>(size) > kJ1939HeaderSize + kJ1939MaxData) {
      return FailClient(clientId, ERR_MESSAGE_TOO_LONG, "J1939 messages carry at most 1785 data bytes");
    }
    // The source address must have been claimed by this same client with Protect_J1939_Address.
    if (!use.bus->HoldsClaim(clientId, bytes[4])) {
      return FailClient(clientId, ERR_ADDRESS_NEVER_CLAIMED,
                        "source address " + std::to_string(bytes[4]) +
                            " was not claimed by this client (Protect_J1939_Address)");
    }
    // Only the low two bits of byte 2 are kept; e.g. bytes CA FE 00 give PGN 0xFECA.
    const std::uint32_t pgn = bytes[0] | (bytes[1] << 8) | ((bytes[2] & 0x03) << 16);
    const std::vector<std::uint8_t> data(bytes + kJ1939HeaderSize, bytes + size);
    m = MakeJ1939(0, pgn, bytes[3] & 7, bytes[4], bytes[5], data);
    // The sender's own how/priority byte comes back in its echo.
    m.body[3] = bytes[3];
  } else {
    // Byte 0 is the priority; the MID and the data follow it.
    if (message == nullptr || size < 2) {
      return FailClient(clientId, ERR_MESSAGE_NOT_SENT, "a J1708 message needs a priority and a MID");
    }
    // Here size is at least 2, so size - 1 cannot wrap; it counts the MID and the data bytes.
    if (static_cast<std::size_t>(size) - 1 > kJ1708MaxMessage) {
      return FailClient(clientId, ERR_MESSAGE_TOO_LONG, "J1708 messages carry at most 21 bytes with the MID");
    }
    m.protocol = Protocol::J1708;
    m.body.assign(bytes + 1, bytes + size);  // the priority byte does not travel
  }
  // Counted before the message goes to the bus, and counted for every message that passed the
  // checks above.
  use.client->CountSent();
  use.bus->Send(*use.client, std::move(m));
  return NO_ERRORS;
}

short Driver::Command(short command, short clientId, const char* data, short size) {
  const InUse use = Find(clientId);
  if (!use.client) return ERR_INVALID_CLIENT_ID;
  switch (command) {
    // Opening the filters also tells the bus, with the client's protocol.
    case RP1210_Set_All_Filters_States_to_Pass:
      use.client->SetFiltersOpen(true);
      use.bus->FiltersOpened(use.client->protocol());
      return NO_ERRORS;
    case RP1210_Set_All_Filters_States_to_Discard:
      use.client->SetFiltersOpen(false);
      return NO_ERRORS;
    case RP1210_Set_Echo_Transmitted_Messages:
      // The first byte must be exactly 0 or 1; any later bytes are ignored.
      if (data == nullptr || size < 1 || (data[0] != 0 && data[0] != 1)) {
        return FailClient(clientId, ERR_INVALID_COMMAND, "echo takes one byte: 1 on, 0 off");
      }
      use.client->SetEcho(data[0] == 1);
      return NO_ERRORS;
    case RP1210_Protect_J1939_Address: {
      if (use.client->protocol() != Protocol::J1939) {
        return FailClient(clientId, ERR_COMMAND_NOT_SUPPORTED, "address protection is for J1939 clients");
      }
      // Only the first of the 10 bytes, the address, is used here.
      if (data == nullptr || size < static_cast<short>(kProtectCommandSize)) {
        return FailClient(clientId, ERR_INVALID_COMMAND, "Protect_J1939_Address takes 10 bytes");
      }
      const auto address = static_cast<std::uint8_t>(data[0]);
      if (!use.bus->ClaimAddress(clientId, address)) {
        return FailClient(clientId, ERR_ADDRESS_CLAIM_FAILED,
                          "address " + std::to_string(address) + " is held by the vehicle or another client");
      }
      return NO_ERRORS;
    }
    default:
      return FailClient(clientId, ERR_COMMAND_NOT_SUPPORTED,
                        "command " + std::to_string(command) + " is not supported");
  }
}

short Driver::DetailedVersion(short clientId, char* api, char* dll, char* firmware) {
  if (!Find(clientId).client) return ERR_INVALID_CLIENT_ID;
  // RP1210 gives each text 17 bytes.
  auto put = [](char* out, const char* text) {
    // The longest text, "virtual 1.0", needs 12 bytes with its terminator, within the 17 bytes
    // RP1210 gives.
    if (out != nullptr) std::strcpy(out, text);
  };
  put(api, "3.00");
  put(dll, "1.0.0");
  put(firmware, "virtual 1.0");
  return NO_ERRORS;
}

short Driver::HardwareStatus(short clientId, char* info, short infoSize) {
  const InUse use = Find(clientId);
  if (!use.client) return ERR_INVALID_CLIENT_ID;
  // A null or empty buffer still succeeds, and nothing is written.
  if (info == nullptr || infoSize <= 0) return NO_ERRORS;
  const BusActivity a = use.bus->Activity();
  std::array<std::uint8_t, kHardwareStatusSize> status{};
  status[0] = 0x07;  // detected, initialized, active
  // Byte 1 counts all clients; bytes 2 and 3 describe J1939, and bytes 4 and 5 describe J1708.
  status[1] = static_cast<std::uint8_t>(a.j1939Clients + a.j1708Clients);
  status[2] = static_cast<std::uint8_t>((a.j1939Traffic ? 0x01 : 0) | 0x04);  // traffic seen; bus on
  status[3] = static_cast<std::uint8_t>(a.j1939Clients);
  status[4] = static_cast<std::uint8_t>((a.j1708Traffic ? 0x01 : 0) | 0x04);
  status[5] = static_cast<std::uint8_t>(a.j1708Clients);
  // Copies at most 18 bytes, fewer if infoSize is smaller; the rest of the caller's buffer is left
  // as it was.
  std::memcpy(info, status.data(), std::min<std::size_t>(status.size(), static_cast<std::size_t>(infoSize)));
  return NO_ERRORS;
}

short Driver::LastErrorMsg(short code, int* subCode, char* description, short clientId) {
  // The sub-code is -1 on every path, including the failing ones.
  if (subCode != nullptr) *subCode = -1;
  std::lock_guard lock(mu_);
  const bool connected = clientId >= 0 && clientId < kMaxClients && slots_[clientId].client;
  // A stored detail is returned only when the asked code equals this client's last failure; code 0
  // never matches.
  if (connected && slots_[clientId].lastCode == code && code != 0) {
    CopyText(slots_[clientId].lastText, description);
    return NO_ERRORS;
  }
  // A failed connect has no client id; its detail is kept for the code it returned.
  if (!connected && connectCode_ == code && code != 0) {
    CopyText(connectText_, description);
    return NO_ERRORS;
  }
  // Otherwise the generic text is used; an unknown code gets the placeholder text and
  // ERR_CODE_NOT_FOUND.
  const auto text = ErrorText(code);
  CopyText(text.value_or(kUnknownCodeText), description);
  return text ? NO_ERRORS : ERR_CODE_NOT_FOUND;
}

short Driver::Statistics(short clientId, VirtualAdapterStatistics* stats) {
  const InUse use = Find(clientId);
  if (!use.client) return ERR_INVALID_CLIENT_ID;
  if (stats == nullptr) return ERR_INVALID_COMMAND;
  *stats = use.client->Statistics();
  return NO_ERRORS;
}

short Driver::ReplaySkips(short clientId, VirtualAdapterReplaySkips* skips) {
  const InUse use = Find(clientId);
  if (!use.client) return ERR_INVALID_CLIENT_ID;
  if (skips == nullptr) return ERR_INVALID_COMMAND;
  const buslogs::SkippedLines skipped = use.bus->SkippedInput();
  *skips = VirtualAdapterReplaySkips{};
  skips->skipped = skipped.count;
  const std::string first = skipped.First();
  const std::size_t n = std::min(first.size(), sizeof skips->first - 1);
  std::memcpy(skips->first, first.data(), n);
  return NO_ERRORS;
}

short Driver::AdvanceClock(short deviceId, unsigned int milliseconds) {
  std::shared_ptr<Bus> bus;
  {
    std::lock_guard lock(mu_);
    const auto it = buses_.find(deviceId);
    if (it == buses_.end()) return ERR_INVALID_DEVICE;
    bus = it->second;
  }
  // Widened to 64 bits before multiplying, so even 4,294,967,295 ms converts to microseconds
  // without overflow; a false from Advance becomes ERR_COMMAND_NOT_SUPPORTED.
  return bus->Advance(static_cast<std::uint64_t>(milliseconds) * 1000) ? NO_ERRORS
                                                                       : ERR_COMMAND_NOT_SUPPORTED;
}

}  // namespace vadapter
