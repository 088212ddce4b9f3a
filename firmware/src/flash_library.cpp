/*
 * Opens the flash library from one fixed directory, by the native file name the platform gives,
 * and binds its two entry points by symbol name. A loaded library is wrapped in LoadedLibrary
 * together with the path it came from, so error texts can name the file. A failed open returns
 * null and keeps the platform's error text.
 */
#include "firmware/flash_library.h"

#include "platform/platform.h"
#include "platform/program_location.h"

namespace firmware {
namespace {

class LoadedLibrary : public FlashLibrary {
 public:
  LoadedLibrary(platform::DynamicLibrary library, std::string path)
      : library_(std::move(library)), path_(std::move(path)) {}
  void* Symbol(const char* name) const override { return library_.Symbol(name); }
  const std::string& Path() const override { return path_; }

 private:
  platform::DynamicLibrary library_;
  std::string path_;
};

// Casts the found symbol to the entry point's pointer type; when the symbol is absent the name is
// kept for the error text.
template <typename Function>
bool Bind(const FlashLibrary& library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  if (function == nullptr) missing = name;
  return function != nullptr;
}

}  // namespace

std::string DirectoryLibraryLoader::FileName(const std::string& dllName) const {
  return platform::NativeLibraryFileName(dllName);
}

std::unique_ptr<FlashLibrary> DirectoryLibraryLoader::Load(const std::string& dllName) {
  const std::string path = platform::JoinPath(directory_, FileName(dllName));
  platform::DynamicLibrary library;
  if (!library.Open(path)) {
    // lastError_ holds the text of the latest failed open and is emptied by a successful one.
    lastError_ = library.LastError();
    return nullptr;
  }
  lastError_.clear();
  return std::make_unique<LoadedLibrary>(std::move(library), path);
}

std::unique_ptr<DirectoryLibraryLoader> ProgramDirectoryLoader() {
  return std::make_unique<DirectoryLibraryLoader>(platform::ProgramDirectory());
}

std::optional<FlashEntryPoints> BindFlashLibrary(const FlashLibrary& library, std::string& missing) {
  FlashEntryPoints entry;
  // Binding stops at the first absent symbol, so missing names only that one, checked in this
  // order.
  if (!Bind(library, RLX_INITIALIZE_COMMUNICATION, entry.initializeCommunication, missing))
    return std::nullopt;
  if (!Bind(library, RLX_BEGIN_DOWNLOAD, entry.beginDownload, missing)) return std::nullopt;
  return entry;
}

}  // namespace firmware
