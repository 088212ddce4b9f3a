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
  // Full path of a file inside the directory ("/" in `name` becomes the system's separator).
  std::string File(std::string_view name) const;
  // Writes `content` byte for byte (creating sub-directories) and returns the full path.
  std::string Write(std::string_view name, std::string_view content) const;
  // Whole content of a file; empty when it cannot be read.
  static std::string Read(const std::string& path);
  // The content of a text file as a text-mode reader sees it (CR LF read as LF on Windows).
  static std::string ReadText(const std::string& path);
  // Takes the write permission away (chmod 0444; the read-only attribute on Windows).
  static void MakeReadOnly(const std::string& path);

 private:
  std::string path_;
};

// The bytes that writing `text` to a file opened in text mode leaves there (LF becomes CR LF on
// Windows).
std::string AsWrittenInTextMode(std::string_view text);

}  // namespace testsupport
