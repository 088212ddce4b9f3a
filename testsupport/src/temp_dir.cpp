/*
 * Gives each test a fresh directory of its own and helpers to write and read files in it. The
 * directory is made at construction and removed with all it holds at destruction, after owner
 * rights are added back to every entry. On Windows its name is random and contains a blank and
 * letters outside ASCII; elsewhere mkdtemp names it. Paths stay strings and pass through the
 * platform helpers whenever the filesystem is used. ReadText and AsWrittenInTextMode turn Windows
 * text-mode line endings into "\n" and back.
 */
#include "testsupport/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/platform.h"

namespace testsupport {
namespace {

#ifdef _WIN32
// u8string holds char8_t, so its UTF-8 bytes are copied one by one into a std::string.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A user profile such as "C:\Users\José Müller" is common on Windows: every test directory has a
// blank and letters outside ASCII in its name, so the whole suite runs over such paths.
std::string MakeDirectory() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // create_directory returns false for a name that already exists, so a clash just draws another
  // name; 100 clashes in a row throw.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "kvtest Jos\xC3\xA9 M\xC3\xBCller-" << std::hex << random();
    const std::filesystem::path candidate = base / platform::FileSystemPath(name.str());
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) return Utf8(candidate);
  }
  throw std::runtime_error("no temporary directory could be made");
}
#else
std::string MakeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
  // mkdtemp replaces the six X characters in place and creates the directory with rights for its
  // owner only.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
#endif

}  // namespace

TempDir::TempDir() : path_(MakeDirectory()) {}

TempDir::~TempDir() {
  std::error_code ec;
  const std::filesystem::path root = platform::FileSystemPath(path_);
  // A test may have made files read-only; removal must still succeed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  // The error_code form reports failure through ec instead of throwing from the destructor.
  std::filesystem::remove_all(root, ec);
}

std::string TempDir::File(std::string_view name) const {
  std::string relative(name);
  for (char& c : relative) {
    // Any character the platform counts as a separator becomes its own, so "a/b" names a nested
    // file on every platform.
    if (platform::IsPathSeparator(c)) c = platform::kPathSeparator;
  }
  return platform::JoinPath(path_, relative);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
  const std::string full = File(name);
  const std::filesystem::path target = platform::FileSystemPath(full);
  // Folders of a nested name are made first; this form throws when it cannot make them.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return full;
}

std::string TempDir::Read(const std::string& path) {
  std::ifstream in(platform::FileSystemPath(path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TempDir::ReadText(const std::string& path) {
  std::string text = Read(path);
#ifdef _WIN32
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a "\r" right before "\n" is dropped: "a\r\r\nb" becomes "a\r\nb", and a lone "\r"
    // stays.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  text = std::move(out);
#endif
  return text;
}

// Every right is replaced by read rights, so writing fails until rights are added back, as the
// destructor does.
void TempDir::MakeReadOnly(const std::string& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(platform::FileSystemPath(path),
                               perms::owner_read | perms::group_read | perms::others_read,
                               std::filesystem::perm_options::replace);
}

std::string AsWrittenInTextMode(std::string_view text) {
#ifdef _WIN32
  std::string out;
  for (char c : text) {
    // Each "\n" becomes "\r\n" as a Windows text-mode stream writes it; a "\r\n" already present
    // becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return std::string(text);
#endif
}

}  // namespace testsupport
