/*
 * Converts dialog units and twips to pixels from a font's base units, rounding halves away from
 * zero.
 */
#include "ui/geometry.h"

#include <cmath>

namespace ui {
namespace {
// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  // A zero divisor yields 0 instead of dividing.
  if (c == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
}  // namespace

DialogGeometry DialogGeometry::FromFont(int alphabetWidth, int height) {
  // Rounds the average width of the 52 letters to the nearest pixel: 322 gives (322 + 26) / 52 =
  // 6.
  return DialogGeometry((alphabetWidth + 26) / 52, height);
}

int DialogGeometry::X(int dialogUnits) const {
  return MulDiv(dialogUnits, baseX_, 4);
}
int DialogGeometry::Y(int dialogUnits) const {
  return MulDiv(dialogUnits, baseY_, 8);
}

Rect DialogGeometry::ToPixels(const Rect& d) const {
  return {X(d.x), Y(d.y), X(d.width), Y(d.height)};
}

// 1440 twips make an inch, so 600 twips at 96 dpi are 40 pixels.
int TwipsToPixels(int twips, double dotsPerInch) {
  return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

}  // namespace ui
