/*
 * Checks the unit helpers against hand-worked numbers: each conversion in a table of exact factors
 * and round trips, FormatRanged and FormatValue on in-range, boundary, out-of-range, NaN and very
 * wide inputs, and the TotalsRows and LiveRows catalogues for row numbering, labels, units and the
 * noJ1587 flag. Each table case carries its own name or value, so a failed expectation reports
 * which row broke.
 */
#include "diag/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace diag {
namespace {

TEST(UnitsConversion, ExactFactors) {
  // Each case pairs a conversion function pointer with one input and its expected output; the loop
  // compares within 1e-9, so for example 100 mph must give 160.9344 km/h.
  struct Case {
    const char* name;
    double (*convert)(double);
    double in;
    double out;
  };
  const Case cases[] = {
      {"C to F", CelsiusToFahrenheit, 0, 32},
      {"C to F", CelsiusToFahrenheit, 100, 212},
      {"F to C", FahrenheitToCelsius, 212, 100},
      {"F to C", FahrenheitToCelsius, 32, 0},
      {"km to mi speed", KmToMilesSpeed, 160.9344, 100},
      {"mph to km/h", MphToKmh, 100, 160.9344},
      {"kPa to psi", KpaToPsi, 6.894757293168361, 1},
      {"psi to kPa", PsiToKpa, 100, 689.4757293168361},
      {"km to mi distance", KmToMilesDistance, 1609.344, 1000},
      {"mi to km", MilesToKm, 1000, 1609.344},
      {"gal to L", GallonsToLiters, 100, 378.5411784},
      {"L to gal", LitersToGallons, 378.5411784, 100},
      {"km/L to mpg", KmlToMpg, 1.609344, 3.785411784},
      {"mpg to km/L", MpgToKml, 3.785411784, 1.609344},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.convert(c.in), c.out, 1e-9) << c.name;
  // The two columns of one odometer agree: 700,000 km is 434,959.7 miles, both ways round.
  EXPECT_NEAR(MilesToKm(KmToMilesDistance(700000)), 700000, 1e-6);
  // The round trips on 700,000 and 1e6 use the looser 1e-6 tolerance, because absolute rounding
  // error grows with the size of the value.
  EXPECT_NEAR(GallonsToLiters(LitersToGallons(1e6)), 1e6, 1e-6);
  // -273 °C goes to -459.4 °F and back, so the formulas are checked below zero on both scales.
  EXPECT_NEAR(FahrenheitToCelsius(CelsiusToFahrenheit(-273)), -273, 1e-9);
}

TEST(UnitsFormat, RangedAtBelowAboveAndNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    ValueFormat format;
    double min;
    double max;
    const char* text;
  };
  // Both bounds count as in range (0 and 100 print), values beyond them print N/A_l below or N/A_h
  // above, and NaN also prints N/A_l; Width7 pads to seven characters and Width10 to ten.
  const Case cases[] = {
      {0, ValueFormat::Width7, 0, 100, "   0.00"},
      {100, ValueFormat::Width7, 0, 100, " 100.00"},
      {-0.001, ValueFormat::Width7, 0, 100, "N/A_l"},
      {100.001, ValueFormat::Width7, 0, 100, "N/A_h"},
      {nan, ValueFormat::Width7, 0, 100, "N/A_l"},
      {2000, ValueFormat::Width10, 0, 2000, "   2000.00"},
      {2008, ValueFormat::Width10, 0, 2000, "N/A_h"},
      {FahrenheitToCelsius(212), ValueFormat::Width7, -40, 210, " 100.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRanged(c.value, c.format, c.min, c.max), c.text) << c.value;
}

TEST(UnitsFormat, ValueWithoutRangeKeepsWideNumbersWhole) {
  // Without a range the value is right-aligned to the field width with two decimals: 3.14159
  // rounds to 3.14 after three spaces.
  EXPECT_EQ(FormatValue(3.14159, ValueFormat::Width7), "   3.14");
  EXPECT_EQ(FormatValue(-1.5, ValueFormat::Width10), "     -1.50");
  const std::string huge = FormatValue(1e300, ValueFormat::Width10);
  EXPECT_EQ(huge.size(), 304u);  // 301 digits, the point and two decimals
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

TEST(UnitsCatalogue, RowsLabelsAndUnits) {
  struct Case {
    // rows is the catalogue to search and row its one-based row number; noJ1587 marks rows whose
    // label gives no J1587 number.
    std::span<const ParameterRow> rows;
    int row;
    const char* label;
    const char* metric;
    const char* english;
    bool noJ1587;
  };
  const Case cases[] = {
      {TotalsRows(), 1, "Total Vehicle Hours (65255/246)", "Hours", "Hours", false},
      {TotalsRows(), 4, "Total Idle Fuel Used (65244/236)", "Liters", "Gallons", false},
      {TotalsRows(), 5, "High Resolution Vehicle Odometer (65217/NA)", "Km", "Miles", true},
      {TotalsRows(), 6, "High Resolution Vehicle Trip Odometer (65217/NA)", "Km", "Miles", true},
      {TotalsRows(), 11, "Average Fuel Economy (65266/185)", "kmL", "mpg", false},
      {TotalsRows(), 12, "Engine Total Average Fuel Economy (65101/NA)", "kmL", "mpg", true},
      {LiveRows(), 1, "Engine Speed (61444/190)", "rpm", "rpm", false},
      {LiveRows(), 3, "Engine Temp (65262/110)", "degrees_C", "degrees_F", false},
      {LiveRows(), 4, "Engine Oil Pressure (65263/100)", "kPA", "PSI", false},
      {LiveRows(), 6, "Transmission Oil Pressure (65272/127)", "kPa", "PSI", false},
      {LiveRows(), 9, "Air Pressure (65198/46)", "kpa", "psi", false},
      {LiveRows(), 15, "Battery Voltage (65271/168)", "Volts", "Volts", false},
  };
  // Each catalogue fills every grid row except the header, so its size is the grid's row count
  // minus one.
  ASSERT_EQ(TotalsRows().size(), static_cast<std::size_t>(kTotalsGridRows - 1));
  ASSERT_EQ(LiveRows().size(), static_cast<std::size_t>(kLiveGridRows - 1));
  for (auto rows : {TotalsRows(), LiveRows()}) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].row, static_cast<int>(i + 1));
      // noJ1587 must agree with the label text: it is true exactly when the label ends in /NA).
      EXPECT_EQ(rows[i].noJ1587, std::string(rows[i].label).ends_with("/NA)")) << rows[i].label;
    }
  }
  for (const auto& c : cases) {
    // Row numbers are one-based, so row N sits at index N-1; unit texts are compared exactly,
    // letter case included.
    const ParameterRow& r = c.rows[static_cast<std::size_t>(c.row - 1)];
    EXPECT_STREQ(r.label, c.label);
    EXPECT_STREQ(r.metricUnit, c.metric);
    EXPECT_STREQ(r.englishUnit, c.english);
    EXPECT_EQ(r.noJ1587, c.noJ1587) << c.label;
  }
}

}  // namespace
}  // namespace diag
