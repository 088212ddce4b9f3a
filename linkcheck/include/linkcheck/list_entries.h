#pragma once
// The texts of the vendor, device and protocol lists, and the rule by which they are added.
#include <string>
#include <string_view>
#include <vector>

#include "ui/choice_list.h"

namespace linkcheck {

// Longest protocol string a protocol entry keeps (its buffer held 100 bytes with the terminator).
inline constexpr std::size_t kProtocolEntryMax = 99;

// One entry of ListVendors ("NAME,Vendor name") as the vendor list shows it: "%-8.8s - %s", the
// name cut or padded to eight characters ("RA1210R  - Vendor name").
std::string VendorEntry(std::string_view listed);
// One entry of ListDevices ("id,description,port") as "%-3.3s - %s - %s"; missing fields are
// empty.
std::string DeviceEntry(std::string_view listed);

// The "|"-separated entries of a listing, in order (an empty listing has none).
std::vector<std::string_view> SplitListing(std::string_view listing);

// Adds `entry` unless an entry already in the list begins with the same text, compared without
// regard to case. Returns whether it was added.
bool AddUnlessPrefixed(ui::ChoiceListModel& list, std::string_view entry);

}  // namespace linkcheck
