/*
 * POSIX versions of system services: the command line as strings, a no-op console setup, the
 * kernel release as a version, error texts, starting a process that nobody waits for, and finding
 * a document viewer.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

// Passed to posix_spawnp, so a started program inherits this process's environment.
extern char** environ;

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// Nothing to do here: the console needs no switch to UTF-8.
void UseUtf8Console() {}

OsVersion GetOsVersion() {
  OsVersion v;
  struct utsname u {};
  if (::uname(&u) == 0) {
    char* end = nullptr;
    // For a release such as "6.8.0-45-generic", strtol stops at the first non-digit, giving major
    // 6 and leaving end at ".8.0...".
    v.major = static_cast<int>(std::strtol(u.release, &end, 10));
    // The minor is read only when a dot follows the major, so there "6.8" gives minor 8; if uname
    // fails, both parts keep OsVersion's defaults.
    if (end != nullptr && *end == '.') v.minor = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  }
  return v;
}

std::string SystemErrorText(int errorCode) {
  char buffer[256] = {};
  // GNU strerror_r returns the text, which may or may not live in the buffer.
  const char* text = ::strerror_r(errorCode, buffer, sizeof buffer);
  // An empty text is replaced, e.g. code 4242 gives "Unknown error 4242".
  if (text == nullptr || *text == '\0') return "Unknown error " + std::to_string(errorCode);
  return text;
}

std::string ErrnoText(int errnoValue) {
  return SystemErrorText(errnoValue);
}

int LastErrorCode() {
  // Must be read before any other call can change errno.
  return errno;
}

bool StartProcess(const std::string& program, const std::vector<std::string>& args, int* errorCode) {
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  // The program name doubles as argv[0], and the given args follow it.
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into owned, which must stay alive until the spawn has copied the arguments.
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp searches PATH when the name holds no slash, and returns its error number instead
  // of setting errno.
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (errorCode != nullptr) *errorCode = rc;
    return false;
  }
  // Not waited for by the caller; a detached reaper keeps it from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    // Retries only on EINTR; the exit status is read and then discarded.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::string FindDocumentViewer() {
  // A non-empty PDF_VIEWER is returned as it stands, without checking that it exists.
  if (const char* viewer = std::getenv("PDF_VIEWER"); viewer != nullptr && *viewer != '\0') return viewer;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Unlike FindInPath, relative PATH entries are checked too, against the working directory.
    if (!dir.empty()) {
      const std::string candidate = JoinPath(dir, "xdg-open");
      // Only the bare name is returned, so starting it through posix_spawnp searches PATH again.
      if (::access(candidate.c_str(), X_OK) == 0) return "xdg-open";
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

}  // namespace platform
