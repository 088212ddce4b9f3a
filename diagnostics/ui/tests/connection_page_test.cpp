// The Connect page over the real session and the virtual adapter: what the lists offer, what
// Connect, Disconnect and Exit write to the status display and show on the button.
#include <gtest/gtest.h>

#include "diagui/texts.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

using Lines = std::vector<std::string>;

const std::vector<Device> kDevices = {{149, "silent=1"},
                                      {150, "truck=test-truck.scn;clock=manual"},
                                      {151, "silent=1"},
                                      {152, "truck=missing.scn"}};

std::string ConnectLine(int device, const char* protocol, const char* outcome) {
  return "[RP1210_ClientConnect (Device=" + std::to_string(device) + ", Protocol=" + protocol +
         ")] - Connect " + outcome + ".";
}

TEST(ConnectionPage, OffersOnlyTheTwoRlxDriversAndPrefersDevice150) {
  struct Case {
    std::vector<std::string> implementations;
    Lines vendors;
  };
  const Case cases[] = {
      {{"OTHERVND", "RA1210R", "RI121032"}, {"RI121032 - RLX 6 Plus", "RA1210R - RLX 7"}},
      {{"RA1210R"}, {"RA1210R - RLX 7"}},
  };
  for (const Case& c : cases) {
    Rp1210Dir dir(c.implementations, kDevices);
    TestWindow w(dir);
    EXPECT_EQ(w.page.Vendors().Entries(), c.vendors);
    EXPECT_EQ(w.page.Vendors().Selected(), 0);
    const Lines devices = w.session.DeviceEntries(c.vendors[0]);
    EXPECT_EQ(w.page.Devices().Entries(), devices);
    ASSERT_EQ(devices.size(), 4u);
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
  Rp1210Dir dir({"RI121032"}, {{151, "silent=1"}, {152, "silent=1"}});
  TestWindow w(dir);
  EXPECT_EQ(w.page.Devices().Count(), 2);
  EXPECT_EQ(w.page.Devices().Selected(), 0);
}

TEST(ConnectionPage, NeitherDriverInstalledDisablesConnect) {
  Rp1210Dir dir({"OTHERVND"}, kDevices);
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
  Rp1210Dir dir({"RI121032", "RA1210R"}, kDevices, true, {{7, "silent=1"}, {150, "silent=1"}});
  TestWindow w(dir);
  EXPECT_EQ(w.page.Devices().Count(), 4);
  w.page.Vendors().SetSelected(1);
  w.page.VendorSelectionChanged();
  const Lines second = w.session.DeviceEntries("RA1210R - RLX 7");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(w.page.Devices().Entries(), second);
  EXPECT_EQ(w.page.Devices().Selected(), 1);
  w.page.Vendors().SetSelected(0);
  w.page.VendorSelectionChanged();
  EXPECT_EQ(w.page.Devices().Count(), 4);
}

TEST(ConnectionPage, ConnectDisconnectAndExitWriteTheirLinesInOrder) {
  Rp1210Dir dir({"RI121032"}, kDevices);
  TestWindow w(dir);
  w.page.Devices().SetSelected(2);  // 151, a silent bus: no decode lines in between
  w.page.ConnectClicked();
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
  EXPECT_EQ(w.session.J1939Client(), -1);
  EXPECT_EQ(w.session.J1708Client(), -1);
  w.window.Exit();  // the close box after "Exit Application": nothing more happens
  EXPECT_EQ(w.Status().size(), before);
}

TEST(ConnectionPage, RefusedJ1708IsOneLineAndNoJ1939Attempt) {
  Rp1210Dir dir({"RI121032"}, kDevices);
  TestWindow w(dir);
  w.page.Devices().SetSelected(3);  // 152: its scenario file is missing, the driver refuses
  w.page.ConnectClicked();
  EXPECT_EQ(w.Status(), (Lines{ConnectLine(152, "J1708", "FAILED")}));
  EXPECT_EQ(w.page.ConnectButton().Text(), "Connect");
  EXPECT_EQ(w.session.J1708Client(), -1);
  EXPECT_EQ(w.session.J1939Client(), -1);
}

TEST(ConnectionPage, RefusedJ1939ClosesTheJ1708ClientSoConnectCanBeTriedAgain) {
  Rp1210Dir dir({"RI121032"}, kDevices);
  // Every client slot but one is taken: J1708 gets the last, J1939 finds none.
  std::vector<int> others;
  for (int i = 0; i < 127; ++i) others.push_back(dir.ConnectClient(149, "J1708"));
  ASSERT_EQ(others.back(), 126);
  TestWindow w(dir);
  w.page.Devices().SetSelected(2);
  w.page.ConnectClicked();
  EXPECT_EQ(w.Status(), (Lines{ConnectLine(151, "J1708", "SUCCESS"), ConnectLine(151, "J1939", "FAILED")}));
  EXPECT_EQ(w.page.ConnectButton().Text(), "Connect");
  EXPECT_EQ(w.session.J1708Client(), -1);

  dir.DisconnectClient(others.back());
  w.page.ConnectClicked();
  EXPECT_EQ(w.page.ConnectButton().Text(), "Disconnect");
  w.page.ConnectClicked();
  for (int client : others) dir.DisconnectClient(client);
}

TEST(ConnectionPage, DriverThatCannotBeLoadedIsReportedAndNothingIsCalled) {
  Rp1210Dir dir({"RI121032"}, kDevices, /*installDrivers=*/false);
  TestWindow w(dir);
  w.page.ConnectClicked();
  const Lines status = w.Status();
  ASSERT_FALSE(status.empty());
  for (const std::string& line : status)
    EXPECT_EQ(line.find("RP1210_ClientConnect"), std::string::npos) << line;
  EXPECT_EQ(w.page.ConnectButton().Text(), "Connect");
  EXPECT_FALSE(w.session.IsConnected());
}

}  // namespace
}  // namespace diagui::testing
