#include <dlfcn.h>

#include <cctype>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "posix/library_file.h"

namespace platform {

DynamicLibrary::~DynamicLibrary() {
  Close();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastError_(std::move(other.lastError_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    lastError_ = std::move(other.lastError_);
  }
  return *this;
}

bool DynamicLibrary::Open(const std::string& path) {
  Close();
  lastError_.clear();
  // Only absolute paths: a library is never taken from the current directory or a search path.
  if (path.empty() || path.front() != kPathSeparator) {
    lastError_ = "not an absolute path: " + path;
    return false;
  }
  if (auto problem = detail::LibraryFileProblem(path)) {
    lastError_ = std::move(*problem);
    return false;
  }
  // A file swapped after the check is not covered: whoever may replace a driver can run code
  // with it anyway. The check is against broken files, which a crash would otherwise report.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    lastError_ = why != nullptr ? why : "unknown loader error";
    return false;
  }
  return true;
}

void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return ::dlsym(handle_, name);
}

void DynamicLibrary::Close() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

LibraryHold::LibraryHold(const void*) {}

LibraryHold::~LibraryHold() = default;

std::string LibraryPathContaining(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

std::optional<std::string> VendorLibraryPath(std::string_view dllName, std::string* error,
                                             const std::string& rp1210Dir) {
  auto refuse = [&](const std::string& why) -> std::optional<std::string> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  const std::string name(dllName);
  if (name.empty()) return refuse("empty library name");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    return refuse("library name \"" + name +
                  "\" holds a path separator; only libraries of the RP1210 directory are loaded");
  }
  if (name.find("..") != std::string::npos) {
    return refuse("library name \"" + name +
                  "\" holds \"..\"; only libraries of the RP1210 directory are loaded");
  }
  std::string base = name;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dll") base.resize(base.size() - 4);
  }
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Libraries load by absolute path only: a relative RP1210 directory is taken from the working
  // directory now, not from whatever search path the loader would use.
  std::string dir = rp1210Dir;
  if (dir.empty() || dir.front() != kPathSeparator) dir = JoinPath(CurrentDirectory(), dir);
  return ResolvePath(JoinPath(JoinPath(dir, "so"), base + ".so"));
}

}  // namespace platform
