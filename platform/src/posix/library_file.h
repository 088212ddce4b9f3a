#pragma once
// The check a library file passes before the loader maps it.
//
// The loader maps a library's segments where its program headers say; a file cut short (a copy
// that stopped, `head -c 4096 x.so > y.so`) is mapped all the same, and the first touch of a page
// past its end kills the process with SIGBUS inside dlopen. A FIFO in a library's place makes
// dlopen wait for a writer for ever, in an open() that signals do not end. So a library file is
// first opened without waiting and refused unless it is a regular file holding every byte its
// program headers name.
#include <optional>
#include <string>

namespace platform::detail {

// Why the file at `path` must not be loaded ("<path> is a FIFO, not a regular file", "<path> is
// cut short: its program headers name 7702880 bytes, the file holds 4096"), or nothing when it
// may be handed to the loader. A file that is missing, unreadable or no ELF file at all is left to
// the loader, which refuses it in its own words without mapping anything.
std::optional<std::string> LibraryFileProblem(const std::string& path);

}  // namespace platform::detail
