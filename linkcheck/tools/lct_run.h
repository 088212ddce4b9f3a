#pragma once
// What lct does for its options, writing to `out` and `err`; returns the exit status.
#include <cstdio>

#include "lct_options.h"
#include "linkcheck/clock.h"

namespace linkcheck::console {

int RunLct(const Options& options, std::FILE* out, std::FILE* err, Clock& clock);

// Ends a running test at its next step (the client is disconnected), or keeps the next one from
// beginning. Thread-safe; returns at once (the interrupt watch calls it).
void InterruptRunningTest();

}  // namespace linkcheck::console
