#pragma once
// Opening files whose paths come from a user or an INI file.
//
// Such a path may name anything: a FIFO (whose open waits for a writer that never comes), a
// device such as /dev/zero (endless data), a directory, or a regular file far larger than any
// sane input. RegularFile opens a path only when it names a regular file, decides that on the
// opened handle (so a file swapped for a FIFO after a check is still refused), never waits in
// the open, and refuses a file larger than the caller's bound before anything is allocated for
// it. LineReader reads its lines with a bound on each line, so one endless line costs no more
// memory than a short one.
//
// Example:
//   platform::RegularFile file;
//   platform::FileProblem problem;
//   if (!file.Open(path, &problem, 1 << 20)) error = "scenario " + path + " " + problem.Text();
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace platform {

enum class FileProblemKind {
  None,
  Missing,     // no such file (or a directory of its path is missing)
  NotRegular,  // a directory, FIFO, device or socket
  TooLarge,    // larger than the caller's bound
  System,      // the system refused to open or read it (permissions, I/O error, ...)
};

// Why a file could not be opened or read.
struct FileProblem {
  FileProblemKind kind = FileProblemKind::None;
  int errorCode = 0;        // the system's error code for Missing and System (errno on POSIX)
  std::string what;         // NotRegular: what the path names ("a FIFO", "a directory", ...)
  std::uint64_t bound = 0;  // TooLarge: the bound in bytes

  explicit operator bool() const { return kind != FileProblemKind::None; }
  // A phrase to follow the file's name: "does not exist", "is a FIFO, not a regular file",
  // "is larger than 1048576 bytes", "cannot be read: Permission denied".
  std::string Text() const;
  // The same for a text that already says the file cannot be read: the system's text alone for
  // a System problem ("Permission denied"), Text() otherwise.
  std::string Reason() const;
};

inline constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;

  // Opens `path` for reading when it names a regular file of at most `maxBytes` bytes (a
  // symbolic link is followed). Never blocks. False with `problem` filled otherwise; an already
  // open file is closed first.
  bool Open(const std::string& path, FileProblem* problem = nullptr, std::uint64_t maxBytes = kNoSizeLimit);
  bool IsOpen() const { return handle_ != kNoHandle; }
  void Close();
  // The size when the file was opened (a file may still grow while it is read).
  std::uint64_t Size() const { return size_; }

  // Reads up to `size` bytes. Returns the count, 0 at the end of the file, -1 on failure with
  // `problem` filled.
  std::ptrdiff_t Read(char* buffer, std::size_t size, FileProblem* problem = nullptr);

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // the system's handle (a file descriptor on POSIX)
  std::uint64_t size_ = 0;
};

// The whole content of a regular file of at most `maxBytes` bytes (a file that grows past the
// bound while it is read is refused as well).
bool ReadRegularFile(const std::string& path, std::string& text, std::uint64_t maxBytes,
                     FileProblem* problem = nullptr);

// Opens `path` for appending text, the way a record file is opened: an existing regular file is
// extended, a missing one is created (mode "a"; text mode, so CR LF line ends on Windows). Anything
// else is refused without waiting: a FIFO (whose open would wait for a reader, in a call not even
// SIGTERM ends, and whose writes would stall on a slow one), a device, a directory. Null when
// refused, with `problem` filled: kind NotRegular with what the path names, or Missing or System
// with `errorCode` an errno value (the C library's numbering on every system: ErrnoText).
std::FILE* OpenAppendFile(const std::string& path, FileProblem* problem = nullptr);

// The lines of an open file, read in blocks. A line ends at LF, which is removed (a CR before it
// is kept); the last line needs no LF. A line longer than `maxLength` is cut there and the rest
// of it is skipped, so no line ever takes more than `maxLength` characters of memory.
class LineReader {
 public:
  LineReader(RegularFile& file, std::size_t maxLength);
  // The next line; false at the end of the file or when a read fails (then Problem() says why).
  // `cut` tells whether the line was longer than the bound.
  bool Next(std::string& line, bool* cut = nullptr);
  const FileProblem& Problem() const { return problem_; }

 private:
  bool Fill();

  RegularFile& file_;
  std::size_t maxLength_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  FileProblem problem_;
};

}  // namespace platform
