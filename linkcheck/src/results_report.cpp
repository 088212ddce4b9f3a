/*
 * Builds the plain-text results report shown after a link test, choosing it from the connect and
 * read outcomes. Report collects lines padded with blanks to kReportColumns, each ended by CR LF.
 * Each of the three builders writes a header from ReportFacts, a verdict, and a numbered list of
 * shared AdviceItem checks. BuildResultsReport maps the outcome pair through ChooseReport to one
 * builder, or returns an empty string when no report fits.
 */
#include "linkcheck/results_report.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace linkcheck {
namespace {

// One numbered check. Only the question gets a number; each further line is printed as written and
// carries its own indent.
struct AdviceItem {
  const char* question;
  std::vector<const char*> further;
};

// The advice items are shared by several reports. Their position in each Items call, not their
// definition, sets their number.
const AdviceItem kPower{"Is the \"Power\" LED lit on your adapter?",
                        {"       -> If using a Tarnwell Adapter, this is a good sign as KV adapters are",
                         "          vehicle powered.  This indicates Power/Ground are on the right pins.",
                         "       -> Note that some adapters are now USB powered and the LED being lit",
                         "          may not mean a \"good\" connection to vehicle."}};
const AdviceItem kIgnition{"Is the \"vehicle ignition switch\" on?",
                           {"       -> Most vehicles do not communicate externally without it",
                            "          being in the \"on\" position."}};
const AdviceItem kVendor{"Are you selecting the correct \"vendor\" for your device?",
                         {"       -> Ensure you are selecting the correct vendor for your VDA.",
                          "          See your VDA user documentation for the correct vendor to select."}};
const AdviceItem kDevice{"Are you selecting the correct \"device\" number?",
                         {"       -> Ensure you are using the correct device number.",
                          "          See your VDA user documentation for the correct device to select."}};
const AdviceItem kProtocol{
    "Have you configured your application to use the correct \"protocol\"?",
    {"        -> Note that some OEM applications let you select \"any\" protocol an",
     "           adapter supports, but the application will not you work with that", "           protocol."}};
const AdviceItem kCable{"Are you using the correct \"cable\" for the adapter you are using?",
                        {"       -> Most adapter manufacturers have standardized on the pinouts for",
                         "          the most common protocols on the DB15 female connector.",
                         "          Some adapter manufacturers have not.",
                         "       -> With Dual-CAN adapters being fielded to address the Freightliner",
                         "          Cascadia model, adapter manufacturers have not came to an agreement",
                         "          yet on the DB25 female connector."}};
const AdviceItem kReset{
    "Have you tried resetting the adapter?",
    {"       -> a.  Unplug adapter from vehicle and PC and wait 5 seconds.",
     "       -> b.  Plug the adapter into the vehicle.", "       -> c.  Plug the adapter into the PC.",
     "       -> d.  Run the Link Check Tool (LCT) again.",
     "       -> e.  If the LCT still does not see data, reboot the computer and",
     "              repeat steps a-d again."}};
const AdviceItem kFirmware{"Are your PC drivers and VDA firmware up-to-date?",
                           {"       -> Go to your VDA vendor's website, download and install the latest",
                            "          PC drivers and VDA firmware.", "       -> Try LCT again."}};
const AdviceItem kOtherAdapter{
    "Try a different adapter with LCT.",
    {"       -> If a different adapter works with LCT, you should immediately contact",
     "          your current VDA vendor, as this may indicate some sort of hardware",
     "          and/or software issue."}};
// The question runs on into the first further line, which carries its own indent so that it lines
// up under the question text.
const AdviceItem kApplicationSetup{
    "Have you configured the application correctly for the \"vendor\"",
    {"     and \"device number\" for the adapter being used?",
     "        -> Note that some OEM applications may not allow you to select the",
     "           adapter you are trying to use.",
     "        -> Note that some OEM applications have two or three different places",
     "           you must select the adapter."}};
const AdviceItem kIniFile{"Have you checked the \"c:\\windows\\rp121032.ini\" file for errors?",
                          {"        -> Click the \"Fix INI File, Make This Vendor First In List\" button",
                           "           which can fix a potentially mangled INI file."}};

class Report {
 public:
  // Shorter lines are padded to kReportColumns; longer ones are kept whole, not cut. Every line
  // ends in CR LF on every platform.
  void Line(std::string_view text) {
    text_ += text;
    if (text.size() < kReportColumns) text_.append(kReportColumns - text.size(), ' ');
    text_ += "\r\n";
  }
  void Blank() { Line({}); }
  void LineAndBlank(std::string_view text) {
    Line(text);
    Blank();
  }
  // The items numbered from 1; `indent` stands before each number.
  void Items(std::string_view indent, std::initializer_list<const AdviceItem*> items) {
    // Numbering restarts at 1 on each call. Items(" ", three items) writes " 1.  ", " 2.  " and "
    // 3.  " before the questions, with a blank line after each item.
    int number = 1;
    for (const AdviceItem* item : items) {
      Line(std::string(indent) + std::to_string(number++) + ".  " + item->question);
      for (const char* line : item->further) Line(line);
      Blank();
    }
  }
  // Moves the text out, which leaves text_ valid but unspecified. Call it once, after the last
  // line.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string Header(const char* outcome, const char* what, const ReportFacts& f) {
  // With deviceText "1", vendorName "XYZ" and protocolText "J1939", a success header reads
  // "SUCCESS - Successful connect to Device# [1], DLL [XYZ.DLL], and Protocol [J1939]."
  return std::string(outcome) + " - " + what + " Device# [" + f.deviceText + "], DLL [" + f.vendorName +
         ".DLL], and Protocol [" + f.protocolText + "].";
}

std::string ConnectionFailure(const ReportFacts& f) {
  Report r;
  r.LineAndBlank(Header("FAILURE", "Unable to connect to", f));
  r.LineAndBlank("     => There were NO attempts made to read messages.");
  r.LineAndBlank("These results indicate a potential problem between the adapter and PC.");
  r.LineAndBlank("Before you call your VDA VENDOR HELP DESK, try the following things:");
  // This list leaves out kProtocol, which the read-failure list includes. The numbers therefore
  // differ between the two reports for the same items after kDevice.
  r.Items("", {&kPower, &kIgnition, &kVendor, &kDevice, &kCable, &kReset, &kFirmware, &kOtherAdapter});
  r.Line("If these steps fail, contact your VDA vendor's technical support dept.");
  return r.Take();
}

std::string Success(const ReportFacts& f) {
  Report r;
  r.LineAndBlank(Header("SUCCESS", "Successful connect to", f));
  r.LineAndBlank("     => There were " + std::to_string(f.messageCount) + " messages seen in " +
                 std::to_string(f.testDurationSeconds) + " seconds.");
  r.LineAndBlank("These results indicate that the adapter is working perfectly.");
  r.LineAndBlank("    !!! THERE IS NO NEED TO CONTACT YOUR VDA VENDOR HELP DESK !!!");
  r.Line("If there is a problem with your RP1210 application, before calling your");
  r.LineAndBlank("APPLICATION HELP DESK, try the following things:");
  // Here the numbers are indented by one blank, matching the indented closing line below.
  r.Items(" ", {&kApplicationSetup, &kProtocol, &kIniFile});
  r.LineAndBlank(" If these steps don't work, contact your APPLICATION PROVIDER HELP DESK.");
  return r.Take();
}

std::string ReadFailure(const ReportFacts& f) {
  Report r;
  // A read failure still opens with SUCCESS, because the connection worked. Only the second line
  // reports the failure to see messages.
  r.LineAndBlank(Header("SUCCESS", "Successful connect to", f));
  r.LineAndBlank("     => There was a FAILURE seeing messages on the data bus.");
  r.Line("These results indicate that there is a potential problem in the wiring harness");
  r.Line("between the VDA and the vehicle, or that the vehicle is not sending messages");
  r.LineAndBlank("on the protocol that you have selected.");
  r.LineAndBlank("    Before you call your VDA VENDOR HELP DESK, try the following things:");
  r.Items("", {&kPower, &kIgnition, &kVendor, &kDevice, &kProtocol, &kCable, &kReset, &kFirmware,
               &kOtherAdapter});
  r.Line("If these steps fail, contact your VDA vendor's technical support department");
  return r.Take();
}

}  // namespace

ReportKind ChooseReport(TestOutcome readOutcome, TestOutcome connectOutcome) {
  // Connect in test_run sets both outcomes to Failed when the connect fails, so this pair means no
  // connection was made.
  if (connectOutcome == TestOutcome::Failed && readOutcome == TestOutcome::Failed)
    return ReportKind::ConnectionFailure;
  if (connectOutcome == TestOutcome::Passed && readOutcome == TestOutcome::Passed) return ReportKind::Success;
  if (connectOutcome == TestOutcome::Passed && readOutcome == TestOutcome::Failed)
    return ReportKind::ReadFailure;
  // Any pair involving NotRun, and a failed connect with a passed read, gets no report.
  return ReportKind::None;
}

std::string BuildResultsReport(TestOutcome readOutcome, TestOutcome connectOutcome,
                               const ReportFacts& facts) {
  switch (ChooseReport(readOutcome, connectOutcome)) {
    case ReportKind::ConnectionFailure:
      return ConnectionFailure(facts);
    case ReportKind::Success:
      return Success(facts);
    case ReportKind::ReadFailure:
      return ReadFailure(facts);
    case ReportKind::None:
      break;
  }
  // ReportKind::None yields an empty string rather than a report.
  return {};
}

}  // namespace linkcheck
