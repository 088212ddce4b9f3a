#pragma once
// A copy that appears whole or not at all: a backup that a crash or a kill cut short would look
// like a good one and be trusted later.
#include <string>

namespace platform {

// Copies the regular file `from` to the new file `to`, which must not exist (kErrorAlreadyExists
// otherwise). The bytes go to a new file beside `to` that has no name while it is written where the
// file system allows (O_TMPFILE on Linux), else a hidden temporary name (".<name>.kvtmp-XXXXXX",
// which no search pattern for `to`'s siblings matches); it is flushed to disk and then takes the
// name `to` only if that name is still free. A copy killed on the way leaves nothing named `to`;
// the temporary files killed copies left are removed by the next copy or INI write in that
// directory. `to` keeps the permission bits (Windows: the attributes) of `from`. A source that is
// no regular file is refused without waiting on it (kErrorIsDirectory for a directory,
// kErrorInvalidArgument for a FIFO or device). False with errorCode on failure, and `to` is then
// untouched.
bool CopyFileWhole(const std::string& from, const std::string& to, int* errorCode = nullptr);

}  // namespace platform
