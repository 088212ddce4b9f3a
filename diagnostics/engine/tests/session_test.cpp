// The connection lifecycle against the virtual adapter, bound through the real binder from a
// temporary RP1210 directory.
#include "diag/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "sim_directory.h"

namespace diag {
namespace {

using testing::DeviceClock;
using testing::SimDirectory;
using testing::SimVendor;

// Device 150 is the demo truck. J1708 connects before J1939, so these are the first two status
// lines in that order.
const char* const kJ1708Success = "[RP1210_ClientConnect (Device=150, Protocol=J1708)] - Connect SUCCESS.";
const char* const kJ1939Success = "[RP1210_ClientConnect (Device=150, Protocol=J1939)] - Connect SUCCESS.";

// Waits (bounded, in real time) for something the workers bring about.
bool Eventually(const std::function<bool()>& done) {
  // The deadline is measured on steady_clock, so wall-clock changes cannot shorten or stretch it.
  // The loop polls every millisecond. On timeout it returns false, so the caller's assertion fails
  // instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The fixture builds a temporary RP1210 directory from a map of device id to simulator settings, a
// vendor list and the listed-vendor string. clock_ drives device 150 of that directory. By default
// 150 runs the demo truck on a manual clock, and 151 and 160 are silent. Derived fixtures pass
// other maps.
class SessionTest : public ::testing::Test {
 protected:
  explicit SessionTest(const std::map<int, std::string>& devices =
                           {{150, "truck=demo-truck.scn;clock=manual"}, {151, "silent=1"}, {160, "silent=1"}},
                       const std::vector<SimVendor>& vendors = {{"RI121032"}, {"RA1210R"}},
                       const std::string& listed = "RI121032,RA1210R")
      : sim_(devices, vendors, listed), clock_(sim_.path(), 150) {}

  // The session reads the temporary directory and has no console. Its configuration reports
  // collect in reports_, it records to datalog.txt beside the INI files, and it runs on the manual
  // clock.
  SessionOptions Options() {
    SessionOptions options;
    options.rp1210Directory = sim_.path();
    options.console = nullptr;
    // The lambda captures this, so the session must not outlive the fixture.
    options.configReport = [this](const std::string& text) { reports_ += text; };
    options.recordingPath = sim_.File("datalog.txt");
    options.clock = &clock_;
    return options;
  }
  // The same RecordingSinks fills both sink parameters, so a single object collects everything the
  // session shows.
  std::unique_ptr<DiagnosticSession> MakeSession() {
    return std::make_unique<DiagnosticSession>(sinks_, sinks_, Options());
  }

  // sim_ must stay declared before clock_. Members are built in declaration order, and clock_'s
  // initialiser uses sim_.path().
  SimDirectory sim_;
  DeviceClock clock_;
  testing::RecordingSinks sinks_;
  std::string reports_;
};

// Vendor entries come back in the listed order as "name - description". A vendor that is not
// offered yields no devices. None of these queries writes a status line.
TEST_F(SessionTest, VendorAndDeviceEntriesAsTheWindowOffersThem) {
  auto session = MakeSession();
  EXPECT_EQ(session->Initialise(), (std::vector<std::string>{"RI121032 - RLX 6 Plus", "RA1210R - RLX 7"}));
  EXPECT_TRUE(session->CanConnect());
  const std::vector<std::string> devices = session->DeviceEntries("RA1210R - RLX 7");
  // "id, description, port", the port keeping the blank after the description's last comma.
  EXPECT_EQ(devices,
            (std::vector<std::string>{"150, RA1210R device 150,  USB", "151, RA1210R device 151,  USB",
                                      "160, RA1210R device 160,  USB"}));
  EXPECT_TRUE(session->DeviceEntries("Other - vendor").empty());
  EXPECT_TRUE(sinks_.Lines().empty());

  struct Case {
    std::vector<std::string> entries;
    std::size_t selected;
  };
  // Traced outcomes: the entry with id 150 is chosen over 1 and 1500. Between 15 and 1501 the
  // second entry is chosen. With neither, index 0 is chosen, and index 0 is also returned for an
  // empty list, where it names no entry.
  const Case cases[] = {
      {{"1, USB", "150, RLX", "1500, x"}, 1},
      {{"1, USB", "2, RLX"}, 0},
      {{"15, a", "1501, b"}, 1},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DiagnosticSession::PreferredDeviceIndex(c.entries), c.selected);
}

class SessionWithoutSupportedDriver : public SessionTest {
 protected:
  // Only an unsupported vendor is listed.
  SessionWithoutSupportedDriver() : SessionTest({{150, "silent=1"}}, {{"OTHERVND"}}, "OTHERVND") {}
};

// Initialise offers nothing and CanConnect is false. The two status lines name both supported
// drivers.
TEST_F(SessionWithoutSupportedDriver, SaysSoAndOffersNothing) {
  auto session = MakeSession();
  EXPECT_TRUE(session->Initialise().empty());
  EXPECT_FALSE(session->CanConnect());
  EXPECT_EQ(
      sinks_.Lines(),
      (std::vector<std::string>{
          "Neither \"RI121032 - RLX 6 Plus (and prior RLXs)\" or \"RA1210R - RLX 7\" drivers are installed.",
          "Please install a set of RLX drivers and try again..."}));
}

// Without the master INI, its error comes first and the two no-driver lines follow. The path
// inside the message depends on the temporary directory, so only its start and end are matched.
TEST_F(SessionTest, MissingMasterFileIsReportedBeforeTheNoDriverLines) {
  std::filesystem::remove(platform::FileSystemPath(sim_.File("rp121032.ini")));
  auto session = MakeSession();
  EXPECT_TRUE(session->Initialise().empty());
  const std::vector<std::string> lines = sinks_.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Error:  Main RP1210 INI file \""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("rp121032.ini\" not found."), std::string::npos) << lines[0];
  EXPECT_EQ(
      lines[1],
      "Neither \"RI121032 - RLX 6 Plus (and prior RLXs)\" or \"RA1210R - RLX 7\" drivers are installed.");
  EXPECT_EQ(lines[2], "Please install a set of RLX drivers and try again...");
}

// A display that holds the request/read thread inside its first J1939 trace until the session
// reports that the workers overran their stop wait.
class StallingSinks final : public testing::RecordingSinks {
 public:
  // The line is recorded before any waiting, so Lines() includes it. A status line containing "did
  // not end" clears stalling_ and wakes the waiter. A J1939 trace sets stalled_ and then blocks.
  // The wait predicate covers spurious wake-ups and a release that arrives before the wait. Once
  // released, stalling_ stays false, so later traces pass straight through.
  void AppendLine(Display display, std::string_view text) override {
    testing::RecordingSinks::AppendLine(display, text);
    std::unique_lock lock(mutex_);
    if (display == Display::Status && text.find("did not end") != std::string_view::npos) {
      stalling_ = false;
      released_.notify_all();
    }
    if (display == Display::J1939Messages) {
      stalled_ = true;
      released_.wait(lock, [this] { return !stalling_; });
    }
  }
  // The test thread polls this while the worker writes stalled_, which is why it takes the lock.
  bool Stalled() {
    std::lock_guard lock(mutex_);
    return stalled_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool stalling_ = true;
  bool stalled_ = false;
};

// With a 1 ms stopWait, Disconnect's wait times out while the worker is held in the display. The
// session's "did not end" line is what frees the worker. The disconnect lines follow after that
// line, so the session went on waiting for the workers. Only these lines are compared because
// trace and request lines vary from run to run.
TEST_F(SessionTest, WorkerOverrunningTheStopWaitIsReportedAndAwaitedBeforeUnloading) {
  StallingSinks sinks;
  SessionOptions options = Options();
  options.stopWait = std::chrono::milliseconds(1);
  DiagnosticSession session(sinks, sinks, options);
  session.Initialise();
  ASSERT_EQ(session.Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  // The worker must be blocked before Disconnect so that the overrun is certain.
  ASSERT_TRUE(Eventually([&] { return sinks.Stalled(); }));
  session.Disconnect();
  std::vector<std::string> lines;
  for (const std::string& line : sinks.Lines()) {
    if (line.find("did not end") != std::string::npos || line.find("Disconnected") != std::string::npos) {
      lines.push_back(line);
    }
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "The worker threads did not end within 1 ms; the driver stays loaded until they do.",
                       "J1939 Client Disconnected...",
                       "J1708 Client Disconnected...",
                   }));
  EXPECT_FALSE(session.IsConnected());
}

// Only RA1210R is listed, and it has the single device 150.
class SessionWithOnlyRa1210r : public SessionTest {
 protected:
  SessionWithOnlyRa1210r() : SessionTest({{150, "silent=1"}}, {{"RA1210R"}}, "RA1210R") {}
};

TEST_F(SessionWithOnlyRa1210r, OffersTheOneEntry) {
  auto session = MakeSession();
  EXPECT_EQ(session->Initialise(), std::vector<std::string>{"RA1210R - RLX 7"});
  EXPECT_EQ(session->DeviceEntries("RA1210R - RLX 7"),
            std::vector<std::string>{"150, RA1210R device 150,  USB"});
}

// Time that stands still, so no request cycle falls due however long the workers run before the
// test disconnects (a slow or loaded machine gives them thousands of pauses).
class StillClock final : public Clock {
 public:
  // Time stays at zero and Sleep only yields, so the workers loop without real delay.
  std::int64_t NowSeconds() override { return 0; }
  void Sleep(std::chrono::milliseconds) override { std::this_thread::yield(); }
};

// Connect opens J1708 and then J1939. Disconnect closes them in reverse order, J1939 first. The
// library name shown is the vendor name followed by ".DLL".
TEST_F(SessionTest, ConnectAndDisconnectInTheirOrder) {
  StillClock still;
  SessionOptions options = Options();
  options.clock = &still;
  auto session = std::make_unique<DiagnosticSession>(sinks_, sinks_, options);
  session->Initialise();
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "151, RI121032 device 151, USB"),
            DiagnosticSession::ConnectResult::Connected);
  EXPECT_TRUE(session->IsConnected());
  EXPECT_EQ(session->VendorLibraryName(), "RI121032.DLL");
  session->Disconnect();
  EXPECT_FALSE(session->IsConnected());
  EXPECT_EQ(sinks_.Lines(), (std::vector<std::string>{
                                "[RP1210_ClientConnect (Device=151, Protocol=J1708)] - Connect SUCCESS.",
                                "[RP1210_ClientConnect (Device=151, Protocol=J1939)] - Connect SUCCESS.",
                                "J1939 Client Disconnected...",
                                "J1708 Client Disconnected...",
                            }));
  // Exit after a disconnect writes nothing more.
  session->Exit();
  // Still four lines after Exit.
  EXPECT_EQ(sinks_.Lines().size(), 4u);
}

