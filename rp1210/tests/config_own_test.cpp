// The own-reader front end of the configuration (the diagnostics program's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"

namespace {

using rp1210::FrontEnd;
using rp1210::VendorKey;
using rp1210test::CompleteVendor;
using rp1210test::ConfigUnderTest;
using rp1210test::DeviceSection;
using rp1210test::FullVendorInformation;
using rp1210test::Master;
using rp1210test::ProtocolSection;

// Fixture shared by the tests below. Each test gets a ConfigUnderTest set to the own-reader front
// end, and uses its dir, reports, messages, Load and Config.
class OwnReader : public ::testing::Test {
 protected:
  ConfigUnderTest t{FrontEnd::OwnReader};
};

// The master list " RI121032 , , ,RA1210R," has spaces around the names and empty tokens. The
// trimmed names load in listed order, and the empty tokens are skipped. The files on disk are
// spelled ri121032.ini and RA1210r.INI, so this test expects a vendor to be found even when its
// file name differs in case from the list.
TEST_F(OwnReader, LoadsTheListedVendorsInOrder) {
  t.dir.Write("rp121032.ini", "; master\n" + Master(" RI121032 , , ,RA1210R,"));
  t.dir.Write("ri121032.ini", CompleteVendor("Maker RI"));
  t.dir.Write("RA1210r.INI", CompleteVendor("Maker RA"));

  // In this front end Load returns 1 on success, not the vendor count: two vendors load here and
  // the result is still 1.
  ASSERT_EQ(t.Load(), 1);
  // Google Test evaluates the streamed front() only when the expectation fails, so an empty vector
  // is never read. On failure it shows the first unexpected report.
  EXPECT_TRUE(t.reports.empty()) << t.reports.front();
  EXPECT_TRUE(t.messages.empty()) << t.messages.front();
  auto& config = t.Config();
  ASSERT_EQ(config.VendorCount(), 2);
  // iniPath uses the name as the master lists it (RI121032), not the lowercase spelling of the
  // file on disk.
  EXPECT_EQ(config.Vendors()[0].iniPath, t.VendorPath("RI121032"));
  EXPECT_EQ(config.Vendors()[1].iniPath, t.VendorPath("RA1210R"));

  const rp1210::VendorRecord& ri = config.Vendors()[0];
  EXPECT_EQ(ri.Info(VendorKey::VendorURL), "http://vendor.example");
  EXPECT_EQ(ri.Info(VendorKey::ISO15765FormatsSupported), "1");
  ASSERT_EQ(ri.devices.size(), 2u);
  EXPECT_EQ(ri.devices[0].deviceId, 1);
  EXPECT_EQ(ri.devices[0].description, "RLX 6 USB");
  // The device value is split at a comma without trimming, so the port keeps the space that
  // followed the comma.
  EXPECT_EQ(ri.devices[0].port, " USB");
  EXPECT_EQ(ri.devices[1].port, "Auto");
  EXPECT_EQ(ri.devices[1].params, "p=1");
  ASSERT_EQ(ri.protocols.size(), 2u);
  EXPECT_EQ(ri.protocols[1].protocolId, 2);
  EXPECT_EQ(ri.protocols[1].string, "J1708");
  EXPECT_EQ(ri.protocols[1].devices, "1");

  std::string text;
  // ListVendors returns the count and fills text with "shortname,Name" pairs joined by '|'.
  EXPECT_EQ(config.ListVendors(text), 2);
  EXPECT_EQ(text, "RI121032,Maker RI|RA1210R,Maker RA");
  // Looking a vendor up by its short name ignores case: both spellings select the same vendor.
  for (const char* name : {"ri121032", "RI121032"}) {
    EXPECT_EQ(config.ListDevices(name, text), 2);
    // Fields are joined with ", ". The port's own leading space therefore yields two spaces before
    // USB.
    EXPECT_EQ(text, "1, RLX 6 USB,  USB|2, Serial, Auto");
  }
  // An unknown vendor gives 0 and clears text, so the previous listing does not linger.
  EXPECT_EQ(config.ListDevices("NOPE", text), 0);
  EXPECT_EQ(text, "");
  // Device 2 matches only J1939. Protocol 2 (J1708) lists devices "1" only, so it is left out.
  EXPECT_EQ(config.ListProtocolsForDevice("RI121032", 2, text), 1);
  EXPECT_EQ(text, "J1939");
}

TEST_F(OwnReader, SkipsTokensThatDoNotStartWithALetterOrDigit) {
  t.dir.Write("rp121032.ini", Master("_hidden,-minus,RI121032,.dot"));
  t.dir.Write("RI121032.ini", CompleteVendor("Maker RI"));
  t.dir.Write("_HIDDEN.INI", CompleteVendor("Hidden"));
  EXPECT_EQ(t.Load(), 1);
  EXPECT_EQ(t.Config().VendorCount(), 1);
  EXPECT_TRUE(t.messages.empty());
}

// Table of file-level failures. Each case rebuilds the master and folder state in the shared
// t.dir, then loads it through a fresh config.
TEST_F(OwnReader, ReportsFileLevelProblemsToTheMessageSink) {
  struct Case {
    const char* name;
    const char* master;  // nullptr: no master file
    // Expected Load result: 0 when the master cannot be used, 1 otherwise, even when some vendors
    // are ignored.
    int result;
    int vendors;
    std::vector<std::string> messages;
    const char* folder = nullptr;  // a folder made in a file's place
  };
  // Taken once, so each case's override names the same directory that t.dir writes into.
  const std::string dir = t.dir.path();
  // The messages show how a vendor file path is formed: ".INI" is appended to the listed name, so
  // GONE becomes GONE.INI. A token holding a path is refused while the plain RI121032 after it
  // still loads, and a list of only empty tokens still gives 1 with no vendors.
  const std::vector<Case> cases = {
      {"no_master",
       nullptr,
       0,
       0,
       {"\nError:  Main RP1210 INI file \"" + t.dir.File("rp121032.ini") + "\" not found.\n"}},
      {"no_key",
       "[RP1210Support]\nOther=1\n[Another]\nAPIImplementations=RI121032\n",
       0,
       0,
       {"\nError in RP121032.INI file.  \"APIImplementations\" not found in section \"[RP1210Support]\".\n"}},
      {"empty_list", "[RP1210Support]\nAPIImplementations= , ,\n", 1, 0, {}},
      {"missing_vendor",
       "[RP1210Support]\nAPIImplementations=GONE,RI121032\n",
       1,
       1,
       {"\nError:  Vendor INI File  \"" + t.dir.File("GONE.INI") +
        "\" not found.\n\nProgram will ignore this vendor."}},
      {"name_with_path",
       "[RP1210Support]\nAPIImplementations=sub/../RI121032,RI121032\n",
       1,
       1,
       {"\nError:  Vendor INI File  \"" + platform::JoinPath(dir, "sub/../RI121032.INI") +
        "\" is not a file of the RP1210 directory.\n\nProgram will ignore this vendor."}},
      // There, but no file to read: said so, not "not found".
      {"master_is_a_folder",
       nullptr,
       0,
       0,
       {"\nError:  Main RP1210 INI file \"" + t.dir.File("rp121032.ini") +
        "\" cannot be read (is a directory, not a regular file).\n"},
       "rp121032.ini"},
      {"vendor_is_a_folder",
       "[RP1210Support]\nAPIImplementations=FOLDER,RI121032\n",
       1,
       1,
       {"\nError:  Vendor INI File  \"" + t.dir.File("FOLDER.INI") +
        "\" cannot be read (is a directory, not a regular file).\n\nProgram will ignore this vendor."},
       "FOLDER.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh config for every case is needed because this front end reads only once per config. A
    // reused one would return the first case's result.
    ConfigUnderTest local{FrontEnd::OwnReader};
    // The override sends the local config to t.dir rather than to its own directory.
    local.useOverride = true;
    local.directoryOverride = dir;
    // remove_all deletes a file or a whole directory at the path. This undoes whatever an earlier
    // case left, such as a master file or a folder standing in its place.
    std::filesystem::remove_all(platform::FileSystemPath(t.dir.File("rp121032.ini")));
    std::filesystem::remove_all(platform::FileSystemPath(t.dir.File("FOLDER.INI")));
    // A null master leaves the file absent, which no_master and master_is_a_folder rely on.
    if (c.master != nullptr) t.dir.Write("rp121032.ini", c.master);
    if (c.folder != nullptr)
      std::filesystem::create_directory(platform::FileSystemPath(t.dir.File(c.folder)));
    // Rewritten in every case so the cases that expect one vendor always find RI121032.
    t.dir.Write("ri121032.ini", CompleteVendor("Maker RI"));
    EXPECT_EQ(local.Load(), c.result);
    EXPECT_EQ(local.Config().VendorCount(), c.vendors);
    // The whole vector is compared, so any extra or reordered message fails the case.
    EXPECT_EQ(local.messages, c.messages);
  }
}

// With useOverride set and no directoryOverride, the reader falls back to WINDIR. The expected
// messages assume WINDIR is unset, so the reader warns, uses C:\WINDOWS, finds no master and
// returns 0.
TEST_F(OwnReader, AnEmptyDirectoryFallsBackToTheWindowsDefault) {
  t.useOverride = true;
  EXPECT_EQ(t.Load(), 0);
  // The not-found path is built from lowercase "c:\windows", while the warning names "C:\WINDOWS".
  EXPECT_EQ(t.messages,
            (std::vector<std::string>{
                "\nWarning:  \"WINDIR\" environment variable not set, defaulting to \"C:\\WINDOWS\".\n",
                "\nError:  Main RP1210 INI file \"" + platform::JoinPath("c:\\windows", "rp121032.ini") +
                    "\" not found.\n",
            }));
}

// Each missing key gives exactly its own report, and the vendor stays.
TEST_F(OwnReader, ReportsEachMissingKeyExactly) {
  // One case per required key: the section to delete it from and the exact report text expected.
  struct Case {
    const char* section;  // section the key is removed from
    const char* key;
    const char* expectedTail;  // after "[<path, 30 columns>]"
  };
  // Optional vendor keys, DeviceParams, ProtocolParams and ProtocolSpeed give warnings. Devices,
  // Protocols, the device description and name, and the protocol string, description and devices
  // give errors. Either way the vendor still loads. The key is padded so "not found" lines up
  // after the longest key, ISO15765FormatsSupported.
  const std::vector<Case> cases = {
      {"VendorInformation", "Name",
       "INI Warning: [] Section [VendorInformation                       ].Name                     not "
       "found.\n"},
      {"VendorInformation", "Address1",
       "INI Warning: [] Section [VendorInformation                       ].Address1                 not "
       "found.\n"},
      {"VendorInformation", "Address2",
       "INI Warning: [] Section [VendorInformation                       ].Address2                 not "
       "found.\n"},
      {"VendorInformation", "City",
       "INI Warning: [] Section [VendorInformation                       ].City                     not "
       "found.\n"},
      {"VendorInformation", "State",
       "INI Warning: [] Section [VendorInformation                       ].State                    not "
       "found.\n"},
      {"VendorInformation", "Country",
       "INI Warning: [] Section [VendorInformation                       ].Country                  not "
       "found.\n"},
      {"VendorInformation", "Postal",
       "INI Warning: [] Section [VendorInformation                       ].Postal                   not "
       "found.\n"},
      {"VendorInformation", "Telephone",
       "INI Warning: [] Section [VendorInformation                       ].Telephone                not "
       "found.\n"},
      {"VendorInformation", "Fax",
       "INI Warning: [] Section [VendorInformation                       ].Fax                      not "
       "found.\n"},
      {"VendorInformation", "VendorURL",
       "INI Warning: [] Section [VendorInformation                       ].VendorURL                not "
       "found.\n"},
      {"VendorInformation", "MessageString",
       "INI Warning: [] Section [VendorInformation                       ].MessageString            not "
       "found.\n"},
      {"VendorInformation", "ErrorString",
       "INI Warning: [] Section [VendorInformation                       ].ErrorString              not "
       "found.\n"},
      {"VendorInformation", "TimestampWeight",
       "INI Warning: [] Section [VendorInformation                       ].TimestampWeight          not "
       "found.\n"},
      {"VendorInformation", "AutoDetectCapable",
       "INI Warning: [] Section [VendorInformation                       ].AutoDetectCapable        not "
       "found.\n"},
      {"VendorInformation", "Version",
       "INI Warning: [] Section [VendorInformation                       ].Version                  not "
       "found.\n"},
      {"VendorInformation", "RP1210",
       "INI Warning: [] Section [VendorInformation                       ].RP1210                   not "
       "found.\n"},
      {"VendorInformation", "DebugLevel",
       "INI Warning: [] Section [VendorInformation                       ].DebugLevel               not "
       "found.\n"},
      {"VendorInformation", "DebugFile",
       "INI Warning: [] Section [VendorInformation                       ].DebugFile                not "
       "found.\n"},
      {"VendorInformation", "DebugMode",
       "INI Warning: [] Section [VendorInformation                       ].DebugMode                not "
       "found.\n"},
      {"VendorInformation", "DebugFileSize",
       "INI Warning: [] Section [VendorInformation                       ].DebugFileSize            not "
       "found.\n"},
      {"VendorInformation", "NumberOfRTSCTSSessions",
       "INI Warning: [] Section [VendorInformation                       ].NumberOfRTSCTSSessions   not "
       "found.\n"},
      {"VendorInformation", "CANFormatsSupported",
       "INI Warning: [] Section [VendorInformation                       ].CANFormatsSupported      not "
       "found.\n"},
      {"VendorInformation", "J1939FormatsSupported",
       "INI Warning: [] Section [VendorInformation                       ].J1939FormatsSupported    not "
       "found.\n"},
      {"VendorInformation", "J1708FormatsSupported",
       "INI Warning: [] Section [VendorInformation                       ].J1708FormatsSupported    not "
       "found.\n"},
      {"VendorInformation", "ISO15765FormatsSupported",
       "INI Warning: [] Section [VendorInformation                       ].ISO15765FormatsSupported not "
       "found.\n"},
      {"VendorInformation", "Devices",
       "INI Error:   [] Section [VendorInformation                       ].Devices                  not "
       "found.\n"},
      {"VendorInformation", "Protocols",
       "INI Error:   [] Section [VendorInformation                       ].Protocols                not "
       "found.\n"},
      {"DeviceInformation1", "DeviceDescription",
       "INI Error:   [] Section [DeviceInformation1                      ].DeviceDescription        not "
       "found.\n"},
      {"DeviceInformation1", "DeviceName",
       "INI Error:   [] Section [DeviceInformation1                      ].DeviceName               not "
       "found.\n"},
      {"DeviceInformation1", "DeviceParams",
       "INI Warning: [] Section [DeviceInformation1                      ].DeviceParams             not "
       "found.\n"},
      {"ProtocolInformation2", "ProtocolString",
       "INI Error:   [] Section [ProtocolInformation2                    ].ProtocolString           not "
       "found.\n"},
      {"ProtocolInformation2", "ProtocolDescription",
       "INI Error:   [] Section [ProtocolInformation2                    ].ProtocolDescription      not "
       "found.\n"},
      {"ProtocolInformation2", "Devices",
       "INI Error:   [] Section [ProtocolInformation2                    ].Devices                  not "
       "found.\n"},
      {"ProtocolInformation2", "ProtocolParams",
       "INI Warning: [] Section [ProtocolInformation2                    ].ProtocolParams           not "
       "found.\n"},
      {"ProtocolInformation2", "ProtocolSpeed",
       "INI Warning: [] Section [ProtocolInformation2                    ].ProtocolSpeed            not "
       "found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh config per case, so each load sees only that case's single missing key.
    ConfigUnderTest local{FrontEnd::OwnReader};
    local.dir.Write("rp121032.ini", Master("RI121032"));
    // Drop the key's line from its section only.
    std::string file = CompleteVendor("Maker RI");
    // Searching from the section header means a key that appears in several sections, such as
    // Devices, is removed only from the one named by the case.
    const std::size_t section = file.find(std::string("[") + c.section + "]");
    // The search for "\nKEY=" matches a key at the start of a line, not one that merely ends with
    // the same letters.
    const std::size_t line = file.find("\n" + std::string(c.key) + "=", section);
    // Erases from the newline before the key up to, but not including, the next newline. This
    // removes exactly one line and keeps the rest intact.
    file.erase(line, file.find('\n', line + 1) - line);
    local.dir.Write("RI121032.INI", file);

    EXPECT_EQ(local.Load(), 1);
    ASSERT_EQ(local.Config().VendorCount(), 1);
    std::string expected = c.expectedTail;
    // The Column30 form of the vendor path fills the empty "[]" after the first '['.
    expected.insert(expected.find('[') + 1, rp1210test::Column30(local.VendorPath("RI121032")));
    // Exactly one report, so no other key is flagged by the deletion.
    EXPECT_EQ(local.reports, std::vector<std::string>{expected});
  }
}

// Devices, then protocols, then the vendor keys in their report order.
TEST_F(OwnReader, ReportsInLoadingOrder) {
  t.dir.Write("rp121032.ini", Master("RI121032"));
  // Only Devices=4 and Protocols=5 are given, with no device or protocol sections. Every other key
  // is reported missing, which exposes the reporting order.
  t.dir.Write("RI121032.INI", "[VendorInformation]\nDevices=4\nProtocols=5\n");
  ASSERT_EQ(t.Load(), 1);
  std::vector<std::string> keys;
  // The key name sits between "]." and the next space. The padding after the key ends it.
  for (const std::string& report : t.reports) {
    const std::size_t dot = report.find("].");
    keys.push_back(report.substr(dot + 2, report.find(' ', dot) - dot - 2));
  }
  // The order is device keys, then protocol keys, then vendor keys. Within the vendor keys
  // VendorURL follows TimestampWeight, unlike the file order. Devices and Protocols are present,
  // so they are not reported at vendor level.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "DeviceDescription",
                      "DeviceName",
                      "DeviceParams",
                      "ProtocolString",
                      "ProtocolDescription",
                      "Devices",
                      "ProtocolParams",
                      "ProtocolSpeed",
                      "Name",
                      "Address1",
                      "Address2",
                      "City",
                      "State",
                      "Country",
                      "Postal",
                      "Telephone",
                      "Fax",
                      "MessageString",
                      "ErrorString",
                      "TimestampWeight",
                      "VendorURL",
                      "AutoDetectCapable",
                      "Version",
                      "RP1210",
                      "DebugLevel",
                      "DebugFile",
                      "DebugMode",
                      "DebugFileSize",
                      "NumberOfRTSCTSSessions",
                      "CANFormatsSupported",
                      "J1939FormatsSupported",
                      "J1708FormatsSupported",
                      "ISO15765FormatsSupported",
                  }));
  const rp1210::VendorRecord& vendor = t.Config().Vendors()[0];
  ASSERT_EQ(vendor.devices.size(), 1u);
  // Missing values stay empty optionals rather than empty strings.
  EXPECT_FALSE(vendor.devices[0].description.has_value());
  EXPECT_FALSE(vendor.devices[0].port.has_value());
  std::string text;
  t.Config().ListVendors(text);
  EXPECT_EQ(text, "RI121032,");  // a vendor without Name lists as empty after its comma
  t.Config().ListDevices("RI121032", text);
  // Id 4, then an empty description and empty port, joined by ", ".
  EXPECT_EQ(text, "4, , ");
}

