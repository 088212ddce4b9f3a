// PEAK TRC traces, as PCAN-View and PCAN-Basic write them, file versions 1.0 to 2.1. A header of
// lines starting with ";" (";$FILEVERSION=2.1", ";$STARTTIME=...", ";$COLUMNS=N,O,T,B,I,d,R,L,D",
// comments), then one message per line:
//   1.0      1)      1841  0001  8  00 00 00 00 00 00 00 00
//   1.1      1)      1841.2  Rx     18FEF100  8  FF 00 36 00 00 00 00 00
//   1.2      1)      1841.213 1  Rx     18FEF100  8  FF 00 36 00 00 00 00 00
//   1.3      1)      1841.213 1  Rx     18FEF100 -  8  FF 00 36 00 00 00 00 00
//   2.0      1      1059.900 DT     18FEF100 Rx 8  FF 00 36 00 00 00 00 00
//   2.1      1      1059.900 DT 1  18FEF100 Rx -  8    FF 00 36 00 00 00 00 00
// The time offset column counts milliseconds from the start of the trace. An identifier of 8 hex
// digits is a 29-bit one, of 4 an 11-bit one. Version 2 names the columns in $COLUMNS (N number,
// O offset, T type, B bus, I identifier, d direction, R reserved, l data length code, L data
// length, D data); the message type DT is a data frame, and the others (FD, FB, FE, BI CAN FD
// frames, RR remote requests, ST status, EC error counter changes, ER error frames, EV events)
// are skipped and counted, as are version 1's "Warng" and "Error" lines and "RTR" frames.
#include <string>

#include "buslogs/log_format.h"
#include "text.h"

namespace buslogs {
namespace {

class TrcParser final : public LineParser {
 public:
  LineKind Parse(std::string_view line, LogFrame& frame, std::string_view& whyNot) override {
    line = text::Trimmed(line);
    if (line.empty()) return LineKind::Other;
    if (line.front() == ';') {
      ReadHeader(line.substr(1));
      return LineKind::Other;
    }
    return major_ >= 2 ? ParseVersion2(line, frame, whyNot) : ParseVersion1(line, frame, whyNot);
  }

 private:
  static LineKind Skip(std::string_view& whyNot, std::string_view reason) {
    whyNot = reason;
    return LineKind::Skipped;
  }

  void ReadHeader(std::string_view header) {
    if (header.starts_with("$FILEVERSION=")) {
      const std::string_view version = text::Trimmed(header.substr(13));
      const std::size_t dot = version.find('.');
      std::uint32_t major = 0;
      std::uint32_t minor = 0;
      if (dot != std::string_view::npos && text::ParseUnsigned(version.substr(0, dot), 10, 2, major) &&
          text::ParseUnsigned(version.substr(dot + 1), 10, 2, minor)) {
        major_ = major;
        minor_ = minor;
        columns_ = major_ >= 2 && minor_ >= 1 ? "NOTBIdRLD" : "NOTIdlD";
      }
    } else if (header.starts_with("$COLUMNS=")) {
      std::string columns;
      for (char c : header.substr(9)) {
        if (c != ',' && !text::IsBlank(c)) columns += c;
      }
      if (!columns.empty()) columns_ = columns;
    }
  }

  static LineKind TypeOfVersion2(std::string_view type, std::string_view& whyNot) {
    if (type == "DT") return LineKind::Frame;
    if (type == "FD" || type == "FB" || type == "FE" || type == "BI") return Skip(whyNot, "a CAN FD frame");
    if (type == "RR") return Skip(whyNot, "a remote frame");
    if (type == "ER") return Skip(whyNot, "an error frame");
    if (type == "ST") return Skip(whyNot, "a status line");
    if (type == "EC") return Skip(whyNot, "an error counter change");
    if (type == "EV") return Skip(whyNot, "an event line");
    return Skip(whyNot, "not a TRC message line");
  }

  // The identifier column: 8 hex digits for a 29-bit identifier, 4 for an 11-bit one.
  static LineKind ReadId(std::string_view id, std::uint32_t& canId, std::string_view& whyNot) {
    if (!text::ParseUnsigned(id, 16, 8, canId)) return Skip(whyNot, "an identifier that is no hex number");
    if (id.size() < 8) return Skip(whyNot, "an 11-bit identifier (J1939 frames have 29-bit ones)");
    if (canId > 0x1FFFFFFF) return Skip(whyNot, "an identifier beyond 29 bits");
    return LineKind::Frame;
  }

  static LineKind ReadData(text::Words& words, std::uint32_t length, LogFrame& frame,
                           std::string_view& whyNot) {
    if (length > 8) return Skip(whyNot, "more than 8 data bytes");
    for (std::uint32_t i = 0; i < length; ++i) {
      std::string_view byteText;
      std::uint32_t byte = 0;
      if (!words.Next(byteText)) return Skip(whyNot, "fewer data bytes than its length says");
      if (byteText == "RTR") return Skip(whyNot, "a remote frame");
      if (!text::ParseUnsigned(byteText, 16, 2, byte)) return Skip(whyNot, "a data byte that is not hex");
      frame.data[i] = static_cast<std::uint8_t>(byte);
    }
    frame.length = static_cast<std::uint8_t>(length);
    return LineKind::Frame;
  }

