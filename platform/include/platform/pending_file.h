#pragma once
// A file written beside its final name and given that name only when it is complete, so that no
// reader ever takes a half-written file for the real one, and a failure, a crash or a kill leaves
// the old file as it was.
//
// While it is written the file has no name where the file system allows (O_TMPFILE on Linux), so
// a writer killed then leaves nothing; elsewhere, and for the instant of the final rename, it has
// the hidden name ".<final name>.kvtmp-XXXXXX". Such files that a killed writer left are removed by
// the next PendingFile, whole copy or INI write in that directory; a live writer's file is never
// touched (POSIX: the writer holds a lock on it; Windows: it is open without sharing).
//
// Example:
//   platform::PendingFile file(path);
//   int error = 0;
//   if (!file.Create(&error) || !file.Write(data, size, &error) || !file.Close(&error) ||
//       !file.Commit(&error))
//     report(path + ": " + platform::SystemErrorText(error));
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class PendingFile {
 public:
  explicit PendingFile(std::string finalPath);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file, readable by everyone the directory lets read it (as a new file of
  // the user's would be).
  bool Create(int* errorCode = nullptr);
  bool Write(const void* data, std::size_t size, int* errorCode = nullptr);
  // Flushes the content to disk; the file is not yet given its name.
  bool Close(int* errorCode = nullptr);
  // Puts the file in the final path's place (an existing file there is replaced).
  bool Commit(int* errorCode = nullptr);

  const std::string& FinalPath() const { return final_; }

 private:
  struct State;
  std::string final_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
