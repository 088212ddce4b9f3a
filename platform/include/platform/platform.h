#pragma once
// The platform layer: the only code of the suite that touches the operating system.
//
// On POSIX the RP1210 directory (the "Windows directory" of the RP1210 world) is $RP1210_DIR when
// set and not empty, otherwise /rp1210. Inside it file names are matched without regard to case
// (the directory part of a path keeps its case), vendor INI files are NAME.ini and vendor drivers
// are so/name.so. Paths are joined with "/".
//
// On Windows the RP1210 directory is the Windows directory (GetWindowsDirectory). $RP1210_DIR,
// when set and not empty, replaces it: an override for tests and portable demos that nothing sets
// by default. Paths are joined with "\\", file names match without regard to case as the system
// does, and vendor drivers are DLLs found by the system's safe search (VendorLibraryPath below).
// Every text is UTF-8, paths included; the Windows side converts to and from the wide-character
// calls, so a profile such as "C:\\Users\\José Müller" works.
//
// Functions report failure through their result; an `errorCode` out-parameter receives an errno
// value (a Win32 error code on Windows) that SystemErrorText() turns into the system's text.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// <windows.h> defines WriteProfileString as a macro; it must not rename ours.
#ifdef WriteProfileString
#undef WriteProfileString
#endif

#include "platform/profile_document.h"
#include "platform/regular_file.h"

namespace platform {

// ---- Directories and paths --------------------------------------------------------------------

// The RP1210 directory: $RP1210_DIR when set and not empty, else "/rp1210" (POSIX) or the
// Windows directory.
std::string Rp1210Directory();

// What a usage text calls the RP1210 directory when nothing overrides it (a string literal, so
// that it joins the literals around it).
#ifdef _WIN32
#define PLATFORM_DEFAULT_RP1210_DIRECTORY_TEXT "the Windows directory"
#else
#define PLATFORM_DEFAULT_RP1210_DIRECTORY_TEXT "/rp1210"
#endif

// The separator the platform uses between a directory and a file name ("/" on POSIX, "\\" on
// Windows, where "/" is accepted as well).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
bool IsPathSeparator(char c);
// "/x" on POSIX; "C:\\x", "C:/x" or "\\\\server\\share" on Windows.
bool IsAbsolutePath(std::string_view path);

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

// A UTF-8 path as the standard library's file streams and std::filesystem take it (on Windows the
// narrow form would be read in the ANSI code page).
std::filesystem::path FileSystemPath(const std::string& path);
// std::fopen of a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);
// A new file, open for reading and writing in binary mode, removed when closed (std::tmpfile; on
// Windows made in the user's temporary directory, where the C runtime's own would use the root
// of the drive). Null when none can be made.
std::FILE* OpenTemporaryFile();

// ---- Private-profile (INI) files, with the semantics users' Windows files rely on -------------
//
// Reading: section and key names compared without regard to case; the first matching section is
// the only one searched and its first matching key wins; names and values are trimmed of blanks
// and tabs; one pair of enclosing double or single quotes is removed from a value; lines starting
// with ';' are comments; CR LF and LF line ends are both accepted. A key without '=' is no entry.
// (ProfileDocument, in profile_document.h, reads many values of one file with one parse.) Files
// are opened only when they are regular files of at most kMaxProfileBytes. A file with a byte
// order mark is read as UTF-8 or UTF-16; on Windows one without a mark in the ANSI code page
// unless it is UTF-8 beyond ASCII. Every system reads with this one parser, so a file gives the
// same answers to every program of the suite on Linux and on Windows (Windows' own
// GetPrivateProfileString differs on malformed lines: see profile_test.cpp).

// Reads one value. Returns false when the file, section or key is absent (value left empty).
// `problem` tells why: kind None when the file was read but holds no such key, Missing when there
// is no file, and NotRegular, TooLarge or System when a file is there but cannot be read.
bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value, FileProblem* problem = nullptr);

