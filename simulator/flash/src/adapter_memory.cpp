/*
 * Writes the simulated adapter's memory and tag files, each through a PendingFile: a temporary
 * file beside the final one, written, flushed, then renamed over it. WriteAdapterMemory writes and
 * closes the tag, then writes the flattened image in hundredths through WriteWithProgress, which
 * paces the writes and reports each percent. It then renames the memory file, and the tag last. A
 * fault returns early, and the destructors unlink each temporary file not yet renamed.
 */
#include "adapter_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace flash {
namespace {

// A file being written under a temporary name; removed unless committed.
class PendingFile {
 public:
  // temp_ is built from final_, which is declared before it; mkstemp replaces the X's in place
  // and, on failure, leaves fd_ at -1 for Opened to report.
  explicit PendingFile(std::string finalPath) : final_(std::move(finalPath)), temp_(final_ + ".XXXXXX") {
    fd_ = ::mkstemp(temp_.data());
  }
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  std::optional<std::string> Opened() const {
    if (fd_ < 0) return Failure("cannot create a file beside " + final_);
    return std::nullopt;
  }
  std::optional<std::string> Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      // A write interrupted by a signal is retried; a short write only advances the span, so the
      // loop runs until every byte is written.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return Failure("cannot write " + final_);
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return std::nullopt;
  }
  // Flushes and closes; the file keeps its temporary name until Commit.
  std::optional<std::string> Close() {
    // fsync comes before close so the bytes are on disk before Commit renames the file.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) return Failure("cannot write " + final_);
    // mkstemp made it private to its owner; memory files are ordinary files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp_.c_str(), 0666 & ~mask);
    return std::nullopt;
  }
  std::optional<std::string> Commit() {
    if (::rename(temp_.c_str(), final_.c_str()) != 0) return Failure("cannot rename a file to " + final_);
    committed_ = true;
    return std::nullopt;
  }

 private:
  // errno is read here, so Failure is called straight after the failing call.
  static std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

  std::string final_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// Writes `memory` in steps of one percent, reporting each step, at the adapter's speed.
std::optional<std::string> WriteWithProgress(PendingFile& file, const std::vector<std::uint8_t>& memory,
                                             const AdapterMemoryWrite& how) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  std::size_t written = 0;
  for (int percent = 1; percent <= 100; ++percent) {
    // With 1000 bytes the targets are 10, 20, ... 1000; with 50 bytes step 1 has target 0 and
    // writes nothing.
    const std::size_t target = memory.size() * static_cast<std::size_t>(percent) / 100;
    if (auto fault = file.Write(std::span(memory).subspan(written, target - written))) return fault;
    written = target;
    if (how.bytesPerSecond != 0) {
      // Sleeping until the start plus the time of all bytes so far keeps the overall pace, without
      // adding up each step's writing time: at 11520 bytes per second, 10 bytes are due 0.87 ms
      // after the start.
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

  // Together with WriteWithProgress's 1 to 100, each value from 0 to 100 is reported once.
  if (how.progress) how.progress(0);
  if (auto fault = WriteWithProgress(memory, image.Flatten(0xFF), how)) return fault;
  if (auto fault = memory.Close()) return fault;
  // The memory file is renamed before the tag, so the tag changes only after the memory has.
  if (auto fault = memory.Commit()) return fault;
  return tag.Commit();
}

}  // namespace flash
