#pragma once
// File name patterns matched by our own code: FindFirstFile also matches a pattern against the
// short 8.3 names ("*.s19" would find "x.s190" by its short name "X~1.S19"), and its wildcards
// have rules of their own ("*.*" matches names without a dot).
#include <string_view>

namespace platform::win32 {

// Whether `name` matches `pattern` ('*' any run, '?' one character), ASCII letters compared
// without regard to case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace platform::win32