  LineKind ParseVersion1(std::string_view line, LogFrame& frame, std::string_view& whyNot) {
    text::Words words(line);
    std::string_view number;
    std::string_view offset;
    words.Next(number);
    std::uint64_t timeUs = 0;
    if (!number.ends_with(')') || !words.Next(offset) || !text::ParseDecimalTime(offset, 3, timeUs)) {
      return Skip(whyNot, "not a TRC message line");
    }
    std::string_view bus = "1";
    if (minor_ >= 2 && !words.Next(bus)) return Skip(whyNot, "not a TRC message line");
    if (minor_ >= 1) {
      std::string_view type;
      if (!words.Next(type)) return Skip(whyNot, "not a TRC message line");
      if (type == "Warng") return Skip(whyNot, "a warning line (a change of the bus state)");
      if (type == "Error") return Skip(whyNot, "an error frame");
      if (type != "Rx" && type != "Tx") return Skip(whyNot, "not a TRC message line");
    }
    std::string_view id;
    std::uint32_t canId = 0;
    if (!words.Next(id)) return Skip(whyNot, "not a TRC message line");
    if (ReadId(id, canId, whyNot) != LineKind::Frame) return LineKind::Skipped;
    std::string_view reserved;
    if (minor_ >= 3 && !words.Next(reserved)) return Skip(whyNot, "not a TRC message line");
    std::string_view dlcText;
    std::uint32_t dlc = 0;
    if (!words.Next(dlcText) || !text::ParseUnsigned(dlcText, 10, 2, dlc)) {
      return Skip(whyNot, "no data length code");
    }
    if (ReadData(words, dlc, frame, whyNot) != LineKind::Frame) return LineKind::Skipped;
    Fill(frame, timeUs, bus, canId);
    return LineKind::Frame;
  }

  LineKind ParseVersion2(std::string_view line, LogFrame& frame, std::string_view& whyNot) {
    text::Words words(line);
    std::uint64_t timeUs = 0;
    std::string_view bus = "1";
    std::uint32_t canId = 0;
    std::uint32_t length = 0;
    bool haveTime = false;
    bool haveId = false;
    bool haveLength = false;
    for (char column : columns_) {
      if (column == 'D') break;
      std::string_view word;
      if (!words.Next(word)) return Skip(whyNot, "not a TRC message line");
      switch (column) {
        case 'O':
          if (!text::ParseDecimalTime(word, 3, timeUs))
            return Skip(whyNot, "a time offset that is no number");
          haveTime = true;
          break;
        case 'T':
          if (TypeOfVersion2(word, whyNot) != LineKind::Frame) return LineKind::Skipped;
          break;
        case 'B':
          bus = word;
          break;
        case 'I':
          if (ReadId(word, canId, whyNot) != LineKind::Frame) return LineKind::Skipped;
          haveId = true;
          break;
        case 'l':
        case 'L':
          if (!text::ParseUnsigned(word, 10, 2, length)) return Skip(whyNot, "no data length");
          haveLength = true;
          break;
        default:  // N, d, R: nothing to keep
          break;
      }
    }
    if (!haveTime || !haveId) return Skip(whyNot, "not a TRC message line");
    if (!haveLength) {
      // No length column: the data is what follows.
      text::Words rest(words.Rest());
      std::string_view byte;
      while (rest.Next(byte)) ++length;
    }
    if (ReadData(words, length, frame, whyNot) != LineKind::Frame) return LineKind::Skipped;
    Fill(frame, timeUs, bus, canId);
    return LineKind::Frame;
  }

  static void Fill(LogFrame& frame, std::uint64_t timeUs, std::string_view bus, std::uint32_t canId) {
    frame.timeUs = timeUs;
    frame.kind = FrameKind::Can;
    frame.iface.assign(bus);
    frame.id = canId;
  }

  std::uint32_t major_ = 1;  // a trace without $FILEVERSION is of version 1.0
  std::uint32_t minor_ = 0;
  std::string columns_ = "NOTIdlD";
};

}  // namespace

bool RecognisesTrc(std::span<const std::string> firstLines) {
  if (firstLines.empty()) return false;
  const std::string_view first = text::Trimmed(firstLines.front());
  if (first.starts_with(";")) return true;
  // A version 1 trace without its header: "1)  1841  0001  8  ...".
  text::Words words(first);
  std::string_view number;
  std::uint32_t n = 0;
  return words.Next(number) && number.ends_with(')') &&
         text::ParseUnsigned(number.substr(0, number.size() - 1), 10, 10, n);
}

std::unique_ptr<LineParser> CreateTrcParser() {
  return std::make_unique<TrcParser>();
}

}  // namespace buslogs
