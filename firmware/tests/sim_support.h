#pragma once
// What tests of the simulated flash libraries share: a serial device directory whose ports are
// pseudo terminals, a working directory of the test's own, and S-record images (srecord_image.h).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "srecord_image.h"
#include "testsupport/temp_dir.h"

namespace firmware_test {

// A pseudo terminal whose slave end stands for a serial port: <dir>/<device> links to it.
class PtyPort {
 public:
  PtyPort(const std::string& dir, const std::string& device) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      slavePath_ = ::ptsname(master_);
      linked_ = ::symlink(slavePath_.c_str(), platform::JoinPath(dir, device).c_str()) == 0;
    }
  }
  ~PtyPort() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;
  bool Linked() const { return linked_; }
  const std::string& SlavePath() const { return slavePath_; }
  // Opens the device exclusively, as a terminal program holds its port.
  bool HoldExclusively() {
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    return slave_ >= 0 && ::ioctl(slave_, TIOCEXCL) == 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  bool linked_ = false;
};

// Runs the test in its own working directory with the simulated libraries at full speed and the
// serial devices taken from <dir>/dev.
class SimulatedAdapterPlace {
 public:
  SimulatedAdapterPlace() : previous_(platform::CurrentDirectory()) {
    dir.Write("dev/.keep", "");
    ::setenv("SERIAL_DEVICE_DIR", dir.File("dev").c_str(), 1);
    ::setenv("RLX_SIM_FLASH_RATE", "0", 1);
    if (::chdir(dir.path().c_str()) != 0) std::abort();
  }
  ~SimulatedAdapterPlace() {
    if (::chdir(previous_.c_str()) != 0) std::abort();
    ::unsetenv("SERIAL_DEVICE_DIR");
  }
  std::string Devices() const { return dir.File("dev"); }

  testsupport::TempDir dir;

 private:
  std::string previous_;
};

}  // namespace firmware_test
