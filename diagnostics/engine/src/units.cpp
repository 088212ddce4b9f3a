/*
 * Converts between the metric and US units the grids show, and formats values as fixed two-decimal
 * text. A ranged formatter turns out-of-range readings into N/A markers. It also holds the row
 * layouts of the totals and live grids. The factors come from the units header, and each
 * conversion pair is the inverse of the other.
 */
#include "diag/units.h"

#include <cstdio>

namespace diag {

// Uses the same factor as KmToMilesDistance below; speed and distance keep separate names for
// their callers.
double KmToMilesSpeed(double km) {
  return km / kKmPerMile;
}
double MphToKmh(double mph) {
  return mph * kKmPerMile;
}
double FahrenheitToCelsius(double f) {
  // Example: 212 °F gives (212 − 32) × 5 / 9 = 100 °C.
  return (f - 32.0) * 5.0 / 9.0;
}
double CelsiusToFahrenheit(double c) {
  return c * 9.0 / 5.0 + 32.0;
}
double KpaToPsi(double kpa) {
  return kpa / kKpaPerPsi;
}
double PsiToKpa(double psi) {
  return psi * kKpaPerPsi;
}
double KmToMilesDistance(double km) {
  return km / kKmPerMile;
}
double MilesToKm(double miles) {
  return miles * kKmPerMile;
}
double GallonsToLiters(double gallons) {
  return gallons * kLitersPerGallon;
}
double LitersToGallons(double liters) {
  return liters / kLitersPerGallon;
}
// Turns km per litre into miles per gallon: multiply by litres per gallon, then divide by km per
// mile.
double KmlToMpg(double kml) {
  return kml * kLitersPerGallon / kKmPerMile;
}
double MpgToKml(double mpg) {
  return mpg * kKmPerMile / kLitersPerGallon;
}

namespace {

// snprintf's own length answer sizes the text, so no value (1e308 included) is cut short.
int Print(char* out, std::size_t size, double value, ValueFormat format) {
  switch (format) {
    case ValueFormat::Width10:
      return std::snprintf(out, size, "%10.2f", value);
    case ValueFormat::Width7:
    default:
      return std::snprintf(out, size, "%7.2f", value);
  }
}

}  // namespace

std::string FormatValue(double value, ValueFormat format) {
  // The first call, with a null buffer, only measures. The second writes into a string of that
  // length, with size + 1 because snprintf counts the terminator that std::string keeps room for.
  // Example: 3.14159 in Width7 measures 7 and gives "   3.14".
  const int length = Print(nullptr, 0, value, format);
  // A negative answer means snprintf failed and gives empty text.
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  Print(text.data(), text.size() + 1, value, format);
  return text;
}

std::string FormatRanged(double value, ValueFormat format, double min, double max) {
  // Written as "not at least" so that a NaN reading falls below the range.
  if (!(value >= min)) return "N/A_l";
  // Example: with range 0..100, −1 reads "N/A_l", 101 reads "N/A_h" and 50 gives "  50.00" in
  // Width7.
  if (value > max) return "N/A_h";
  return FormatValue(value, format);
}

namespace {

// Row 0 of each grid is not in these arrays, so each holds one row fewer than its grid. The flag
// is true exactly on the rows whose title gives NA for J1587.
constexpr std::array<ParameterRow, kTotalsGridRows - 1> kTotalsRows = {{
    {1, "Total Vehicle Hours (65255/246)", "Hours", "Hours", false},
    {2, "Total Engine Hours (65253/247)", "Hours", "Hours", false},
    {3, "Total Idle Hours (65244/235)", "Hours", "Hours", false},
    {4, "Total Idle Fuel Used (65244/236)", "Liters", "Gallons", false},
    {5, "High Resolution Vehicle Odometer (65217/NA)", "Km", "Miles", true},
    {6, "High Resolution Vehicle Trip Odometer (65217/NA)", "Km", "Miles", true},
    {7, "Vehicle Odometer (65248/245)", "Km", "Miles", false},
    {8, "Vehicle Trip Odometer (65248/244)", "Km", "Miles", false},
    {9, "Total Fuel Used (65257/250)", "Liters", "Gallons", false},
    {10, "Total Trip Fuel Used (65257/182)", "Liters", "Gallons", false},
    {11, "Average Fuel Economy (65266/185)", "kmL", "mpg", false},
    {12, "Engine Total Average Fuel Economy (65101/NA)", "kmL", "mpg", true},
}};

constexpr std::array<ParameterRow, kLiveGridRows - 1> kLiveRows = {{
    {1, "Engine Speed (61444/190)", "rpm", "rpm", false},
    {2, "Vehicle Speed (65265/84)", "kmh", "mph", false},
    {3, "Engine Temp (65262/110)", "degrees_C", "degrees_F", false},
    {4, "Engine Oil Pressure (65263/100)", "kPA", "PSI", false},
    {5, "Transmission Temp (65272/177)", "degrees_C", "degrees_F", false},
    {6, "Transmission Oil Pressure (65272/127)", "kPa", "PSI", false},
    {7, "Fuel Level 1 (65276/96)", "Percent", "Percent", false},
    {8, "Fuel Level 2 (65276/38)", "Percent", "Percent", false},
    {9, "Air Pressure (65198/46)", "kpa", "psi", false},
    {10, "Instant Fuel Economy (65266/184)", "kmL", "mpg", false},
    {11, "Gear Selected (61445/162)", "Gear", "Gear", false},
    {12, "Gear Attained (61445/163)", "Gear", "Gear", false},
    {13, "Switched Voltage (65271/158)", "Volts", "Volts", false},
    {14, "Alternator Voltage (65271/167)", "Volts", "Volts", false},
    {15, "Battery Voltage (65271/168)", "Volts", "Volts", false},
}};

}  // namespace

// The spans view constexpr arrays that last for the whole program, so callers may keep them.
std::span<const ParameterRow> TotalsRows() {
  return kTotalsRows;
}
std::span<const ParameterRow> LiveRows() {
  return kLiveRows;
}

}  // namespace diag
