#pragma once
// RP1210 error reports: the vendor's own text for a code (RP1210_GetErrorMsg of the bound
// library) beside the symbolic RP1210 name from a fixed table.
#include <cstddef>
#include <cstdio>
#include <string>

#include "rp1210/api.h"

namespace rp1210 {

// Codes are compared as 16-bit values, as the drivers return them.

// The symbolic name of a code ("ERR_INVALID_DEVICE"), or nullptr for a code outside the table
// (999, the table's end marker, included).
const char* Rp1210ErrorName(int code);

// LCT's fixed-width label of a code: the code right-aligned in three columns, " - ", the name,
// blanks up to kErrorLabelWidth ("  0 - NO_ERRORS" and 33 blanks). Codes outside the table get
// the end marker's label "999 - ERR_CODE_UNKNOWN", padded the same way.
inline constexpr std::size_t kErrorLabelWidth = 48;
std::string Rp1210ErrorLabel(int code);

// Longest line FormatRp1210ErrorLabel returns; longer lines are cut.
inline constexpr std::size_t kErrorLabelLineMax = 200;

enum class ErrorReportStyle {
  Diagnostics,  // two lines
  LinkCheck,    // two lines, then one more "\n" to the secondary stream and the text
};

// Writes the two-line report of a failed RP1210 call to `primary` (standard output when null),
// to `secondary` when given, and into `text` (all textSize bytes cleared first, at most
// textSize-1 characters kept, always terminated; `text` may be null).
//   "<operation>: <vendor text>\n"
//   "<name, 45 columns> <code, 3 columns> \"<vendor text>\"\n"   (known code)
//   "Error code undefined for error [<code>].  Error Text = \"<vendor text>\"\n"  (unknown code)
void FormatRp1210Error(const Rp1210Api& api, const char* operationName, int code, std::FILE* primary,
                       std::FILE* secondary, char* text, std::size_t textSize,
                       ErrorReportStyle style = ErrorReportStyle::Diagnostics);

// The vendor text comes from the bound RP1210_GetErrorMsg (a 100-byte buffer here, 200 for the
// label); a driver that leaves no terminator is cut at the end of the buffer, and an unbound
// table gives an empty vendor text.
//
// LCT's one-line label: "[<operation>] <48-column label> <vendor text>", or
// "[<operation>] ERROR_CODE_UNKNOWN <code> <vendor text>"; at most kErrorLabelLineMax characters.
std::string FormatRp1210ErrorLabel(const Rp1210Api& api, const char* operationName, int code);

}  // namespace rp1210
