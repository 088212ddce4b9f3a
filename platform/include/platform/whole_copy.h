#pragma once
// A copy that appears whole or not at all: a backup that a crash or a kill cut short would look
// like a good one and be trusted later.
#include <string>

namespace platform {

// Copies `from` to the new file `to`, which must not exist (EEXIST otherwise). The bytes go to a
// hidden temporary file beside `to` (".tmp-<name>.XXXXXX", which no search pattern for `to`'s
// siblings matches), are flushed to disk, and the temporary file then takes the name `to` only if
// that name is still free. `to` keeps the permission bits of `from`. False with errorCode on
// failure, and `to` is then untouched.
bool CopyFileWhole(const std::string& from, const std::string& to, int* errorCode = nullptr);

}  // namespace platform
