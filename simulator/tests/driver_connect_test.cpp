// Connecting, disconnecting, commands and the error paths of the RP1210 entry points.
#ifdef _WIN32
#include <windows.h>
// after <windows.h>, which it needs
#include <tlhelp32.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <set>
#include <thread>
#include <vector>

#include "adapter_fixture.h"
#include "platform/platform.h"
#include "rp1210/rp1210_abi.h"

namespace vadapter::test {
namespace {

// Each case goes through the fixture's Connect, which returns the driver's code unchanged. These
// codes lie above 127, so the fixture never records them as clients to disconnect at the end.
TEST(DriverConnect, RefusesUnknownDevicesAndProtocolsWithTheirCodes) {
  Adapter a({{150, "silent=1"}});
  struct Case {
    short device;
    const char* protocol;
    short code;
  };
  // Device 99 is not in the INI. "CAN" is not a protocol of this driver, and neither is an empty
  // string. "Foo" is not a known protocol setting. The last two give each bus a baud rate it does
  // not accept.
  for (const Case& c : {Case{99, "J1939", ERR_INVALID_DEVICE}, Case{150, "CAN", ERR_INVALID_PROTOCOL},
                        Case{150, "", ERR_INVALID_PROTOCOL}, Case{150, "J1939:Foo=1", ERR_INVALID_PROTOCOL},
                        Case{150, "J1939:Baud=300", ERR_J1939_BAUD_SET_NONSTANDARD},
                        Case{150, "J1708:Baud=1", ERR_J1708_BAUD_SET_NONSTANDARD}}) {
    EXPECT_EQ(c.code, a.Connect(c.device, c.protocol)) << c.device << " " << c.protocol;
  }
  // Protocol names match without regard to case, and Baud may be a standard rate or Auto. Each
  // client is disconnected at once, and the fixture disconnects it again at the end, which its
  // client list allows.
  for (const char* ok : {"J1939", "j1939", "J1939:Baud=500", "J1708", "J1708:Baud=9600", "J1939:Baud=Auto"}) {
    const short id = a.Connect(150, ok);
    EXPECT_GE(id, 0) << ok;
    EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(id));
  }
}

// Each refused DeviceParams string gets its own device id, 200 + i, in one INI. Every connect then
// fails with ERR_INVALID_KEY_STRING, and the case's detail text is read back from
// RP1210_GetLastErrorMsg.
TEST(DriverConnect, RefusedDeviceParamsExplainThemselves) {
  struct Case {
    const char* params;
    const char* detail;
  };
  std::vector<Case> cases = {
      {"", "DeviceParams names no kind of device (truck=, silent=1, replay= or flood=)"},
      {"truck", "DeviceParams setting \"truck\" is not of the form key=value"},
      {"silent=1;flood=10", "DeviceParams names two kinds of device: \"flood\" and \"silent\""},
      {"silent=2", "DeviceParams silent=\"2\" must be silent=1"},
      {"silent=1;speed=-2", "DeviceParams speed \"-2\" is not a number from 0.001 to 100000"},
      {"silent=1;loop=1", "DeviceParams key \"loop\" is unknown to a silent device"},
      {"silent=1;silent=1", "DeviceParams sets \"silent\" twice"},
      {"flood=abc", "DeviceParams flood=\"abc\" is not a rate from 1 to 1000000 messages per second"},
      {"truck=missing.scn", "scenario missing.scn does not exist"},
      {"replay=.", "replay . is a directory, not a regular file"},
      {"truck=bad.scn", "scenario bad.scn line 3: unknown key \"colour\" in [j1939]"},
      {"replay=bad.log", "replay bad.log: nothing to play (2 lines skipped; line 1: not a candump line)"},
  };
#ifndef _WIN32
  // What is no regular file is refused at once: a FIFO would hang the connect, /dev/zero would
  // never end. (Windows has neither; platform_tests checks its devices.)
  cases.insert(cases.end(),
               {
                   {"truck=pipe.scn", "scenario pipe.scn is a FIFO, not a regular file"},
                   {"truck=/dev/zero", "scenario /dev/zero is a character device, not a regular file"},
                   {"replay=pipe.scn", "replay pipe.scn is a FIFO, not a regular file"},
                   {"replay=/dev/zero", "replay /dev/zero is a character device, not a regular file"},
               });
#endif
  // Device 150 is valid, so it can show that earlier refusals leave the driver working.
  std::map<int, std::string> devices{{150, "silent=1"}};
  for (std::size_t i = 0; i < std::size(cases); ++i) devices[static_cast<int>(200 + i)] = cases[i].params;
  Adapter b(devices);
  // These files are written after binding and are still found, because a device's file is read
  // when a client connects. Both lines of bad.log are refused, which is why the expected text
  // counts 2 skipped lines.
  b.dir.Write("bad.scn", "[j1939 0]\nvin = X\ncolour = red\n");
  b.dir.Write("bad.log", "garbage\n(12.5) can0 123#00\n");
#ifndef _WIN32
  // This creates the FIFO that the pipe.scn cases name; the test fails if it cannot be made.
  ASSERT_EQ(::mkfifo(b.dir.File("pipe.scn").c_str(), 0600), 0);
#endif
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ERR_INVALID_KEY_STRING, b.Connect(static_cast<short>(200 + i), "J1939")) << cases[i].params;
    // The client id is -1 because a refused connect hands out no client id.
    EXPECT_EQ(cases[i].detail, b.LastError(ERR_INVALID_KEY_STRING, -1)) << cases[i].params;
  }
  // The short text for the code points the caller to RP1210_GetLastErrorMsg for the detail.
  EXPECT_EQ("Invalid DeviceParams or device file (details: RP1210_GetLastErrorMsg)",
            b.ErrorMsg(ERR_INVALID_KEY_STRING));
  // The driver is still fine afterwards.
  const short id = b.Connect(150, "J1939");
  EXPECT_GE(id, 0);
  EXPECT_EQ(0, b.api.RP1210_ClientDisconnect(id));
}