// Writes one value. Only that key changes (the key is added at the end of its section, or the
// section is appended at the end of the file, when missing); every other byte of the file is
// kept, line ends follow the file's own style (ProfileTextWithValue; a new file gets the
// system's: LF, or CR LF on Windows).
//
// - Writers never lose each other's changes: each holds an advisory lock on the file's directory
//   from before it reads the file until the new file is in place (waiting at most 10 s for it,
//   kErrorBusy after that). On a file system without advisory locks the write goes on unlocked.
//   (Windows: the lock is LockFileEx on the hidden file ".kvlock" of the directory, which stays
//   there; the new file is renamed over the old one with MoveFileEx, taking the old one's
//   attributes and access list with it, and keeps the file's encoding: ANSI, UTF-8 or UTF-16.)
// - The file is replaced atomically: the new text goes to a temporary file in the same
//   directory, is flushed to disk and renamed over the file, so a reader or a crash sees either
//   the old file or the new one, never a mix. The temporary file has no name until it is
//   complete where the file system allows (O_TMPFILE), so a killed writer leaves nothing behind;
//   temporary files of our naming ("NAME.kvtmp-XXXXXX") that a writer killed in the last step
//   left are removed by the next write in that directory.
// - A symbolic link stays a link: the write goes to its final target. The new file keeps the
//   old one's owner, group and permission bits (a writer that is not root and does not own the
//   file keeps the group where it may and becomes the owner). Windows: its attributes.
// - Hard links: the rename gives the written name a new file; other hard links to the old file
//   keep the old content.
// - Refused: a read-only file (kErrorAccessDenied); a section, key or value that cannot stand in
//   one INI line (kErrorInvalidArgument; ProfileEntryProblem says why); a path that names no
//   regular file (kErrorIsDirectory for a directory, kErrorInvalidArgument for a FIFO or device);
//   a file larger than kMaxProfileBytes (kErrorTooLarge); on Windows a text the file's ANSI code
//   page has no letters for (ERROR_NO_UNICODE_TRANSLATION).
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode = nullptr);

// What UpdateProfileFile makes of a file.
struct ProfileUpdate {
  enum class Action { Keep, Replace, Remove };
  Action action = Action::Keep;
  std::string text;  // Replace: the whole new text in UTF-8, stored in the file's own encoding
};

// The locked read-modify-write under WriteProfileString, for a change that is not one value: an
// installer that puts a name inside a value and must later take out exactly that name, or remove
// the file it made. Under the directory's lock it reads the file, asks `decide` what to make of it
// (`current` is null when there is no file), and then leaves the file alone, replaces it
// atomically with the new text, or removes it. Promises and refusals are WriteProfileString's; a
// read-only file is refused only when it would change. (ProfileLock::Update does the same under a
// lock its caller holds.)
bool UpdateProfileFile(const std::string& path,
                       const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                       int* errorCode = nullptr);

// The line end of a new profile file: LF, or CR LF on Windows.
#ifdef _WIN32
inline constexpr std::string_view kNewProfileLineEnd = "\r\n";
#else
inline constexpr std::string_view kNewProfileLineEnd = "\n";
#endif

// The lock file the profile writers of `dir` share ("" where the lock is on the directory itself,
// as on POSIX). It stays after a write (see WriteProfileString).
std::string ProfileLockFile(const std::string& dir);
// Removes that lock file when no writer has it open, for an installer that must leave nothing of
// its own behind. A writer that comes meanwhile waits and makes a new one. True when no lock file
// is left.
bool RemoveIdleProfileLock(const std::string& dir);

// ---- Dynamic libraries -------------------------------------------------------------------------

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

  // Loads the library at an absolute path (an already open library is closed first). On Windows a
  // bare file name ("RI121032.DLL") is accepted too and found by the safe search: the program's
  // directory and the system directory, never the current directory or PATH.
  // A file the loader would hang or crash on is refused with a reason in LastError(), never
  // mapped: on POSIX anything but a regular file ("... is a FIFO, not a regular file") and an ELF
  // file cut short of the segments its program headers name ("... is cut short: ..."); on Windows
  // LoadLibrary refuses a truncated DLL itself, and a bare name is looked up only as a file.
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

// Keeps the library that holds `address` (a function or object of it) loaded while it lives, for
// a library whose own thread runs its code. A Windows DLL is torn down under the loader lock,
// where no thread may be waited for: so while such a thread runs, the DLL must stay loaded
// whatever its client unloads, and the hold is a reference to it. On POSIX the library's
// destructors stop their threads when it is unloaded, and the hold keeps nothing.
class LibraryHold {
 public:
  explicit LibraryHold(const void* address);
  ~LibraryHold();
  LibraryHold(const LibraryHold&) = delete;
  LibraryHold& operator=(const LibraryHold&) = delete;

 private:
  void* handle_ = nullptr;
};

// Path of the loaded library (or program) that holds `address` (a function or object of it), as
// the loader knows it; empty when unknown. A driver uses it to find the INI named after itself.
std::string LibraryPathContaining(const void* address);

