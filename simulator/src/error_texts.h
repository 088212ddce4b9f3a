#pragma once
// The driver's own texts for RP1210 error codes (at most 80 characters each).
#include <optional>
#include <string_view>

namespace vadapter {

inline constexpr std::size_t kMaxErrorText = 80;

// The text of a code of the RP1210 error table, or nothing for a code outside it.
std::optional<std::string_view> ErrorText(int code);
// The text given for codes outside the table.
inline constexpr std::string_view kUnknownCodeText = "Unknown error code: not an RP1210 error of this driver";

}  // namespace vadapter
