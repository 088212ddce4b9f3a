#pragma once
// Names for the program's own threads, as the system's tools show them (top -H, a debugger, the
// benchmarks' CPU time per thread). Best effort: a system without thread names ignores them.
namespace platform {

// Names the calling thread. At most 15 characters are kept (the POSIX limit).
void NameCurrentThread(const char* name);

}  // namespace platform
