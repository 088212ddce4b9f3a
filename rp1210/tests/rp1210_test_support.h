#pragma once
// Shared pieces of the support library's tests: streams read back as text, and temporary RP1210
// directories holding the test drivers, bound through the real binder.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "rp1210/api.h"
#include "test_driver.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"

namespace rp1210::test {

inline constexpr const char* kPlainDriver = RP1210_DRIVER_PLAIN;
inline constexpr const char* kDecoratedDriver = RP1210_DRIVER_DECORATED;
inline constexpr const char* kNoCommandDriver = RP1210_DRIVER_NO_COMMAND;
inline constexpr const char* kRp1210ADriver = RP1210_DRIVER_RP1210A;

// A stream whose content the test reads back.
#ifdef _WIN32
// No memory streams here: a temporary file in binary mode, so line ends stay as written.
class CapturedStream {
 public:
  CapturedStream() : stream_(platform::OpenTemporaryFile()) {}
  ~CapturedStream() { std::fclose(stream_); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* get() const { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    std::string text(static_cast<std::size_t>(std::ftell(stream_)), '\0');
    std::rewind(stream_);
    text.resize(std::fread(text.data(), 1, text.size(), stream_));
    std::fseek(stream_, 0, SEEK_END);
    return text;
  }

 private:
  std::FILE* stream_;
};
#else
class CapturedStream {
 public:
  CapturedStream() : stream_(open_memstream(&data_, &size_)) {}
  ~CapturedStream() {
    std::fclose(stream_);
    std::free(data_);
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* get() const { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};
#endif

// A temporary RP1210 directory. Each test gets its own copies of the drivers, so every bind
// loads a fresh library.
class DriverDirectory {
 public:
  // Copies `driverFile` to where the binder looks for implementation `name` and returns that path.
  std::string Install(const std::string& name, const char* driverFile) const {
    return testsupport::InstallDriver(dir_.path(), name, driverFile);
  }
  // Copies `driverFile` to a path relative to the directory ("/" for the separator).
  std::string InstallAt(const std::string& relative, const char* driverFile) const {
    const std::filesystem::path target = platform::FileSystemPath(dir_.File(relative));
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(platform::FileSystemPath(driverFile), target,
                               std::filesystem::copy_options::overwrite_existing);
    return dir_.File(relative);
  }
  const std::string& path() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
};

// A test-only control of the bound driver (see test_driver.h).
template <typename Function>
Function Control(const Rp1210Api& api, const char* name) {
  return reinterpret_cast<Function>(api.library.Symbol(name));
}

// The plain test driver installed as "PLAIN" and bound.
class BoundDriver {
 public:
  explicit BoundDriver(const char* driverFile = kPlainDriver) {
    directory.Install("PLAIN", driverFile);
    CapturedStream errors;
    bound = BindApi(api, "PLAIN.DLL", BindMode::Strict, errors.get(), directory.path());
    bindErrors = errors.Text();
  }

  void SetResult(short code) const { Control<fxTestDriver_SetResult>(api, "TestDriver_SetResult")(code); }
  void SetErrorText(const char* text) const {
    Control<fxTestDriver_SetErrorText>(api, "TestDriver_SetErrorText")(text);
  }
  void SetErrorFill(int count) const {
    Control<fxTestDriver_SetErrorFill>(api, "TestDriver_SetErrorFill")(count);
  }

  DriverDirectory directory;  // outlives the library loaded from it
  Rp1210Api api;
  int bound = 0;
  std::string bindErrors;
};

}  // namespace rp1210::test
