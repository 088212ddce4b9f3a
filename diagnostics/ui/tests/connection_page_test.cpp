// The Connect page over the real session and the virtual adapter: what the lists offer, what
// Connect, Disconnect and Exit write to the status display and show on the button.
#include <gtest/gtest.h>

#include "diagui/texts.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

using Lines = std::vector<std::string>;

// Maps device numbers to adapter settings. Map order gives the list positions: index 1 is 150, 2
// is 151 and 3 is 152.
const std::map<int, std::string> kDevices = {{149, "silent=1"},
                                             {150, "truck=test-truck.scn;clock=manual"},
                                             {151, "silent=1"},
                                             {152, "truck=missing.scn"}};

// Builds the expected status line of one connect attempt. For example, (151, "J1708", "SUCCESS")
// gives "[RP1210_ClientConnect (Device=151, Protocol=J1708)] - Connect SUCCESS.".
std::string ConnectLine(int device, const char* protocol, const char* outcome) {
  return "[RP1210_ClientConnect (Device=" + std::to_string(device) + ", Protocol=" + protocol +
         ")] - Connect " + outcome + ".";
}

TEST(ConnectionPage, OffersOnlyTheTwoRlxDriversAndPrefersDevice150) {
  struct Case {
    std::string listed;
    Lines vendors;
  };
  // In the first case the drivers are listed in another order, yet RI121032 is offered before
  // RA1210R and OTHERVND is not offered at all.
  const Case cases[] = {
      {"OTHERVND,RA1210R,RI121032", {"RI121032 - RLX 6 Plus", "RA1210R - RLX 7"}},
      {"RA1210R", {"RA1210R - RLX 7"}},
  };
  for (const Case& c : cases) {
    Rp1210Dir dir(kDevices, {{"OTHERVND"}, {"RI121032"}, {"RA1210R"}}, c.listed);
    TestWindow w(dir);
    EXPECT_EQ(w.page.Vendors().Entries(), c.vendors);
    EXPECT_EQ(w.page.Vendors().Selected(), 0);
    // The expected devices come from the session itself, so the test checks that the page copies
    // them, not their wording.
    const Lines devices = w.session.DeviceEntries(c.vendors[0]);
    EXPECT_EQ(w.page.Devices().Entries(), devices);
    ASSERT_EQ(devices.size(), 4u);
    // Device 150 is second in the map, so preferring it gives index 1 rather than 0.
    EXPECT_EQ(w.page.Devices().Selected(), 1) << "the entry of device 150";
    EXPECT_TRUE(w.page.ConnectButton().Enabled());
    EXPECT_EQ(w.page.ConnectButton().Text(), "Connect");
    EXPECT_TRUE(w.page.Decimal().Checked());
    EXPECT_FALSE(w.page.Hexadecimal().Checked());
    EXPECT_EQ(w.page.Recording().Text(), "Off");
    EXPECT_FALSE(w.page.Recording().Checked());
  }
}

TEST(ConnectionPage, WithoutDevice150TheFirstDeviceIsChosen) {
  // Only 151 and 152 exist, so with no 150 the selection falls back to index 0.
  Rp1210Dir dir({{151, "silent=1"}, {152, "silent=1"}});
  TestWindow w(dir);
  EXPECT_EQ(w.page.Devices().Count(), 2);
  EXPECT_EQ(w.page.Devices().Selected(), 0);
}

TEST(ConnectionPage, NeitherDriverInstalledDisablesConnect) {
  // Only OTHERVND is installed: no vendor entry, no devices, Connect disabled, and the explanation
  // shows on the status display.
  Rp1210Dir dir(kDevices, {{"OTHERVND"}}, "OTHERVND");
  TestWindow w(dir);
  EXPECT_EQ(w.page.Vendors().Count(), 0);
  EXPECT_EQ(w.page.Devices().Count(), 0);
  EXPECT_FALSE(w.page.ConnectButton().Enabled());
  EXPECT_EQ(w.Status(),
            (Lines{"Neither \"RI121032 - RLX 6 Plus (and prior RLXs)\" or \"RA1210R - RLX 7\" drivers "
                   "are installed.",
                   "Please install a set of RLX drivers and try again..."}));
}