// Device 999 is not in the vendor INI. The J1708 failure and the driver's reason are the only
// lines, with no J1939 attempt, and the J1708 client id goes back to kNoClient.
TEST_F(SessionTest, RefusedJ1708ConnectionIsOneLineAndNoJ1939Attempt) {
  auto session = MakeSession();
  session->Initialise();
  EXPECT_EQ(session->Connect("RI121032 - RLX 6 Plus", "999, nothing, USB"),
            DiagnosticSession::ConnectResult::J1708Failed);
  EXPECT_FALSE(session->IsConnected());
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{"[RP1210_ClientConnect (Device=999, Protocol=J1708)] - Connect FAILED.",
                                      "The driver says: device 999 is not in Devices of the vendor INI"}));
  EXPECT_EQ(session->J1708Client(), kNoClient);
}

// Device 150 runs a scenario with a node at 249, 151 one with nodes at 249 and 250, and 152
// replays a log that does not exist. The base constructor has already built the directory, so the
// scenario files are written into it before any session connects.
class SessionWithScenarios : public SessionTest {
 protected:
  SessionWithScenarios()
      : SessionTest({{150, "truck=at249.scn;clock=manual"},
                     {151, "truck=both.scn;clock=manual"},
                     {152, "replay=missing.log"}}) {
    Write("at249.scn", "[j1939 0]\nbroadcast = 61444\n[j1939 249]\nbroadcast = 65265\n[j1587 128]\n");
    Write("both.scn", "[j1939 249]\n[j1939 250]\n[j1587 128]\n");
  }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode writes the text without line-ending translation.
    std::ofstream(platform::FileSystemPath(sim_.File(name)), std::ios::binary) << text;
  }
  // The status lines, once the workers have run a request cycle.
  std::vector<std::string> LinesAfterARequestCycle() {
    // The "Requesting J1587 PID 168" line marks that a request cycle has run. EXPECT is used here
    // because gtest's ASSERT macros only work in functions that return void.
    EXPECT_TRUE(Eventually([&] {
      const std::vector<std::string> lines = sinks_.Lines();
      return std::any_of(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with("Requesting J1587 PID 168"); });
    }));
    return sinks_.Lines();
  }
};

