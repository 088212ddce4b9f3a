#pragma once
// One adapter test: show the library's version lines, bind it, connect a client, claim J1939
// address 249 (J1939 only), report the library's version answers, open all filters, read the bus
// for the test duration counting every message, disconnect; the two outcomes then choose the
// results report.
//
// Reads that fail are counted as they are shown, and so are the adapter's notices of lost
// messages, with the adapter's own count of them where its driver gives one. After the summary
// line of the read period a status line says them when any occurred (the report's texts stay as
// they are; a caller tells the test apart by ReadProblems()):
//   WARNING:  RP1210_ReadMessage() failed 120 times; 387444 messages were lost (the adapter's count).
//   WARNING:  RP1210_ReadMessage() failed 3 times; the adapter reported a loss 3 times and gives no count.
//   WARNING:  RP1210_ReadMessage() failed 2 times; the adapter reported no loss.
//   WARNING:  RP1210_ReadMessage() reported no error; 500 messages were lost (the adapter's count).
//
// The sequence is split where a window needs it: Begin() (up to the bind, on the window thread,
// which shows the "Unable to load library" box) and Body() (connect to disconnect, which may run on
// a worker thread while the window keeps painting). Stop() ends a running Body() early: the read
// period stops, the client is disconnected, and no results follow.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "linkcheck/clock.h"
#include "linkcheck/results_report.h"
#include "linkcheck/test_outcome.h"
#include "linkcheck/test_output.h"
#include "rp1210/api.h"
#include "ui/prompts.h"

namespace linkcheck {

// Size of the receive buffer handed to RP1210_ReadMessage.
inline constexpr int kReceiveBufferSize = 2000;
// The J1939 address the test claims.
inline constexpr int kToolAddress = 249;

struct TestSelection {
  std::string vendorName;    // first word of the vendor entry ("RI121032")
  std::string deviceText;    // first word of the device entry ("150")
  std::string protocolText;  // first word of the protocol entry ("J1939")
};
// The first words of the three selected list entries.
TestSelection SelectionFromEntries(std::string_view vendorEntry, std::string_view deviceEntry,
                                   std::string_view protocolEntry);

struct TestSettings {
  int testDurationSeconds = 5;
  std::string rp1210Dir;               // where the library and its version are looked for
  std::FILE* traceStream = stdout;     // the address claim's trace
  std::FILE* traceSecondary = stderr;  // and a second copy of it (may be null)
  std::FILE* errorStream = stderr;     // the binder's messages
  // Messages read at most in one pass of the read period before it sleeps for a millisecond: all
  // that is waiting on a busy bus, yet a bound on how long one pass can take.
  int readBatch = 4096;
};

// "TS[%d]:" with the big-endian time stamp of bytes 0-3 as a signed number, then "[%02X]" for each
// byte after it (none for a message of four bytes or fewer).
std::string FormatDataLine(const unsigned char* message, int length);

class TestRun {
 public:
  enum class End {
    NotBound,       // the library could not be bound: no outcome, no report
    ConnectFailed,  // both outcomes Failed
    Completed,      // connected, read, disconnected
    Stopped,        // Stop() during the test: disconnected, no report
  };

  TestRun(rp1210::Rp1210Api& api, TestOutput& output, ui::Prompts& prompts, Clock& clock,
          TestSettings settings);

  // Steps up to the bind. False when the library could not be bound (the box has been shown and
  // the test is over).
  bool Begin(const TestSelection& selection);
  // Connect to disconnect. Call only after Begin() returned true.
  End Body();
  // Begin() and Body() in a row.
  End Run(const TestSelection& selection);

  // Thread-safe: ends a running Body() at its next step.
  void Stop() { stop_ = true; }
  bool StopRequested() const { return stop_; }

  // The report for the outcomes of the last test (empty for pairs that have none).
  std::string Report() const;

  TestOutcome ConnectOutcome() const { return connectOutcome_; }
  TestOutcome ReadOutcome() const { return readOutcome_; }
  int MessageCount() const { return messageCount_; }
  // Negative results of RP1210_ReadMessage in the last read period, and of those the notices of
  // lost messages (rp1210::IsLossCode).
  int ReadErrors() const { return readErrors_; }
  int LossNotices() const { return lossNotices_; }
  // The adapter's count of messages lost in the last read period, where its driver gives one.
  std::optional<std::uint64_t> LostMessages() const;
  // Whether reads failed or messages were lost in the last read period.
  bool ReadProblems() const { return readErrors_ > 0 || LostMessages().value_or(0) > 0; }
  int ClientId() const { return clientId_; }
  int TestDurationSeconds() const { return settings_.testDurationSeconds; }
  TestSelection Selection() const;
  std::string DllFileName() const;

 private:
  void Status(std::string_view text) { output_.StatusLine(text); }
  void Connect();
  void ClaimAddress();
  void ReportVersions();
  void OpenFilters();
  void ReadPeriod();
  void Summary();
  void CountLosses();
  void Disconnect();

  rp1210::Rp1210Api& api_;
  TestOutput& output_;
  ui::Prompts& prompts_;
  Clock& clock_;
  const TestSettings settings_;

  mutable std::mutex selectionMutex_;  // the selection is read by the window while a test runs
  TestSelection selection_;
  std::atomic<int> clientId_{-1};
  std::atomic<int> messageCount_{0};
  std::atomic<int> readErrors_{0};
  std::atomic<int> lossNotices_{0};
  std::atomic<bool> lostCounted_{false};
  std::atomic<std::uint64_t> lost_{0};
  std::atomic<TestOutcome> connectOutcome_{TestOutcome::NotRun};
  std::atomic<TestOutcome> readOutcome_{TestOutcome::NotRun};
  std::atomic<bool> stop_{false};
};

}  // namespace linkcheck
