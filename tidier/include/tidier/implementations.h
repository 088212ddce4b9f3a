#pragma once
// The APIImplementations list as the repair tool shows and reorders it.
#include <string>
#include <string_view>

namespace tidier {

// The vendor combo's entry: NAME cut or padded to eight columns, " - ", the vendor's name
// ("%-8.8s - %s").
std::string VendorEntry(std::string_view name, std::string_view vendorName);

// The list with `name` first: the list is cleaned (blanks and empty entries dropped), the first
// entry equal to `name` (without regard to case) is taken out, and `name` goes in front of the
// others, which keep their order and their spelling. `name` is added when the list lacks it.
std::string MoveToFront(std::string_view list, std::string_view name);

// How the boxes show a value: "[RP1210Support]\r\nAPIImplementations=<value>".
std::string SectionText(std::string_view value);

}  // namespace tidier
