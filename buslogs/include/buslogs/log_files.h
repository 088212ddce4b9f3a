#pragma once
// Where the J1708 half of a recorded session goes. A session's log is two files: its J1939
// frames as a plain candump log, which every candump reader (can-utils, Wireshark) opens, and
// beside it its J1708 messages as j1708 lines, which no candump reader knows:
//   drive.log        (1700000000.250000) can0 18FEF100#FF00360000000000
//   drive.j1708.log  (1700000000.250000) j1708 80 54 64 BE 0D FD
// A replay of the first file reads the second with it, interleaved by time.
#include <string>
#include <string_view>

namespace buslogs {

// "drive.log" gives "drive.j1708.log", "drive" gives "drive.j1708" (the extension is that of the
// file name, not of a folder: "/data.d/drive" gives "/data.d/drive.j1708").
std::string J1708LogPathFor(std::string_view logPath);

}  // namespace buslogs
