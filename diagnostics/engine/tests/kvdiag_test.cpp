// The console front end: its command line, its grids and their printed forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "grid_model.h"
#include "grid_output.h"
#include "kvdiag_options.h"

namespace kvdiag {
namespace {

// Each case parses into a fresh Options and error string. Both the result and the exact error text
// are checked, so a successful parse must leave error empty. The bounds are inclusive: 31536000
// seconds and device 0 pass, while 31536001 and 32768 fail. A sign, a leading blank, a suffix or
// an empty value is refused with the same range message. So is a value too large for a 64-bit
// integer. The c.error streamed after the first check names the failing case.
TEST(KvdiagOptions, ParsesAndRefuses) {
  // Out-of-range values and values that are not numbers get this one shared text.
  const char* const kBadSeconds = "--seconds needs a whole number of seconds from 0 to 31536000";
  const char* const kBadDevice = "--device needs a device id from 0 to 32767";
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* error;
  };
  // An empty argument list is a valid command line.
  const Case cases[] = {
      {{}, true, ""},
      {{"--dir", "/x", "--vendor", "RA1210R", "--device", "151", "--seconds", "15", "--record", "f.txt",
        "--json", "--quiet"},
       true,
       ""},
      {{"--seconds"}, false, "--seconds needs a value"},
      {{"--seconds", "31536000", "--device", "0"}, true, ""},
      {{"--seconds", "-1"}, false, kBadSeconds},
      {{"--seconds", "5s"}, false, kBadSeconds},
      {{"--seconds", ""}, false, kBadSeconds},
      {{"--seconds", "+5"}, false, kBadSeconds},
      {{"--seconds", " 5"}, false, kBadSeconds},
      {{"--seconds", "31536001"}, false, kBadSeconds},
      {{"--seconds", "9223372036854775807"}, false, kBadSeconds},
      {{"--seconds", "99999999999999999999999"}, false, kBadSeconds},
      {{"--device", "32768"}, false, kBadDevice},
      {{"--device", "-1"}, false, kBadDevice},
      {{"--device", "150x"}, false, kBadDevice},
      {{"--vendor", ""}, false, "--vendor needs a name"},
      {{"--verbose"}, false, "unknown argument --verbose"},
      {{"--replay", "drive.asc", "--events", "--json", "--quiet"}, true, ""},
      {{"--replay"}, false, "--replay needs a value"},
      {{"--replay", ""}, false, "--replay needs a file name"},
      {{"--replay", "drive.log", "--dir", "/x"},
       false,
       "--dir does not go with --replay, which reads a log without an adapter"},
      {{"--log", "out.log", "--replay", "drive.log"},
       false,
       "--log does not go with --replay, which reads a log without an adapter"},
      {{"--events"}, false, "--events goes with --replay"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, options, error), c.ok) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // Beyond the table, this parse checks what is stored. With no --vendor the vendor becomes
  // RI121032. The device stays the text "151", while seconds is converted to the number 15.
  // --quiet, not given, stays false.
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--dir", "/x", "--device", "151", "--seconds", "15", "--json"}, options, error));
  EXPECT_EQ(options.dir, "/x");
  EXPECT_EQ(options.vendor, "RI121032");
  EXPECT_EQ(options.device, "151");
  EXPECT_EQ(options.seconds, 15);
  EXPECT_TRUE(options.json);
  EXPECT_FALSE(options.quiet);
}

// A new GridModel has fixed starting shapes: J1939 faults has one row of 16 columns, totals has 13
// rows and live has 16. Totals row 5 shows the layout of a value row: name, metric value, metric
// unit, then the English value and unit.
TEST(KvdiagGrids, StartLikeTheWindowsGridsAndResetToThat) {
  GridModel grids;
  EXPECT_EQ(grids.Rows(diag::Grid::J1939Faults).size(), 1u);
  EXPECT_EQ(grids.Rows(diag::Grid::J1939Faults)[0].size(), 16u);
  const GridRows totals = grids.Rows(diag::Grid::Totals);
  ASSERT_EQ(totals.size(), 13u);
  EXPECT_EQ(totals[5], (std::vector<std::string>{"High Resolution Vehicle Odometer (65217/NA)", "", "N/A",
                                                 "Km", "", "N/A", "Miles"}));
  EXPECT_EQ(grids.Rows(diag::Grid::Live).size(), 16u);

  // Writing row 3 grows J1587 faults to four rows. The write at row 1000 does not extend it, as
  // the size of 4 shows.
  grids.SetCell(diag::Grid::J1587Faults, 3, 2, "x");
  grids.SetCell(diag::Grid::J1587Faults, 1000, 0, "outside");
  grids.SetCell(diag::Grid::J1587Faults, 1, 9, "outside");
  EXPECT_EQ(grids.Rows(diag::Grid::J1587Faults).size(), 4u);
  grids.SetCell(diag::Grid::J1587Faults, 0, 0, "changed");
  // ResetGrid brings back the starting single header row, dropping the grown rows and undoing the
  // change to cell 0,0.
  grids.ResetGrid(diag::Grid::J1587Faults);
  const GridRows reset = grids.Rows(diag::Grid::J1587Faults);
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(reset[0][0], "A/I");
}

// Each text table is a title, the header row, a dash rule as long as the header line, the rows,
// then a blank line. Columns are padded to their widest cell and joined by two spaces. For
// example, the header adds up to 3+2+15+2+3+2+4+2+5+2+8+2+6+2+11 = 69 characters, which is the
// rule's length. Empty cells still take their column's width.
TEST(KvdiagGrids, TextTablesLineUp) {
  GridModel grids;
  grids.SetCell(diag::Grid::J1587Components, 1, 0, "128");
  grids.SetCell(diag::Grid::J1587Components, 1, 1, "Engine #1");
  grids.SetCell(diag::Grid::J1587Components, 1, 7, "ENG 12.4.1");
  grids.SetCell(diag::Grid::Live, 1, 1, "1450.00");
  grids.SetCell(diag::Grid::Live, 1, 2, "  12.5");
  const std::string text = GridsAsText(grids);
  EXPECT_NE(text.find("J1587 Component Information\n"
                      "MID  MID Description  VIN  Make  Model  Serial #  Unit #  Software ID\n"
                      "---------------------------------------------------------------------\n"
                      "128  Engine #1                                            ENG 12.4.1\n\n"),
            std::string::npos)
      << text;
  // Value columns are right-aligned under their headers.
  EXPECT_NE(text.find("Engine Speed (61444/190)               1450.00    12.5  rpm"), std::string::npos)
      << text;
}

// The JSON document is one object with a key for each grid. Each grid is an array of rows, with
// the header row at index 0. The stray byte 0xFF must come out as U+FFFD (EF BF BD) so that the
// output stays valid UTF-8 and parses.
TEST(KvdiagGrids, JsonHasTheSixGridsInOrderAsArraysOfRows) {
  GridModel grids;
  grids.SetCell(diag::Grid::J1939Components, 1, 0, "0");
  grids.SetCell(diag::Grid::J1939Components, 1, 2, "VIN\xff");
  // ordered_json keeps keys in document order, whereas plain json would sort them, so the key list
  // below shows the order the writer used.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(GridsAsJson(grids));
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"j1939_faults", "j1939_components", "j1587_faults",
                                            "j1587_components", "totals", "live"}));
  EXPECT_EQ(json["j1939_faults"].size(), 1u);
  EXPECT_EQ(json["j1939_components"][1][2], "VIN\xef\xbf\xbd");
  // Row 12 is the last of the 13 totals rows.
  EXPECT_EQ(json["totals"][12][0], "Engine Total Average Fuel Economy (65101/NA)");
  EXPECT_EQ(json["live"][0][6], "English");
}

}  // namespace
}  // namespace kvdiag