// Address 249 is held, so the claim falls back to 250. Indexes 2 and 3 are the lines right after
// the two connect lines. The VIN request text keeps its trailing blanks.
TEST_F(SessionWithScenarios, AnotherToolAt249MovesTheToolTo250) {
  auto session = MakeSession();
  session->Initialise();
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  EXPECT_EQ(session->ToolSourceAddress(), 250);
  const std::vector<std::string> lines = LinesAfterARequestCycle();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2],
            "J1939 source address 249 could not be claimed (Protect_J1939_Address: J1939 "
            "address claim failed: the address is already in use).");
  EXPECT_EQ(lines[3], "J1939 source address 250 claimed: requests are sent from 250.");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Requesting J1939 PGN 65260 (VIN                   ) from all J1939 ECUs."),
            lines.end());
  session->Disconnect();
}

TEST_F(SessionWithScenarios, WithoutAnAddressNoJ1939RequestIsSent) {
  auto session = MakeSession();
  session->Initialise();
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "151, RI121032 device 151, USB"),
            DiagnosticSession::ConnectResult::Connected);
  // -1 means no address was claimed.
  EXPECT_EQ(session->ToolSourceAddress(), -1);
  const std::vector<std::string> lines = LinesAfterARequestCycle();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "No J1939 source address could be claimed (249 and 250 are held): no J1939 requests "
                      "are sent."),
            lines.end());
  for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("Requesting J1939")) << line;
  // ClearLines empties the lines first, so the refusal below is the only line the clear command
  // writes.
  sinks_.ClearLines();
  session->ClearJ1939Faults();
  EXPECT_EQ(sinks_.Lines(),
            std::vector<std::string>{"No J1939 source address is claimed: no fault clear request is sent."});
  session->Disconnect();
}