// A device's file is named relative to the vendor INI's folder, in a folder below it, or by an
// absolute path ("C:\\..." on Windows, where an installer puts the data apart from the INI).
TEST(DriverConnect, DeviceFilesAreFoundRelativeBelowOrByAbsolutePath) {
  // The data folder is separate from the adapter's folder, so device 152 can only find its log
  // through the absolute path.
  testsupport::TempDir data;
  const std::string absolute = data.Write("elsewhere.log", "(1.0) can0 18FEF100#0102030405060708\n");
  ASSERT_TRUE(platform::IsAbsolutePath(absolute));
  // Device 151 names a file one folder below the INI, using a forward slash.
  Adapter a({{150, "replay=here.log"}, {151, "replay=Data/Below.log"}, {152, "replay=" + absolute}});
  a.dir.Write("here.log", "(1.0) can0 18FEF100#0102030405060708\n");
  a.dir.Write("Data/Below.log", "(1.0) can0 18FEF100#0102030405060708\n");
  for (short device : {150, 151, 152}) {
    const short id = a.Connect(device, "J1939");
    // On failure, the negative-or-code id is passed as the error code, so the message shows why
    // that device was refused.
    EXPECT_GE(id, 0) << device << ": " << a.LastError(id, -1);
  }
}

TEST(DriverConnect, MissingVendorIniIsReported) {
  Adapter a({{150, "silent=1"}});
  // The driver is already bound, so this only affects the lookup made by ClientConnect.
  std::filesystem::remove(platform::FileSystemPath(a.dir.File("RI121032.INI")));
  // Nor in the RP1210 directory, where an installed driver's INI would be.
  testsupport::ScopedEnvironment rp1210Dir("RP1210_DIR", a.dir.path());
  EXPECT_EQ(ERR_INI_FILE_NOT_IN_WIN_DIR, a.Connect(150, "J1939"));
}

