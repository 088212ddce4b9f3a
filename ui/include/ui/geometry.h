#pragma once
// Dialog units to pixels. Window layouts are given in dialog units, which scale with the dialog
// font: a horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height. Converting with the real font's metrics keeps the windows as designed.
namespace ui {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class DialogGeometry {
 public:
  // baseUnitX: average character width in pixels; baseUnitY: character height in pixels.
  DialogGeometry(int baseUnitX, int baseUnitY) : baseX_(baseUnitX), baseY_(baseUnitY) {}
  // From a font: `alphabetWidth` is the pixel width of "A".."Z" followed by "a".."z" (52
  // characters); the average is that width over 52, rounded.
  static DialogGeometry FromFont(int alphabetWidth, int height);

  int BaseUnitX() const { return baseX_; }
  int BaseUnitY() const { return baseY_; }
  int X(int dialogUnits) const;  // horizontal units -> pixels, rounded
  int Y(int dialogUnits) const;  // vertical units -> pixels, rounded
  Rect ToPixels(const Rect& dialogUnits) const;

 private:
  int baseX_;
  int baseY_;
};

// Grid column widths are given in twips (1/1440 inch).
int TwipsToPixels(int twips, double dotsPerInch);

}  // namespace ui
