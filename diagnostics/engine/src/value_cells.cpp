#include "value_cells.h"

#include <string>
#include <string_view>

#include "diag/units.h"
#include "rp1210/bytes.h"

namespace diag::detail {
namespace {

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
  return 0;
}

double ReadField(Field field, const std::uint8_t* p) {
  switch (field) {
    case Field::U8:
      return p[0];
    case Field::U16:
      return rp1210::ReadU16LE(p);
    case Field::S16:
      return static_cast<std::int16_t>(rp1210::ReadU16LE(p));
    case Field::U32:
      return rp1210::ReadU32LE(p);
    case Field::Text2:
      break;
  }
  return 0;
}

using Conversion = double (*)(double);

struct J1939Value {
  std::uint32_t pgn;
  std::uint8_t offset;
  Field field;
  double scale;
  double add;
  Grid grid;
  int row;
  ValueFormat format;
  bool ranged;
  double min;
  double max;
  Conversion toEnglish;  // null: the same number in both columns
  double englishMin;
  double englishMax;
};

constexpr auto W7 = ValueFormat::Width7;
constexpr auto W10 = ValueFormat::Width10;
constexpr Grid L = Grid::Live;
constexpr Grid T = Grid::Totals;

// clang-format off
constexpr J1939Value kJ1939Values[] = {
  {61444, 3, Field::U16, 0.125,     0,    L,  1, W7,  true,     0,  8031.88,      nullptr,               0,    8031.88},
  {65101, 2, Field::U16, 1 / 512.0, 0,    T, 12, W10, true,     0,  125,          KmlToMpg,              0,    294.02},
  {65198, 0, Field::U8,  8,         0,    L,  9, W10, true,     0,  2000,         KpaToPsi,              0,    290.075},
  {65217, 0, Field::U32, 0.005,     0,    T,  5, W10, true,     0,  21055406,     KmToMilesDistance,     0,    13083222.729},
  {65217, 4, Field::U32, 0.005,     0,    T,  6, W10, true,     0,  21055406,     KmToMilesDistance,     0,    13083222.729},
  {65244, 4, Field::U32, 0.05,      0,    T,  3, W7,  true,     0,  210554060.75, nullptr,               0,    210554060.75},
  {65244, 0, Field::U32, 0.5,       0,    T,  4, W7,  true,     0,  2105540607.5, LitersToGallons,       0,    556224981.255},
  {65248, 4, Field::U32, 0.125,     0,    T,  7, W10, true,     0,  526385151.9,  KmToMilesDistance,     0,    327080569.412},
  {65248, 0, Field::U32, 0.125,     0,    T,  8, W10, true,     0,  526385151.9,  KmToMilesDistance,     0,    327080569.412},
  {65253, 0, Field::U32, 0.05,      0,    T,  2, W7,  true,     0,  210554060.75, nullptr,               0,    210554060.75},
  {65255, 0, Field::U32, 0.05,      0,    T,  1, W7,  true,     0,  210554060.75, nullptr,               0,    210554060.75},
  {65257, 4, Field::U32, 0.5,       0,    T,  9, W10, true,     0,  2105540607.5, LitersToGallons,       0,    556224981.255},
  {65257, 0, Field::U32, 0.5,       0,    T, 10, W10, true,     0,  2105540607.5, LitersToGallons,       0,    556224981.255},
  {65262, 0, Field::U8,  1,         -40,  L,  3, W10, true,   -40,  210,          CelsiusToFahrenheit, -40,    410},
  {65263, 3, Field::U8,  4,         0,    L,  4, W10, true,     0,  1000,         KpaToPsi,              0,    145.038},
  {65265, 1, Field::U16, 1 / 256.0, 0,    L,  2, W10, true,     0,  251,          KmToMilesSpeed,        0,    155.96},
  {65266, 2, Field::U16, 1 / 512.0, 0,    L, 10, W10, true,     0,  125,          KmlToMpg,              0,    294.02},
  {65266, 4, Field::U16, 1 / 512.0, 0,    T, 11, W10, true,     0,  125,          KmlToMpg,              0,    294.02},
  {65271, 2, Field::U16, 0.05,      0,    L, 14, W7,  false,    0,  0,            nullptr,               0,    0},
  {65271, 4, Field::U16, 0.05,      0,    L, 15, W7,  false,    0,  0,            nullptr,               0,    0},
  {65271, 6, Field::U16, 0.05,      0,    L, 13, W7,  false,    0,  0,            nullptr,               0,    0},
  {65272, 4, Field::U16, 0.03125,   -273, L,  5, W10, true,  -273,  1735,         CelsiusToFahrenheit, -459.4, 3155},
  {65272, 3, Field::U8,  16,        0,    L,  6, W10, true,     0,  4000,         KpaToPsi,              0,    580.151},
  {65276, 1, Field::U8,  0.4,       0,    L,  7, W10, true,     0,  100,          nullptr,               0,    100},
  {65276, 6, Field::U8,  0.4,       0,    L,  8, W10, true,     0,  100,          nullptr,               0,    100},
};
// clang-format on

struct J1587Value {
  unsigned pid;
  Field field;
  double scale;
  Grid grid;
  int row;
  Conversion toMetric;    // null: the same number in both columns
  double metricRawScale;  // non-zero: the metric value is the raw count times this factor
};

// clang-format off
constexpr J1587Value kJ1587Values[] = {
  { 38, Field::U8,   0.5,         L,  8, nullptr,             0},
  { 46, Field::U8,   1,           L,  9, PsiToKpa,            0},
  { 84, Field::U8,   0.5,         L,  2, MphToKmh,            0},
  { 96, Field::U8,   0.5,         L,  7, nullptr,             0},
  {100, Field::U8,   0.5,         L,  4, PsiToKpa,            0},
  {110, Field::U8,   1,           L,  3, FahrenheitToCelsius, 0},
  {127, Field::U8,   2,           L,  6, PsiToKpa,            0},
  {158, Field::U16,  0.05,        L, 13, nullptr,             0},
  {162, Field::Text2, 0,          L, 11, nullptr,             0},
  {163, Field::Text2, 0,          L, 12, nullptr,             0},
  {167, Field::U16,  0.05,        L, 14, nullptr,             0},
  {168, Field::U16,  0.05,        L, 15, nullptr,             0},
  {177, Field::S16,  0.25,        L,  5, FahrenheitToCelsius, 0},
  {182, Field::U16,  0.125,       T, 10, GallonsToLiters,     0},
  {184, Field::U16,  1 / 256.0,   L, 10, MpgToKml,            0},
  {185, Field::U16,  1 / 256.0,   T, 11, MpgToKml,            0},
  {190, Field::U16,  0.25,        L,  1, nullptr,             0},
  {235, Field::U32,  0.05,        T,  3, nullptr,             0},
  {236, Field::U32,  0.125,       T,  4, GallonsToLiters,     0},
  {244, Field::U32,  0.1,         T,  8, MilesToKm,           0},
  {245, Field::U32,  0.1,         T,  7, nullptr,             0.161},
  {246, Field::U32,  0.05,        T,  1, nullptr,             0},
  {247, Field::U32,  0.05,        T,  2, nullptr,             0},
  {250, Field::U32,  0.125,       T,  9, GallonsToLiters,     0},
};
// clang-format on

}  // namespace

