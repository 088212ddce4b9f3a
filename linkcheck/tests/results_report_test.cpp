// The three reports, compared line by line with the texts users read, padding and line ends
// included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linkcheck/results_report.h"
#include "linkcheck/test_run.h"

namespace linkcheck {
namespace {

// Facts shared by every report below: the expected texts show them as Device# [150], DLL
// [RI121032.DLL] (the DLL text gets ".DLL" appended), Protocol [J1939], and "1234 messages seen in
// 5 seconds".
const ReportFacts kFacts{"150", "RI121032", "J1939", 1234, 5};

// The report cut into its lines, checking on the way that each is padded to 82 columns (or is
// longer) and ends with CR LF.
std::vector<std::string> CheckedLines(const std::string& report) {
  // The lines come back with their trailing blanks cut off, so the expected texts can be written
  // without padding.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find("\r\n", start);
    // A missing CR LF is recorded as a failure, and the loop then stops, so any text after the
    // last CR LF is never returned as a line.
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << start;
    if (end == std::string::npos) break;
    std::string line = report.substr(start, end - start);
    // Checked before trimming, so the padding itself is what gets measured.
    EXPECT_GE(line.size(), kReportColumns) << line;
    const std::size_t last = line.find_last_not_of(' ');
    // An all-blank line has no non-blank character (npos) and becomes the empty string, which is
    // how the blank separator lines appear in the expected lists.
    line.resize(last == std::string::npos ? 0 : last + 1);
    lines.push_back(line);
    // Skips the two characters of CR LF to reach the start of the next line.
    start = end + 2;
  }
  return lines;
}

// The read-failure report (connected, but nothing seen on the bus) must match word for word,
// including the nine numbered items and the closing line.
TEST(ResultsReport, ReadFailureReportLineByLine) {
  const std::vector<std::string> expected = {
      "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].",
      "",
      "     => There was a FAILURE seeing messages on the data bus.",
      "",
      "These results indicate that there is a potential problem in the wiring harness",
      "between the VDA and the vehicle, or that the vehicle is not sending messages",
      "on the protocol that you have selected.",
      "",
      "    Before you call your VDA VENDOR HELP DESK, try the following things:",
      "",
      "1.  Is the \"Power\" LED lit on your adapter?",
      "       -> If using a Tarnwell Adapter, this is a good sign as KV adapters are",
      "          vehicle powered.  This indicates Power/Ground are on the right pins.",
      "       -> Note that some adapters are now USB powered and the LED being lit",
      "          may not mean a \"good\" connection to vehicle.",
      "",
      "2.  Is the \"vehicle ignition switch\" on?",
      "       -> Most vehicles do not communicate externally without it",
      "          being in the \"on\" position.",
      "",
      "3.  Are you selecting the correct \"vendor\" for your device?",
      "       -> Ensure you are selecting the correct vendor for your VDA.",
      "          See your VDA user documentation for the correct vendor to select.",
      "",
      "4.  Are you selecting the correct \"device\" number?",
      "       -> Ensure you are using the correct device number.",
      "          See your VDA user documentation for the correct device to select.",
      "",
      "5.  Have you configured your application to use the correct \"protocol\"?",
      "        -> Note that some OEM applications let you select \"any\" protocol an",
      "           adapter supports, but the application will not you work with that",
      "           protocol.",
      "",
      "6.  Are you using the correct \"cable\" for the adapter you are using?",
      "       -> Most adapter manufacturers have standardized on the pinouts for",
      "          the most common protocols on the DB15 female connector.",
      "          Some adapter manufacturers have not.",
      "       -> With Dual-CAN adapters being fielded to address the Freightliner",
      "          Cascadia model, adapter manufacturers have not came to an agreement",
      "          yet on the DB25 female connector.",
      "",
      "7.  Have you tried resetting the adapter?",
      "       -> a.  Unplug adapter from vehicle and PC and wait 5 seconds.",
      "       -> b.  Plug the adapter into the vehicle.",
      "       -> c.  Plug the adapter into the PC.",
      "       -> d.  Run the Link Check Tool (LCT) again.",
      "       -> e.  If the LCT still does not see data, reboot the computer and",
      "              repeat steps a-d again.",
      "",
      "8.  Are your PC drivers and VDA firmware up-to-date?",
      "       -> Go to your VDA vendor's website, download and install the latest",
      "          PC drivers and VDA firmware.",
      "       -> Try LCT again.",
      "",
      "9.  Try a different adapter with LCT.",
      "       -> If a different adapter works with LCT, you should immediately contact",
      "          your current VDA vendor, as this may indicate some sort of hardware",
      "          and/or software issue.",
      "",
      "If these steps fail, contact your VDA vendor's technical support department",
  };
  // The read outcome comes first and the connect outcome second: a failed read after a passed
  // connect chooses this report.
  const std::string report = BuildResultsReport(TestOutcome::Failed, TestOutcome::Passed, kFacts);
  // The header is exactly 88 characters ("SUCCESS - " through "[J1939]."), so the CR LF that ends
  // it sits at offset 88 with no padding before it.
  EXPECT_EQ(CheckedLines(report), expected);
  // The header is longer than 82 columns; the separator after it is 82 blanks.
  EXPECT_EQ(report.find("\r\n" + std::string(82, ' ') + "\r\n"), 88u);
}

// The same item carries another number in each report; only the first lines differ in each.
TEST(ResultsReport, EachReportNumbersItsOwnItems) {
  // Each case pairs outcomes with the numbered item lines expected in that report, plus its first
  // and last lines.
  const struct {
    TestOutcome read;
    TestOutcome connect;
    std::vector<std::string> numbered;  // the item lines, in order
    std::string first;
    std::string last;
  } cases[] = {
      {TestOutcome::Failed,
       TestOutcome::Failed,
       {"1.  Is the \"Power\" LED lit on your adapter?", "2.  Is the \"vehicle ignition switch\" on?",
        "3.  Are you selecting the correct \"vendor\" for your device?",
        "4.  Are you selecting the correct \"device\" number?",
        "5.  Are you using the correct \"cable\" for the adapter you are using?",
        "6.  Have you tried resetting the adapter?", "7.  Are your PC drivers and VDA firmware up-to-date?",
        "8.  Try a different adapter with LCT."},
       "FAILURE - Unable to connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].",
       "If these steps fail, contact your VDA vendor's technical support dept."},
      {TestOutcome::Passed,
       TestOutcome::Passed,
       {" 1.  Have you configured the application correctly for the \"vendor\"",
        " 2.  Have you configured your application to use the correct \"protocol\"?",
        " 3.  Have you checked the \"c:\\windows\\rp121032.ini\" file for errors?"},
       "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].",
       ""},
  };
  // The first case (both outcomes Failed) gives the connect-failure report, which has eight items
  // and no "protocol" item. The second case (both Passed) gives the success report, whose items
  // are indented by one blank.
  for (const auto& c : cases) {
    const std::vector<std::string> lines = CheckedLines(BuildResultsReport(c.read, c.connect, kFacts));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), c.last);
    std::vector<std::string> numbered;
    for (const std::string& line : lines) {
      // A line counts as an item when ".  " sits at column 1 or 2 with a digit before it. So "1.
      // Is" (dot at 1) and " 3.  Have" (dot at 2) match, while "-> a.  Unplug" and sentences
      // ending in ".  " further along do not.
      const std::size_t dot = line.find(".  ");
      if (dot != std::string::npos && dot <= 2 && line.find_first_of("0123456789") < dot)
        numbered.push_back(line);
    }
    EXPECT_EQ(numbered, c.numbered);
  }
  // The success report's opening, checked in full apart from the items: the count and the seconds
  // come from kFacts.
  const std::vector<std::string> success =
      CheckedLines(BuildResultsReport(TestOutcome::Passed, TestOutcome::Passed, kFacts));
  // The first ten lines run from the header through "try the following things:".
  const std::vector<std::string> head(success.begin(), success.begin() + 10);
  const std::vector<std::string> expectedHead = {
      "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].",
      "",
      "     => There were 1234 messages seen in 5 seconds.",
      "",
      "These results indicate that the adapter is working perfectly.",
      "",
      "    !!! THERE IS NO NEED TO CONTACT YOUR VDA VENDOR HELP DESK !!!",
      "",
      "If there is a problem with your RP1210 application, before calling your",
      "APPLICATION HELP DESK, try the following things:"};
  EXPECT_EQ(head, expectedHead);
  // The second-to-last line is checked because the last line of the success report is blank (the
  // second case expects "").
  EXPECT_EQ(success[success.size() - 2],
            " If these steps don't work, contact your APPLICATION PROVIDER HELP DESK.");
}

