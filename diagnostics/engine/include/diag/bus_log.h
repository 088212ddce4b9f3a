#pragma once
// The replayable recording: every received message as a line of a log that the virtual adapter
// replays. It is two files, so that candump readers (can-utils, Wireshark) open the J1939 part
// whole: they know no J1708 line, and Wireshark stops at the first one.
//
//   J1939, into the log ("drive.log"): candump lines,
//          "(1700000000.250000) can0 18FEF100#FF00360000000000". A message longer than 8 bytes
//          (handed over reassembled by the adapter) is written as the broadcast transport
//          sequence its source would send: TP.CM BAM then TP.DT frames, so every line is one plain
//          CAN frame.
//   J1708, into the file beside it ("drive.j1708.log", buslogs::J1708LogPathFor):
//          "(1700000000.250000) j1708 80 54 64 BE 0D FD": MID, data and the J1708 checksum.
//
// Both files share one time base, and a replay of the log reads the J1708 file with it.
//
// Times are the adapter's time stamps (in its TimestampWeight, told at Connect) from the first
// message on, added to the wall-clock time the log was switched on, so a replay keeps the bus's
// own pace. The two buses' messages reach the log a little out of their order, so a stamp behind
// the one before is a step back in time, not a wrap round of the adapter's counter. The files are
// written by the request/read thread and opened and closed by the window thread; their locks keep
// a line from being written to a file being closed. Their failures are said on the status display
// and turn the log (both files) off (see RecordFile):
//   Replay log "<path>" could not be opened: <system text>. The replay log is off.
//   Replay log "<path>" is a FIFO, not a regular file. The replay log is off.   (a directory, a device, ...)
//   Replay log "<path>" could not be written: <system text>. The replay log is off.
//   Replay log "<path>" could not be closed: <system text>; its last records may be missing.
#include <cstdint>
#include <functional>
#include <mutex>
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
  // `stampUs`: microseconds per time stamp count (the vendor's TimestampWeight).
  explicit BusLogFormat(std::int64_t startMicroseconds, std::uint32_t stampUs = 1000)
      : startUs_(startMicroseconds), stampUs_(stampUs == 0 ? 1000 : stampUs) {}
  // One received message in the RP1210 read layout (echo byte absent); empty for a malformed one.
  std::string J1939Lines(std::span<const std::uint8_t> message);
  std::string J1708Line(std::span<const std::uint8_t> message);
  // The next message is the first of a connection: timed from `startMicroseconds` on.
  void Restart(std::int64_t startMicroseconds, std::uint32_t stampUs);

 private:
  std::string TimeOf(std::span<const std::uint8_t> message);
  std::int64_t startUs_;
  std::int64_t stampUs_;
  std::optional<std::uint32_t> lastStamp_;
  std::int64_t elapsed_ = 0;  // stamp counts from the first message
};

class BusLog {
 public:
  explicit BusLog(DisplaySink& status);
  BusLog(const BusLog&) = delete;
  BusLog& operator=(const BusLog&) = delete;

  // Opens `path` and the J1708 file beside it for appending; false (and off) when either cannot
  // be opened, which is reported.
  bool SwitchOn(const std::string& path);
  void SwitchOff();
  bool IsOn() const { return file_.IsOpen() && j1708File_.IsOpen(); }
  // True once a log file could not be opened, written or closed.
  bool Failed() const { return file_.Failed() || j1708File_.Failed(); }
  // Called when a failed write has turned the log off (see RecordFile::SetFailureListener).
  void SetFailureListener(std::function<void()> listener);

  void WriteJ1939(std::span<const std::uint8_t> message);
  void WriteJ1708(std::span<const std::uint8_t> message);

  void FlushIfDue(std::int64_t nowMs);
  void Flush();
  // A connection starts, whose adapter counts its time stamps in `stampUs` microseconds (its
  // TimestampWeight): its messages are timed from the wall clock now on, as its adapter's counter
  // starts where it likes.
  void StartConnection(std::uint32_t stampUs);

 private:
  // Formats a message with the time base of the files, unless the log is off.
  template <typename Format>
  std::string Formatted(Format&& format);

  std::mutex formatMutex_;  // taken inside a file's lock, never the other way round
  std::optional<BusLogFormat> format_;
  std::uint32_t stampUs_ = 1000;  // guarded by formatMutex_
  RecordFile file_;               // J1939
  RecordFile j1708File_;          // J1708, beside it
};

// The replay log written beside a recording file: its name with the extension ".log"
// ("datalog.txt" gives "datalog.log").
std::string BusLogPathFor(const std::string& recordingPath);

}  // namespace diag