// The device list " 3 ,, 1x ," yields only two records: tokens are trimmed, empty tokens make no
// record, and "1x" reads its leading digits as 1. A device value is split at its last comma, so
// "A, B, C" gives description "A, B" and port " C".
TEST_F(OwnReader, ParsesDevicesProtocolsAndDescriptionsAsWritten) {
  t.dir.Write("rp121032.ini", Master("RI121032"));
  t.dir.Write("RI121032.INI", FullVendorInformation("V", " 3 ,, 1x ,", "7") + DeviceSection(3, "A, B, C") +
                                  DeviceSection(1, "Ends with comma,") + ProtocolSection(7, "J1939", "3, 1") +
                                  "[ DeviceInformation3]\nDeviceName=shadow\n");
  ASSERT_EQ(t.Load(), 1);
  const rp1210::VendorRecord& vendor = t.Config().Vendors()[0];
  ASSERT_EQ(vendor.devices.size(), 2u);
  EXPECT_EQ(vendor.devices[0].description, "A, B");
  EXPECT_EQ(vendor.devices[0].port, " C");
  EXPECT_EQ(vendor.devices[1].deviceId, 1);  // "1x" reads as 1
  EXPECT_EQ(vendor.devices[1].description, "Ends with comma");
  EXPECT_EQ(vendor.devices[1].port, "");
  std::string text;
  // Protocol 7 lists devices "3, 1", so device 1 matches it, while device 9 matches nothing and
  // clears text.
  EXPECT_EQ(t.Config().ListProtocolsForDevice("ri121032", 1, text), 1);
  EXPECT_EQ(text, "J1939");
  EXPECT_EQ(t.Config().ListProtocolsForDevice("ri121032", 9, text), 0);
  EXPECT_EQ(text, "");
}

