#pragma once
// The replayable recording: every received message as a line of a log that the virtual adapter
// replays and that candump readers (can-utils, Wireshark) open.
//
//   J1939: candump lines, "(1700000000.250000) can0 18FEF100#FF00360000000000". A message longer
//          than 8 bytes (handed over reassembled by the adapter) is written as the broadcast
//          transport sequence its source would send: TP.CM BAM then TP.DT frames, so every line
//          is one plain CAN frame.
//   J1708: "(1700000000.250000) j1708 80 54 64 BE 0D FD": MID, data and the J1708 checksum.
//
// Times are the adapter's time stamps (milliseconds) from the first message on, added to the
// wall-clock time the log was switched on, so a replay keeps the bus's own pace. The file is
// written by the request/read thread and opened and closed by the window thread; its lock keeps
// a line from being written to a file being closed. Its failures are said on the status display
// and turn the log off (see RecordFile):
//   Replay log "<path>" could not be opened: <system text>. The replay log is off.
//   Replay log "<path>" is a FIFO, not a regular file. The replay log is off.   (a directory, a device, ...)
//   Replay log "<path>" could not be written: <system text>. The replay log is off.
//   Replay log "<path>" could not be closed: <system text>; its last records may be missing.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "diag/record_file.h"
#include "diag/sinks.h"

namespace diag {

// Formats the lines; no file, no lock (also used by the tests of the formats).
class BusLogFormat {
 public:
  explicit BusLogFormat(std::int64_t startMicroseconds) : startUs_(startMicroseconds) {}
  // One received message in the RP1210 read layout (echo byte absent); empty for a malformed one.
  std::string J1939Lines(std::span<const std::uint8_t> message);
  std::string J1708Line(std::span<const std::uint8_t> message);

 private:
  std::string TimeOf(std::span<const std::uint8_t> message);
  std::int64_t startUs_;
  std::optional<std::uint32_t> firstStamp_;
};

class BusLog {
 public:
  explicit BusLog(DisplaySink& status);
  BusLog(const BusLog&) = delete;
  BusLog& operator=(const BusLog&) = delete;

  // Opens `path` for appending; false (and off) when it cannot be opened, which is reported.
  bool SwitchOn(const std::string& path);
  void SwitchOff();
  bool IsOn() const { return file_.IsOpen(); }
  // True once a log file could not be opened, written or closed.
  bool Failed() const { return file_.Failed(); }
  // Called when a failed write has turned the log off (see RecordFile::SetFailureListener).
  void SetFailureListener(std::function<void()> listener) { file_.SetFailureListener(std::move(listener)); }

  void WriteJ1939(std::span<const std::uint8_t> message);
  void WriteJ1708(std::span<const std::uint8_t> message);

  void FlushIfDue(std::int64_t nowMs) { file_.FlushIfDue(nowMs); }
  void Flush() { file_.Flush(); }

 private:
  // Guarded by the file's lock.
  std::optional<BusLogFormat> format_;
  RecordFile file_;
};

// The replay log written beside a recording file: its name with the extension ".log"
// ("datalog.txt" gives "datalog.log").
std::string BusLogPathFor(const std::string& recordingPath);

}  // namespace diag
