#pragma once
// Built RP1210 drivers put where the binder looks for them, and environment variables set for the
// length of a test.
#include <optional>
#include <string>

namespace testsupport {

// Copies the driver file `driverFile` to where the binder looks for implementation `name` in the
// RP1210 directory `rp1210Dir` (<dir>/so/name.so on POSIX, <dir>\NAME.DLL on Windows; see
// platform::VendorLibraryPath), creating directories, and returns that path.
std::string InstallDriver(const std::string& rp1210Dir, const std::string& name,
                          const std::string& driverFile);

// Sets (or, with nullopt, removes) an environment variable and restores it when destroyed.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace testsupport
