#pragma once
// Loading a flash-download library and binding its two entry points by name. The download takes
// a loader, so tests hand it libraries of their own and the program loads from its directory.
#include <memory>
#include <optional>
#include <string>

#include "firmware/flash_abi.h"

namespace firmware {

// A loaded library; destroying it unloads it.
class FlashLibrary {
 public:
  virtual ~FlashLibrary() = default;
  // The exported symbol, or nullptr.
  virtual void* Symbol(const char* name) const = 0;
  // Where it was loaded from, for messages.
  virtual const std::string& Path() const = 0;
};

class FlashLibraryLoader {
 public:
  virtual ~FlashLibraryLoader() = default;
  // The directory libraries come from, for messages.
  virtual std::string Directory() const = 0;
  // Loads a library named the Windows way ("ZB_H.dll"); nullptr when it cannot be loaded.
  virtual std::unique_ptr<FlashLibrary> Load(const std::string& dllName) = 0;
  // The name of the file Load looks for in Directory(), for messages (the Windows name unless a
  // loader looks for another).
  virtual std::string FileName(const std::string& dllName) const { return dllName; }
};

// Loads from one directory by absolute path, under the system's own file name for the library
// ("ZB_H.dll" is zb_h.so on Linux).
class DirectoryLibraryLoader : public FlashLibraryLoader {
 public:
  explicit DirectoryLibraryLoader(std::string directory) : directory_(std::move(directory)) {}
  std::string Directory() const override { return directory_; }
  std::unique_ptr<FlashLibrary> Load(const std::string& dllName) override;
  // "zb_h.so" for "ZB_H.dll" on Linux; the name itself on Windows.
  std::string FileName(const std::string& dllName) const override;
  // The loader's text for the last failure of Load.
  const std::string& LastError() const { return lastError_; }

 private:
  std::string directory_;
  std::string lastError_;
};

// The loader of the program's own directory: the libraries are installed beside the program, and
// the working directory (wherever the user started from) is never searched.
std::unique_ptr<DirectoryLibraryLoader> ProgramDirectoryLoader();

struct FlashEntryPoints {
  RlxInitializeCommunication initializeCommunication = nullptr;
  RlxBeginDownload beginDownload = nullptr;
};

// Both entry points, or nothing with `missing` set to the name of the first one not found.
std::optional<FlashEntryPoints> BindFlashLibrary(const FlashLibrary& library, std::string& missing);

}  // namespace firmware
