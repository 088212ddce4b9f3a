#pragma once
// Vehicle parameter catalogue: the fixed rows of the totals and live-data grids, unit
// conversions with their exact factors, and the range-checked value formatter.
#include <array>
#include <span>
#include <string>

namespace diag {

// The defining factors of the units, exact by definition: the international mile is 1609.344 m,
// the US gallon 3.785411784 L, the pound-force per square inch 6.894757293168361 kPa. Every
// conversion is built from these, so the metric and English columns of one quantity always
// agree (rounded factors put a 700,000 km odometer 286 km out).
inline constexpr double kKmPerMile = 1.609344;
inline constexpr double kLitersPerGallon = 3.785411784;
inline constexpr double kKpaPerPsi = 6.894757293168361;

double KmToMilesSpeed(double km);        // / 1.609344
double MphToKmh(double mph);             // x 1.609344
double FahrenheitToCelsius(double f);    // (x - 32) x 5/9
double CelsiusToFahrenheit(double c);    // x 9/5 + 32
double KpaToPsi(double kpa);             // / 6.894757293168361
double PsiToKpa(double psi);             // x 6.894757293168361
double KmToMilesDistance(double km);     // / 1.609344
double MilesToKm(double miles);          // x 1.609344
double GallonsToLiters(double gallons);  // x 3.785411784
double LitersToGallons(double liters);   // / 3.785411784
double KmlToMpg(double kml);             // x 3.785411784 / 1.609344
double MpgToKml(double mpg);             // x 1.609344 / 3.785411784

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
