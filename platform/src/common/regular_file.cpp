// The parts of regular-file reading that every system shares.
#include "platform/regular_file.h"

#include <algorithm>

#include "platform/platform.h"

namespace platform {
namespace {
constexpr std::size_t kBlock = 64 * 1024;
}  // namespace

RegularFile::~RegularFile() {
  Close();
}

// The source is left holding kNoHandle, so its destructor's Close cannot close the handle that
// this object now owns.
RegularFile::RegularFile(RegularFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
  other.handle_ = kNoHandle;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    // The handle held before is released first; the self-move check keeps an object from closing
    // its own handle.
    Close();
    handle_ = other.handle_;
    size_ = other.size_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

std::string FileProblem::Text() const {
  switch (kind) {
    case FileProblemKind::None:
      return "can be read";
    case FileProblemKind::Missing:
      return "does not exist";
    case FileProblemKind::NotRegular:
      return "is " + what + ", not a regular file";
    case FileProblemKind::TooLarge:
      return "is larger than " + std::to_string(bound) + " bytes";
    case FileProblemKind::System:
      break;
  }
  return "cannot be read: " + SystemErrorText(errorCode);
}

std::string FileProblem::Reason() const {
  // A System problem yields the bare system error text; every other kind yields the same text as
  // Text.
  return kind == FileProblemKind::System ? SystemErrorText(errorCode) : Text();
}

bool ReadRegularFile(const std::string& path, std::string& text, std::uint64_t maxBytes,
                     FileProblem* problem) {
  text.clear();
  RegularFile file;
  if (!file.Open(path, problem, maxBytes)) return false;
  // The size is only a hint: the file may grow or shrink while it is read.
  text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), maxBytes)));
  char block[kBlock];
  for (;;) {
    const std::ptrdiff_t n = file.Read(block, sizeof block, problem);
    if (n < 0) {
      // The reading call fills in the problem; the partial text is discarded so a failure never
      // leaves half a file.
      text.clear();
      return false;
    }
    if (n == 0) return true;
    // The limit is checked against the bytes really read, not the size from Open, so a file that
    // grows past maxBytes during reading still fails as TooLarge.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      text.clear();
      if (problem != nullptr) {
        *problem = FileProblem{};
        problem->kind = FileProblemKind::TooLarge;
        problem->bound = maxBytes;
      }
      return false;
    }
    text.append(block, static_cast<std::size_t>(n));
  }
}

LineReader::LineReader(RegularFile& file, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(kBlock) {}

bool LineReader::Fill() {
  if (atEnd_) return false;
  const std::ptrdiff_t n = file_.Read(buffer_.data(), buffer_.size(), &problem_);
  // An error and the end of the file both stop reading for good; problem_ tells the two apart when
  // Next returns.
  if (n <= 0) {
    atEnd_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

bool LineReader::Next(std::string& line, bool* cut) {
  line.clear();
  bool over = false;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
    any = true;
    const char* begin = buffer_.data() + pos_;
    const char* stop = std::find(begin, static_cast<const char*>(buffer_.data() + end_), '\n');
    const std::size_t length = static_cast<std::size_t>(stop - begin);
    // The part of a line beyond maxLength_ is dropped but still consumed, so the next call starts
    // at the next line and cut reports the loss.
    const std::size_t room = maxLength_ - line.size();
    if (length > room) over = true;
    line.append(begin, std::min(length, room));
    pos_ += length;
    // An LF inside the block ends the line; without one the line goes on into the next block. Only
    // the LF is removed, so a CR before it stays in the line.
    if (pos_ < end_) {
      ++pos_;  // the LF
      break;
    }
  }
  if (cut != nullptr) *cut = over;
  // False only at end of file with nothing left, or after a read error; a last line without an LF
  // still returns true.
  return any && !problem_;
}

}  // namespace platform
