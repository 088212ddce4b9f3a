#pragma once
// Whether the tests run under Wine rather than on Windows itself, for the few places where Wine
// behaves differently from Windows and the test says so.

namespace testsupport {

// True in a Windows build running under Wine; false on Windows and on every other system.
bool RunningUnderWine();

}  // namespace testsupport
