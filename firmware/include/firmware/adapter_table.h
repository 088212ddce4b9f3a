#pragma once
// The adapter models the updater knows, by row. Rows 0 to 4 are offered in the adapter list;
// rows 5 and 6 have settings sections but no label and are reached only through DefaultRLX.
#include <array>
#include <string_view>

namespace firmware {

enum class Connection { Usb, Serial };

struct AdapterRow {
  std::string_view label;    // empty for rows that are not listed
  std::string_view section;  // settings section of the row
  Connection connection;
};

inline constexpr std::array<AdapterRow, 7> kAdapterTable = {{
    {"USB - RLX 6 USB", "WriteRLX6USB", Connection::Usb},
    {"Serial - RLX 6 Serial", "WriteRLX6Serial", Connection::Serial},
    {"Serial - RLX 6 RF Remote Unit", "WriteRLX6RF", Connection::Serial},
    {"USB - RLX 6 Plus", "WriteRLX6PlusUSB", Connection::Usb},
    {"Serial - RLX 6 Plus", "WriteRLX6PlusSerial", Connection::Serial},
    {"", "WriteRLX7USB", Connection::Usb},
    {"", "WriteRLX7Serial", Connection::Serial},
}};

inline constexpr int kListedRows = 5;
inline constexpr int kDefaultRow = 3;

inline bool IsAdapterRow(int row) {
  return row >= 0 && row < static_cast<int>(kAdapterTable.size());
}

// The row's entry; callers pass rows that IsAdapterRow accepts.
inline const AdapterRow& Adapter(int row) {
  return kAdapterTable[static_cast<std::size_t>(row)];
}

}  // namespace firmware
