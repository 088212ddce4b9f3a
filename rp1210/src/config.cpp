/*
 * Answers questions about the loaded RP1210 configuration: the vendors, a vendor's devices and the
 * protocols of one device. Each list joins its entries with '|', either into a string or into as
 * many whole entries as fit in a caller's buffer. Loading goes to the own reader or the profile
 * reader, chosen by front end. Messages go to the caller's hooks, or else to standard output or
 * standard error.
 */
#include "rp1210/config.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "rp1210/text_ops.h"

namespace rp1210 {
namespace {

// Flushes at once, so that each message is out before the next step runs.
void WriteTo(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Entries joined by "|", as a string or as many whole entries as fit in a caller's buffer.
class Listing {
 public:
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }

  std::string Joined() const {
    std::string text;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (i > 0) text += '|';
      text += entries_[i];
    }
    return text;
  }

  // Only whole entries are written, within size-1 bytes. With size 6 and entries "AB", "CD", "EF":
  // "AB" uses 2 bytes, "|CD" brings the total to 5 (no more than 5), and "|EF" would make 8, so
  // the buffer holds "AB|CD". Copying stops at the first entry that does not fit, even if a later,
  // shorter one would fit.
  void WriteTo(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return;
    std::size_t used = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::size_t separator = i > 0 ? 1 : 0;
      if (used + separator + entries_[i].size() > size - 1) break;
      if (separator != 0) buffer[used++] = '|';
      std::memcpy(buffer + used, entries_[i].data(), entries_[i].size());
      used += entries_[i].size();
    }
    buffer[used] = '\0';
  }

 private:
  std::vector<std::string> entries_;
};

// The count that comes back is the count that fill reports for the listing, not how much text was
// kept.
template <typename Fill>
int Emit(Fill&& fill, std::string& text) {
  Listing listing;
  const int count = fill(listing);
  text = listing.Joined();
  return count;
}

template <typename Fill>
int Emit(Fill&& fill, char* buffer, std::size_t size) {
  Listing listing;
  const int count = fill(listing);
  listing.WriteTo(buffer, size);
  return count;
}

// A text with no value reads as empty. The static keeps the returned reference valid after the
// call.
const std::string& Or(const Text& text) {
  static const std::string empty;
  return text ? *text : empty;
}

// The lengths are compared first, so a name that is a prefix of another name never matches. Two
// empty views are equal.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// With names, each entry is "SHORT,Name"; an absent name leaves "SHORT,".
int VendorListing(const std::vector<VendorRecord>& vendors, bool withNames, Listing& listing) {
  for (const VendorRecord& vendor : vendors) {
    listing.Add(withNames ? vendor.ShortName() + "," + Or(vendor.Info(VendorKey::Name)) : vendor.ShortName());
  }
  return static_cast<int>(vendors.size());
}

int DeviceListing(const VendorRecord* vendor, FrontEnd frontEnd, Listing& listing) {
  if (vendor == nullptr) return 0;
  // Device 1 "RLX 6 USB" on port "USB" gives "1, RLX 6 USB, USB" with the own reader and "1,RLX 6
  // USB,USB" with the profile reader.
  const char* separator = frontEnd == FrontEnd::OwnReader ? ", " : ",";
  for (const DeviceRecord& device : vendor->devices) {
    listing.Add(std::to_string(device.deviceId) + separator + Or(device.description) + separator +
                Or(device.port));
  }
  return static_cast<int>(vendor->devices.size());
}

// An id that none of the vendor's devices has gives no protocols. Tokens are read as DecimalValue
// reads them, so "01" matches 1, and a Devices list that names the id twice lists that protocol
// twice.
int ProtocolListing(const VendorRecord* vendor, int deviceId, Listing& listing) {
  if (vendor == nullptr) return 0;
  bool known = false;
  for (const DeviceRecord& device : vendor->devices) known = known || device.deviceId == deviceId;
  if (!known) return 0;
  int count = 0;
  for (const ProtocolRecord& protocol : vendor->protocols) {
    for (std::string_view token : ListTokens(Or(protocol.devices))) {
      if (DecimalValue(token) != deviceId) continue;
      listing.Add(Or(protocol.string));
      ++count;
    }
  }
  return count;
}

}  // namespace

