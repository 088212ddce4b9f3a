#pragma once
// Motorola S-record files, read strictly: an image that is not exactly what its maker wrote must
// never reach an adapter's flash memory, so the first fault ends the reading and nothing of the
// file is used.
//
// A file is a sequence of records, one a line ("S", type digit, byte count, address, data,
// checksum, all but "S" and the type in hex digits of either case), lines ending in LF or CR LF;
// empty lines are skipped. Accepted records:
//
//   S0        header, address 0000; only as the first record
//   S1 S2 S3  data at a 16-, 24- or 32-bit address (sizes may be mixed, as srec_cat writes them)
//   S5 S6     the number of data records before it, 16- or 24-bit; at most one, after all data
//   S7 S8 S9  termination with a 32-, 24- or 16-bit start address; exactly one, the last record
//
// Faults reported, with the line: a line that is not a record, an unknown or reserved (S4) record
// type, a character that is not a hex digit, a byte count that disagrees with the line or is too
// small for the type, a checksum that does not match, data beyond the memory or overlapping data
// written before (a repeated record included), a record count that disagrees with the data
// records, a second record count, data after the record count, a header that is not first, any
// record after the termination, a missing termination, a file without data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flash/memory_image.h"

namespace flash {

struct SRecordFault {
  int line = 0;  // 1-based
  std::string text;
};

struct SRecordLimits {
  // Data must lie below this address (the simulated adapter's flash memory).
  std::uint64_t memorySize = std::uint64_t{16} * 1024 * 1024;
};

struct SRecordFile {
  MemoryImage image;
  std::string header;  // the S0 record's data bytes, non-printable ones as '.'
  std::uint32_t startAddress = 0;
  int dataRecords = 0;
};

struct SRecordResult {
  std::optional<SRecordFault> fault;  // set: the file is refused and `file` is to be ignored
  SRecordFile file;
  bool Ok() const { return !fault.has_value(); }
};

SRecordResult ReadSRecords(std::string_view text, const SRecordLimits& limits = {});

}  // namespace flash