// The missing replay file fails the J1708 connect with the driver's reason, and no J1939 line
// follows.
TEST_F(SessionWithScenarios, AReplayFileThatCannotBeUsedSaysWhy) {
  auto session = MakeSession();
  session->Initialise();
  EXPECT_EQ(session->Connect("RI121032 - RLX 6 Plus", "152, RI121032 device 152, USB"),
            DiagnosticSession::ConnectResult::J1708Failed);
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{"[RP1210_ClientConnect (Device=152, Protocol=J1708)] - Connect FAILED.",
                                      "The driver says: replay missing.log does not exist"}));
}

// The test opens the same driver library itself and takes 127 client ids (0 to 126) on device 160.
// The session's J1708 client then gets the last free slot, and its J1939 connect finds all 128 in
// use. After that failure the session must release the J1708 client, which the new id of 127
// proves. The final loop releases every slot the test took.
TEST_F(SessionTest, FailedJ1939ConnectionClosesTheJ1708Client) {
  // Take all but one of the driver's 128 client slots, through the same loaded driver.
  platform::DynamicLibrary driver;
  ASSERT_TRUE(driver.Open(platform::VendorLibraryPath("RI121032", nullptr, sim_.path()).value_or("")));
  const auto connect = reinterpret_cast<fxRP1210_ClientConnect>(driver.Symbol("RP1210_ClientConnect"));
  const auto disconnect =
      reinterpret_cast<fxRP1210_ClientDisconnect>(driver.Symbol("RP1210_ClientDisconnect"));
  ASSERT_NE(connect, nullptr);
  std::vector<short> taken;
  char protocol[] = "J1939";
  for (int i = 0; i < 127; ++i) taken.push_back(connect(nullptr, 160, protocol, 0, 0, 0));
  ASSERT_EQ(taken.back(), 126);

  auto session = MakeSession();
  session->Initialise();
  EXPECT_EQ(session->Connect("RI121032 - RLX 6 Plus", "151, RI121032 device 151, USB"),
            DiagnosticSession::ConnectResult::J1939Failed);
  EXPECT_EQ(sinks_.Lines(), (std::vector<std::string>{
                                "[RP1210_ClientConnect (Device=151, Protocol=J1708)] - Connect SUCCESS.",
                                "[RP1210_ClientConnect (Device=151, Protocol=J1939)] - Connect FAILED.",
                                "The driver says: all 128 clients are connected",
                            }));
  EXPECT_EQ(session->J1708Client(), kNoClient);
  // The slot of the J1708 client is free again.
  const short again = connect(nullptr, 160, protocol, 0, 0, 0);
  EXPECT_EQ(again, 127);
  disconnect(again);
  for (short id : taken) disconnect(id);
}

