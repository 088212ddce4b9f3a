/*
 * Places built drivers where the binder finds them and changes environment variables for a test's
 * length. InstallDriver asks platform::VendorLibraryPath for the target and throws
 * std::runtime_error when there is none or it is relative. It then creates the parent directories
 * and overwrites any file already there. ScopedEnvironment records a variable's value when built
 * and hands it back to SetVariable when destroyed. Two objects for one name must therefore end in
 * reverse order of creation.
 */
#include "testsupport/driver_files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {
namespace {

void SetVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // Both the process environment (what the platform layer reads) and the C runtime's copy.
  const std::wstring wideName = platform::FileSystemPath(name).wstring();
  // With no value, the C runtime copy gets an empty text, which _wputenv_s takes as removal, while
  // the Win32 call gets null.
  const std::wstring wideValue = value ? platform::FileSystemPath(*value).wstring() : std::wstring();
  ::SetEnvironmentVariableW(wideName.c_str(), value ? wideValue.c_str() : nullptr);
  ::_wputenv_s(wideName.c_str(), wideValue.c_str());
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace

std::string InstallDriver(const std::string& rp1210Dir, const std::string& name,
                          const std::string& driverFile) {
  std::string why;
  const std::optional<std::string> target = platform::VendorLibraryPath(name, &why, rp1210Dir);
  if (!target || !platform::IsAbsolutePath(*target))
    throw std::runtime_error("no place for driver " + name + ": " + why);
  const std::filesystem::path to = platform::FileSystemPath(*target);
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(platform::FileSystemPath(driverFile), to,
                             std::filesystem::copy_options::overwrite_existing);
  return *target;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // A variable unset at construction leaves saved_ empty, so the destructor removes it again.
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  SetVariable(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  SetVariable(name_, saved_);
}

}  // namespace testsupport
