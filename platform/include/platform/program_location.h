#pragma once
// Where the running program lives, and what a library named the Windows way is called here. A
// program loads its own helper libraries from its own directory by absolute path: never from the
// working directory, where whoever started the program could have planted a library of the same
// name.
#include <string>
#include <string_view>

namespace platform {

// Absolute directory of the running program's executable; empty when it cannot be found.
std::string ProgramDirectory();

// The file name of a library named the Windows way: "ZB_U2K.dll" -> "zb_u2k.so" (base name in
// lower case, a trailing ".dll" in any case replaced by ".so"). A Win32 build keeps the name.
std::string NativeLibraryFileName(std::string_view dllName);

}  // namespace platform
