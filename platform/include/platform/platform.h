#pragma once
// The platform layer: the only code of the suite that touches the operating system.
//
// On POSIX the RP1210 directory (the "Windows directory" of the RP1210 world) is $RP1210_DIR when
// set and not empty, otherwise /rp1210. Inside it file names are matched without regard to case
// (the directory part of a path keeps its case), vendor INI files are NAME.ini and vendor drivers
// are so/name.so. Paths are joined with "/".
//
// Functions report failure through their result; an `errorCode` out-parameter receives an errno
// value that SystemErrorText() turns into the system's text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_document.h"
#include "platform/regular_file.h"

namespace platform {

// ---- Directories and paths --------------------------------------------------------------------

// The RP1210 directory: $RP1210_DIR when set and not empty, else "/rp1210".
std::string Rp1210Directory();

// The separator the platform uses between a directory and a file name ("/" on POSIX).
inline constexpr char kPathSeparator = '/';

// dir + separator + name ("%s\\%s" on Windows).
std::string JoinPath(std::string_view dir, std::string_view name);

// The existing file whose name matches the last component of `path` without regard to case, in
// the directory named by the rest of `path` (which keeps its case). An exact match wins over a
// case-insensitive one. Returns `path` unchanged when no such file exists.
std::string ResolvePath(const std::string& path);

// True when ResolvePath(path) names an existing regular file.
bool FileExists(const std::string& path);

// Current working directory ("" when it cannot be read).
std::string CurrentDirectory();

// ---- Private-profile (INI) files, with the semantics users' Windows files rely on -------------
//
// Reading: section and key names compared without regard to case; the first matching section is
// the only one searched and its first matching key wins; names and values are trimmed of blanks
// and tabs; one pair of enclosing double or single quotes is removed from a value; lines starting
// with ';' are comments; CR LF and LF line ends are both accepted. A key without '=' is no entry.
// (ProfileDocument, in profile_document.h, reads many values of one file with one parse.) Files
// are opened only when they are regular files of at most kMaxProfileBytes.

// Reads one value. Returns false when the file, section or key is absent (value left empty).
// `problem` tells why: kind None when the file was read but holds no such key, Missing when there
// is no file, and NotRegular, TooLarge or System when a file is there but cannot be read.
bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value, FileProblem* problem = nullptr);

// Writes one value. Only that key changes (the key is added at the end of its section, or the
// section is appended at the end of the file, when missing); every other byte of the file is
// kept, line ends follow the file's own style (ProfileTextWithValue).
//
// - Writers never lose each other's changes: each holds an advisory lock on the file's directory
//   from before it reads the file until the new file is in place (waiting at most 10 s for it,
//   EBUSY after that). On a file system without advisory locks the write goes on unlocked.
// - The file is replaced atomically: the new text goes to a temporary file in the same
//   directory, is flushed to disk and renamed over the file, so a reader or a crash sees either
//   the old file or the new one, never a mix. The temporary file has no name until it is
//   complete where the file system allows (O_TMPFILE), so a killed writer leaves nothing behind;
//   temporary files of our naming ("NAME.kvtmp-XXXXXX") that a writer killed in the last step
//   left are removed by the next write in that directory.
// - A symbolic link stays a link: the write goes to its final target. The new file keeps the
//   old one's owner, group and permission bits (a writer that is not root and does not own the
//   file keeps the group where it may and becomes the owner).
// - Hard links: the rename gives the written name a new file; other hard links to the old file
//   keep the old content.
// - Refused: a read-only file (EACCES); a section, key or value that cannot stand in one INI
//   line (EINVAL; ProfileEntryProblem says why); a path that names no regular file (EISDIR for a
//   directory, EINVAL for a FIFO or device); a file larger than kMaxProfileBytes (EFBIG).
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode = nullptr);

// ---- Dynamic libraries -------------------------------------------------------------------------

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

  // Loads the library at an absolute path (an already open library is closed first).
  bool Open(const std::string& path);
  // The exported symbol, or nullptr.
  void* Symbol(const char* name) const;
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  // The loader's text for the last failure of Open().
  const std::string& LastError() const { return lastError_; }

 private:
  void* handle_ = nullptr;
  std::string lastError_;
};

// Path of the loaded library (or program) that holds `address` (a function or object of it), as
// the loader knows it; empty when unknown. A driver uses it to find the INI named after itself.
std::string LibraryPathContaining(const void* address);

// Where a vendor library named the Windows way ("RI121032.DLL") lives: <RP1210 dir>/so/ri121032.so
// (lower-case base name; an existing file is matched without regard to case). A trailing ".DLL"
// is optional. The path is absolute: a relative RP1210 directory is taken from the working
// directory. Names that hold a path separator ('/' or '\\'), "..", or are empty are refused:
// the result is empty and `error` says why. The file need not exist.
std::optional<std::string> VendorLibraryPath(std::string_view dllName, std::string* error,
                                             const std::string& rp1210Dir = Rp1210Directory());

// ---- File attributes, copy and scan --------------------------------------------------------------

// Whether the file is read-only (its owner may not write it). False with errorCode on failure.
bool GetReadOnly(const std::string& path, bool& readOnly, int* errorCode = nullptr);
// Makes a read-only file writable, leaving its other permission bits alone.
bool ClearReadOnly(const std::string& path, int* errorCode = nullptr);
// Copies a regular file; fails (EEXIST) when the target exists, EISDIR or EINVAL when the source is
// a directory or no regular file (a FIFO, a device).
bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode = nullptr);
// Names (not paths) of the regular files in `dir` whose names match `pattern` ('*' and '?',
// compared without regard to case), sorted byte-wise.
std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern);

// ---- System --------------------------------------------------------------------------------------

struct OsVersion {
  int major = 0;
  int minor = 0;
};
// The kernel's version (uname release "6.1.0-..." gives 6.1).
OsVersion GetOsVersion();

// The system's text for an error code (strerror), never empty.
std::string SystemErrorText(int errorCode);
// The calling thread's last error code (errno).
int LastErrorCode();

// ---- Processes and documents -------------------------------------------------------------------

// Starts a program without a shell and without waiting for it. `program` is a path or a name
// looked up in $PATH. False with errorCode when it could not be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& args, int* errorCode = nullptr);

// The document viewer: $PDF_VIEWER when set and not empty, else "xdg-open" when found in $PATH;
// empty when there is none.
std::string FindDocumentViewer();

}  // namespace platform
