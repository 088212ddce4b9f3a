#pragma once
// A driver's registration in the master file: its implementation name added to
// [RP1210Support] APIImplementations of rp121032.ini when it is installed, and taken out again when
// it is removed, leaving the file as it was found.
//
// Vendor installers share the master file, so an installer may change nothing but its own entry:
// the name is appended to the list as the file spells it ("A, B" becomes "A, B,NAME"; inside the
// quotes of a quoted list), and removing it takes out the name with the comma before it (after
// it, for the first entry), so "A, B,NAME,C" becomes "A, B,C" and an untouched list comes back
// byte for byte. Every other byte of the file stays.
//
// A master file that did not exist is made as "[RP1210Support]", "APIImplementations=NAME"; when
// removal leaves exactly that file with an empty list, the file is removed again. (A file that
// had the section or the key missing keeps an empty key or section after removal: it means the
// same, no vendor added, but its bytes differ from the original.)
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace rp1210 {

enum class RegistrationChange { Add, Remove };

// The change of the master file's text (`master` is null when there is no file). Keep when the
// name is already listed (Add) or not listed (Remove).
platform::ProfileUpdate RegistrationUpdate(const platform::ProfileDocument* master, std::string_view name,
                                           RegistrationChange change);

// Adds or removes `name` in the master file at `masterPath` with the locked atomic writer. An
// implementation name is a plain file name without blanks, commas, quotes or path separators:
// anything else is refused. A lock file of the INI writers that this write made (Windows) is
// removed again. False with `error` (a sentence) on failure.
bool RegisterImplementation(const std::string& masterPath, std::string_view name, RegistrationChange change,
                            std::string& error);

}  // namespace rp1210
