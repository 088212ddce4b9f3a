#pragma once
// Replacing a file's whole content atomically under a lock that every writer of its directory
// takes: the pieces of WriteProfileString that touch the file system.
#include <sys/stat.h>

#include <string>

namespace platform::posix {

// The file a write of `path` changes: symbolic links are followed to their final target (also
// one that does not exist yet), so the link stays a link. False with `err` for a loop of links.
bool WriteTarget(const std::string& path, std::string& target, int& err);

// An exclusive advisory lock on a directory, held while it lives. Writers lock the directory
// rather than the file: the atomic rename puts a new file in the old one's place, and a lock on
// the old file would not stop a writer that opened the new one.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Opens `dir` and waits for its lock, at most `timeoutMs` (EBUSY after that). A file system
  // without advisory locks leaves the directory open but unlocked (Locked() false).
  bool Acquire(const std::string& dir, int timeoutMs, int& err);
  int Fd() const { return fd_; }
  bool Locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// Removes the temporary files of our own naming ("NAME.kvtmp-XXXXXX") that a writer killed
// between naming its temporary file and renaming it left in the directory. Only called with the
// directory's lock held, when no writer of ours can be busy there.
void RemoveStaleTemporaries(int dirFd);

// Replaces `leaf` in the directory `dirFd` by a new file holding `content`: written to an
// unnamed temporary file where the file system offers one (O_TMPFILE; a killed writer then
// leaves nothing behind), else to a named one, flushed to disk, given the owner, group and mode
// of `old` (or mode 0644 for a new file), and renamed over `leaf`.
bool ReplaceFile(int dirFd, const std::string& leaf, const std::string& content, const struct stat* old,
                 int& err);

}  // namespace platform::posix
