// Bus traces. They run for every message read from a busy bus, so each trace is formatted once
// into a local buffer and handed to each stream with one write, and the headers of received
// messages are written field by field rather than through printf, which took most of a trace's
// time. Their printf formats are kept beside them: the fields are written exactly as those would.
#include "rp1210/trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "output.h"
#include "rp1210/bytes.h"

namespace rp1210 {
namespace {

// A message as far as `length` goes: bytes beyond it read as 0, so a message shorter than its
// layout's header is traced without reading past its end.
class MessageView {
 public:
  MessageView(const unsigned char* message, int length)
      : message_(message), length_(message != nullptr && length > 0 ? length : 0) {}

  int length() const { return length_; }
  unsigned char operator[](int i) const { return i >= 0 && i < length_ ? message_[i] : 0; }

  std::uint32_t U24LE(int at) const {
    const unsigned char b[3] = {(*this)[at], (*this)[at + 1], (*this)[at + 2]};
    return ReadU24LE(b);
  }
  // The RP1210 time stamp, printed signed.
  int TimeStamp() const {
    const unsigned char b[4] = {(*this)[0], (*this)[1], (*this)[2], (*this)[3]};
    return static_cast<std::int32_t>(ReadU32BE(b));
  }
  // Bytes after a header of `headerSize`; never negative.
  int DataLength(int headerSize) const { return length_ > headerSize ? length_ - headerSize : 0; }

 private:
  const unsigned char* message_;
  int length_;
};

// Collects one trace in a local buffer. A trace that outgrows the buffer (only very long
// messages do) is handed on in pieces; the result is the same.
class TraceWriter {
 public:
  TraceWriter(std::FILE* primary, std::FILE* secondary, char* text, std::size_t textSize)
      : out_(primary, secondary, text, textSize) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { Flush(); }

  // A header line formatted by the caller with snprintf into `line` of `size` bytes; `n` is
  // what snprintf returned.
  void Line(const char* line, std::size_t size, int n) {
    if (n > 0) Append(std::string_view(line, std::min(static_cast<std::size_t>(n), size - 1)));
  }

  void Append(std::string_view piece) {
    Reserve(piece.size());
    for (char c : piece) buffer_[used_++] = c;
  }

  // As printf's "%*d": right-aligned in `width` characters, '-' before a negative value.
  void Decimal(int value, int width) {
    char digits[12];
    int n = 0;
    const bool negative = value < 0;
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[n++] = '-';
    Reserve(static_cast<std::size_t>(std::max(width, n)));
    for (int pad = n; pad < width; ++pad) buffer_[used_++] = ' ';
    while (n > 0) buffer_[used_++] = digits[--n];
  }

  // As printf's "%0*X": upper-case hexadecimal, zero-padded to `width` digits.
  void HexNumber(unsigned value, int width) {
    char digits[8];
    int n = 0;
    do {
      digits[n++] = kDigits[value & 0x0F];
      value >>= 4;
    } while (value != 0);
    Reserve(static_cast<std::size_t>(std::max(width, n)));
    for (int pad = n; pad < width; ++pad) buffer_[used_++] = '0';
    while (n > 0) buffer_[used_++] = digits[--n];
  }

  // As printf's "%*s".
  void Padded(std::string_view text, int width) {
    for (int pad = static_cast<int>(text.size()); pad < width; ++pad) Append(" ");
    Append(text);
  }

  // "\n\tDATA-HEX", then "[XX]" for each of `count` bytes from `first`.
  void DataBytes(const MessageView& m, int first, int count) {
    Append("\n\tDATA-HEX");
    for (int i = 0; i < count; ++i) {
      Reserve(4);
      buffer_[used_++] = '[';
      Hex(m[first + i]);
      buffer_[used_++] = ']';
    }
  }

  // The J1708 checksum: "CSUM[XX]" in Rx traces, "CSUM[0xXX]" in Tx traces.
  void Checksum(unsigned char byte, bool withPrefix) {
    Append(withPrefix ? "CSUM[0x" : "CSUM[");
    Reserve(3);
    Hex(byte);
    buffer_[used_++] = ']';
  }

 private:
  static constexpr char kDigits[] = "0123456789ABCDEF";

