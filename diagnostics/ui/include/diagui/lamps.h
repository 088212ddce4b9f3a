#pragma once
// The three lamp indicators of the J1939 page and the colours they take from the store's flags.
#include <array>
#include <cstdint>

#include "diag/store.h"

namespace diagui {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kAmber{255, 215, 0};

struct LampIndicator {
  const char* text;
  Rgb background;  // the lit colour when its flag is set, white otherwise; the text is black
};

// "Stop Lamp", "Warning Lamp", "MIL Lamp", left to right.
std::array<LampIndicator, 3> LampIndicators(const diag::LampFlags& flags);

}  // namespace diagui
