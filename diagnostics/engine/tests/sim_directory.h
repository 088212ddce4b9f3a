#pragma once
// A temporary RP1210 directory in which the virtual adapter is installed under the names the
// diagnostics program offers, with a vendor file written by the test, and a clock that moves a
// manual-clock device of that driver exactly as far as the workers sleep.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "diag/clock.h"
#include "diag/engine_context.h"
#include "platform/platform.h"
#include "rp1210/config_records.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"
#include "virtual_adapter/virtual_adapter.h"

namespace diag::testing {

struct SimVendor {
  std::string name;        // implementation name, e.g. "RI121032"
  bool withDriver = true;  // the driver installed (so/<name>.so, <NAME>.DLL on Windows)
  bool withIni = true;     // <NAME>.INI present
};

class SimDirectory {
 public:
  // `devices`: device id -> DeviceParams; every vendor gets the same devices.
  SimDirectory(const std::map<int, std::string>& devices,
               const std::vector<SimVendor>& vendors = {{"RI121032"}, {"RA1210R"}},
               const std::string& listed = "RI121032,RA1210R") {
    dir_.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=" + listed + "\r\n");
    for (const SimVendor& vendor : vendors) {
      if (vendor.withIni) dir_.Write(vendor.name + ".INI", VendorIni(vendor.name, devices));
      if (vendor.withDriver) testsupport::InstallDriver(dir_.path(), vendor.name, KV_VIRTUAL_ADAPTER);
    }
    std::filesystem::copy_file(KV_DEMO_SCENARIO, platform::FileSystemPath(dir_.File("demo-truck.scn")));
  }

  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  static std::string VendorIni(const std::string& name, const std::map<int, std::string>& devices) {
    std::string ids;
    std::string sections;
    for (const auto& [id, params] : devices) {
      ids += (ids.empty() ? "" : ",") + std::to_string(id);
      sections += "\r\n[DeviceInformation" + std::to_string(id) + "]\r\nDeviceID=" + std::to_string(id) +
                  "\r\nDeviceDescription=" + name + " device " + std::to_string(id) +
                  ", USB\r\nDeviceName=" + name + "\r\nDeviceParams=" + params + "\r\n";
    }
    std::string information = "Name=Tarnwell Group " + name + "\r\n";
    // Every other key the configuration reader knows, so it has nothing to warn about.
    for (std::size_t k = 0; k < rp1210::kVendorKeyCount; ++k) {
      using rp1210::VendorKey;
      const auto key = static_cast<VendorKey>(k);
      if (key == VendorKey::Name || key == VendorKey::TimestampWeight || key == VendorKey::Devices ||
          key == VendorKey::Protocols) {
        continue;
      }
      information += std::string(rp1210::VendorKeyName(key)) + "=1\r\n";
    }
    return "; vendor file of the virtual adapter\r\n[VendorInformation]\r\n" + information +
           "TimestampWeight=1000\r\nDevices=" + ids + "\r\nProtocols=100,101\r\n" + sections +
           "\r\n[ProtocolInformation100]\r\nProtocolString=J1939\r\nProtocolDescription=SAE J1939 "
           "Protocol\r\n"
           "ProtocolParams=1\r\nProtocolSpeed=Auto\r\nDevices=" +
           ids +
           "\r\n\r\n[ProtocolInformation101]\r\nProtocolString=J1708\r\nProtocolDescription=SAE J1708 "
           "Protocol\r\n"
           "ProtocolParams=1\r\nProtocolSpeed=Auto\r\nDevices=" +
           ids + "\r\n";
  }

  testsupport::TempDir dir_;
};

// Simulated time driven by the request/read thread, whose loop pauses in steps of kReadPause: each
// step moves the time, and a manual-clock device of the driver, on by that much. Longer sleeps (the
// print thread's, the front end's waits, the pause after a clear request) wait until the time
// has reached their end, and the steps wait (a while at most) for a longer sleep that is due
// to wake, so every part sees the same simulated seconds pass. Only when nothing has moved the
// time for a while (no workers running) does a longer sleep move it itself.
//
// Paced by the front end (Pacing::FrontEnd), the time never passes the end of the current sleep
// of the thread that made the clock: the workers wait for the front end's next sleep instead of
// running the time on while the front end is not looking (between two of its waits, or while it
// disconnects), so a run of N seconds lasts exactly N simulated seconds however the threads are
// scheduled. Without pacing the workers run the time as fast as they loop, for tests that wait
// in real time for what the workers bring about.
class DeviceClock final : public Clock {
 public:
  enum class Pacing { Workers, FrontEnd };