// Installed as on Windows: the driver in one folder (the system directory), its INI in the
// RP1210 directory.
TEST(DriverConnect, InstalledDriverFindsItsIniInTheRp1210Directory) {
  // With bind false, the INI is written but the fixture's driver copy is never loaded. A second
  // copy is installed in another folder, so its INI is not beside it.
  Adapter a({{150, "silent=1"}}, "TimestampWeight=1000", false);
  testsupport::TempDir system;
  const std::string driver = testsupport::InstallDriver(system.path(), "RI121032", VADAPTER_DRIVER_FILE);
  testsupport::ScopedEnvironment rp1210Dir("RP1210_DIR", a.dir.path());
  platform::DynamicLibrary library;  // unloaded before its folder goes
  ASSERT_TRUE(library.Open(driver)) << library.LastError();
  const auto connect = reinterpret_cast<fxRP1210_ClientConnect>(library.Symbol("RP1210_ClientConnect"));
  const auto disconnect =
      reinterpret_cast<fxRP1210_ClientDisconnect>(library.Symbol("RP1210_ClientDisconnect"));
  ASSERT_NE(connect, nullptr);
  ASSERT_NE(disconnect, nullptr);
  // RP1210_ClientConnect takes a non-const char*, so the protocol is kept in a writable array.
  char protocol[] = "J1939";
  const short id = connect(nullptr, 150, protocol, 0, 0, 0);
  EXPECT_GE(id, 0);
  EXPECT_LE(id, 127);
  EXPECT_EQ(0, disconnect(id));
  // Device 151 is absent from the INI in the RP1210 directory, so it is refused.
  EXPECT_EQ(ERR_INVALID_DEVICE, connect(nullptr, 151, protocol, 0, 0, 0)) << "only the INI's devices";
}

// Clients are spread over two devices and both protocols. Odd i goes to 150, and i divisible by 3
// uses J1708, so i=0 is 151/J1708 and i=1 is 150/J1939. Ids come out 0 to 127 in order.
TEST(DriverConnect, ClientTableHolds128ClientsOfBothProtocols) {
  Adapter a({{150, "silent=1;clock=manual"}, {151, "silent=1"}});
  std::vector<short> ids;
  for (int i = 0; i < 128; ++i) {
    const short id = a.Connect(i % 2 ? 150 : 151, i % 3 ? "J1939" : "J1708");
    ASSERT_EQ(i, id);
    ids.push_back(id);
  }
  // A 129th client is refused whatever its device or protocol.
  EXPECT_EQ(ERR_CLIENT_AREA_FULL, a.Connect(150, "J1939"));
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(77));
  // Freeing 77 makes the next connect receive 77, even on another protocol.
  EXPECT_EQ(77, a.Connect(150, "J1708"));
  // The list includes 77, which is now the reconnected client.
  for (short id : ids) EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(id));
}

// Only id 0 is connected. The bad ids cover negative ids, unused ids within 0–127, and ids above
// that range.
TEST(DriverConnect, CallsWithClientIdsThatAreNotConnectedFail) {
  Adapter a({{150, "silent=1"}});
  const short id = a.Connect(150, "J1939");
  ASSERT_EQ(0, id);
  char buffer[100];
  for (short bad : {short(-1), short(1), short(127), short(128), short(1000)}) {
    EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.api.RP1210_ClientDisconnect(bad)) << bad;
    // RP1210_ReadMessage reports errors as negative values, while the other entry points return
    // the code as it is.
    EXPECT_EQ(-ERR_INVALID_CLIENT_ID, a.api.RP1210_ReadMessage(bad, buffer, sizeof buffer, 0)) << bad;
    EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.Send(bad, Request(65260, 255))) << bad;
    EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.api.RP1210_SendCommand(3, bad, nullptr, 0)) << bad;
    EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.api.RP1210_ReadDetailedVersion(bad, buffer, buffer, buffer)) << bad;
  }
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(id));
  // A disconnected id counts as not connected, so a second disconnect is refused.
  EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.api.RP1210_ClientDisconnect(id));
}

TEST(DriverConnect, VersionsAndHardwareStatus) {
  Adapter a({{150, "silent=1"}});
  char dllMajor = 0, dllMinor = 0, apiMajor = 0, apiMinor = 0;
  a.api.RP1210_ReadVersion(&dllMajor, &dllMinor, &apiMajor, &apiMinor);
  // The four version values are characters, not numbers, so they are joined as text.
  const std::string versions{dllMajor, '.', dllMinor, ' ', apiMajor, '.', apiMinor};
  EXPECT_EQ("1.0 3.0", versions);
  const short j1939 = a.Connect(150, "J1939");
  const short j1708 = a.Connect(150, "J1708");
  char api[20] = {}, dll[20] = {}, fw[20] = {};
  EXPECT_EQ(0, a.api.RP1210_ReadDetailedVersion(j1939, api, dll, fw));
  EXPECT_STREQ("3.00", api);
  EXPECT_STREQ("1.0.0", dll);
  EXPECT_STREQ("virtual 1.0", fw);
  char status[18] = {};
  EXPECT_EQ(0, a.api.RP1210_GetHardwareStatus(j1708, status, sizeof status, 0));
  // Only the first six bytes of the 18-byte status buffer are compared.
  EXPECT_EQ((Bytes{0x07, 2, 0x04, 1, 0x04, 1}), Bytes(status, status + 6));
  a.api.RP1210_ClientDisconnect(j1939);
  a.api.RP1210_ClientDisconnect(j1708);
}