// These outcome pairs choose no report at all, so BuildResultsReport returns an empty string
// rather than some default text.
TEST(ResultsReport, PairsWithoutAReportGiveAnEmptyText) {
  for (auto [read, connect] : {std::pair{TestOutcome::NotRun, TestOutcome::NotRun},
                               std::pair{TestOutcome::Passed, TestOutcome::Failed},
                               std::pair{TestOutcome::Passed, TestOutcome::NotRun}}) {
    EXPECT_EQ(BuildResultsReport(read, connect, kFacts), "");
  }
}

// The first four bytes are read big-endian as a signed 32-bit time stamp. For example, 80 00 00 00
// gives -2147483648 and FF FF FF FF gives -1. Each later byte is printed as two upper-case hex
// digits in brackets; with only four bytes, nothing follows the colon.
TEST(DataLine, TimeStampIsSignedAndEachFollowingByteIsHex) {
  const struct {
    std::vector<unsigned char> bytes;
    std::string line;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x2A}, "TS[42]:"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "TS[-1]:"},
      {{0x80, 0x00, 0x00, 0x00, 0x00, 0xAB}, "TS[-2147483648]:[00][AB]"},
      {{0x7F, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0x00}, "TS[2147483647]:[CA][FE][00]"},
  };
  // The length is passed as an int, so each case's byte count is cast down from size_t.
  for (const auto& c : cases)
    EXPECT_EQ(FormatDataLine(c.bytes.data(), static_cast<int>(c.bytes.size())), c.line);
}

}  // namespace
}  // namespace linkcheck
