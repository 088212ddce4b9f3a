#pragma once
// Running part of a test with an ordinary user's rights. The administrator passes every
// permission bit, so what an ordinary user may not do (write into a root-owned RP1210 directory)
// can only be seen from a process that has given those rights up.
#include <functional>

namespace testsupport {

// Whether RunAsOrdinaryUser can drop rights here (the tests run as root).
bool CanRunAsOrdinaryUser();

// Runs `body` in a child process as the unprivileged user "nobody" (uid and gid 65534, no
// supplementary groups) and returns its result (0 to 255); -1 when the child could not be
// started, could not drop its rights or did not end normally. Files the child should reach must
// be readable by everyone (a temporary directory is private to its owner until opened up).
int RunAsOrdinaryUser(const std::function<int()>& body);

}  // namespace testsupport