  // "XX", upper-case hexadecimal; room reserved by the caller.
  void Hex(unsigned char byte) {
    buffer_[used_++] = kDigits[byte >> 4];
    buffer_[used_++] = kDigits[byte & 0x0F];
  }
  void Reserve(std::size_t n) {
    if (buffer_.size() - used_ < n) Flush();
  }
  void Flush() {
    out_.Write(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

  detail::Output out_;
  std::array<char, 8192> buffer_;
  std::size_t used_ = 0;
};

// J1708 data bytes from `first` (`dataLength` of them); the last one is the checksum unless
// `noChecksum`. A message without data bytes has no checksum to show.
void J1708Data(TraceWriter& w, const MessageView& m, int first, int dataLength, bool noChecksum,
               bool txForm) {
  const bool checksum = !noChecksum && dataLength > 0;
  w.DataBytes(m, first, checksum ? dataLength - 1 : dataLength);
  if (checksum) w.Checksum(m[first + dataLength - 1], txForm);
  w.Append("\n");
}

struct J1939Fields {
  std::uint32_t pgn;
  int how;
  int source;
  int destination;
  int dataLength;

  int PF() const { return static_cast<int>((pgn >> 8) & 0xFF); }
  int PS() const { return static_cast<int>(pgn & 0xFF); }
  const char* PduType() const { return PF() <= 239 ? "PDU1-DS" : "PDU2-GE"; }
  const char* Transport() const {
    if (dataLength <= 8) return "N/A";
    return (how & 0x80) != 0 ? "BAM" : "RTS";
  }
  int Priority() const { return how & 7; }
};

J1939Fields ReadJ1939Fields(const MessageView& m, int pgnAt, int headerSize) {
  return {m.U24LE(pgnAt), m[pgnAt + 3], m[pgnAt + 4], m[pgnAt + 5], m.DataLength(headerSize)};
}

// Room for any header line.
constexpr std::size_t kHeaderSize = 256;

}  // namespace

void TraceJ1708Rx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool noChecksum, bool echoOn, char* text, std::size_t textSize) {
  // "Rx J1708 TS=[%10d] Chan=[%2d] EB=[%d] MID=[%3d|0x%02X] PID=[%3d|0x%02X] DL=[%4d]", and with
  // echo off "EB=[off]" and the MID and PID one byte earlier.
  const MessageView m(message, length);
  const int headerSize = echoOn ? 7 : 6;
  const int dataLength = m.DataLength(headerSize);
  const int mid = echoOn ? 5 : 4;
  TraceWriter w(primary, secondary, text, textSize);
  w.Append("Rx J1708 TS=[");
  w.Decimal(m.TimeStamp(), 10);
  w.Append("] Chan=[");
  w.Decimal(clientId, 2);
  w.Append("] EB=[");
  if (echoOn) {
    w.Decimal(m[4], 0);
  } else {
    w.Append("off");
  }
  w.Append("] MID=[");
  w.Decimal(m[mid], 3);
  w.Append("|0x");
  w.HexNumber(m[mid], 2);
  w.Append("] PID=[");
  w.Decimal(m[mid + 1], 3);
  w.Append("|0x");
  w.HexNumber(m[mid + 1], 2);
  w.Append("] DL=[");
  w.Decimal(dataLength, 4);
  w.Append("]");
  J1708Data(w, m, headerSize, dataLength, noChecksum, false);
}

void TraceJ1708Tx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool noChecksum, char* text, std::size_t textSize) {
  const MessageView m(message, length);
  const int dataLength = m.DataLength(3);
  char header[kHeaderSize];
  const int n = std::snprintf(header, sizeof header,
                              "Tx J1708 Pri=[%1d] Chan=[%2d] MID=[%3d|0x%02X] PID=[%3d|0x%02X] DL=[%4d]",
                              m[0], clientId, m[1], m[1], m[2], m[2], dataLength);
  TraceWriter w(primary, secondary, text, textSize);
  w.Line(header, sizeof header, n);
  J1708Data(w, m, 3, dataLength, noChecksum, true);
}

void TraceJ1939Rx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool echoOn, char* text, std::size_t textSize) {
  // "Rx J1939 TS=[%10d] Chan=[%2d] EB=[%s] PGN=[%5d|0x%04X] PF=[0x%02X|%3d] PS=[%s|0x%02X|%3d]
  // HOW=[%3s] P=[%1d] SRC=[%3d] DST=[%3d] DL=[%4d]", EB being the echo byte as "%3d" or "off".
  const MessageView m(message, length);
  const int headerSize = echoOn ? 11 : 10;
  const J1939Fields f = ReadJ1939Fields(m, echoOn ? 5 : 4, headerSize);
  TraceWriter w(primary, secondary, text, textSize);
  w.Append("Rx J1939 TS=[");
  w.Decimal(m.TimeStamp(), 10);
  w.Append("] Chan=[");
  w.Decimal(clientId, 2);
  w.Append("] EB=[");
  if (echoOn) {
    w.Decimal(m[4], 3);
  } else {
    w.Append("off");
  }
  w.Append("] PGN=[");
  w.Decimal(static_cast<int>(f.pgn), 5);
  w.Append("|0x");
  w.HexNumber(f.pgn, 4);
  w.Append("] PF=[0x");
  w.HexNumber(static_cast<unsigned>(f.PF()), 2);
  w.Append("|");
  w.Decimal(f.PF(), 3);
  w.Append("] PS=[");
  w.Append(f.PduType());
  w.Append("|0x");
  w.HexNumber(static_cast<unsigned>(f.PS()), 2);
  w.Append("|");
  w.Decimal(f.PS(), 3);
  w.Append("] HOW=[");
  w.Padded(f.Transport(), 3);
  w.Append("] P=[");
  w.Decimal(f.Priority(), 1);
  w.Append("] SRC=[");
  w.Decimal(f.source, 3);
  w.Append("] DST=[");
  w.Decimal(f.destination, 3);
  w.Append("] DL=[");
  w.Decimal(f.dataLength, 4);
  w.Append("]");
  w.DataBytes(m, headerSize, f.dataLength);
  w.Append("\n");
}

void TraceJ1939Tx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, char* text, std::size_t textSize) {
  const MessageView m(message, length);
  const J1939Fields f = ReadJ1939Fields(m, 0, 6);
  char header[kHeaderSize];
  const int n = std::snprintf(
      header, sizeof header,
      "Tx J1939 Chan=[%2d] PGN=[%5d|0x%04X] PF=[0x%02X|%3d] PS=[%s|0x%02X|%3d] HOW=[%3s] P=[%1d] SRC=[%3d] "
      "DST=[%3d] DL=[%4d]",
      clientId, static_cast<int>(f.pgn), static_cast<unsigned>(f.pgn), f.PF(), f.PF(), f.PduType(), f.PS(),
      f.PS(), f.Transport(), f.Priority(), f.source, f.destination, f.dataLength);
  TraceWriter w(primary, secondary, text, textSize);
  w.Line(header, sizeof header, n);
  w.DataBytes(m, 6, f.dataLength);
  w.Append("\n");
}

}  // namespace rp1210
