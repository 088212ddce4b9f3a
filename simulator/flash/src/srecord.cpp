/*
 * Reads S-record text in two passes over its lines. In the first, ReadSRecords decodes each line
 * with Decode and hands the record to a Reader, which checks where the record may stand and plans
 * its data as image runs; the first fault stops the pass. Finish then checks the file as a whole.
 * TakeFile allocates the runs and decodes the data lines again to copy their bytes in.
 * LineOfDataAt is a further scan, needed only to name the line an overlap clashes with.
 */
#include "flash/srecord.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace flash {
namespace {

// Address bytes of each record type; 0 marks a type that does not exist.
constexpr std::array<int, 10> kAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// MinGW's "printf" is the Microsoft runtime's, which knows no %zu; the C99 one is linked in.
#ifdef __MINGW32__
#define FLASH_PRINTF_FORMAT gnu_printf
#else
#define FLASH_PRINTF_FORMAT printf
#endif

__attribute__((format(FLASH_PRINTF_FORMAT, 1, 2))) std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Printable ASCII is shown quoted and anything else as its hex value, so a fault message stays
// readable.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return Format("'%c'", c);
  return Format("byte 0x%02X", byte);
}

struct Record {
  int type = 0;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> data;
};

// The record of one line, or the fault that keeps it from being one.
std::optional<std::string> Decode(std::string_view line, Record& record) {
  if (line.front() != 'S') return "a record starts with 'S', this line with " + Shown(line.front());
  if (line.size() < 2) return std::string("record type missing after 'S'");
  if (line[1] < '0' || line[1] > '9') return "record type " + Shown(line[1]) + " is not a digit";
  record.type = line[1] - '0';
  // S4 is the only type with 0 address bytes.
  if (kAddressBytes[static_cast<std::size_t>(record.type)] == 0)
    return std::string("record type S4 is reserved");
  for (std::size_t i = 2; i < line.size(); ++i) {
    // Every character after the type is checked before any pair is decoded, so HexValue below
    // never returns -1.
    if (HexValue(line[i]) < 0) return Shown(line[i]) + Format(" at column %zu is not a hex digit", i + 1);
  }
  if (line.size() < 4) return std::string("byte count missing");

  std::vector<std::uint8_t> bytes;  // byte count, address, data, checksum
  // Pairs are taken from column 3 on, so "S1030000FC" gives bytes 03 00 00 FC. An odd last digit
  // is left out here, but then digitsAfterCount is odd and cannot equal count * 2.
  for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(HexValue(line[i]) << 4 | HexValue(line[i + 1])));
  }
  const int count = bytes.front();
  const std::size_t digitsAfterCount = line.size() - 4;
  // For "S1030000FC", 10 - 4 = 6 digits follow the count, and count 3 asks for 6.
  if (digitsAfterCount != static_cast<std::size_t>(count) * 2) {
    return Format("byte count 0x%02X asks for %d hex digits after it, the line has %zu", count, count * 2,
                  digitsAfterCount);
  }
  const int addressBytes = kAddressBytes[static_cast<std::size_t>(record.type)];
  const bool dataAllowed = record.type <= 3;
  // count covers address, data and checksum, so it is at least addressBytes + 1; types above 3
  // carry no data and need exactly that. An S1 record needs at least 3, an S9 exactly 3.
  if (count < addressBytes + 1 || (!dataAllowed && count != addressBytes + 1)) {
    return Format("byte count 0x%02X does not fit an S%d record (%s0x%02X)", count, record.type,
                  dataAllowed ? "at least " : "", addressBytes + 1);
  }
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
  // The checksum is the one's complement of the low byte of the sum of count, address and data: 03
  // + 00 + 00 = 3 gives 0xFC.
  const std::uint8_t expected = static_cast<std::uint8_t>(~sum);
  if (bytes.back() != expected) {
    return Format("checksum 0x%02X does not match the record (0x%02X expected)", bytes.back(), expected);
  }
  for (int i = 0; i < addressBytes; ++i)
    record.address = record.address << 8 | bytes[static_cast<std::size_t>(1 + i)];
  record.data.assign(bytes.begin() + 1 + addressBytes, bytes.end() - 1);
  return std::nullopt;
}

std::string HeaderText(const std::vector<std::uint8_t>& data) {
  std::string text;
  for (std::uint8_t b : data) text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
  return text;
}

// Calls `take(lineNumber, line)` for each line that is not empty (without its CR LF or LF), until
// it returns false.
template <typename Take>
void ForEachLine(std::string_view text, Take&& take) {
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && !take(lineNumber, line)) return;
  }
}

// The line of the first data record before `beforeLine` that shares a byte with [start, end). The
// image keeps no line per record, so an overlap, which ends the reading, looks for it again.
int LineOfDataAt(std::string_view text, std::uint64_t start, std::uint64_t end, int beforeLine) {
  int found = 0;
  ForEachLine(text, [&](int lineNumber, std::string_view line) {
    // Only lines before the faulting one are searched, and lines that do not decode are passed
    // over; 0 comes back when none matches.
    if (lineNumber >= beforeLine) return false;
    Record record;
    if (!Decode(line, record) && record.type >= 1 && record.type <= 3 && record.address < end &&
        record.address + record.data.size() > start) {
      found = lineNumber;
      return false;
    }
    return true;
  });
  return found;
}