TEST(DriverConnect, EveryErrorCodeHasAShortTextAndUnknownCodesSaySo) {
  Adapter a({{150, "silent=1"}});
  // There are 57 codes: 0 and the driver's RP1210 error codes.
  const std::vector<short> codes = {0,   128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
                                    142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156,
                                    157, 158, 159, 160, 161, 162, 202, 204, 205, 206, 207, 208, 213, 220, 222,
                                    224, 225, 226, 227, 230, 441, 453, 454, 455, 456, 457, 458};
  const std::string unknown = "Unknown error code: not an RP1210 error of this driver";
  std::set<std::string> texts;
  for (short code : codes) {
    char text[100];
    // The buffer is filled with 'x' rather than zeros, so the checks cannot pass on text the
    // driver never wrote.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(0, a.api.RP1210_GetErrorMsg(code, text)) << code;
    const std::string s = text;
    EXPECT_FALSE(s.empty()) << code;
    EXPECT_LE(s.size(), 80u) << code;
    EXPECT_NE(unknown, s) << code;
    texts.insert(s);
  }
  // With 57 codes, at least 55 distinct texts are required.
  EXPECT_GE(texts.size(), codes.size() - 2);  // two codes share the "not responding" wording
  // Each of these is outside the list above: gaps, out-of-range values, and a negative value. Each
  // is refused with ERR_CODE_NOT_FOUND but still receives a text.
  for (short code : {short(1), short(127), short(163), short(203), short(999), short(-5)}) {
    char text[100] = {};
    EXPECT_EQ(ERR_CODE_NOT_FOUND, a.api.RP1210_GetErrorMsg(code, text)) << code;
    EXPECT_EQ(unknown, text) << code;
  }
}

// With the manual clock, time moves only through Advance. At flood=1000, 100 ms gives 100
// messages, but only while command 3 has the filters open. After command 17, time moves and
// nothing arrives.
TEST(DriverCommands, FiltersAreClosedUntilOpenedAndCloseAgain) {
  Adapter a({{150, "flood=1000;clock=manual"}});
  const short id = a.Connect(150, "J1939");
  a.Advance(150, 100);
  EXPECT_TRUE(a.ReadAll(id).empty());
  ASSERT_EQ(0, a.api.RP1210_SendCommand(3, id, nullptr, 0));
  a.Advance(150, 100);
  EXPECT_EQ(100u, a.ReadAll(id).size());
  ASSERT_EQ(0, a.api.RP1210_SendCommand(17, id, nullptr, 0));
  a.Advance(150, 100);
  EXPECT_TRUE(a.ReadAll(id).empty());
  a.api.RP1210_ClientDisconnect(id);
}