// A message that the pool is full goes to SinkMessage, and the capacity limits follow the front
// end.
Rp1210Config::Rp1210Config(FrontEnd frontEnd, ConfigHooks hooks)
    : frontEnd_(frontEnd),
      limits_(frontEnd == FrontEnd::OwnReader ? kOwnReaderCapacities : kProfileCapacities),
      hooks_(std::move(hooks)),
      pool_([this](const std::string& text) { SinkMessage(text); }) {}

// The destructor unbinds for either front end, while UnloadConfiguration unbinds only for the
// profile front end.
Rp1210Config::~Rp1210Config() {
  UnbindApi(api);
}

void Rp1210Config::UnloadConfiguration() {
  if (frontEnd_ == FrontEnd::Profile) UnbindApi(api);
  // The documents hold views into the pool: they go first.
  vendors_.clear();
  installed_.clear();
  master_.Clear();
  pool_.Release();
}

int Rp1210Config::LoadConfiguration() {
  return frontEnd_ == FrontEnd::OwnReader ? LoadWithOwnReader() : LoadWithProfile();
}

std::string Rp1210Config::Directory() const {
  return hooks_.directory ? hooks_.directory() : platform::Rp1210Directory();
}

// Report writes the text to standard output as given; SinkMessage and BoxMessage add a line feed
// and write to standard error.
void Rp1210Config::Report(const std::string& text) const {
  if (hooks_.report) {
    hooks_.report(text);
  } else {
    WriteTo(stdout, text);
  }
}

void Rp1210Config::SinkMessage(const std::string& text) const {
  if (hooks_.messageSink) {
    hooks_.messageSink(text);
  } else {
    WriteTo(stderr, text + "\n");
  }
}

void Rp1210Config::BoxMessage(const std::string& text) const {
  if (hooks_.messageBox) {
    hooks_.messageBox(text);
  } else {
    WriteTo(stderr, text + "\n");
  }
}

// Each illegal-character message goes through BoxMessage.
void Rp1210Config::CleanIdList(std::string& text) const {
  rp1210::CleanIdList(text, [this](const std::string& message) { BoxMessage(message); });
}

// The first vendor whose short name matches, ignoring case. A null result makes the listings
// return 0 with no entries.
const VendorRecord* Rp1210Config::FindVendor(std::string_view vendorName) const {
  for (const VendorRecord& vendor : vendors_) {
    if (EqualNoCase(vendor.ShortName(), vendorName)) return &vendor;
  }
  return nullptr;
}

// The names are joined by commas with no blanks; the result is empty when nothing is installed.
std::string Rp1210Config::InstalledList() const {
  std::string list;
  for (const std::string& name : installed_) {
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

int Rp1210Config::ListVendors(std::string& text) const {
  return Emit([this](Listing& l) { return VendorListing(vendors_, true, l); }, text);
}
int Rp1210Config::ListVendors(char* buffer, std::size_t size) const {
  return Emit([this](Listing& l) { return VendorListing(vendors_, true, l); }, buffer, size);
}

int Rp1210Config::ListVendorNames(std::string& text) const {
  return Emit([this](Listing& l) { return VendorListing(vendors_, false, l); }, text);
}
int Rp1210Config::ListVendorNames(char* buffer, std::size_t size) const {
  return Emit([this](Listing& l) { return VendorListing(vendors_, false, l); }, buffer, size);
}

int Rp1210Config::ListDevices(std::string_view vendorName, std::string& text) const {
  return Emit([&](Listing& l) { return DeviceListing(FindVendor(vendorName), frontEnd_, l); }, text);
}
int Rp1210Config::ListDevices(std::string_view vendorName, char* buffer, std::size_t size) const {
  return Emit([&](Listing& l) { return DeviceListing(FindVendor(vendorName), frontEnd_, l); }, buffer, size);
}

int Rp1210Config::ListProtocolsForDevice(std::string_view vendorName, int deviceId, std::string& text) const {
  return Emit([&](Listing& l) { return ProtocolListing(FindVendor(vendorName), deviceId, l); }, text);
}
int Rp1210Config::ListProtocolsForDevice(std::string_view vendorName, int deviceId, char* buffer,
                                         std::size_t size) const {
  return Emit([&](Listing& l) { return ProtocolListing(FindVendor(vendorName), deviceId, l); }, buffer, size);
}

}  // namespace rp1210