void WriteJ1939Values(GridSink& grids, std::uint32_t pgn, std::span<const std::uint8_t> data) {
  for (const J1939Value& v : kJ1939Values) {
    if (v.pgn != pgn) continue;
    if (v.offset + FieldSize(v.field) > data.size()) continue;
    const double metric = ReadField(v.field, &data[v.offset]) * v.scale + v.add;
    const double english = v.toEnglish != nullptr ? v.toEnglish(metric) : metric;
    if (v.ranged) {
      grids.SetCell(v.grid, v.row, kColumnJ1939Metric, FormatRanged(metric, v.format, v.min, v.max));
      grids.SetCell(v.grid, v.row, kColumnJ1939English,
                    FormatRanged(english, v.format, v.englishMin, v.englishMax));
    } else {
      grids.SetCell(v.grid, v.row, kColumnJ1939Metric, FormatValue(metric, v.format));
      grids.SetCell(v.grid, v.row, kColumnJ1939English, FormatValue(english, v.format));
    }
  }
}

void WriteJ1587Values(GridSink& grids, unsigned pid, std::span<const std::uint8_t> data) {
  for (const J1587Value& v : kJ1587Values) {
    if (v.pid != pid) continue;
    std::span<const std::uint8_t> value = data;
    if (pid >= 192) {
      // Count byte first; the value must lie within the counted bytes.
      if (value.empty()) return;
      const std::size_t counted = value[0];
      value = value.subspan(1);
      if (counted < value.size()) value = value.first(counted);
    }
    if (FieldSize(v.field) > value.size()) return;
    if (v.field == Field::Text2) {
      std::string_view text(reinterpret_cast<const char*>(value.data()), 2);
      text = text.substr(0, text.find('\0'));
      grids.SetCell(v.grid, v.row, kColumnJ1587English, text);
      grids.SetCell(v.grid, v.row, kColumnJ1587Metric, text);
      return;
    }
    const double raw = ReadField(v.field, value.data());
    const double native = raw * v.scale;
    double metric = native;
    if (v.metricRawScale != 0) {
      metric = raw * v.metricRawScale;
    } else if (v.toMetric != nullptr) {
      metric = v.toMetric(native);
    }
    grids.SetCell(v.grid, v.row, kColumnJ1587English, FormatValue(native, ValueFormat::Width7));
    grids.SetCell(v.grid, v.row, kColumnJ1587Metric, FormatValue(metric, ValueFormat::Width7));
    return;
  }
}

}  // namespace diag::detail