// Sender claims 249 so its J1939 sends are allowed. Advancing 2500 ms makes every timestamp
// 0x000009C4, which is 2500 under the fixture's default TimestampWeight=1000.
TEST(DriverCommands, EchoReturnsOwnMessagesWithTheEchoByte) {
  Adapter a({{150, "silent=1;clock=manual"}});
  const short sender = a.Open(150, "J1939");
  const short other = a.Open(150, "J1939");
  const short j1708 = a.Open(150, "J1708");
  ASSERT_EQ(0, a.Claim(sender));
  a.Advance(150, 2500);
  const Bytes message{0xEF, 0xFF, 0x00, 6, 249, 0x20, 1, 2, 3};  // PGN 65519, priority 6, to 32
  ASSERT_EQ(0, a.Send(sender, message));
  EXPECT_TRUE(a.ReadAll(sender).empty()) << "echo is off at connect";
  // The read layout is a 4-byte timestamp, then the send bytes. The destination reads 0xFF
  // although 0x20 was sent, since PGN 65519 has PDU format 0xFF, which J1939 makes a broadcast
  // format.
  EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x09, 0xC4, 0xEF, 0xFF, 0x00, 6, 249, 0xFF, 1, 2, 3}}),
            a.ReadAll(other));
  EXPECT_TRUE(a.ReadAll(j1708).empty());

  // With echo on, each read gains one byte after the timestamp. It is 1 for the client's own
  // echoed message and 0 for a message from another client.
  ASSERT_EQ(0, a.Command(16, sender, {1}));
  ASSERT_EQ(0, a.Command(16, other, {1}));
  ASSERT_EQ(0, a.Send(sender, message));
  EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x09, 0xC4, 1, 0xEF, 0xFF, 0x00, 6, 249, 0xFF, 1, 2, 3}}),
            a.ReadAll(sender));
  EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x09, 0xC4, 0, 0xEF, 0xFF, 0x00, 6, 249, 0xFF, 1, 2, 3}}),
            a.ReadAll(other));

  ASSERT_EQ(0, a.Command(16, j1708, {1}));
  ASSERT_EQ(0, a.Send(j1708, {8, 172, 0, 247}));
  // The send's first byte does not appear in the read, which holds only the echo flag, MID and
  // data.
  EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x09, 0xC4, 1, 172, 0, 247}}), a.ReadAll(j1708));

  // The echo command needs exactly one byte, 0 or 1; both a 2 and an empty payload are refused.
  EXPECT_EQ(ERR_INVALID_COMMAND, a.Command(16, sender, {2}));
  EXPECT_EQ(ERR_INVALID_COMMAND, a.Command(16, sender, {}));
  for (short id : {sender, other, j1708}) a.api.RP1210_ClientDisconnect(id);
}

TEST(DriverCommands, ProtectAddressFailsForVehicleNodesAndOtherClients) {
  Adapter a({{150, "flood=10;clock=manual"}});  // the load generator sends from address 128
  const short first = a.Connect(150, "J1939");
  const short second = a.Connect(150, "J1939");
  const short j1708 = a.Connect(150, "J1708");
  auto protect = [&](short client, std::uint8_t address) {
    return a.Command(19, client, {address, 0, 0, 0x60, 0x01, 0, 0x81, 0, 0, 0});
  };
  // Address 128 belongs to the load generator. 254 is refused as well, while 249 is free.
  EXPECT_EQ(ERR_ADDRESS_CLAIM_FAILED, protect(first, 128));
  EXPECT_EQ("address 128 is held by the vehicle or another client",
            a.LastError(ERR_ADDRESS_CLAIM_FAILED, first));
  EXPECT_EQ(ERR_ADDRESS_CLAIM_FAILED, protect(first, 254));
  EXPECT_EQ(0, protect(first, 249));
  EXPECT_EQ(0, protect(first, 249)) << "a client may claim its own address again";
  EXPECT_EQ(ERR_ADDRESS_CLAIM_FAILED, protect(second, 249));
  EXPECT_EQ(0, protect(second, 250));
  // A three-byte payload is refused, since the command takes the address followed by the 8-byte
  // NAME as in the fixture's Claim.
  EXPECT_EQ(ERR_INVALID_COMMAND, a.Command(19, second, {249, 0, 0}));
  EXPECT_EQ(ERR_COMMAND_NOT_SUPPORTED, protect(j1708, 251));
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(first));
  // Disconnecting first frees 249, so second can claim it.
  EXPECT_EQ(0, protect(second, 249)) << "released at disconnect";
  EXPECT_EQ(ERR_COMMAND_NOT_SUPPORTED, a.api.RP1210_SendCommand(99, second, nullptr, 0));
  EXPECT_EQ("command 99 is not supported", a.LastError(ERR_COMMAND_NOT_SUPPORTED, second));
  a.api.RP1210_ClientDisconnect(second);
  a.api.RP1210_ClientDisconnect(j1708);
}

