#include "window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "rp1210/rp1210_abi.h"

namespace diagui::testing {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string VendorIni(const std::string& name, const std::vector<Device>& devices) {
  std::string ids;
  for (const Device& device : devices) ids += (ids.empty() ? "" : ",") + std::to_string(device.id);
  std::string ini = "[VendorInformation]\r\nName=" + name +
                    " test adapter\r\nTimestampWeight=1000\r\nDevices=" + ids + "\r\nProtocols=100,101\r\n";
  for (const Device& device : devices) {
    const std::string id = std::to_string(device.id);
    ini += "\r\n[DeviceInformation" + id + "]\r\nDeviceID=" + id + "\r\nDeviceDescription=" + name +
           " device " + id + ", USB\r\nDeviceName=" + name + "\r\nDeviceParams=" + device.params + "\r\n";
  }
  ini += "\r\n[ProtocolInformation100]\r\nProtocolString=J1939\r\nDevices=" + ids +
         "\r\n\r\n[ProtocolInformation101]\r\nProtocolString=J1708\r\nDevices=" + ids + "\r\n";
  return ini;
}

}  // namespace

Rp1210Dir::Rp1210Dir(const std::vector<std::string>& implementations, const std::vector<Device>& devices,
                     bool installDrivers, const std::vector<Device>& ra1210rDevices) {
  std::string list;
  for (const std::string& name : implementations) list += (list.empty() ? "" : ",") + name;
  dir_.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=" + list + "\r\n");
  dir_.Write("test-truck.scn", kTestScenario);
  for (const std::string& name : implementations) {
    if (name != "RI121032" && name != "RA1210R") continue;
    const bool own = name == "RA1210R" && !ra1210rDevices.empty();
    dir_.Write(name + ".INI", VendorIni(name, own ? ra1210rDevices : devices));
    if (!installDrivers) continue;
    std::filesystem::create_directories(dir_.File("so"));
    std::filesystem::copy_file(KV_VIRTUAL_ADAPTER, dir_.File("so/" + Lower(name) + ".so"));
  }
}

void Rp1210Dir::Load() {
  if (driver_.IsOpen()) return;
  ASSERT_TRUE(driver_.Open(dir_.File("so/ri121032.so"))) << driver_.LastError();
}

void Rp1210Dir::AdvanceClock(int device, unsigned milliseconds) {
  Load();
  auto advance =
      reinterpret_cast<fxVirtualAdapter_AdvanceClock>(driver_.Symbol("VirtualAdapter_AdvanceClock"));
  ASSERT_NE(advance, nullptr);
  ASSERT_EQ(0, advance(static_cast<short>(device), milliseconds));
}

VirtualAdapterStatistics Rp1210Dir::Statistics(int client) {
  VirtualAdapterStatistics stats{};
  Load();
  auto get = reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver_.Symbol("VirtualAdapter_GetStatistics"));
  EXPECT_NE(get, nullptr);
  if (get != nullptr) EXPECT_EQ(0, get(static_cast<short>(client), &stats));
  return stats;
}

int Rp1210Dir::ConnectClient(int device, const char* protocol) {
  Load();
  auto connect = reinterpret_cast<fxRP1210_ClientConnect>(driver_.Symbol("RP1210_ClientConnect"));
  EXPECT_NE(connect, nullptr);
  std::string name = protocol;
  return connect == nullptr ? -1 : connect(nullptr, static_cast<short>(device), name.data(), 0, 0, 0);
}

void Rp1210Dir::DisconnectClient(int client) {
  Load();
  auto disconnect = reinterpret_cast<fxRP1210_ClientDisconnect>(driver_.Symbol("RP1210_ClientDisconnect"));
  ASSERT_NE(disconnect, nullptr);
  disconnect(static_cast<short>(client));
}

void TestClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(std::min(duration, std::chrono::milliseconds(2)));
}

void ObservedModels::AppendLine(diag::Display display, std::string_view text) {
  WindowModels::AppendLine(display, text);
  {
    std::lock_guard lock(mutex_);
    lines_[display].emplace_back(text);
    if (text.starts_with("Rx J1708") || text.starts_with("Rx J1939")) {
      received_.emplace_back(text);
      ++receivedCount_[display];
    }
  }
  Changed();
}

void ObservedModels::SetCell(diag::Grid grid, int row, int column, std::string_view text) {
  WindowModels::SetCell(grid, row, column, text);
  Changed();
}

void ObservedModels::ResetGrid(diag::Grid grid) {
  WindowModels::ResetGrid(grid);
  Changed();
}

void ObservedModels::Changed() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  changed_.notify_all();
}

bool ObservedModels::WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mutex_);
  for (;;) {
    const std::uint64_t seen = generation_;
    lock.unlock();
    if (done()) return true;
    lock.lock();
    // Short slices as well: a condition may also depend on state outside the models.
    const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    changed_.wait_until(lock, until, [&] { return generation_ != seen; });
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      return done();
    }
  }
}

std::vector<std::string> ObservedModels::ReceivedTraces() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t ObservedModels::ReceivedCount(diag::Display display) const {
  std::lock_guard lock(mutex_);
  auto it = receivedCount_.find(display);
  return it == receivedCount_.end() ? 0 : it->second;
}

std::vector<std::string> ObservedModels::Lines(diag::Display display) const {
  std::lock_guard lock(mutex_);
  auto it = lines_.find(display);
  return it == lines_.end() ? std::vector<std::string>{} : it->second;
}

namespace {
diag::SessionOptions Options(const Rp1210Dir& dir, std::string recordingPath, TestClock& clock) {
  diag::SessionOptions options;
  options.rp1210Directory = dir.Path();
  options.console = nullptr;
  options.recordingPath = std::move(recordingPath);
  options.clock = &clock;
  return options;
}
}  // namespace

TestWindow::TestWindow(const Rp1210Dir& dir, std::string recordingPath, rp1210::HelpPlatform help)
    : session(models, models, Options(dir, std::move(recordingPath), clock)),
      window(session, models, prompts, std::move(help), [this](int code) { endedWith.push_back(code); }),
      page(window.Connection()) {
  window.Initialise();
}

TestWindow::~TestWindow() {
  window.Exit();
}

bool TestWindow::WaitDrained(Rp1210Dir& dir) {
  return models.WaitUntil([&] {
    const int j1939 = session.J1939Client();
    const int j1708 = session.J1708Client();
    return dir.Statistics(j1939).queued == models.ReceivedCount(diag::Display::J1939Messages) &&
           dir.Statistics(j1708).queued == models.ReceivedCount(diag::Display::J1587Messages);
  });
}

std::vector<std::string> GridRow(ui::CellGridModel& grid, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < grid.Columns(); ++c) cells.push_back(grid.Cell(row, c));
  return cells;
}

}  // namespace diagui::testing
