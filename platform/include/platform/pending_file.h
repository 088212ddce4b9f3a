#pragma once
// A file written under a temporary name beside its final one and given that name only when it is
// complete, so that no reader ever takes a half-written file for the real one, and a failure or a
// crash leaves the old file as it was.
//
// Example:
//   platform::PendingFile file(path);
//   int error = 0;
//   if (!file.Create(&error) || !file.Write(data, size, &error) || !file.Close(&error) ||
//       !file.Commit(&error))
//     report(path + ": " + platform::SystemErrorText(error));
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class PendingFile {
 public:
  explicit PendingFile(std::string finalPath);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file, "<final path>.XXXXXX" with a free random suffix, readable by
  // everyone the directory lets read it (as a new file of the user's would be).
  bool Create(int* errorCode = nullptr);
  bool Write(const void* data, std::size_t size, int* errorCode = nullptr);
  // Flushes the content to disk and closes the file; it keeps its temporary name.
  bool Close(int* errorCode = nullptr);
  // Renames the closed file over the final path (an existing file there is replaced).
  bool Commit(int* errorCode = nullptr);

  const std::string& FinalPath() const { return final_; }

 private:
  std::string final_;
  std::string temp_;
  std::intptr_t handle_ = -1;  // the system's handle (a file descriptor on POSIX)
  bool committed_ = false;
};

}  // namespace platform
