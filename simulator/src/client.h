#pragma once
// One RP1210 client: its protocol, filter and echo state, receive queue and counters.
//
// The bus hands it messages with Offer() (under the bus lock); readers take them with Read().
// The client's own lock guards the queue, so a reader never waits for the bus.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "bus_message.h"
#include "receive_queue.h"
#include "virtual_adapter/virtual_adapter.h"

namespace vadapter {

struct ClientSettings {
  Protocol protocol = Protocol::J1939;
  bool appPacketizing = false;             // the client reassembles transport messages itself
  std::uint32_t timestampWeightUs = 1000;  // microseconds per time stamp count
  std::size_t queueBytes = 1 << 20;
};

class Client {
 public:
  Client(short id, const ClientSettings& settings);

  short id() const { return id_; }
  Protocol protocol() const { return settings_.protocol; }

  // Queues the messages this client should see. `fromSelf` marks messages this client sent:
  // they come back only while echo is on. `produced` says they were produced by the device.
  void Offer(std::span<const BusMessage> messages, bool fromSelf, bool produced);

  // RP1210_ReadMessage: the message length, 0 when nothing waits (non-blocking), or -code.
  short Read(std::span<std::uint8_t> buffer, bool block);

  void SetFiltersOpen(bool open);
  void SetEcho(bool on);
  bool EchoOn() const;
  void CountSent();
  // Wakes blocked readers; later reads report the client as disconnected.
  void Close();

  VirtualAdapterStatistics Statistics() const;

 private:
  bool Accepts(const BusMessage& m, bool fromSelf) const;

  const short id_;
  const ClientSettings settings_;
  mutable std::mutex mu_;
  std::condition_variable readable_;
  ReceiveQueue queue_;
  bool filtersOpen_ = false;  // RP1210: nothing passes until the application opens the filters
  bool echo_ = false;
  bool overflowPending_ = false;
  bool closed_ = false;
  VirtualAdapterStatistics stats_{};
};

}  // namespace vadapter