// RA1210R is listed, but its SimVendor is built with false, and loading it fails at LoadLibrary.
class SessionWithoutDriverFile : public SessionTest {
 protected:
  SessionWithoutDriverFile()
      : SessionTest({{150, "silent=1"}}, {{"RI121032"}, {"RA1210R", false}}, "RI121032,RA1210R") {}
};

TEST_F(SessionWithoutDriverFile, BindFailureIsReportedAndNothingIsCalled) {
  auto session = MakeSession();
  session->Initialise();
  EXPECT_EQ(session->Connect("RA1210R - RLX 7", "150, RA1210R device 150, USB"),
            DiagnosticSession::ConnectResult::BindFailed);
  const std::vector<std::string> lines = sinks_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // rfind at position 0 is a starts-with test, since the text after "failed! \n" varies.
  EXPECT_EQ(lines[0].rfind("Error:  LoadLibrary( RA1210R.DLL ) failed! \n", 0), 0u) << lines[0];
  EXPECT_EQ(
      lines[1],
      "The RP1210 driver RA1210R.DLL could not be loaded or lacks required entry points; not connected.");
  EXPECT_FALSE(session->IsConnected());
}

// Without a connection, the clear commands send nothing and write no line. They only reset each
// fault grid once and leave the component grids alone.
TEST_F(SessionTest, ClearCommandsWithoutConnectionOnlyEmptyTableAndGrid) {
  auto session = MakeSession();
  session->Initialise();
  session->ClearJ1587Faults();
  session->ClearJ1939Faults();
  EXPECT_TRUE(sinks_.Lines().empty());
  EXPECT_EQ(sinks_.Resets(Grid::J1587Faults), 1);
  EXPECT_EQ(sinks_.Resets(Grid::J1939Faults), 1);
  EXPECT_EQ(sinks_.Resets(Grid::J1939Components), 0);
}

// The demo truck on a manual clock: faults, identification and values arrive in the store and
// the grids; the clear commands empty the fault tables and ask each ECU to clear its codes.
TEST_F(SessionTest, LampFlagsAreReadWithoutWaitingForTheLock) {
  // Before connecting, the flags are the default LampFlags. Inside InspectJ1939 the store's lock
  // is held. If CurrentLampFlags waited for that lock, the call from within the inspection would
  // not return.
  auto session = MakeSession();
  session->Initialise();
  EXPECT_EQ(session->CurrentLampFlags(), LampFlags{});
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  // The demo engine's faults light the amber warning lamp and the MIL, none the stop lamp.
  const LampFlags lit{false, true, true};
  ASSERT_TRUE(Eventually([&] { return session->CurrentLampFlags() == lit; }));
  // While the lock is held elsewhere, the reading of last time comes back at once.
  session->InspectJ1939([&](const DiagnosticStore&) { EXPECT_EQ(session->CurrentLampFlags(), lit); });
  session->Disconnect();
}

