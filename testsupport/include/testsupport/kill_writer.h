#pragma once
// The kill test of a file writer: a process that is killed while it writes must leave the file
// either as it was or as it was meant to be, never torn.
#include <functional>
#include <vector>

namespace testsupport {

// `kills` times: starts a child process that calls `round(n)` for n = 0, 1, 2, ... without end,
// lets it finish a random number of rounds (0 to 3) and then kills it (SIGKILL) after a random
// stretch of busy work, so the kill lands anywhere in a round; then calls `check()` in this
// process. Returns the numbers of the kills after which `check()` returned false (empty when it
// always held). The random moments follow from `seed`, so a failure can be replayed.
std::vector<int> KillWriterRepeatedly(int kills, unsigned seed, const std::function<void(int round)>& round,
                                      const std::function<bool()>& check);

}  // namespace testsupport