TEST(DriverMessages, MalformedSendsAndSmallBuffersAreRefused) {
  Adapter a({{150, "silent=1;clock=manual"}});
  const short j1939 = a.Open(150, "J1939");
  const short reader = a.Open(150, "J1939");
  const short j1708 = a.Open(150, "J1708");
  // Five bytes are one short of the 6-byte J1939 send header, so nothing is sent.
  EXPECT_EQ(ERR_MESSAGE_NOT_SENT, a.Send(j1939, {0, 0xEA, 0, 6, 249}));
  // Real drivers send J1939 only from the address the client claimed.
  EXPECT_EQ(ERR_ADDRESS_NEVER_CLAIMED, a.Send(j1939, Bytes(6 + 20, 0x11)));
  EXPECT_EQ("source address 17 was not claimed by this client (Protect_J1939_Address)",
            a.LastError(ERR_ADDRESS_NEVER_CLAIMED, j1939));
  ASSERT_EQ(0, a.Claim(j1939, 0x11));
  // After claiming 17, a message giving 249 as its source is still refused.
  EXPECT_EQ(ERR_ADDRESS_NEVER_CLAIMED, a.Send(j1939, {0x00, 0xFF, 0x00, 6, 249, 255, 1}));
  // 1786 data bytes are one more than the 1785 that J1939 transport carries.
  EXPECT_EQ(ERR_MESSAGE_TOO_LONG, a.Send(j1939, Bytes(6 + 1786, 0)));
  // J1708 rejects a send with no MID after the first byte, and allows at most 22 bytes in total.
  EXPECT_EQ(ERR_MESSAGE_NOT_SENT, a.Send(j1708, {8}));
  EXPECT_EQ(ERR_MESSAGE_TOO_LONG, a.Send(j1708, Bytes(23, 1)));
  EXPECT_EQ(0, a.Send(j1708, Bytes(22, 1)));

  // The reader receives 10 header bytes plus 20 data bytes, which is 30, too many for the 10-byte
  // buffer.
  ASSERT_EQ(0, a.Send(j1939, Bytes(6 + 20, 0x11)));
  char small[10];
  EXPECT_EQ(-ERR_MESSAGE_TOO_LONG, a.api.RP1210_ReadMessage(reader, small, sizeof small, 0));
  // The oversized message is dropped rather than kept for a larger buffer, so the next read finds
  // nothing.
  EXPECT_EQ(0, a.api.RP1210_ReadMessage(reader, small, sizeof small, 0))
      << "the message that did not fit is gone";
  VirtualAdapterStatistics stats{};
  ASSERT_EQ(0, a.statistics(reader, &stats));
  EXPECT_EQ(1u, stats.tooLong);
  for (short id : {j1939, reader, j1708}) a.api.RP1210_ClientDisconnect(id);
}

// Timestamps are milliseconds multiplied by 1000/weight. At 1234 ms, weight 1 gives 1234000,
// weight 10 gives 123400 and weight 1000 gives 1234. The key matches without regard to case, and a
// missing or non-numeric weight behaves as 1000.
TEST(DriverMessages, TimeStampsFollowTheVendorTimestampWeight) {
  struct Case {
    const char* line;
    std::uint32_t stamp;
  };
  for (const Case& c :
       {Case{"TimestampWeight=1", 1234000}, Case{"TimeStampWeight=1000", 1234},
        Case{"TimestampWeight=10", 123400}, Case{"Version=1", 1234}, Case{"TimestampWeight=zero", 1234}}) {
    Adapter a({{150, "silent=1;clock=manual"}}, c.line);
    const short sender = a.Open(150, "J1708");
    const short reader = a.Open(150, "J1708");
    a.Advance(150, 1234);
    ASSERT_EQ(0, a.Send(sender, {8, 128, 84, 100}));
    const Bytes m = a.ReadOne(reader);
    // Seven bytes are the 4-byte timestamp, then MID 128 and data 84, 100. The send's leading byte
    // 8 is not returned.
    ASSERT_EQ(7u, m.size()) << c.line;
    EXPECT_EQ(c.stamp,
              (std::uint32_t{m[0]} << 24) | (std::uint32_t{m[1]} << 16) | (std::uint32_t{m[2]} << 8) | m[3])
        << c.line;
    EXPECT_EQ((Bytes{128, 84, 100}), Bytes(m.begin() + 4, m.end())) << "MID and data, no checksum";
    a.api.RP1210_ClientDisconnect(sender);
    a.api.RP1210_ClientDisconnect(reader);
  }
}