// The test waits until both stores are filled: at least six J1939 faults and four ECUs with the
// first one's type, and at least five J1587 faults and three ECUs with the first one's VIN.
// RefreshGrids then pushes the stores into the grids. Row 0 is the header row, so data starts at
// row 1.
TEST_F(SessionTest, TruckEndToEnd) {
  ASSERT_TRUE(clock_.Ready());
  auto session = MakeSession();
  session->Initialise();
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  const std::vector<std::string> first = sinks_.Lines();
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], kJ1708Success);
  EXPECT_EQ(first[1], kJ1939Success);

  // Until the inactive codes have been asked for and the identification has come in.
  ASSERT_TRUE(Eventually([&] {
    bool complete = false;
    session->InspectJ1939([&](const DiagnosticStore& store) {
      complete = store.j1939Faults.count >= 6 && store.j1939Ecus.count >= 4 &&
                 !store.j1939Ecus.records[0].ecuType.empty();
    });
    bool j1587 = false;
    session->InspectJ1587([&](const DiagnosticStore& store) {
      j1587 = store.j1587Faults.count >= 5 && store.j1587Ecus.count >= 3 &&
              !store.j1587Ecus.records[0].vin.empty();
    });
    return complete && j1587;
  }));
  session->RefreshGrids();

  EXPECT_EQ(
      sinks_.Row(Grid::J1939Faults, 1, 16),
      (std::vector<std::string>{"A", "0", "Engine #1", "110", "0", "3",
                                "Engine Coolant Temperature/Data Valid But Above Normal Operational Range - "
                                "Most Severe Level",
                                // The ECU's lamps: MIL (from SPN 3251) and amber warning; slow-flashing MIL.
                                "1", "0", "1", "0", "0", "3", "3", "3", "0"}));
  std::vector<std::string> order;
  for (int row = 1; row <= 6; ++row) {
    order.push_back(sinks_.Cell(Grid::J1939Faults, row, 0) + " " + sinks_.Cell(Grid::J1939Faults, row, 1) +
                    " " + sinks_.Cell(Grid::J1939Faults, row, 3) + " " +
                    sinks_.Cell(Grid::J1939Faults, row, 4));
  }
  // Active rows come before inactive ones. Within each, the rows here run by source address and
  // then by SPN.
  EXPECT_EQ(order, (std::vector<std::string>{"A 0 110 0", "A 0 3251 16", "A 11 1087 5", "I 0 100 1",
                                             "I 0 639 9", "I 3 177 3"}));
  EXPECT_EQ(sinks_.Row(Grid::J1939Components, 1, 12),
            (std::vector<std::string>{"0", "Engine #1", "1TWDG4RX0PN150001*", "Tarnwell", "TX15-505",
                                      "CMP150001", "U150", "ENG 12.4.1*CAL 7.30*", "4390118-02", "ECU7715002",
                                      "Engine compartment", "Engine control module"}));
  EXPECT_EQ(sinks_.Row(Grid::J1587Components, 1, 8),
            (std::vector<std::string>{"128", "Engine #1", "1TWDG4RX0PN150001", "Tarnwell", "TX15-505",
                                      "CMP150001", "U150", "ENG 12.4.1"}));
  EXPECT_EQ(sinks_.Row(Grid::J1587Faults, 1, 9),
            (std::vector<std::string>{"A", "128", "Engine #1", "100", "1",
                                      "Engine Oil Pressure/Data valid but below normal operational range",
                                      "2", "STD", "PID"}));

  // Values in both unit systems, from both buses.
  for (int row : {1, 2, 3}) {
    for (int column : {1, 2, 4, 5}) {
      EXPECT_FALSE(sinks_.Cell(Grid::Live, row, column).empty()) << "live " << row << "," << column;
      EXPECT_FALSE(sinks_.Cell(Grid::Totals, row, column).empty()) << "totals " << row << "," << column;
    }
  }

  // A clear request goes to every known ECU: the four J1939 sources and the three J1587 MIDs, each
  // once. Each fault grid is reset once.
  sinks_.ClearLines();
  session->ClearJ1939Faults();
  session->ClearJ1587Faults();
  std::vector<std::string> clearLines;
  for (const std::string& line : sinks_.Lines()) {
    if (line.find("Fault Clear Request Sent") != std::string::npos) clearLines.push_back(line);
  }
  EXPECT_EQ(clearLines, (std::vector<std::string>{
                            "J1939 Fault Clear Request Sent for ECU (0).",
                            "J1939 Fault Clear Request Sent for ECU (3).",
                            "J1939 Fault Clear Request Sent for ECU (11).",
                            "J1939 Fault Clear Request Sent for ECU (23).",
                            "J1587 Fault Clear Request Sent for ECU (128).",
                            "J1587 Fault Clear Request Sent for ECU (130).",
                            "J1587 Fault Clear Request Sent for ECU (136).",
                        }));
  EXPECT_EQ(sinks_.Resets(Grid::J1939Faults), 1);
  EXPECT_EQ(sinks_.Resets(Grid::J1587Faults), 1);
  // The ECUs cleared their previously active codes: the next DM2 answer says there are none,
  // while the active ones come back with the next DM1.
  ASSERT_TRUE(Eventually([&] {
    const std::vector<std::string> lines = sinks_.Lines();
    return std::find(lines.begin(), lines.end(),
                     "Received J1939 Fault SPN of ZERO.  NO INACTIVE faults exist on ECU (0).") !=
           lines.end();
  }));
  session->InspectJ1939([](const DiagnosticStore& store) {
    for (const J1939FaultRecord& r : store.j1939Faults.view()) EXPECT_EQ(r.kind, FaultKind::Active) << r.spn;
    EXPECT_EQ(store.j1939Ecus.count, 4);
  });
  session->Disconnect();
}

