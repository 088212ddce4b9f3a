#pragma once
// Fills one of the program's fixed printf-style texts. Only the program's own constants are ever
// formats; paths and other outside data are arguments.
#include <string>

namespace firmware {

__attribute__((format(printf, 1, 2))) std::string FormatText(const char* format, ...);

}  // namespace firmware
