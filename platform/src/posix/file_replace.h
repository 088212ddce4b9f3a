#pragma once
// Writing files so that a reader, a crash or a kill never finds a half-written one under a name a
// user sees, under a lock that every writer of a directory takes: the pieces of the INI writer,
// the whole copy and PendingFile that touch the file system.
#include <sys/stat.h>

#include <string>

namespace platform::posix {

// The file a write of `path` changes: symbolic links are followed to their final target (also
// one that does not exist yet), so the link stays a link. False with `err` for a loop of links.
bool WriteTarget(const std::string& path, std::string& target, int& err);

// The directory part of a path ("." for a bare name, "/" for a file of the root).
std::string DirectoryOf(const std::string& path);
// The last component of a path.
std::string LeafOf(const std::string& path);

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

// A new file written in a directory and given its name only when it is complete.
//
// Where the file system offers unnamed files (O_TMPFILE, as ext4, xfs, btrfs and tmpfs do) the
// file has no name while it is written, so a writer killed then leaves nothing. Otherwise, and for
// the instant between naming it and renaming it over a file it replaces, it is named
// "NAME.kvtmp-XXXXXX" (with `hidden`, ".NAME.kvtmp-XXXXXX", which no pattern for NAME's siblings
// matches). Its writer holds an exclusive flock on it from its creation to its end: a file of that
// naming whose lock can be taken belongs to no live writer, and RemoveStaleTemporaries removes it.
class NewFile {
 public:
  NewFile() = default;
  // Closes the file; a named file not yet published is removed.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file in the directory `dirFd` (which stays open while the file lives), to be
  // published as `leaf`, with the permission bits `mode`.
  bool Create(int dirFd, const std::string& leaf, bool hidden, mode_t mode, int& err);
  int Fd() const { return fd_; }
  bool Write(const void* data, std::size_t size, int& err);
  // Flushes the content to disk.
  bool Sync(int& err);
  // Gives the file the name `leaf`: with `replace` over a file of that name (an atomic rename),
  // without only while the name is free (EEXIST otherwise). The directory is flushed after it.
  bool Publish(bool replace, int& err);

 private:
  bool Name(int& err);

  int dirFd_ = -1;
  int fd_ = -1;
  std::string leaf_;
  std::string temp_;  // the temporary name; empty while the file has none
  bool hidden_ = false;
  bool published_ = false;
};

// Removes the files of our temporary naming ("*.kvtmp-XXXXXX", regular files only) that no live
// writer holds: those a writer killed while writing them left. Safe at any moment, with or without
// the directory's lock.
void RemoveStaleTemporaries(int dirFd);

// Replaces `leaf` in the directory `dirFd` by a new file holding `content` (a NewFile), given the
// owner, group and mode of `old` (or mode 0644 for a new file).
bool ReplaceFile(int dirFd, const std::string& leaf, const std::string& content, const struct stat* old,
                 int& err);

}  // namespace platform::posix