// Where a vendor library named the Windows way ("RI121032.DLL") lives: <RP1210 dir>/so/ri121032.so
// (lower-case base name; an existing file is matched without regard to case). A trailing ".DLL"
// is optional. The path is absolute: a relative RP1210 directory is taken from the working
// directory. Names that hold a path separator ('/' or '\\'), "..", or are empty are refused:
// the result is empty and `error` says why. The file need not exist.
// On Windows, where installers put vendor DLLs in the system directory, the answer for the
// Windows directory itself is the bare name "NAME.DLL" for DynamicLibrary's safe search; for any
// other RP1210 directory (the override) it is <dir>\\NAME.DLL.
std::optional<std::string> VendorLibraryPath(std::string_view dllName, std::string* error,
                                             const std::string& rp1210Dir = Rp1210Directory());

// ---- File attributes, copy and scan --------------------------------------------------------------

// Whether the file is read-only (its owner may not write it). False with errorCode on failure.
bool GetReadOnly(const std::string& path, bool& readOnly, int* errorCode = nullptr);
// Makes a read-only file writable, leaving its other permission bits alone.
bool ClearReadOnly(const std::string& path, int* errorCode = nullptr);
// Copies a regular file; fails (kErrorAlreadyExists) when the target exists, EISDIR or EINVAL when
// the source is a directory or no regular file (a FIFO, a device). It is CopyFileWhole
// (whole_copy.h): the copy is named only when it is complete.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode = nullptr);
// Names (not paths) of the regular files in `dir` whose names match `pattern` ('*' and '?',
// compared without regard to case), sorted byte-wise. Windows scans with FindFirstFile and
// matches the long names only (its short 8.3 names would let "*.s19" match "x.s190").
std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern);

// ---- System --------------------------------------------------------------------------------------

// Error codes callers test for, in the numbering of `errorCode` and LastErrorCode().
#ifdef _WIN32
inline constexpr int kErrorNotFound = 2;          // ERROR_FILE_NOT_FOUND
inline constexpr int kErrorAccessDenied = 5;      // ERROR_ACCESS_DENIED
inline constexpr int kErrorAlreadyExists = 80;    // ERROR_FILE_EXISTS
inline constexpr int kErrorInvalidArgument = 87;  // ERROR_INVALID_PARAMETER
inline constexpr int kErrorTooLarge = 223;        // ERROR_FILE_TOO_LARGE
inline constexpr int kErrorIsDirectory = 336;     // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr int kErrorBusy = 33;             // ERROR_LOCK_VIOLATION
#else
inline constexpr int kErrorNotFound = ENOENT;
inline constexpr int kErrorAccessDenied = EACCES;
inline constexpr int kErrorAlreadyExists = EEXIST;
inline constexpr int kErrorInvalidArgument = EINVAL;
inline constexpr int kErrorTooLarge = EFBIG;
inline constexpr int kErrorIsDirectory = EISDIR;
inline constexpr int kErrorBusy = EBUSY;
#endif

// The program's arguments in UTF-8 (on Windows taken from the wide command line, as argv is in the
// ANSI code page), argv[0] first.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// Makes the console show UTF-8 output as such (Windows); nothing elsewhere.
void UseUtf8Console();

struct OsVersion {
  int major = 0;
  int minor = 0;
};
// The kernel's version (uname release "6.1.0-..." gives 6.1); on Windows the system's own version
// (RtlGetVersion: 6.1 for Windows 7, 10.0 for Windows 10 and 11), whatever the program's manifest.
OsVersion GetOsVersion();

// The system's text for an error code (strerror; FormatMessage on Windows), never empty.
std::string SystemErrorText(int errorCode);
// The C library's text for an errno value (the same as SystemErrorText on POSIX; on Windows the
// C runtime numbers its errors apart from the system's).
std::string ErrnoText(int errnoValue);
// The calling thread's last error code (errno; GetLastError on Windows).
int LastErrorCode();

// ---- Processes and documents -------------------------------------------------------------------

// Starts a program without a shell and without waiting for it. `program` is a path or a name
// looked up in $PATH (on Windows: in the program's own directory, then in PATH, with ".exe" added
// when it has no extension; never in the current directory). False with errorCode when it could
// not be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& args, int* errorCode = nullptr);

// The document viewer: $PDF_VIEWER when set and not empty, else "xdg-open" when found in $PATH;
// empty when there is none. On Windows after $PDF_VIEWER: the Acrobat executable registered
// under HKEY_CLASSES_ROOT\\Software\\Adobe\\Acrobat\\Exe; empty without it (OpenDocument then).
std::string FindDocumentViewer();

#ifdef _WIN32
// Opens a document with the program the system associates with its type (ShellExecuteEx, verb
// "open"), without waiting. False with errorCode when nothing could open it (no association:
// ERROR_NO_ASSOCIATION).
bool OpenDocument(const std::string& path, int* errorCode = nullptr);
#endif

}  // namespace platform
