#pragma once
// A temporary directory that removes itself, with small helpers to write and read files in it.
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Full path of a file inside the directory.
  std::string File(std::string_view name) const;
  // Writes `content` byte for byte (creating sub-directories) and returns the full path.
  std::string Write(std::string_view name, std::string_view content) const;
  // Whole content of a file; empty when it cannot be read.
  static std::string Read(const std::string& path);

 private:
  std::string path_;
};

}  // namespace testsupport
