// The profile front end of the configuration (the link check and repair tools').
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "platform/platform.h"

namespace {

using rp1210::FrontEnd;
using rp1210::VendorKey;
using rp1210test::CompleteVendor;
using rp1210test::ConfigUnderTest;
using rp1210test::DeviceSection;
using rp1210test::FullVendorInformation;
using rp1210test::Master;
using rp1210test::ProtocolSection;

// Fixture with a ConfigUnderTest set to the profile front end.
class Profile : public ::testing::Test {
 protected:
  ConfigUnderTest t{FrontEnd::Profile};
};

// Same files as the own-reader test, but here a leading empty token is skipped as well.
TEST_F(Profile, LoadsTheListedVendorsAndListsThem) {
  t.dir.Write("RP121032.INI", Master(" ,RI121032 , , RA1210R,"));
  t.dir.Write("ri121032.ini", CompleteVendor("Maker RI"));
  t.dir.Write("RA1210R.ini", CompleteVendor("Maker RA"));

  // In this front end Load returns the number of vendors loaded, 2, rather than 1.
  EXPECT_EQ(t.Load(), 2);
  EXPECT_TRUE(t.reports.empty()) << t.reports.front();
  EXPECT_TRUE(t.messages.empty()) << t.messages.front();
  auto& config = t.Config();
  // iniPath uses the listed name RA1210R with an uppercase extension, though the file was written
  // as RA1210R.ini.
  EXPECT_EQ(config.Vendors()[1].iniPath, t.VendorPath("RA1210R"));
  EXPECT_EQ(config.Vendors()[0].Info(VendorKey::DebugFile), "debug.log");
  EXPECT_EQ(config.Vendors()[0].protocols[0].protocolId, 0);

  std::string text;
  EXPECT_EQ(config.ListVendors(text), 2);
  EXPECT_EQ(text, "RI121032,Maker RI|RA1210R,Maker RA");
  // ListVendorNames returns only the short names, joined by '|'.
  EXPECT_EQ(config.ListVendorNames(text), 2);
  EXPECT_EQ(text, "RI121032|RA1210R");
  EXPECT_EQ(config.ListDevices("ra1210r", text), 2);
  // This front end joins fields with a bare ",", so the port " USB" shows as ", USB". The own
  // reader gives ",  USB" with two spaces.
  EXPECT_EQ(text, "1,RLX 6 USB, USB|2,Serial,Auto");
  // Device 1 is listed by both protocols, so both strings appear, joined by '|'.
  EXPECT_EQ(config.ListProtocolsForDevice("RA1210R", 1, text), 2);
  EXPECT_EQ(text, "J1939|J1708");
  // An unmatched device or an unknown vendor gives 0 and leaves text empty.
  EXPECT_EQ(config.ListProtocolsForDevice("RA1210R", 3, text), 0);
  EXPECT_EQ(config.ListProtocolsForDevice("UNKNOWN", 1, text), 0);
  EXPECT_EQ(text, "");
}

// Each case replaces the Devices list and checks the listing and the message boxes. An illegal
// character is reported with its decimal code and dropped, so "x3" becomes 3. Each token of the
// raw value still makes a record: "1,,2" gives ids 1 and 2, then a record with id 0 and empty
// fields, listed last as "0,,".
TEST_F(Profile, CleansIdListsAndCountsRecordsOnTheValueAsRead) {
  struct Case {
    const char* name;
    const char* devices;
    const char* listing;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"illegal_character",
       "1, 2, x3",
       "1,D1,Auto|2,D2,Auto|3,D3,Auto",
       {"Illegal character found in Devices string [x], decimal=[120].  Ignoring"}},
      {"empty_token_makes_an_empty_record", "1,,2", "1,D1,Auto|2,D2,Auto|0,,", {}},
      {"only_illegal",
       "y",
       "0,,",
       {"Illegal character found in Devices string [y], decimal=[121].  Ignoring"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigUnderTest local{FrontEnd::Profile};
    local.dir.Write("rp121032.ini", Master("RI121032"));
    local.dir.Write("RI121032.INI", FullVendorInformation("V", c.devices, "1") + DeviceSection(1, "D1") +
                                        DeviceSection(2, "D2") + DeviceSection(3, "D3") +
                                        ProtocolSection(1, "J1939", "1"));
    // Load keeps the vendor whatever the Devices list holds.
    EXPECT_EQ(local.Load(), 1);
    std::string text;
    local.Config().ListDevices("RI121032", text);
    EXPECT_EQ(text, c.listing);
    EXPECT_EQ(local.messages, c.boxes);
    // These problems appear only as message boxes, never as reports.
    EXPECT_TRUE(local.reports.empty());
  }
}

// The names VirtualBus, myvirt2, SIM.Virtual and _x have no files yet produce no message. GONE and
// the token holding a path each produce one box.
TEST_F(Profile, ReportsMissingVendorFilesExceptVirtualOnes) {
  t.dir.Write("rp121032.ini", Master("VirtualBus,myvirt2,SIM.Virtual,GONE,RI121032,_x,a\\..\\RI121032"));
  t.dir.Write("RI121032.INI", CompleteVendor("Maker RI"));
  EXPECT_EQ(t.Load(), 1);
  const std::string master = t.dir.File("rp121032.ini");
  // The boxes come in the order the names appear in the list.
  EXPECT_EQ(t.messages,
            (std::vector<std::string>{
                "RP1210 API filename [" + t.VendorPath("GONE") + "] found in main RP1210 INI file [" +
                    master + "] does not exist and will be ignored.",
                "RP1210 API filename [" + platform::JoinPath(t.dir.path(), "a\\..\\RI121032.INI") +
                    "] found in main RP1210 INI file [" + master +
                    "] is not a file of the RP1210 directory and will be ignored.",
            }));
}

// A vendor file that is there but cannot be read is left out like a missing one, and the box
// says it cannot be read (a FIFO would also have hung the load).
TEST_F(Profile, LeavesOutVendorFilesThatCannotBeRead) {
#ifdef _WIN32
  // Windows has no FIFO in its file system.
  t.dir.Write("rp121032.ini", Master("FOLDER,VIRTDIR,RI121032"));
#else
  // PIPE is listed first, so its box comes first in the expected messages.
  t.dir.Write("rp121032.ini", Master("PIPE,FOLDER,VIRTDIR,RI121032"));
  // The FIFO sits where a vendor file would be. ASSERT stops the test if it cannot be created.
  ASSERT_EQ(::mkfifo(t.dir.File("PIPE.INI").c_str(), 0600), 0);
#endif
  // Written as folder.ini while the list says FOLDER, so the case-insensitive lookup still finds
  // the directory and reports it.
  std::filesystem::create_directories(platform::FileSystemPath(t.dir.File("folder.ini")));
  std::filesystem::create_directories(platform::FileSystemPath(t.dir.File("VIRTDIR.INI")));
  t.dir.Write("RI121032.INI", CompleteVendor("Maker RI"));
  // Only RI121032 is loaded. The unreadable entries are left out like missing ones.
  EXPECT_EQ(t.Load(), 1);
  EXPECT_EQ(t.Config().Vendors()[0].iniPath, t.VendorPath("RI121032"));
  const std::string master = t.dir.File("rp121032.ini");
  // Builds the box text for one unreadable entry, with the reason in parentheses.
  const auto box = [&](const std::string& name, const std::string& why) {
    return "RP1210 API filename [" + t.VendorPath(name) + "] found in main RP1210 INI file [" + master +
           "] cannot be read (" + why + ") and will be ignored.";
  };
  std::vector<std::string> expected = {
      box("FOLDER", "is a directory, not a regular file"),
      box("VIRTDIR", "is a directory, not a regular file"),
  };
#ifndef _WIN32
  expected.insert(expected.begin(), box("PIPE", "is a FIFO, not a regular file"));
#endif
  // Every unreadable entry gives exactly one box, and none is reported as missing.
  EXPECT_EQ(t.messages, expected);
  EXPECT_TRUE(t.reports.empty());
  // They are installed all the same: a repair keeps them.
#ifdef _WIN32
  const std::vector<std::string> installed = {"FOLDER", "VIRTDIR", "RI121032"};
#else
  const std::vector<std::string> installed = {"PIPE", "FOLDER", "VIRTDIR", "RI121032"};
#endif
  // InstalledNames keeps every listed name, including those that could not be read.
  EXPECT_EQ(t.Config().InstalledNames(), installed);
}

// Every load reads the files afresh: what changed between two loads is seen by the second.
TEST_F(Profile, ReadsChangedFilesAgainOnTheNextLoad) {
  // LATER is listed but has no file yet, so the first load finds only RI121032.
  t.dir.Write("rp121032.ini", Master("RI121032,LATER"));
  t.dir.Write("RI121032.INI", CompleteVendor("Before"));
  EXPECT_EQ(t.Load(), 1);
  // Unloading before the second Load keeps the first load's vendors from being counted again.
  t.Config().UnloadConfiguration();

  t.dir.Write("RI121032.INI", FullVendorInformation("After", "7", "1") + DeviceSection(7, "Changed, COM1") +
                                  ProtocolSection(1, "J1708", "7"));
  t.dir.Write("LATER.INI", CompleteVendor("Later"));
  // Clears the first load's box for the missing LATER, so the next check sees only the second
  // load.
  t.messages.clear();
  EXPECT_EQ(t.Load(), 2);
  EXPECT_TRUE(t.messages.empty());
  std::string text;
  t.Config().ListVendors(text);
  EXPECT_EQ(text, "RI121032,After|LATER,Later");
  t.Config().ListDevices("RI121032", text);
  // Device 7's value "Changed, COM1" splits into "Changed" and " COM1", joined by ",".
  EXPECT_EQ(text, "7,Changed, COM1");
  t.Config().ListProtocolsForDevice("RI121032", 7, text);
  EXPECT_EQ(text, "J1708");
}

// The front end parses each file once, with exactly the answers of the platform's single-key
// reader, quirks included.
TEST_F(Profile, SeesWhatThePlatformReaderSees) {
  // CRLF endings, a key before any section, a lowercase section name, a padded key with a quoted
  // value, a commented line, a key without '=', single quotes, a repeated key, an unbalanced
  // quote, '=' inside a value, a second section of the same name, a padded section header, an
  // empty DeviceName and no final newline.
  const std::string quirks =
      "Name=before any section\r\n"
      "[vendorinformation]\r\n"
      "  NAME  =  \"Quoted name\"  \r\n"
      ";Address1=commented\r\n"
      "Address1\r\n"
      "Address2='single'\r\n"
      "City=first\r\n"
      "City=second\r\n"
      "State=\"unbalanced\r\n"
      "Country=a=b\r\n"
      "Devices=1\r\nProtocols=1\r\n"
      "[VendorInformation]\r\n"
      "Postal=from a second section of the name\r\n"
      "[ DeviceInformation1 ]\r\nDeviceDescription=D, USB\r\nDeviceName=\r\nDeviceParams=p\r\n"
      "[ProtocolInformation1]\r\nProtocolString=J1939\r\nDevices=1";
  t.dir.Write("rp121032.ini", Master("RI121032"));
  const std::string path = t.dir.Write("RI121032.INI", quirks);
  ASSERT_EQ(t.Load(), 1);
  const rp1210::VendorRecord& vendor = t.Config().Vendors()[0];
  // Each key is compared with platform::ReadProfileString. A missing key and an empty value both
  // count as "<absent>".
  for (VendorKey key : {VendorKey::Name, VendorKey::Address1, VendorKey::Address2, VendorKey::City,
                        VendorKey::State, VendorKey::Country, VendorKey::Postal}) {
    std::string value;
    const bool found =
        platform::ReadProfileString(path, "VendorInformation", rp1210::VendorKeyName(key), value);
    SCOPED_TRACE(std::string(rp1210::VendorKeyName(key)) + " = " + value);
    EXPECT_EQ(vendor.Info(key).value_or("<absent>"), found && !value.empty() ? value : "<absent>");
  }
  // The surrounding spaces and double quotes are stripped from the name.
  EXPECT_EQ(vendor.Info(VendorKey::Name), "Quoted name");
  // Of two City lines the first one wins.
  EXPECT_EQ(vendor.Info(VendorKey::City), "first");
  ASSERT_EQ(vendor.devices.size(), 1u);
  // "D, USB" splits at the comma, leaving description "D".
  EXPECT_EQ(vendor.devices[0].description, "D");
  // An empty DeviceName reads as no value, not an empty string.
  EXPECT_FALSE(vendor.devices[0].name.has_value());
  EXPECT_EQ(vendor.protocols[0].devices, "1");
}

// A missing master and a master whose APIImplementations is empty both give 0. Each produces its
// own box, and the boxes accumulate in t.messages across the two loads.
TEST_F(Profile, ReportsFileLevelProblemsInMessageBoxes) {
  EXPECT_EQ(t.Load(), 0);
  t.dir.Write("rp121032.ini", "[RP1210Support]\nAPIImplementations=\n");
  EXPECT_EQ(t.Load(), 0);
  EXPECT_EQ(t.messages, (std::vector<std::string>{
                            "ERROR:  Main RP1210 file (" + t.dir.File("rp121032.ini") +
                                ") not found in GetWindowsDirectory() directory.",
                            "Main RP1210 INI file [" + t.dir.File("rp121032.ini") +
                                "] exists, however unable to read [RP1210Support]->APIImplementations "
                                "from it.",
                        }));

  // Without a directory this front end uses c:\windows and gives no WINDIR warning, unlike the own
  // reader.
  ConfigUnderTest noDirectory{FrontEnd::Profile};
  noDirectory.useOverride = true;
  EXPECT_EQ(noDirectory.Load(), 0);
  EXPECT_EQ(noDirectory.messages,
            std::vector<std::string>{"ERROR:  Main RP1210 file (" +
                                     platform::JoinPath("c:\\windows", "rp121032.ini") +
                                     ") not found in GetWindowsDirectory() directory."});
}

// Like the own-reader table, but each case gives both the report and the box expected. Missing
// Devices or Protocols go only to a box. Every other key goes only to the reports, and
// DeviceParams counts as an error here.
TEST_F(Profile, ReportsEachMissingKeyExactly) {
  struct Case {
    const char* section;
    const char* key;
    const char* report;  // %P stands for the vendor path, %S for the section; "" when none
    const char* box;
  };
  const std::vector<Case> cases = {
      {"VendorInformation", "Name",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Name\" not found.\n\n", ""},
      {"VendorInformation", "Address1",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Address1\" not found.\n\n",
       ""},
      {"VendorInformation", "Address2",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Address2\" not found.\n\n",
       ""},
      {"VendorInformation", "City",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"City\" not found.\n\n", ""},
      {"VendorInformation", "State",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"State\" not found.\n\n", ""},
      {"VendorInformation", "Country",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Country\" not found.\n\n",
       ""},
      {"VendorInformation", "Postal",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Postal\" not found.\n\n", ""},
      {"VendorInformation", "Telephone",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Telephone\" not found.\n\n",
       ""},
      {"VendorInformation", "Fax",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Fax\" not found.\n\n", ""},
      {"VendorInformation", "VendorURL",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"VendorURL\" not found.\n\n",
       ""},
      {"VendorInformation", "MessageString",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"MessageString\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "ErrorString",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"ErrorString\" not found.\n\n",
       ""},
      {"VendorInformation", "TimestampWeight",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"TimestampWeight\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "AutoDetectCapable",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"AutoDetectCapable\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "Version",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"Version\" not found.\n\n",
       ""},
      {"VendorInformation", "RP1210",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"RP1210\" not found.\n\n", ""},
      {"VendorInformation", "DebugLevel",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"DebugLevel\" not found.\n\n",
       ""},
      {"VendorInformation", "DebugFile",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"DebugFile\" not found.\n\n",
       ""},
      {"VendorInformation", "DebugMode",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"DebugMode\" not found.\n\n",
       ""},
      {"VendorInformation", "DebugFileSize",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"DebugFileSize\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "NumberOfRTSCTSSessions",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"NumberOfRTSCTSSessions\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "CANFormatsSupported",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"CANFormatsSupported\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "J1939FormatsSupported",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"J1939FormatsSupported\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "J1708FormatsSupported",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"J1708FormatsSupported\" not "
       "found.\n\n",
       ""},
      {"VendorInformation", "ISO15765FormatsSupported",
       "INI Warning (RP1210A?):  \"%P\" Section [VendorInformation] Parameter \"ISO15765FormatsSupported\" "
       "not found.\n\n",
       ""},
      {"VendorInformation", "Devices", "",
       "INI Error:  \"%P\" Section [VendorInformation] Parameter \"Devices\" not found."},
      {"VendorInformation", "Protocols", "",
       "INI Error:  \"%P\" Section [VendorInformation] Parameter \"Protocols\" not found."},
      {"DeviceInformation1", "DeviceDescription",
       "INI Error:  \"%P\" section [%S] parameter \"DeviceDescription\" not found.\n\n", ""},
      {"DeviceInformation1", "DeviceName",
       "INI Error:  \"%P\" section [%S] parameter \"DeviceName\" not found.\n\n", ""},
      {"DeviceInformation1", "DeviceParams",
       "INI Error:  \"%P\" section [%S] parameter \"DeviceParams\" not found.\n\n", ""},
      {"ProtocolInformation2", "ProtocolDescription",
       "INI Error:  \"%P\" section [%S] parameter \"ProtocolDescription\" not found.\n\n", ""},
      {"ProtocolInformation2", "ProtocolString",
       "INI Error:  \"%P\" section [%S] parameter \"ProtocolString\" not found.\n\n", ""},
      {"ProtocolInformation2", "ProtocolParams",
       "INI Warning:  \"%P\" section [%S] parameter \"ProtocolParams\" not found.\n\n", ""},
      {"ProtocolInformation2", "ProtocolSpeed",
       "INI Warning:  \"%P\" section [%S] parameter \"ProtocolSpeed\" not found.\n\n", ""},
      {"ProtocolInformation2", "Devices", "",
       "INI Error:  \"%P\" section [%S] parameter \"Devices\" not found.\n"},
  };
  // Replaces only the first %P and %S. An empty template stays empty and so expects nothing.
  const auto fill = [](std::string text, const std::string& path, const std::string& section) {
    if (const auto p = text.find("%P"); p != std::string::npos) text.replace(p, 2, path);
    if (const auto s = text.find("%S"); s != std::string::npos) text.replace(s, 2, section);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ConfigUnderTest local{FrontEnd::Profile};
    local.dir.Write("rp121032.ini", Master("RI121032"));
    std::string file = CompleteVendor("Maker RI");
    const std::size_t section = file.find(std::string("[") + c.section + "]");
    // Finds the key from its own section's header, so a Devices key in another section is left
    // alone.
    const std::size_t line = file.find("\n" + std::string(c.key) + "=", section);
    // Removes the one line from its preceding newline up to the next newline.
    file.erase(line, file.find('\n', line + 1) - line);
    local.dir.Write("RI121032.INI", file);

    EXPECT_EQ(local.Load(), 1);
    const std::string path = local.VendorPath("RI121032");
    const std::string report = fill(c.report, path, c.section);
    const std::string box = fill(c.box, path, c.section);
    // An empty expected string means no entry at all.
    EXPECT_EQ(local.reports, report.empty() ? std::vector<std::string>{} : std::vector<std::string>{report});
    EXPECT_EQ(local.messages, box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
  }
}

// Without Devices a vendor keeps no devices, and its protocols come out empty too, though
// Protocols=1 and the section are given. Without Protocols the device stays and the protocols are
// empty. Both vendors still load, so Load returns 2.
TEST_F(Profile, MissingDeviceOrProtocolListsKeepTheVendor) {
  t.dir.Write("rp121032.ini", Master("NODEV,NOPROT"));
  t.dir.Write("NODEV.INI",
              "[VendorInformation]\nName=No devices\nProtocols=1\n" + ProtocolSection(1, "J1939", "1"));
  t.dir.Write("NOPROT.INI", "[VendorInformation]\nName=No protocols\nDevices=1\n" + DeviceSection(1, "D"));
  EXPECT_EQ(t.Load(), 2);
  const auto& vendors = t.Config().Vendors();
  EXPECT_TRUE(vendors[0].devices.empty());
  EXPECT_TRUE(vendors[0].protocols.empty());
  EXPECT_EQ(vendors[1].devices.size(), 1u);
  EXPECT_TRUE(vendors[1].protocols.empty());
  EXPECT_EQ(t.messages, (std::vector<std::string>{
                            "INI Error:  \"" + t.VendorPath("NODEV") +
                                "\" Section [VendorInformation] Parameter \"Devices\" not found.",
                            "INI Error:  \"" + t.VendorPath("NOPROT") +
                                "\" Section [VendorInformation] Parameter \"Protocols\" not found.",
                        }));
}

// Values come through 500-character buffers; an empty value is as good as a missing one.
TEST_F(Profile, ReadsValuesTheWayWindowsProgramsSeeThem) {
  // Address1 is emptied in place, and the 700-character name passes the 499-character cut.
  t.dir.Write("rp121032.ini", Master("RI121032"));
  const std::string longName(700, 'n');
  std::string file = CompleteVendor(longName);
  file.replace(file.find("Address1=1 Road"), 15, "Address1=");
  t.dir.Write("RI121032.INI", file);
  EXPECT_EQ(t.Load(), 1);
  const rp1210::VendorRecord& vendor = t.Config().Vendors()[0];
  // The 700-character Name arrives cut to 499 characters.
  EXPECT_EQ(vendor.Info(VendorKey::Name), std::string(499, 'n'));
  // The empty Address1 counts as missing, so it gives the single report.
  EXPECT_FALSE(vendor.Info(VendorKey::Address1).has_value());
  EXPECT_EQ(t.reports.size(), 1u);
}

// Each Load adds the listed vendors again: 1, then 2. Unloading clears them and unbinds the
// library.
TEST_F(Profile, LoadingTwiceAddsTheVendorsAgainAndUnloadClearsThem) {
  t.dir.Write("rp121032.ini", Master("RI121032"));
  t.dir.Write("RI121032.INI", CompleteVendor("Maker RI"));
  EXPECT_EQ(t.Load(), 1);
  EXPECT_EQ(t.Load(), 2);
  auto& config = t.Config();
  testsupport::InstallDriver(t.dir.path(), "RI121032", RP1210_DRIVER_PLAIN);
  ASSERT_EQ(rp1210::BindApi(config.api, "RI121032.DLL", rp1210::BindMode::Strict, stderr, t.dir.path()), 1);
  config.UnloadConfiguration();
  EXPECT_EQ(config.VendorCount(), 0);
  // Unlike the own reader, unloading here releases the bound library and nulls its function
  // pointers.
  EXPECT_FALSE(config.api.IsLoaded());
  EXPECT_EQ(config.api.RP1210_ClientConnect, nullptr);
  // After unload, Load reads afresh and finds the single vendor.
  EXPECT_EQ(t.Load(), 1);
}

// The limits are 50 vendors, 250 devices and 30 protocols. Each is exceeded, and each excess gives
// exactly one box or report.
TEST_F(Profile, EnforcesItsCapacitiesAndReportsTheExcessOnce) {
  std::string names;
  for (int i = 0; i < 52; ++i) {
    const std::string name = "V" + std::to_string(i);
    names += name + ",";
    t.dir.Write(name + ".ini", "[VendorInformation]\nName=" + name + "\nDevices=1\nProtocols=1\n");
  }
  // Values are cut at 499 characters, so only lists with empty tokens can make that many records.
  const std::string devices = "1,2," + std::string(300, ',');
  // "1," followed by 40 commas makes 42 tokens, beyond the 30-protocol limit.
  const std::string protocols = "1," + std::string(40, ',');
  t.dir.Write("V0.ini",
              "[VendorInformation]\nName=Big\nDevices=" + devices + "\nProtocols=" + protocols + "\n");
  t.dir.Write("rp121032.ini", Master(names));

  // Fifty vendors load. V50 and V51 are past the limit.
  EXPECT_EQ(t.Load(), 50);
  const auto& config = t.Config();
  // InstalledNames still holds all 52 listed names.
  EXPECT_EQ(config.InstalledNames().size(), 52u);  // those past the capacity are installed too
  EXPECT_EQ(config.InstalledNames().back(), "V51");
  // "1,2," plus 300 commas makes 303 tokens. The records stop at 250, and those past the first two
  // are empty records with id 0.
  EXPECT_EQ(config.Vendors()[0].devices.size(), 250u);
  EXPECT_EQ(config.Vendors()[0].devices[1].deviceId, 2);
  EXPECT_EQ(config.Vendors()[0].devices[249].deviceId, 0);
  EXPECT_EQ(config.Vendors()[0].protocols.size(), 30u);
  std::vector<std::string> capacityBoxes;
  // Only the capacity box is kept for comparison. Any other boxes the small vendor files raise are
  // filtered out.
  for (const std::string& m : t.messages) {
    if (m.find("limit") != std::string::npos) capacityBoxes.push_back(m);
  }
  EXPECT_EQ(capacityBoxes,
            std::vector<std::string>{"RP1210 API filename [" + t.VendorPath("V50") +
                                     "] found in main RP1210 INI file [" + t.dir.File("rp121032.ini") +
                                     "] exceeds the limit of 50 implementations and "
                                     "will be ignored, as will those after it."});
  const std::string path = t.VendorPath("V0");
  std::vector<std::string> capacityReports;
  // Keeps only the two capacity reports, since the small vendor files also raise missing-key
  // reports.
  for (const std::string& r : t.reports) {
    if (r.find("lists more") != std::string::npos) capacityReports.push_back(r);
  }
  EXPECT_EQ(
      capacityReports,
      (std::vector<std::string>{
          "INI Warning:  \"" + path +
              "\" Section [VendorInformation] Parameter \"Devices\" lists more than 250 devices, the rest "
              "will "
              "be ignored.\n\n",
          "INI Warning:  \"" + path +
              "\" Section [VendorInformation] Parameter \"Protocols\" lists more than 30 protocols, the rest "
              "will be ignored.\n\n",
      }));
}

}  // namespace
