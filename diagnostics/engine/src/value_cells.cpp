/*
 * Decodes vehicle values from J1939 group data and J1587 parameter data into the totals and live
 * grids. Two constant tables drive the decoding, giving each value's byte position, field type,
 * scale, grid row and unit conversion. WriteJ1939Values and WriteJ1587Values scan their table for
 * the message's number, read and scale the field, and format two texts for Show. Show asks the
 * bus's ValueSources whether this sender may own the cell. It writes the cells only when the
 * sender may, and it refreshes both cell notes whenever the set of senders or the holder changes.
 */
#include "value_cells.h"

#include <string>
#include <string_view>

#include "diag/units.h"
#include "rp1210/bytes.h"

namespace diag::detail {
namespace {

// Text2 is two raw characters and has no numeric reading; S16 reads the same bytes as U16 but is
// sign-extended in ReadField.
enum class Field : std::uint8_t { U8, U16, S16, U32, Text2 };

std::size_t FieldSize(Field field) {
  switch (field) {
    case Field::U8:
      return 1;
    case Field::U16:
    case Field::S16:
    case Field::Text2:
      return 2;
    case Field::U32:
      return 4;
  }
  // Reached only for a value outside the five enumerators.
  return 0;
}

// Returns the unsigned little-endian raw bits used for the range check; Text2 yields 0 here.
std::uint32_t ReadRaw(Field field, const std::uint8_t* p) {
  switch (field) {
    case Field::U8:
      return p[0];
    case Field::U16:
    case Field::S16:
      return rp1210::ReadU16LE(p);
    case Field::U32:
      return rp1210::ReadU32LE(p);
    case Field::Text2:
      break;
  }
  return 0;
}

double ReadField(Field field, const std::uint8_t* p) {
  // Reads the same two bytes as U16 and sign-extends them: bytes 0x9C 0xFF read as 0xFF9C, which
  // gives -100.
  if (field == Field::S16) return static_cast<std::int16_t>(rp1210::ReadU16LE(p));
  return ReadRaw(field, p);
}

using Conversion = double (*)(double);

// One J1939 value. Its valid range is the SAE one of its raw field (0 up to the limit of
// ValidRawLimit), scaled and offset, so no hand-written bound can disagree with the data range.
struct J1939Value {
  std::uint32_t pgn;
  // Byte position of the field within the group's data bytes, counted from the first data byte.
  std::uint8_t offset;
  Field field;
  double scale;
  // Added after scaling: a U8 raw of 100 with scale 1 and add -40 gives 60 before any English
  // conversion.
  double add;
  Grid grid;
  int row;
  ValueFormat format;
  Conversion toEnglish;  // null: the same number in both columns
};

constexpr auto W7 = ValueFormat::Width7;
constexpr auto W10 = ValueFormat::Width10;
constexpr Grid L = Grid::Live;
constexpr Grid T = Grid::Totals;

// clang-format off
constexpr J1939Value kJ1939Values[] = {
  {61444, 3, Field::U16, 0.125,     0,    L,  1, W7,  nullptr},
  {65101, 2, Field::U16, 1 / 512.0, 0,    T, 12, W10, KmlToMpg},
  {65198, 0, Field::U8,  8,         0,    L,  9, W10, KpaToPsi},
  {65217, 0, Field::U32, 0.005,     0,    T,  5, W10, KmToMilesDistance},
  {65217, 4, Field::U32, 0.005,     0,    T,  6, W10, KmToMilesDistance},
  {65244, 4, Field::U32, 0.05,      0,    T,  3, W7,  nullptr},
  {65244, 0, Field::U32, 0.5,       0,    T,  4, W7,  LitersToGallons},
  {65248, 4, Field::U32, 0.125,     0,    T,  7, W10, KmToMilesDistance},
  {65248, 0, Field::U32, 0.125,     0,    T,  8, W10, KmToMilesDistance},
  {65253, 0, Field::U32, 0.05,      0,    T,  2, W7,  nullptr},
  {65255, 0, Field::U32, 0.05,      0,    T,  1, W7,  nullptr},
  {65257, 4, Field::U32, 0.5,       0,    T,  9, W10, LitersToGallons},
  {65257, 0, Field::U32, 0.5,       0,    T, 10, W10, LitersToGallons},
  {65262, 0, Field::U8,  1,         -40,  L,  3, W10, CelsiusToFahrenheit},
  {65263, 3, Field::U8,  4,         0,    L,  4, W10, KpaToPsi},
  {65265, 1, Field::U16, 1 / 256.0, 0,    L,  2, W10, KmToMilesSpeed},
  {65266, 2, Field::U16, 1 / 512.0, 0,    L, 10, W10, KmlToMpg},
  {65266, 4, Field::U16, 1 / 512.0, 0,    T, 11, W10, KmlToMpg},
  {65271, 2, Field::U16, 0.05,      0,    L, 14, W7,  nullptr},
  {65271, 4, Field::U16, 0.05,      0,    L, 15, W7,  nullptr},
  {65271, 6, Field::U16, 0.05,      0,    L, 13, W7,  nullptr},
  {65272, 4, Field::U16, 0.03125,   -273, L,  5, W10, CelsiusToFahrenheit},
  {65272, 3, Field::U8,  16,        0,    L,  6, W10, KpaToPsi},
  {65276, 1, Field::U8,  0.4,       0,    L,  7, W10, nullptr},
  {65276, 6, Field::U8,  0.4,       0,    L,  8, W10, nullptr},
};
// clang-format on

struct J1587Value {
  // Matched against the PID the caller passes; WriteJ1587Values uses only the first entry with
  // that PID.
  unsigned pid;
  Field field;
  // Native units per raw count; Text2 entries never use it.
  double scale;
  Grid grid;
  int row;
  Conversion toMetric;  // null: the same number in both columns
};

// clang-format off
constexpr J1587Value kJ1587Values[] = {
  { 38, Field::U8,    0.5,       L,  8, nullptr},
  { 46, Field::U8,    1,         L,  9, PsiToKpa},
  { 84, Field::U8,    0.5,       L,  2, MphToKmh},
  { 96, Field::U8,    0.5,       L,  7, nullptr},
  {100, Field::U8,    0.5,       L,  4, PsiToKpa},
  {110, Field::U8,    1,         L,  3, FahrenheitToCelsius},
  {127, Field::U8,    2,         L,  6, PsiToKpa},
  {158, Field::U16,   0.05,      L, 13, nullptr},
  {162, Field::Text2, 0,         L, 11, nullptr},
  {163, Field::Text2, 0,         L, 12, nullptr},
  {167, Field::U16,   0.05,      L, 14, nullptr},
  {168, Field::U16,   0.05,      L, 15, nullptr},
  {177, Field::S16,   0.25,      L,  5, FahrenheitToCelsius},
  {182, Field::U16,   0.125,     T, 10, GallonsToLiters},
  {184, Field::U16,   1 / 256.0, L, 10, MpgToKml},
  {185, Field::U16,   1 / 256.0, T, 11, MpgToKml},
  {190, Field::U16,   0.25,      L,  1, nullptr},
  {235, Field::U32,   0.05,      T,  3, nullptr},
  {236, Field::U32,   0.125,     T,  4, GallonsToLiters},
  {244, Field::U32,   0.1,       T,  8, MilesToKm},
  {245, Field::U32,   0.1,       T,  7, MilesToKm},
  {246, Field::U32,   0.05,      T,  1, nullptr},
  {247, Field::U32,   0.05,      T,  2, nullptr},
  {250, Field::U32,   0.125,     T,  9, GallonsToLiters},
};
// clang-format on

constexpr const char* kNotValid = "N/A_h";

// Writes the two cells of one value when the cell follows this sender, and its note when the
// sender or the set of senders changed.
void Show(const ValueOrigin& origin, SourceBus bus, Grid grid, int row, bool valid, int firstColumn,
          std::string_view first, int secondColumn, std::string_view second) {
  bool changed = false;
  // Accept updates the slot's senders and holder before it answers; false means another sender
  // still holds this cell, so the cell text stays as it was.
  if (!origin.sources.Accept(grid, row, origin.sender, valid, origin.nowSeconds, changed)) {
    if (changed) {
      // Find cannot return null here, because Accept sets changed only after it has found a slot.
      const std::string note = ValueSourceNote(bus, *origin.sources.Find(grid, row));
      origin.grids.SetCellNote(grid, row, firstColumn, note);
      origin.grids.SetCellNote(grid, row, secondColumn, note);
    }
    return;
  }
  // Both columns are written even when valid is false, so "N/A_h" replaces a number shown earlier.
  origin.grids.SetCell(grid, row, firstColumn, first);
  origin.grids.SetCell(grid, row, secondColumn, second);
  if (changed) {
    const std::string note = ValueSourceNote(bus, *origin.sources.Find(grid, row));
    origin.grids.SetCellNote(grid, row, firstColumn, note);
    origin.grids.SetCellNote(grid, row, secondColumn, note);
  }
}

// Callers ensure at least two bytes. With no NUL, find gives npos and substr keeps both
// characters; 'D' followed by NUL gives "D".
std::string_view TwoCharacters(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), 2);
  return text.substr(0, text.find('\0'));
}

}  // namespace