// Switching recording on before connecting opens the file at once. Switching it off and on again
// keeps both periods in the same file.
TEST_F(SessionTest, RecordingOnOffOnKeepsBothPeriods) {
  auto session = MakeSession();
  session->Initialise();
  session->SetRecording(true);
  EXPECT_TRUE(session->RecordingFileOpen());
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  ASSERT_TRUE(Eventually([&] { return sinks_.Lines(Display::J1939Messages).size() >= 20; }));
  session->SetRecording(false);
  session->SetRecording(true);
  ASSERT_TRUE(Eventually([&] { return sinks_.Lines(Display::J1939Messages).size() >= 60; }));
  session->Disconnect();
  // Switching recording off after Disconnect closes the file, so its content is complete before it
  // is read.
  session->SetRecording(false);
  const std::string recorded = testsupport::TempDir::ReadText(sim_.File("datalog.txt"));
  EXPECT_EQ(recorded.rfind("Rx J", 0), 0u);
  EXPECT_EQ(recorded.find("Tx J"), std::string::npos);
  EXPECT_EQ(recorded.find("Requesting"), std::string::npos);
  // Every recorded trace is one that the message displays showed.
  std::string shown;
  for (const std::string& line : sinks_.Lines(Display::J1939Messages)) shown += line;
  for (const std::string& line : sinks_.Lines(Display::J1587Messages)) shown += line;
  std::size_t pos = 0;
  int traces = 0;
  // The recording is cut at each "Rx J", and each piece must appear in the joined display text.
  // Searching from pos + 1 skips the "Rx J" at pos itself.
  while (pos < recorded.size()) {
    const std::size_t next = recorded.find("Rx J", pos + 1);
    const std::string trace =
        recorded.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    EXPECT_NE(shown.find(trace), std::string::npos) << trace;
    ++traces;
    pos = next == std::string::npos ? recorded.size() : next;
  }
  EXPECT_GE(traces, 20);
}

// Base 16 takes effect at the next refresh, so the source address 0 becomes "0x0" without
// reconnecting.
TEST_F(SessionTest, NumberBaseAppliesFromTheNextRefresh) {
  auto session = MakeSession();
  session->Initialise();
  ASSERT_EQ(session->Connect("RI121032 - RLX 6 Plus", "150, RI121032 device 150, USB"),
            DiagnosticSession::ConnectResult::Connected);
  ASSERT_TRUE(Eventually([&] { return sinks_.Cell(Grid::J1939Components, 1, 0) == "0"; }));
  session->SetNumberBase(16);
  ASSERT_TRUE(Eventually([&] { return sinks_.Cell(Grid::J1939Components, 1, 0) == "0x0"; }));
  session->Disconnect();
}

}  // namespace
}  // namespace diag
