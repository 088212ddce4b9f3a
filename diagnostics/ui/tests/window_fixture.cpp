/*
 * Implements the window test harness. Rp1210Dir writes the scenario file into the simulated
 * directory and opens the adapter library on first use, to reach its clock and statistics entry
 * points. ObservedModels passes each model write to the base class, keeps its own record of lines
 * and receive traces under one mutex, and bumps a generation counter that WaitUntil watches.
 * TestWindow builds the session on the test clock, then the window and its connection page, and
 * initialises the window. WaitDrained joins the two halves by comparing the driver's queued counts
 * with the traced counts.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace diagui::testing {
Rp1210Dir::Rp1210Dir(const std::map<int, std::string>& devices,
                     const std::vector<diag::testing::SimVendor>& vendors, const std::string& listed)
    : sim_(devices, vendors, listed) {
  // Binary mode keeps the scenario's newlines unchanged in the file.
  std::ofstream(platform::FileSystemPath(sim_.File("test-truck.scn")), std::ios::binary) << kTestScenario;
}

void Rp1210Dir::Load() {
  // Each entry point calls Load, so the library is opened only once and then reused.
  if (driver_.IsOpen()) return;
  // An unresolvable vendor path becomes an empty string, so Open fails and the assertion reports
  // the driver's error.
  ASSERT_TRUE(driver_.Open(platform::VendorLibraryPath("RI121032", nullptr, sim_.path()).value_or("")))
      << driver_.LastError();
}

void Rp1210Dir::AdvanceClock(int device, unsigned milliseconds) {
  Load();
  auto advance =
      reinterpret_cast<fxVirtualAdapter_AdvanceClock>(driver_.Symbol("VirtualAdapter_AdvanceClock"));
  ASSERT_NE(advance, nullptr);
  // The entry point takes the device as a short and returns 0 on success.
  ASSERT_EQ(0, advance(static_cast<short>(device), milliseconds));
}

VirtualAdapterStatistics Rp1210Dir::Statistics(int client) {
  VirtualAdapterStatistics stats{};
  Load();
  auto get = reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver_.Symbol("VirtualAdapter_GetStatistics"));
  EXPECT_NE(get, nullptr);
  // A missing entry point or a nonzero return yields zeroed statistics, so a queued count compared
  // in WaitDrained reads as 0.
  if (get == nullptr || get(static_cast<short>(client), &stats) != 0) return {};
  return stats;
}

void TestClock::Sleep(std::chrono::milliseconds duration) {
  // Sleeps are capped at 2 ms, so a 1000 ms wait returns after 2 ms and a 1 ms wait still sleeps
  // its full length.
  std::this_thread::sleep_for(std::min(duration, std::chrono::milliseconds(2)));
}

void ObservedModels::AppendLine(diag::Display display, std::string_view text) {
  // The base model is updated before the copy kept here, so a waiter woken by Changed sees both.
  WindowModels::AppendLine(display, text);
  {
    std::lock_guard lock(mutex_);
    lines_[display].emplace_back(text);
    // Only lines beginning with exactly these prefixes count as received, counted separately per
    // display.
    if (text.starts_with("Rx J1708") || text.starts_with("Rx J1939")) {
      received_.emplace_back(text);
      ++receivedCount_[display];
    }
  }
  // Called after the lock is released, because Changed takes mutex_ itself.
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
    // Every write bumps the counter, even one that leaves the text unchanged, so every write wakes
    // the waiters.
    ++generation_;
  }
  changed_.notify_all();
}

bool ObservedModels::WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mutex_);
  for (;;) {
    // The generation is taken before done() runs. A change made while done() runs therefore ends
    // the wait below at once instead of being missed.
    const std::uint64_t seen = generation_;
    lock.unlock();
    // done() runs unlocked because the readers it calls lock mutex_ themselves.
    if (done()) return true;
    lock.lock();
    // Short slices as well: a condition may also depend on state outside the models.
    const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    // Wakes on a new generation or after at most 20 ms. With 5 ms left, the slice ends at the
    // deadline instead.
    changed_.wait_until(lock, until, [&] { return generation_ != seen; });
    // At the deadline done() is checked once more, so a change in the last slice still counts.
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      return done();
    }
  }
}

std::vector<std::string> ObservedModels::ReceivedTraces() const {
  std::lock_guard lock(mutex_);
  // Returned by value under the lock, so callers can iterate while workers keep appending.
  return received_;
}

std::size_t ObservedModels::ReceivedCount(diag::Display display) const {
  std::lock_guard lock(mutex_);
  auto it = receivedCount_.find(display);
  // A display with no trace yet counts as zero.
  return it == receivedCount_.end() ? 0 : it->second;
}

std::vector<std::string> ObservedModels::Lines(diag::Display display) const {
  std::lock_guard lock(mutex_);
  auto it = lines_.find(display);
  return it == lines_.end() ? std::vector<std::string>{} : it->second;
}

namespace {
// The session keeps a pointer to the clock, which TestWindow declares before the session so it
// outlives it.
diag::SessionOptions Options(const Rp1210Dir& dir, std::string recordingPath, TestClock& clock) {
  diag::SessionOptions options;
  options.rp1210Directory = dir.Path();
  options.console = nullptr;
  options.recordingPath = std::move(recordingPath);
  options.clock = &clock;
  return options;
}
}  // namespace

// Members are built in declaration order: models and clock come before session, session before
// window, and endedWith before window, whose callback appends to it.
TestWindow::TestWindow(const Rp1210Dir& dir, std::string recordingPath, rp1210::HelpPlatform help)
    : session(models, models, Options(dir, std::move(recordingPath), clock)),
      window(session, models, prompts, std::move(help), [this](int code) { endedWith.push_back(code); }),
      page(window.Connection()) {
  window.Initialise();
}

TestWindow::~TestWindow() {
  // The session and models are still alive here, because members are destroyed only after this
  // body runs.
  window.Exit();
}

bool TestWindow::WaitDrained(Rp1210Dir& dir) {
  return models.WaitUntil([&] {
    const int j1939 = session.J1939Client();
    const int j1708 = session.J1708Client();
    // The J1708 client's traces are counted on the J1587 display. Both buses must match at the
    // same check.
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
