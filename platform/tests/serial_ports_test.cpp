#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/serial_ports.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

#ifndef _WIN32
// A pseudo terminal: the master end and its slave device, both open while the object lives.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slave_path_ = ::ptsname(master_);
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& SlavePath() const { return slave_path_; }
  // Opens the slave end exclusively, as a terminal program holds its port.
  bool HoldExclusively() {
    slave_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY);
    return slave_ >= 0 && ::ioctl(slave_, TIOCEXCL) == 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

TEST(SerialPorts, ComNumbersMapToTheThreeDeviceFamilies) {
  const struct {
    int com;
    const char* device;
  } cases[] = {{1, "ttyS0"},    {32, "ttyS31"},   {33, "ttyUSB0"}, {64, "ttyUSB31"},
               {65, "ttyACM0"}, {96, "ttyACM31"}, {0, nullptr},    {97, nullptr}};
  for (const auto& c : cases) {
    const std::string expected = c.device ? std::string("/d/") + c.device : "";
    EXPECT_EQ(platform::SerialDevicePath(c.com, "/d"), expected) << "COM" << c.com;
  }
}

#endif

TEST(SerialPorts, ComPortNumberOfNames) {
  const struct {
    const char* name;
    int number;
  } cases[] = {{"COM12", 12}, {"com3", 3},  {"Com96", 96}, {"COM97", 0}, {"COM0", 0}, {"COM", 0},
               {"COM-1", 0},  {"COM1x", 0}, {"USB", 0},    {"LPT1", 0},  {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(platform::ComPortNumber(c.name), c.number) << c.name;
}

#ifdef _WIN32
// Windows opens \\.\COMn: the device name itself, with no mapping to other devices.
TEST(SerialPorts, ComNumbersAreTheDeviceNames) {
  EXPECT_EQ(platform::SerialDevicePath(3), "\\\\.\\COM3");
  EXPECT_EQ(platform::SerialDevicePath(12), "\\\\.\\COM12");
  EXPECT_EQ(platform::SerialDevicePath(0), "");
  EXPECT_EQ(platform::SerialDevicePath(97), "");
}

// Files of a test folder stand in for the devices: a file another handle holds without sharing
// is refused as a held port is.
TEST(SerialPorts, ListsDevicesThatExistEvenWhenHeld) {
  TempDir dir;
  dir.Write("COM35", "");
  dir.Write("COM65", "");
  HANDLE held = ::CreateFileW(platform::FileSystemPath(dir.File("COM35")).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // COM1 to COM9 name the machine's own ports in every folder; only the higher numbers are files.
  std::vector<std::string> listed = platform::ListSerialPorts(dir.path());
  std::erase_if(listed, [](const std::string& name) { return name.size() == 4; });
  EXPECT_EQ(listed, (std::vector<std::string>{"COM35", "COM65"}));
  EXPECT_EQ(platform::ProbeSerialPort(35, dir.path()), platform::SerialPortState::Held);
  EXPECT_EQ(platform::ProbeSerialPort(65, dir.path()), platform::SerialPortState::Free);
  EXPECT_EQ(platform::ProbeSerialPort(40, dir.path()), platform::SerialPortState::Missing);
  ::CloseHandle(held);
  EXPECT_EQ(platform::ProbeSerialPort(35, dir.path()), platform::SerialPortState::Free);
}
#else
TEST(SerialPorts, ListsDevicesThatExistEvenWhenHeld) {
  TempDir dir;
  Pty held;
  Pty free;
  ASSERT_FALSE(held.SlavePath().empty());
  ASSERT_TRUE(held.HoldExclusively());
  ASSERT_EQ(::symlink(held.SlavePath().c_str(), dir.File("ttyUSB2").c_str()), 0);
  ASSERT_EQ(::symlink(free.SlavePath().c_str(), dir.File("ttyACM0").c_str()), 0);
  // Neither a regular file nor a dangling link is a port.
  dir.Write("ttyS3", "not a device");
  ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("ttyS4").c_str()), 0);

  EXPECT_EQ(platform::ListSerialPorts(dir.path()), (std::vector<std::string>{"COM35", "COM65"}));
  EXPECT_NE(platform::ProbeSerialPort(35, dir.path()), platform::SerialPortState::Missing);
  EXPECT_EQ(platform::ProbeSerialPort(65, dir.path()), platform::SerialPortState::Free);
  EXPECT_EQ(platform::ProbeSerialPort(4, dir.path()), platform::SerialPortState::Missing);

  ::setenv("SERIAL_DEVICE_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(platform::ListSerialPorts().size(), 2u);
  ::unsetenv("SERIAL_DEVICE_DIR");
  EXPECT_EQ(platform::SerialDeviceDirectory(), "/dev");
}

// A device the user may not open is there all the same, and the refusal is told apart from a
// port another program holds (root opens every device, so an ordinary user asks).
TEST(SerialPorts, APortTheUserMayNotOpenIsDeniedAndListed) {
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  Pty denied;
  Pty held;
  ASSERT_EQ(::symlink(denied.SlavePath().c_str(), dir.File("ttyUSB0").c_str()), 0);
  ASSERT_EQ(::symlink(held.SlavePath().c_str(), dir.File("ttyUSB1").c_str()), 0);
  ::chmod(denied.SlavePath().c_str(), 0600);
  ::chmod(held.SlavePath().c_str(), 0666);
  ASSERT_TRUE(held.HoldExclusively());
  EXPECT_EQ(
      testsupport::RunAsOrdinaryUser([&] {
        const bool listed =
            platform::ListSerialPorts(dir.path()) == std::vector<std::string>{"COM33", "COM34"};
        return (platform::ProbeSerialPort(33, dir.path()) == platform::SerialPortState::Denied ? 0 : 1) +
               (platform::ProbeSerialPort(34, dir.path()) == platform::SerialPortState::Held ? 0 : 2) +
               (listed ? 0 : 4);
      }),
      0);
}
#endif

}  // namespace