class Reader {
 public:
  Reader(std::string_view text, const SRecordLimits& limits) : text_(text), limits_(limits) {}

  // Takes one record; a fault text when it may not stand where it stands.
  std::optional<std::string> Take(const Record& record, int line) {
    if (terminationLine_ != 0)
      return Format("record after the termination record of line %d", terminationLine_);
    // Every record taken is counted, so first is true only for the first one.
    const bool first = records_++ == 0;
    switch (record.type) {
      case 0:
        if (!first) return std::string("header record S0 is not the first record");
        if (record.address != 0) return Format("header record address 0x%04X is not 0000", record.address);
        file_.header = HeaderText(record.data);
        return std::nullopt;
      case 1:
      case 2:
      case 3:
        return TakeData(record, line);
      case 5:
      case 6:
        if (countLine_ != 0) return Format("second record count (the first is on line %d)", countLine_);
        countLine_ = line;
        // The count is the S5/S6 address, compared with dataRecords, which also counts data
        // records without data: three S1 records, one of them empty, need a count of 3.
        if (record.address != static_cast<std::uint32_t>(file_.dataRecords)) {
          return Format("record count %u, the file holds %d data records", record.address, file_.dataRecords);
        }
        return std::nullopt;
      default:
        // Only types 7 to 9 reach here, because Decode refuses S4 and the type is a single digit.
        terminationLine_ = line;
        file_.startAddress = record.address;
        return std::nullopt;
    }
  }

  std::optional<std::string> Finish() const {
    if (terminationLine_ == 0)
      return std::string("the file ends without a termination record (S7, S8 or S9)");
    if (file_.image.Empty()) return std::string("the file holds no data");
    return std::nullopt;
  }

  // The image with its bytes: read from the text again, now that every run has its place.
  SRecordFile TakeFile() {
    // Every line decoded in the first pass, so here each line decodes again and each data record
    // falls inside a planned run.
    file_.image.Allocate();
    ForEachLine(text_, [this](int, std::string_view line) {
      Record record;
      if (!Decode(line, record) && record.type >= 1 && record.type <= 3)
        file_.image.Write(record.address, record.data);
      return true;
    });
    // file_ is moved out, so TakeFile is called once, as the last step.
    return std::move(file_);
  }

 private:
  std::optional<std::string> TakeData(const Record& record, int line) {
    if (countLine_ != 0) return Format("data record after the record count of line %d", countLine_);
    ++file_.dataRecords;
    // An empty data record counts toward the record count but plans no bytes, so it cannot
    // overlap.
    if (record.data.empty()) return std::nullopt;
    const std::uint64_t start = record.address;
    const std::uint64_t end = start + record.data.size();
    // end is one past the last byte. With 16 MiB (0x1000000), 8 bytes at 0xFFFFF8 end exactly at
    // the limit and are taken; 8 bytes at 0xFFFFFC are refused.
    if (end > limits_.memorySize) {
      return Format("data at 0x%08llX-0x%08llX lies beyond the memory (0x%llX bytes)",
                    static_cast<unsigned long long>(start), static_cast<unsigned long long>(end - 1),
                    static_cast<unsigned long long>(limits_.memorySize));
    }
    // This check comes before Plan, which expects bytes that overlap no planned run.
    if (file_.image.Overlapping(start, record.data.size())) {
      return Format("data at 0x%08llX-0x%08llX overlaps data of line %d",
                    static_cast<unsigned long long>(start), static_cast<unsigned long long>(end - 1),
                    LineOfDataAt(text_, start, end, line));
    }
    file_.image.Plan(start, record.data.size(), line);
    return std::nullopt;
  }

  std::string_view text_;
  const SRecordLimits& limits_;
  SRecordFile file_;
  int records_ = 0;
  int countLine_ = 0;
  int terminationLine_ = 0;
};

}  // namespace

SRecordResult ReadSRecords(std::string_view text, const SRecordLimits& limits) {
  SRecordResult result;
  Reader reader(text, limits);
  ForEachLine(text, [&](int lineNumber, std::string_view line) {
    Record record;
    std::optional<std::string> fault = Decode(line, record);
    if (!fault) fault = reader.Take(record, lineNumber);
    if (fault) result.fault = SRecordFault{lineNumber, std::move(*fault)};
    return !fault;
  });
  if (result.fault) return result;
  // A fault of the whole file is reported on its last line, blank ones included.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                    (text.empty() || text.back() == '\n' ? 0 : 1);
  if (auto fault = reader.Finish()) {
    result.fault = SRecordFault{std::max(lines, 1), std::move(*fault)};
    return result;
  }
  result.file = reader.TakeFile();
  return result;
}

}  // namespace flash