  DeviceClock(const std::string& rp1210Dir, short device, Pacing pacing = Pacing::Workers)
      : device_(device), pacer_(pacing == Pacing::FrontEnd ? std::this_thread::get_id() : std::thread::id()) {
    if (library_.Open(platform::VendorLibraryPath("RI121032", nullptr, rp1210Dir).value_or(""))) {
      advance_ =
          reinterpret_cast<fxVirtualAdapter_AdvanceClock>(library_.Symbol("VirtualAdapter_AdvanceClock"));
    }
  }
  std::int64_t NowSeconds() override {
    std::lock_guard lock(mutex_);
    return milliseconds_ / 1000;
  }
  std::int64_t NowMilliseconds() override {
    std::lock_guard lock(mutex_);
    return milliseconds_;
  }
  void Sleep(std::chrono::milliseconds duration) override {
    std::unique_lock lock(mutex_);
    if (duration <= kReadPause) {
      Step(lock, duration.count());
      lock.unlock();
      std::this_thread::yield();
      return;
    }
    const std::int64_t end = milliseconds_ + duration.count();
    if (std::this_thread::get_id() == pacer_) horizon_ = end;
    const auto pending = pending_.insert(end);
    moved_.notify_all();
    // A worker that moves the time, however slowly on a busy machine, is waited for: moving it
    // here as well would run the simulated time ahead of the sleeps. Only a time that nothing
    // moved for a while is moved here (never past the front end's wait), and the sleep ends.
    while (milliseconds_ < end) {
      const std::int64_t before = milliseconds_;
      if (moved_.wait_for(lock, kNoMoveWait, [&] { return milliseconds_ != before; })) continue;
      MoveLocked(std::min(end, Horizon()));
      break;
    }
    pending_.erase(pending);
    moved_.notify_all();
  }
  std::int64_t Milliseconds() const {
    std::lock_guard lock(mutex_);
    return milliseconds_;
  }
  bool Ready() const { return advance_ != nullptr; }

 private:
  static constexpr std::chrono::milliseconds kNoMoveWait{200};
  static constexpr std::chrono::milliseconds kHorizonWait{5};

  std::int64_t Horizon() const {
    return pacer_ == std::thread::id() ? std::numeric_limits<std::int64_t>::max() : horizon_;
  }

  // The request/read thread's step. While a longer sleep is due and has not woken yet, the time
  // waits for it (a while at most), so a sleeper slow to wake on a busy machine does not find the
  // time run far past its end. At the front end's horizon the step waits briefly and, when the
  // front end has not slept again, moves nothing, so the worker notices a stop.
  void Step(std::unique_lock<std::mutex>& lock, std::int64_t step) {
    moved_.wait_for(lock, kNoMoveWait, [&] { return pending_.empty() || milliseconds_ < *pending_.begin(); });
    const std::int64_t end = milliseconds_ + step;
    if (moved_.wait_for(lock, kHorizonWait, [&] { return end <= Horizon(); })) MoveLocked(end);
  }

  // Under the lock, so the device's time and this clock's never disagree for a reader.
  void MoveLocked(std::int64_t to) {
    const std::int64_t step = to - milliseconds_;
    if (step <= 0) return;
    // No client on the device yet (or any more): the driver has nothing to move.
    if (advance_ != nullptr) advance_(device_, static_cast<unsigned>(step));
    milliseconds_ = to;
    moved_.notify_all();
  }

  short device_;
  const std::thread::id pacer_;  // default id: not paced
  platform::DynamicLibrary library_;
  fxVirtualAdapter_AdvanceClock advance_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable moved_;
  std::int64_t milliseconds_ = 0;
  std::int64_t horizon_ = 0;             // paced: the end of the front end's current (or last) sleep
  std::multiset<std::int64_t> pending_;  // the ends of the longer sleeps in progress
};

}  // namespace diag::testing