// This front end reads once per config. Unloading empties the data but leaves the loaded flag set,
// so later loads read nothing.
TEST_F(OwnReader, LoadsOnceAndUnloadKeepsTheLoadedFlag) {
  t.dir.Write("rp121032.ini", Master("RI121032"));
  t.dir.Write("RI121032.INI", CompleteVendor("Maker RI"));
  auto& config = t.Config();
  EXPECT_FALSE(config.IsLoaded());
  EXPECT_EQ(t.Load(), 1);
  // A loaded configuration leaves the pool's last index above 0. After unload it drops to -1.
  EXPECT_GT(config.Pool().LastIndex(), 0);
  // The second Load returns 1 without reading again, so the vendor count stays 1 rather than
  // doubling.
  EXPECT_EQ(t.Load(), 1);
  EXPECT_EQ(config.VendorCount(), 1);

  // The diagnostics program unbinds on its own; unloading leaves the bound library alone.
  testsupport::InstallDriver(t.dir.path(), "RI121032", RP1210_DRIVER_PLAIN);
  // Binds the installed test driver into config.api, so the next steps can show whether unloading
  // touches it.
  ASSERT_EQ(rp1210::BindApi(config.api, "RI121032.DLL", rp1210::BindMode::Strict, stderr, t.dir.path()), 1);
  config.UnloadConfiguration();
  // The library stays bound after unload.
  EXPECT_TRUE(config.api.IsLoaded());
  EXPECT_EQ(config.VendorCount(), 0);
  EXPECT_EQ(config.Pool().LastIndex(), -1);
  EXPECT_TRUE(config.MasterDocument().Sections().empty());
  EXPECT_TRUE(config.IsLoaded());
  // IsLoaded is still true, so Load returns 1 with no vendors.
  EXPECT_EQ(t.Load(), 1);  // the flag stays: nothing is read again
  EXPECT_EQ(config.VendorCount(), 0);
}

