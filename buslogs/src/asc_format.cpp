// Vector ASC logs (text), as CANalyzer and CANoe write them:
//   date Mon Jun 1 10:22:33.114 am 2021
//   base hex  timestamps absolute
//   internal events logged
//   // version 12.0.0
//   Begin Triggerblock Mon Jun 1 10:22:33.114 am 2021
//      0.000000 Start of measurement
//      0.012300 1  18FEF100x       Rx   d 8 FF 00 36 00 00 00 00 00  Length = 0 BitCount = 0
//      0.013000 1  18FEF100x       Rx   r
//      0.014000 CAN 1 Status:chip status error active
//      0.015000 1  ErrorFrame
//      0.016000 CANFD 1 Rx 18FEF100x 1 0 8 8 FF 00 36 00 00 00 00 00 ...
//      0.020000 J1939TP FEE3p 6 0 0 - Rx d 23 ...
//   End TriggerBlock
// A frame line: time, channel, identifier ("x" marks a 29-bit one), direction, "d" and the data
// length code, then the data bytes, anything after them ignored. "base" says whether numbers are
// hex or decimal, "timestamps" whether each time counts from the start or from the line before.
// J1939TP lines repeat a transport sequence whose frames the log holds as well: they are left
// out in favour of the frames. Status, statistics and error frame lines, remote and CAN FD
// frames and 11-bit identifiers are skipped and counted.
#include "buslogs/log_format.h"
#include "text.h"

namespace buslogs {
namespace {

using text::StartsWithNoCase;

class AscParser final : public LineParser {
 public:
  LineKind Parse(std::string_view line, LogFrame& frame, std::string_view& whyNot) override {
    line = text::Trimmed(line);
    if (line.empty() || line.starts_with("//")) return LineKind::Other;
    if (StartsWithNoCase(line, "base ")) return ReadBase(line, whyNot);
    if (IsHeader(line)) return LineKind::Other;

    text::Words words(line);
    std::string_view time;
    words.Next(time);
    std::uint64_t value = 0;
    if (!text::ParseDecimalTime(time, 6, value)) return Skip(whyNot, "not an ASC line");
    // Relative time stamps count from the line before, whatever that line held.
    const std::uint64_t timeUs = relative_ ? lastUs_ + value : value;
    lastUs_ = timeUs;

    std::string_view channel;
    if (!words.Next(channel)) return Skip(whyNot, "a time stamp without an event");
    if (StartsWithNoCase(words.Rest(), "of measurement") && channel == "Start") return LineKind::Other;
    if (channel == "J1939TP") return LineKind::Other;
    if (channel == "CANFD") return Skip(whyNot, "a CAN FD frame");
    if (channel == "CAN") return Skip(whyNot, "a status line");
    std::uint32_t number = 0;
    if (!text::ParseUnsigned(channel, 10, 3, number)) return Skip(whyNot, "not an ASC frame line");

    std::string_view id;
    if (!words.Next(id)) return Skip(whyNot, "not an ASC frame line");
    if (StartsWithNoCase(id, "ErrorFrame")) return Skip(whyNot, "an error frame");
    if (StartsWithNoCase(id, "Statistic")) return Skip(whyNot, "a statistics line");
    std::string_view direction;
    std::string_view type;
    if (!words.Next(direction) || !words.Next(type) ||
        (direction != "Rx" && direction != "Tx" && direction != "TxRq")) {
      return Skip(whyNot, "not an ASC frame line");
    }
    if (type == "r") return Skip(whyNot, "a remote frame");
    if (type != "d") return Skip(whyNot, "not an ASC frame line");
    const bool extended = id.ends_with('x') || id.ends_with('X');
    std::uint32_t canId = 0;
    if (!text::ParseUnsigned(extended ? id.substr(0, id.size() - 1) : id, base_, 10, canId)) {
      return Skip(whyNot, "an identifier that is no number");
    }
    if (!extended) return Skip(whyNot, "an 11-bit identifier (J1939 frames have 29-bit ones)");
    if (canId > 0x1FFFFFFF) return Skip(whyNot, "an identifier beyond 29 bits");

    std::string_view dlcText;
    std::uint32_t dlc = 0;
    if (!words.Next(dlcText) || !text::ParseUnsigned(dlcText, base_, 2, dlc) || dlc > 15) {
      return Skip(whyNot, "no data length code of 0 to 15");
    }
    // A classic frame carries 8 bytes at most; a code above 8 means 8.
    const std::uint32_t length = dlc > 8 ? 8 : dlc;
    for (std::uint32_t i = 0; i < length; ++i) {
      std::string_view byteText;
      std::uint32_t byte = 0;
      if (!words.Next(byteText)) return Skip(whyNot, "fewer data bytes than its data length code says");
      if (!text::ParseUnsigned(byteText, base_, base_ == 16 ? 2 : 3, byte) || byte > 255) {
        return Skip(whyNot, "a data byte that is no number from 0 to 255");
      }
      frame.data[i] = static_cast<std::uint8_t>(byte);
    }
    frame.timeUs = timeUs;
    frame.kind = FrameKind::Can;
    frame.iface.assign(channel);
    frame.id = canId;
    frame.length = static_cast<std::uint8_t>(length);
    return LineKind::Frame;
  }

 private:
  static LineKind Skip(std::string_view& whyNot, std::string_view reason) {
    whyNot = reason;
    return LineKind::Skipped;
  }

  static bool IsHeader(std::string_view line) {
    for (std::string_view header : {"date ", "internal events logged", "no internal events logged",
                                    "begin triggerblock", "end triggerblock"}) {
      if (StartsWithNoCase(line, header)) return true;
    }
    return false;
  }

  // "base hex  timestamps absolute" (or dec, relative).
  LineKind ReadBase(std::string_view line, std::string_view& whyNot) {
    text::Words words(line);
    std::string_view word;
    words.Next(word);
    std::string_view base;
    std::string_view timestamps;
    std::string_view mode;
    if (!words.Next(base) || !words.Next(timestamps) || !words.Next(mode) || timestamps != "timestamps" ||
        (base != "hex" && base != "dec") || (mode != "absolute" && mode != "relative")) {
      // Numbers read in the wrong base would be wrong frames: the rest is read as hex, absolute.
      return Skip(whyNot, "a base line that is not \"base hex|dec timestamps absolute|relative\"");
    }
    base_ = base == "hex" ? 16 : 10;
    relative_ = mode == "relative";
    return LineKind::Other;
  }

  int base_ = 16;
  bool relative_ = false;
  std::uint64_t lastUs_ = 0;
};

}  // namespace

bool RecognisesAsc(std::span<const std::string> firstLines) {
  for (const std::string& line : firstLines) {
    const std::string_view l = text::Trimmed(line);
    for (std::string_view header : {"date ", "base hex", "base dec", "begin triggerblock", "// version",
                                    "internal events logged", "no internal events logged"}) {
      if (StartsWithNoCase(l, header)) return true;
    }
  }
  return false;
}

std::unique_ptr<LineParser> CreateAscParser() {
  return std::make_unique<AscParser>();
}

}  // namespace buslogs
