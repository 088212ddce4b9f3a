#pragma once
// The RP1210 configuration of one program: the installed implementations listed in
// [RP1210Support] APIImplementations of rp121032.ini, each loaded from its vendor file NAME.ini in
// the RP1210 directory, and the entry points of the bound implementation.
//
// Two front ends fill the one model, chosen at construction:
//   - OwnReader (the diagnostics program): parses the files with IniDocument, keeps their texts
//     in a StringPool, loads once (a loaded flag), sends file-level problems to the message
//     sink; capacities 30 vendors, 150 devices and 20 protocols per vendor.
//   - Profile (the link check and repair tools): reads keys with the platform's private-profile
//     semantics (values cut to 499 characters, an empty value counting as missing as it does
//     for Windows programs), each file parsed once per load (platform::ProfileDocument) and read
//     afresh by the next load; validates id lists with CleanIdList, shows file-level problems in
//     message boxes (a vendor file that exists but cannot be read is left out like a missing
//     one, with a box saying why); capacities 50 vendors, 250 devices and 30 protocols per vendor.
//     APIImplementations is read whole (no name is cut at a buffer's end), and the load notes every
//     listed NAME whose vendor file exists, loaded or not (InstalledNames).
// Both write one report per missing key to the report hook (standard output by default). A
// configuration that exceeds a capacity is reported once and the excess is ignored.
//
// Listing operations return a count and produce "|"-separated entries for combo boxes, either
// as a std::string or into a caller's buffer: the buffer receives as many whole entries as fit in
// size-1 characters and is always terminated (a null buffer or size 0 receives nothing); the
// count is the same either way.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_document.h"
#include "rp1210/api.h"
#include "rp1210/config_records.h"
#include "rp1210/ini_reader.h"
#include "rp1210/string_pool.h"

namespace rp1210 {

enum class FrontEnd { OwnReader, Profile };

struct Capacities {
  std::size_t vendors;
  std::size_t devices;    // per vendor
  std::size_t protocols;  // per vendor
};
inline constexpr Capacities kOwnReaderCapacities{30, 150, 20};
inline constexpr Capacities kProfileCapacities{50, 250, 30};

// What the host program supplies. An empty hook takes its default.
struct ConfigHooks {
  // One report about a vendor file's keys, exactly the bytes meant for standard output.
  // Default: written to standard output.
  std::function<void(const std::string&)> report;
  // Own reader: a file-level problem for the host's status display. Default: standard error.
  std::function<void(const std::string&)> messageSink;
  // Profile front end: the text of a message box the host shows. Default: standard error.
  std::function<void(const std::string&)> messageBox;
  // The RP1210 directory. Default: platform::Rp1210Directory(). An empty answer makes the
  // loaders fall back to "c:\\windows" (the own reader says so in the message sink).
  std::function<std::string()> directory;
};

class Rp1210Config {
 public:
  explicit Rp1210Config(FrontEnd frontEnd, ConfigHooks hooks = {});
  ~Rp1210Config();
  Rp1210Config(const Rp1210Config&) = delete;
  Rp1210Config& operator=(const Rp1210Config&) = delete;

  // Own reader: 1 on success (also when already loaded, without reading again), 0 when the master
  // file or its APIImplementations key is missing. Profile: the vendor count after loading, 0 on
  // failure; it adds to the vendors already loaded (load once, or unload first).
  int LoadConfiguration();

  // Own reader: frees the string pool (last text first) and clears all vendor data; the loaded
  // flag stays set. Profile: also unbinds the library (UnbindApi) and clears all vendor data.
  void UnloadConfiguration();

  // "RI121032,Vendor name|RA1210R,Other vendor": NAME, ",", the vendor's Name (empty when
  // absent). Returns the vendor count.
  int ListVendors(std::string& text) const;
  int ListVendors(char* buffer, std::size_t size) const;

  // "RI121032|RA1210R". Returns the vendor count.
  int ListVendorNames(std::string& text) const;
  int ListVendorNames(char* buffer, std::size_t size) const;

  // The devices of the first vendor whose NAME equals `vendorName` ignoring case, one entry each:
  // "id, description, port" (own reader) or "id,description,port" (profile). Returns that
  // vendor's device count, 0 when no vendor matches (the text is then empty).
  int ListDevices(std::string_view vendorName, std::string& text) const;
  int ListDevices(std::string_view vendorName, char* buffer, std::size_t size) const;

  // The ProtocolString of every protocol of the vendor whose Devices list holds `deviceId`, in
  // protocol order ("J1939|J1708"). Returns the number of entries; 0 when the vendor is unknown
  // or has no device with that id.
  int ListProtocolsForDevice(std::string_view vendorName, int deviceId, std::string& text) const;
  int ListProtocolsForDevice(std::string_view vendorName, int deviceId, char* buffer, std::size_t size) const;

  // rp1210::CleanIdList with the host's message box.
  void CleanIdList(std::string& text) const;

  FrontEnd GetFrontEnd() const { return frontEnd_; }
  const Capacities& Limits() const { return limits_; }
  int VendorCount() const { return static_cast<int>(vendors_.size()); }
  const std::vector<VendorRecord>& Vendors() const { return vendors_; }
  // The first vendor whose NAME equals `vendorName` ignoring case, or nullptr.
  const VendorRecord* FindVendor(std::string_view vendorName) const;
  // Profile front end: the NAMEs (upper case, in list order) of the last load's APIImplementations
  // whose vendor file exists, whatever kind of file it is and whether or not it was loaded: files
  // that cannot be read, names past the vendor capacity and names the loader skips for their first
  // character count as well. Only names whose file is plainly absent, and names that are no file of
  // the RP1210 directory, are left out. It is the longest list a repair may write without removing
  // an installed implementation.
  const std::vector<std::string>& InstalledNames() const { return installed_; }
  // InstalledNames joined by commas, as APIImplementations spells a list ("RI121032,SIM.X").
  std::string InstalledList() const;
  // Own reader: whether LoadConfiguration ran.
  bool IsLoaded() const { return loaded_; }
  // Own reader: the parsed rp121032.ini.
  const IniDocument& MasterDocument() const { return master_; }
  const StringPool& Pool() const { return pool_; }

  // The bound entry points (BindApi / UnbindApi).
  Rp1210Api api;

 private:
  int LoadWithOwnReader();
  int LoadWithProfile();
  void LoadOwnVendor(VendorRecord& vendor);
  void LoadProfileVendor(VendorRecord& vendor, const platform::ProfileDocument& file);
  std::string Directory() const;
  void Report(const std::string& text) const;
  void SinkMessage(const std::string& text) const;
  void BoxMessage(const std::string& text) const;

  FrontEnd frontEnd_;
  Capacities limits_;
  ConfigHooks hooks_;
  StringPool pool_;  // declared before the documents whose texts it holds
  IniDocument master_;
  std::vector<VendorRecord> vendors_;
  std::vector<std::string> installed_;  // profile front end: see InstalledNames
  bool loaded_ = false;
};

}  // namespace rp1210