// Any size other than 1 or 2, including 0 or 3, gets the four-byte limit.
std::uint32_t ValidRawLimit(std::size_t bytes) {
  switch (bytes) {
    case 1:
      return 0xFA;
    case 2:
      return 0xFAFF;
    default:
      return 0xFAFFFFFF;
  }
}

void WriteJ1939Values(const ValueOrigin& origin, std::uint32_t pgn, std::span<const std::uint8_t> data) {
  for (const J1939Value& v : kJ1939Values) {
    // Several entries share a PGN, so the loop reads every matching field instead of stopping at
    // the first.
    if (v.pgn != pgn) continue;
    const std::size_t size = FieldSize(v.field);
    // A message too short for this field leaves its cells as they were; a U32 at offset 4 needs 8
    // data bytes.
    if (v.offset + size > data.size()) continue;
    const std::uint32_t raw = ReadRaw(v.field, &data[v.offset]);
    // The check compares the unsigned raw bits before scaling: for a U16, 0xFAFF is valid and
    // 0xFB00 shows "N/A_h".
    const bool valid = raw <= ValidRawLimit(size);
    // One verdict for both columns: a value at a bound stays a number after conversion.
    std::string metricText = kNotValid;
    std::string englishText = kNotValid;
    if (valid) {
      // Example for a U16 at scale 0.125: raw 0x1900 = 6400 gives 800.
      const double metric = ReadField(v.field, &data[v.offset]) * v.scale + v.add;
      metricText = FormatValue(metric, v.format);
      englishText = FormatValue(v.toEnglish != nullptr ? v.toEnglish(metric) : metric, v.format);
    }
    Show(origin, SourceBus::J1939, v.grid, v.row, valid, kColumnJ1939Metric, metricText, kColumnJ1939English,
         englishText);
  }
}

