#pragma once
// The report shown at the end of a test that reached the connect step: what the two outcomes mean
// and numbered advice on what to try next. Every line is padded with blanks to 82 columns and
// ends with "\r\n"; a blank separator line is 82 blanks.
#include <cstddef>
#include <string>

#include "linkcheck/test_outcome.h"

namespace linkcheck {

inline constexpr std::size_t kReportColumns = 82;

// What a report fills in: the tested device, vendor (the DLL is the vendor name + ".DLL") and
// protocol, and the message count over the read period.
struct ReportFacts {
  std::string deviceText;
  std::string vendorName;
  std::string protocolText;
  int messageCount = 0;
  int testDurationSeconds = 0;
};

enum class ReportKind { ConnectionFailure, Success, ReadFailure, None };

// Failed/Failed: connection failure; Passed/Passed: success; Passed connect, Failed read: read
// failure; any other pair: None (an empty report).
ReportKind ChooseReport(TestOutcome readOutcome, TestOutcome connectOutcome);

std::string BuildResultsReport(TestOutcome readOutcome, TestOutcome connectOutcome, const ReportFacts& facts);

}  // namespace linkcheck
