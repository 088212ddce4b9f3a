#pragma once
// Vehicle parameter catalogue: the fixed rows of the totals and live-data grids, unit
// conversions with their exact factors, and the range-checked value formatter.
#include <array>
#include <span>
#include <string>

namespace diag {

// Conversions (the factors are the ones the grids have always used; 0.556 is not 5/9).
double KmToMilesSpeed(double km);       // x 0.6213711922
double MphToKmh(double mph);            // x 1.609343999999
double FahrenheitToCelsius(double f);   // (x - 32) x 0.556
double CelsiusToFahrenheit(double c);   // x 1.8 + 32
double KpaToPsi(double kpa);            // x 0.145037738
double PsiToKpa(double psi);            // x 6.895
double KmToMilesDistance(double km);    // x 0.621371192237334
double MilesToKm(double miles);         // x 1.609344
double GallonsToLiters(double gallons);  // x 3.785
double LitersToGallons(double liters);  // x 0.2642
double KmlToMpg(double kml);            // x 2.352146
double MpgToKml(double mpg);            // x 0.425144

enum class ValueFormat {
  Width7,   // "%7.2f"
  Width10,  // "%10.2f"
};

// "N/A_l" when value is not at least `min` (NaN included), "N/A_h" when above `max`, otherwise
// the value in the format.
std::string FormatRanged(double value, ValueFormat format, double min, double max);
// The value in the format, without a range check.
std::string FormatValue(double value, ValueFormat format);

// Grid columns of both vehicle data grids.
inline constexpr int kColumnLabel = 0;
inline constexpr int kColumnJ1939Metric = 1;
inline constexpr int kColumnJ1587Metric = 2;
inline constexpr int kColumnMetricUnit = 3;
inline constexpr int kColumnJ1939English = 4;
inline constexpr int kColumnJ1587English = 5;
inline constexpr int kColumnEnglishUnit = 6;
inline constexpr std::array<const char*, 7> kVehicleGridHeaders = {
    "Parameter (J1939 PGN/J1587 PID)", "J1939", "J1587", "Metric", "J1939", "J1587", "English"};

struct ParameterRow {
  int row;  // grid row (1-based; row 0 is the header)
  const char* label;
  const char* metricUnit;
  const char* englishUnit;
  bool noJ1587;  // "N/A" in the J1587 columns from the start
};

// Totals grid: 13 rows (header + 12). Live-data grid: 16 rows (header + 15).
inline constexpr int kTotalsGridRows = 13;
inline constexpr int kLiveGridRows = 16;
std::span<const ParameterRow> TotalsRows();
std::span<const ParameterRow> LiveRows();

}  // namespace diag
