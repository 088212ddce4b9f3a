#pragma once
// Writing files on Windows so that nothing a killed writer leaves stays named in a user's folder
// for good: the pieces of the whole copy and PendingFile (and the INI writer's sweep).
//
// A new file is written under the hidden name ".<name>.kvtmp-XXXXXX" beside its final name, held
// open without sharing from its creation until it has its final name (it is renamed through its
// handle), so that no other program, and no sweep, can open, change or remove it meanwhile. The
// temporary files of our naming that are not open belong to writers that were killed: the next
// writer in the directory removes them.
#include <string>

#include "win32/handle.h"

namespace platform::win32 {

class NewFile {
 public:
  NewFile() = default;
  // Closes the file and removes it unless it was published.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the hidden file beside `target`.
  bool Create(const std::wstring& target, DWORD& error);
  HANDLE Get() const { return file_.Get(); }
  bool Write(const void* data, std::size_t size, DWORD& error);
  // Flushes the content to disk.
  bool Flush(DWORD& error);
  // Gives the file `attributes` (FILE_ATTRIBUTE_NORMAL for none) in place of the hidden one it
  // was created with.
  bool SetAttributes(DWORD attributes, DWORD& error);
  // Gives the file the name `target`: with `replace` over a file of that name, without only while
  // the name is free (kErrorAlreadyExists otherwise).
  bool Publish(bool replace, DWORD& error);

 private:
  Handle file_;
  std::wstring target_;
  std::wstring temp_;
  bool published_ = false;
};

// Removes the files of our temporary naming ("*.kvtmp-XXXXXX", not folders or links) in `dir` that
// no writer holds open. With `hiddenOnly`, only the hidden ones (".<name>.kvtmp-XXXXXX") of the
// whole copy and PendingFile: the INI writer closes its file before renaming it, and only its own
// sweep, under the directory's lock, may remove its kind.
void RemoveStaleTemporaries(const std::wstring& dir, bool hiddenOnly);

// The directory part of a path (up to its last '\\' or '/'), "." for a bare name.
std::wstring DirectoryOf(const std::wstring& path);

// The full path of `path` (GetFullPathName), or `path` when there is none.
std::wstring FullPath(const std::wstring& path);

// The file a write of the full path `path` changes: symbolic links and junctions followed to the
// file itself, so that a link stays a link, and the name spelt as the directory holds it. A file
// that does not exist yet is written where its path says.
std::wstring WriteTarget(const std::wstring& path);

}  // namespace platform::win32
