#include "adapter_memory.h"

#include <chrono>
#include <span>
#include <thread>
#include <vector>

#include "platform/pending_file.h"
#include "platform/platform.h"

namespace flash {
namespace {

// A file written under a temporary name beside its own, with faults in words.
class PendingFile {
 public:
  explicit PendingFile(std::string finalPath) : file_(std::move(finalPath)) {
    created_ = file_.Create(&error_);
  }

  std::optional<std::string> Opened() const {
    if (!created_) return Failure("cannot create a file beside " + file_.FinalPath());
    return std::nullopt;
  }
  std::optional<std::string> Write(std::span<const std::uint8_t> bytes) {
    if (!file_.Write(bytes.data(), bytes.size(), &error_))
      return Failure("cannot write " + file_.FinalPath());
    return std::nullopt;
  }
  // Flushes and closes; the file keeps its temporary name until Commit.
  std::optional<std::string> Close() {
    if (!file_.Close(&error_)) return Failure("cannot write " + file_.FinalPath());
    return std::nullopt;
  }
  std::optional<std::string> Commit() {
    if (!file_.Commit(&error_)) return Failure("cannot rename a file to " + file_.FinalPath());
    return std::nullopt;
  }

 private:
  std::string Failure(const std::string& what) const {
    return what + ": " + platform::SystemErrorText(error_);
  }

  platform::PendingFile file_;
  int error_ = 0;
  bool created_ = false;
};

// Writes `memory` in steps of one percent, reporting each step, at the adapter's speed.
std::optional<std::string> WriteWithProgress(PendingFile& file, const std::vector<std::uint8_t>& memory,
                                             const AdapterMemoryWrite& how) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  std::size_t written = 0;
  for (int percent = 1; percent <= 100; ++percent) {
    const std::size_t target = memory.size() * static_cast<std::size_t>(percent) / 100;
    if (auto fault = file.Write(std::span(memory).subspan(written, target - written))) return fault;
    written = target;
    if (how.bytesPerSecond != 0) {
      const auto due = std::chrono::duration<double>(static_cast<double>(written) /
                                                     static_cast<double>(how.bytesPerSecond));
      std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(due));
    }
    if (how.progress) how.progress(percent);
  }
  return std::nullopt;
}

}  // namespace

std::string AdapterMemoryFileName(int port) {
  return "rlx-adapter-" + std::to_string(port) + ".bin";
}

std::string AdapterTagFileName(int port) {
  return "rlx-adapter-" + std::to_string(port) + ".tag";
}

std::optional<std::string> WriteAdapterMemory(const MemoryImage& image, const AdapterMemoryWrite& how) {
  PendingFile tag(platform::JoinPath(how.directory, AdapterTagFileName(how.port)));
  PendingFile memory(platform::JoinPath(how.directory, AdapterMemoryFileName(how.port)));
  if (auto fault = tag.Opened()) return fault;
  if (auto fault = memory.Opened()) return fault;

  const std::string tagLine = how.tag + "\n";
  if (auto fault =
          tag.Write(std::span(reinterpret_cast<const std::uint8_t*>(tagLine.data()), tagLine.size()))) {
    return fault;
  }
  if (auto fault = tag.Close()) return fault;

  if (how.progress) how.progress(0);
  if (auto fault = WriteWithProgress(memory, image.Flatten(0xFF), how)) return fault;
  if (auto fault = memory.Close()) return fault;
  if (auto fault = memory.Commit()) return fault;
  return tag.Commit();
}

}  // namespace flash