void WriteJ1939Ranges(const ValueOrigin& origin, std::span<const std::uint8_t> data) {
  // Two characters each; a NUL ends the text early as it would in a C string. Bytes 0xFB and
  // above are the SAE error / not-available indicators, not characters.
  const auto cell = [&](std::size_t offset, int row) {
    // Offsets 4 and 6 fill live rows 11 and 12. If the data is shorter than offset plus two, that
    // row is left untouched.
    if (offset + 2 > data.size()) return;
    const bool valid = data[offset] < 0xFB && data[offset + 1] < 0xFB;
    const std::string_view text = valid ? TwoCharacters(data.subspan(offset, 2)) : kNotValid;
    Show(origin, SourceBus::J1939, Grid::Live, row, valid, kColumnJ1939Metric, text, kColumnJ1939English,
         text);
  };
  cell(4, 11);
  cell(6, 12);
}

void WriteJ1587Values(const ValueOrigin& origin, unsigned pid, std::span<const std::uint8_t> data) {
  for (const J1587Value& v : kJ1587Values) {
    if (v.pid != pid) continue;
    std::span<const std::uint8_t> value = data;
    // Example: data {3, a, b, c, d} leaves value {a, b, c}. A count larger than the bytes that
    // follow keeps all the remaining bytes.
    if (pid >= 192) {
      // Count byte first; the value must lie within the counted bytes.
      if (value.empty()) return;
      const std::size_t counted = value[0];
      value = value.subspan(1);
      if (counted < value.size()) value = value.first(counted);
    }
    // Too few bytes leave the cell as it was; no "N/A_h" is shown, since J1587 values have no
    // validity check.
    if (FieldSize(v.field) > value.size()) return;
    if (v.field == Field::Text2) {
      const std::string_view text = TwoCharacters(value);
      // Text has no units, so the same text goes to both columns, always marked valid.
      Show(origin, SourceBus::J1587, v.grid, v.row, true, kColumnJ1587English, text, kColumnJ1587Metric,
           text);
      return;
    }
    // Example for S16 at scale 0.25: raw 0xFF9C is -100, so native is -25 before
    // FahrenheitToCelsius.
    const double native = ReadField(v.field, value.data()) * v.scale;
    const double metric = v.toMetric != nullptr ? v.toMetric(native) : native;
    Show(origin, SourceBus::J1587, v.grid, v.row, true, kColumnJ1587English,
         FormatValue(native, ValueFormat::Width7), kColumnJ1587Metric,
         FormatValue(metric, ValueFormat::Width7));
    // Only the first table entry for a PID is used.
    return;
  }
}

}  // namespace diag::detail
