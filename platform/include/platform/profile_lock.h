#pragma once
// The lock every INI writer of a directory takes (see WriteProfileString), held by a caller across
// more than one step: a program that must read a file, copy it and rewrite it without another
// writer's change falling in between.
//
// Example (a backup and a rewrite that no other writer can come between):
//   platform::ProfileLock lock;
//   int error = 0;
//   if (!lock.Acquire(path, &error)) return report(error);
//   std::string value;
//   platform::ReadProfileString(lock.Target(), "S", "K", value);
//   ... copy lock.Target() ...
//   if (!lock.Write("S", "K", newValue, &error)) return report(error);
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

class ProfileLock {
 public:
  ProfileLock();
  // Releases the lock.
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // Waits (at most 10 s, kErrorBusy after that) for the lock of the directory in which a write of
  // `path` happens: that of its final target when `path` is a symbolic link. False with errorCode
  // when the lock cannot be had. (On a POSIX file system without advisory locks it is granted
  // without locking, as WriteProfileString goes on unlocked there.)
  bool Acquire(const std::string& path, int* errorCode = nullptr);
  // The file a write of the path changes (symbolic links followed; the name as given otherwise).
  const std::string& Target() const;
  // WriteProfileString of the path, done under this lock. Only after a successful Acquire.
  bool Write(std::string_view section, std::string_view key, std::string_view value,
             int* errorCode = nullptr);
  // UpdateProfileFile of the path, done under this lock: the file read, `decide` asked what to
  // make of it, the file left, replaced or removed. Only after a successful Acquire.
  bool Update(const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
              int* errorCode = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
