#pragma once
// A flash library in the test process: entry points that record their arguments and answer as
// the test says, reporting progress from a thread of their own as a real library does.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "firmware/flash_abi.h"
#include "firmware/flash_library.h"

namespace firmware_test {

struct FakeFlashState {
  // Answers and behaviour, set before a download.
  std::int32_t initializeResult = 0;
  std::int32_t beginResult = 0;
  std::vector<int> initializeProgress;            // reported inside InitializeCommunication
  std::vector<int> beginProgress = {0, 50, 100};  // reported inside BeginDownload
  std::function<void()> insideBegin;              // runs inside BeginDownload (a test may block there)
  // What the library was given.
  std::int32_t port = -1;
  std::string path;
  std::string tag;
  int beginCalls = 0;
  RlxProgressFunction reporter = nullptr;
};

inline FakeFlashState& FakeFlash() {
  static FakeFlashState state;
  return state;
}

extern "C" inline std::int32_t FakeInitializeCommunication(std::int32_t port, RlxProgressFunction progress) {
  FakeFlashState& fake = FakeFlash();
  fake.port = port;
  fake.reporter = progress;
  for (int p : fake.initializeProgress) progress(p);
  return fake.initializeResult;
}

extern "C" inline std::int32_t FakeBeginDownload(const char* path, const char* tag) {
  FakeFlashState& fake = FakeFlash();
  fake.path = path;
  fake.tag = tag;
  ++fake.beginCalls;
  std::thread([&fake] {
    for (int p : fake.beginProgress) fake.reporter(p);
  }).join();
  if (fake.insideBegin) fake.insideBegin();
  return fake.beginResult;
}

class FakeLibrary : public firmware::FlashLibrary {
 public:
  FakeLibrary(std::string path, std::map<std::string, void*> symbols)
      : path_(std::move(path)), symbols_(std::move(symbols)) {}
  void* Symbol(const char* name) const override {
    const auto found = symbols_.find(name);
    return found == symbols_.end() ? nullptr : found->second;
  }
  const std::string& Path() const override { return path_; }

 private:
  std::string path_;
  std::map<std::string, void*> symbols_;
};

// Hands out fake libraries under /fake, and records which were asked for.
class FakeLoader : public firmware::FlashLibraryLoader {
 public:
  std::string Directory() const override { return "/fake"; }
  std::unique_ptr<firmware::FlashLibrary> Load(const std::string& dllName) override {
    std::lock_guard lock(mutex_);
    loaded_.push_back(dllName);
    std::map<std::string, void*> symbols = {
        {RLX_INITIALIZE_COMMUNICATION, reinterpret_cast<void*>(&FakeInitializeCommunication)},
        {RLX_BEGIN_DOWNLOAD, reinterpret_cast<void*>(&FakeBeginDownload)}};
    if (!missingSymbol.empty()) symbols.erase(missingSymbol);
    return std::make_unique<FakeLibrary>("/fake/" + dllName, std::move(symbols));
  }
  std::vector<std::string> Loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
  }

  std::string missingSymbol;  // set before a download

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> loaded_;
};

}  // namespace firmware_test