// The read in the thread blocks, since its last argument is 1. The test passes whether the send
// happens before or after the read starts waiting.
TEST(DriverMessages, BlockingReadWaitsForTheNextMessage) {
  Adapter a({{150, "silent=1;clock=manual"}});
  const short sender = a.Open(150, "J1939");
  ASSERT_EQ(0, a.Claim(sender));
  const short reader = a.Open(150, "J1939");
  short got = 0;
  std::thread blocked([&] {
    char buffer[100];
    got = a.api.RP1210_ReadMessage(reader, buffer, sizeof buffer, 1);
  });
  ASSERT_EQ(0, a.Send(sender, {0x00, 0xFF, 0x00, 6, 249, 255, 1, 2, 3, 4, 5, 6, 7, 8}));
  blocked.join();
  // 18 bytes are the 4-byte timestamp, the 3-byte PGN, the how, source and destination bytes, and
  // 8 data bytes.
  EXPECT_EQ(18, got);
  a.api.RP1210_ClientDisconnect(sender);
  a.api.RP1210_ClientDisconnect(reader);
}

// Counts this process's threads. On Windows it scans a toolhelp snapshot filtered by owning
// process id. Elsewhere it counts /proc/self/task entries other than "." and "..", and returns 0
// if that folder cannot be opened.
std::size_t ThreadCount() {
  // Some runtimes (ThreadSanitizer's) start a helper thread of their own with the first thread
  // the process creates; make sure it exists before anything is counted.
  static const bool warmedUp = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmedUp;
  std::size_t n = 0;
#ifdef _WIN32
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    n += entry.th32OwnerProcessID == ::GetCurrentProcessId();
  }
  ::CloseHandle(snapshot);
#else
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
#endif
  return n;
}

#ifdef _WIN32
// A DLL cannot wait for its threads while it is being unloaded (the loader lock is held), so a
// running bus keeps the driver loaded when its client unloads it without disconnecting: nothing
// hangs, and a client that loads it again finds its clients and can still disconnect them.
TEST(DriverLifecycle, UnloadingWithClientsStillConnectedKeepsTheDriverUntilTheyAreGone) {
  // Both devices run on the real clock, so each started bus adds one producer thread.
  const std::size_t before = ThreadCount();
  Adapter a({{150, "flood=1000"}, {151, "silent=1"}});
  a.disconnectAtEnd = false;
  const short flood = a.Open(150, "J1939");
  const short silent = a.Open(151, "J1708");
  EXPECT_EQ(before + 2, ThreadCount()) << "one producer per bus on the real clock";
  // The API is unbound directly while both clients stay connected. With disconnectAtEnd off, the
  // destructor only unbinds again.
  rp1210::UnbindApi(a.api);
  EXPECT_EQ(before + 2, ThreadCount());
  a.Bind();
  char buffer[100];
  // The ids from before the unbind still work after binding again, and the blocking read gets a
  // flood message.
  EXPECT_GT(a.api.RP1210_ReadMessage(flood, buffer, sizeof buffer, 1), 0) << "the same clients";
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(flood));
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(silent));
  // Disconnecting both clients ends both producers, so the count is back to where it started.
  EXPECT_EQ(before, ThreadCount());
}
#else
TEST(DriverLifecycle, UnloadingWithClientsStillConnectedStopsEveryThread) {
  const std::size_t before = ThreadCount();
  {
    Adapter a({{150, "flood=1000"}, {151, "silent=1"}});
    a.disconnectAtEnd = false;
    const short id = a.Open(150, "J1939");
    a.Open(151, "J1708");
    EXPECT_EQ(before + 2, ThreadCount()) << "one producer per bus on the real clock";
    char buffer[100];
    EXPECT_GT(a.api.RP1210_ReadMessage(id, buffer, sizeof buffer, 1), 0);
  }  // unbound without a disconnect
  // With disconnectAtEnd off, the destructor only unbinds, and that alone must end both producer
  // threads.
  EXPECT_EQ(before, ThreadCount());
}
#endif

// Two clients on one device share a single producer thread, which lives until the last of them
// disconnects. After that the device has no bus, so advance refuses it.
TEST(DriverLifecycle, LastDisconnectStopsTheBus) {
  const std::size_t before = ThreadCount();
  Adapter a({{150, "flood=1000"}});
  const short one = a.Connect(150, "J1939");
  const short two = a.Connect(150, "J1708");
  EXPECT_EQ(before + 1, ThreadCount());
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(one));
  EXPECT_EQ(before + 1, ThreadCount());
  EXPECT_EQ(0, a.api.RP1210_ClientDisconnect(two));
  EXPECT_EQ(before, ThreadCount());
  EXPECT_EQ(ERR_INVALID_DEVICE, a.advance(150, 10)) << "no bus without clients";
}

}  // namespace
}  // namespace vadapter::test