// The limits are 30 vendors, 150 devices and 20 protocols per vendor. Lists of 32, 152 and 22 each
// pass a limit by two, and each excess is reported once, not once per dropped item.
TEST_F(OwnReader, EnforcesItsCapacitiesAndReportsTheExcessOnce) {
  std::string names;
  for (int i = 0; i < 32; ++i) {
    const std::string name = "V" + std::to_string(i);
    names += name + ",";
    // Every vendor file gets empty device and protocol lists. V0 is overwritten below with the
    // oversized lists.
    t.dir.Write(name + ".ini", FullVendorInformation(name, "", ""));
  }
  std::string devices;
  std::string deviceSections;
  for (int id = 1; id <= 152; ++id) {
    devices += std::to_string(id) + ",";
    deviceSections += DeviceSection(id, "D");
  }
  std::string protocols;
  std::string protocolSections;
  for (int id = 1; id <= 22; ++id) {
    protocols += std::to_string(id) + ",";
    protocolSections += ProtocolSection(id, "P" + std::to_string(id), "1");
  }
  t.dir.Write("V0.ini", FullVendorInformation("Big", devices, protocols) + deviceSections + protocolSections);
  t.dir.Write("rp121032.ini", Master(names));

  ASSERT_EQ(t.Load(), 1);
  const auto& config = t.Config();
  // V30 and V31 are dropped. The single warning names V30, the first one past the limit.
  EXPECT_EQ(config.VendorCount(), 30);
  EXPECT_EQ(config.Vendors()[0].devices.size(), 150u);
  EXPECT_EQ(config.Vendors()[0].protocols.size(), 20u);
  // The kept vendors stay in listed order, so V29 is the last.
  EXPECT_EQ(config.Vendors()[29].ShortName(), "V29");
  EXPECT_EQ(t.messages,
            std::vector<std::string>{"\nWarning:  Vendor INI File  \"" + t.VendorPath("V30") +
                                     "\" exceeds the limit of 30 vendors.\n\nProgram will ignore this "
                                     "vendor and those after it."});
  const std::string path = rp1210test::Column30(t.VendorPath("V0"));
  EXPECT_EQ(t.reports, (std::vector<std::string>{
                           "INI Warning: [" + path +
                               "] Section [VendorInformation                       ].Devices                 "
                               " lists more than 150 "
                               "devices, the rest are ignored.\n",
                           "INI Warning: [" + path +
                               "] Section [VendorInformation                       ].Protocols               "
                               " lists more than 20 "
                               "protocols, the rest are ignored.\n",
                       }));
}

}  // namespace