TEST(ConnectionPage, ChoosingAnotherVendorReplacesTheDeviceList) {
  Rp1210Dir dir(kDevices);
  TestWindow w(dir);
  EXPECT_EQ(w.page.Devices().Count(), 4);
  // Selecting index 3 first shows that the vendor change replaces both the list and the selection.
  w.page.Devices().SetSelected(3);
  w.page.Vendors().SetSelected(1);
  w.page.VendorSelectionChanged();
  const Lines second = w.session.DeviceEntries("RA1210R - RLX 7");
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(w.page.Devices().Entries(), second) << "the entries of the new vendor only";
  // Index 1 again: the preferred device is chosen afresh for the new vendor.
  EXPECT_EQ(w.page.Devices().Selected(), 1);
  w.page.Vendors().SetSelected(0);
  w.page.VendorSelectionChanged();
  EXPECT_EQ(w.page.Devices().Entries(), w.session.DeviceEntries("RI121032 - RLX 6 Plus"));
}

TEST(ConnectionPage, ConnectDisconnectAndExitWriteTheirLinesInOrder) {
  Rp1210Dir dir(kDevices);
  TestWindow w(dir);
  w.page.Devices().SetSelected(2);  // 151, a silent bus: no decode lines in between
  w.page.ConnectClicked();
  // J1708 connects before J1939.
  EXPECT_EQ(w.Status(), (Lines{ConnectLine(151, "J1708", "SUCCESS"), ConnectLine(151, "J1939", "SUCCESS")}));
  EXPECT_EQ(w.page.ConnectButton().Text(), "Disconnect");
  EXPECT_TRUE(w.session.IsConnected());

  w.page.ConnectClicked();
  EXPECT_EQ(w.Status(), (Lines{ConnectLine(151, "J1708", "SUCCESS"), ConnectLine(151, "J1939", "SUCCESS"),
                               "J1939 Client Disconnected...", "J1708 Client Disconnected..."}));
  EXPECT_EQ(w.page.ConnectButton().Text(), "Connect");
  EXPECT_FALSE(w.session.IsConnected());

  // Exit while connected closes the clients without a word.
  w.page.ConnectClicked();
  const std::size_t before = w.Status().size();
  w.window.Exit();
  EXPECT_EQ(w.Status().size(), before);
  // Both client handles read -1 once Exit has closed them.
  EXPECT_EQ(w.session.J1939Client(), -1);
  EXPECT_EQ(w.session.J1708Client(), -1);
  w.window.Exit();  // the close box after "Exit Application": nothing more happens
  EXPECT_EQ(w.Status().size(), before);
}

// How the session reports refusals is its own affair (and tested there); the page only has to
// keep offering "Connect" and stay disconnected.
TEST(ConnectionPage, FailedConnectLeavesTheButtonReadingConnect) {
  struct Case {
    const char* what;
    std::vector<diag::testing::SimVendor> vendors;
    int deviceIndex;
    Lines statusBeginnings;  // each status line begins with its entry
  };
  const Case cases[] = {
      {"driver refuses J1708",
       {{"RI121032"}},
       3,
       {ConnectLine(152, "J1708", "FAILED"), "The driver says: "}},
      {"driver cannot be loaded",
       {{"RI121032", false}},
       2,
       {"Error:  LoadLibrary( RI121032.DLL ) failed! \n",
        "The RP1210 driver RI121032.DLL could not be loaded or lacks required entry points; not connected."}},
  };
  for (const Case& c : cases) {
    // RI121032 is the only listed driver, so its device list is the one shown.
    Rp1210Dir dir(kDevices, c.vendors, "RI121032");
    TestWindow w(dir);
    w.page.Devices().SetSelected(c.deviceIndex);
    w.page.ConnectClicked();
    const Lines status = w.Status();
    ASSERT_EQ(status.size(), c.statusBeginnings.size()) << c.what;
    // rfind from position 0 acts as a starts-with check: it yields 0 only when the line begins
    // with the expected text.
    for (std::size_t i = 0; i < status.size(); ++i)
      EXPECT_EQ(status[i].rfind(c.statusBeginnings[i], 0), 0u) << status[i];
    EXPECT_EQ(w.page.ConnectButton().Text(), "Connect") << c.what;
    EXPECT_TRUE(w.page.ConnectButton().Enabled());
    EXPECT_FALSE(w.session.IsConnected());
  }
}

}  // namespace
}  // namespace diagui::testing
