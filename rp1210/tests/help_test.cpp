/*
 * Drives OpenHelpDocument through a fake HelpPlatform whose callbacks record each program start
 * instead of running one, so the choice of program, arguments and message can be checked. The
 * cases cover stripping quotes from the viewer path, handing the document to the system opener
 * when no viewer is set, preferring a copy in the working directory over the installed manual, and
 * the failure texts of both message styles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rp1210/help.h"

namespace {

// One recorded start request: the program and its argument list.
struct Started {
  std::string program;
  std::vector<std::string> args;
};

// The viewer callback returns a fixed string, the start callback records the request and sets
// EACCES when startOk is false, and error texts read "text <code>"; the other three members stay
// empty, and started must outlive the platform.
rp1210::HelpPlatform FakePlatform(std::string viewer, bool startOk, std::vector<Started>* started) {
  return {[viewer] { return viewer; },
          [startOk, started](const std::string& program, const std::vector<std::string>& args, int* error) {
            started->push_back({program, args});
            if (!startOk) *error = EACCES;
            return startOk;
          },
          [](int code) { return "text " + std::to_string(code); },
          {},
          {},
          {}};
}

TEST(Help, StartsTheViewerWithTheDocumentAndWithoutQuotes) {
  std::vector<Started> started;
  const auto outcome =
      rp1210::OpenHelpDocument("./Help/kvdiagnostics.pdf", rp1210::HelpMessageStyle::Diagnostics,
                               FakePlatform("\"/opt/my viewer/bin/view\"", true, &started));
  EXPECT_TRUE(outcome.opened);
  EXPECT_TRUE(outcome.message.empty());
  ASSERT_EQ(started.size(), 1u);
  // The surrounding quotes are removed but the space inside the path stays, and the document goes
  // in as the only argument.
  EXPECT_EQ(started[0].program, "/opt/my viewer/bin/view");
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"./Help/kvdiagnostics.pdf"}));

  started.clear();
  rp1210::OpenHelpDocument("./Help/rlxoptions.pdf", rp1210::HelpMessageStyle::Options,
                           FakePlatform("xdg-open", true, &started));
  EXPECT_EQ(started[0].program, "xdg-open");
}

TEST(Help, WithoutAViewerTheSystemsOwnOpenerOpensTheDocumentOrSaysWhyNot) {
  std::vector<Started> started;
  std::vector<std::string> opened;
  rp1210::HelpPlatform platform = FakePlatform("", true, &started);
  // An empty viewer makes the document go to openDocument, and no program is started.
  platform.openDocument = [&opened](const std::string& document, int*) {
    opened.push_back(document);
    return true;
  };
  EXPECT_TRUE(
      rp1210::OpenHelpDocument("./Help/rlxoptions.pdf", rp1210::HelpMessageStyle::Options, platform).opened);
  EXPECT_EQ(opened, std::vector<std::string>{"./Help/rlxoptions.pdf"});
  EXPECT_TRUE(started.empty());

  // No program opens the document: the no-viewer message, with the opener's reason.
  platform.openDocument = [](const std::string&, int* error) {
    *error = 1155;
    return false;
  };
  const auto outcome =
      rp1210::OpenHelpDocument("./Help/rlxoptions.pdf", rp1210::HelpMessageStyle::Options, platform);
  EXPECT_FALSE(outcome.opened);
  EXPECT_EQ(
      outcome.message,
      "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help feature.  "
      "System Message=[text 1155]");
  EXPECT_EQ(outcome.systemError, 1155);
}

// A program started from a desktop menu has the user's home as its working directory: Help then
// opens the installed manual, while a copy in the working directory still comes first.
TEST(Help, OpensTheInstalledDocumentWhenTheWorkingDirectoryHasNone) {
  const std::string bin = "suite-bin";
  // The installed data folder lies at ../share/rp1210-suite beside the binary folder;
  // installedFolders below reports both.
  const std::string data = platform::JoinPath(bin, "../share/rp1210-suite");
  const std::string installed = platform::JoinPath(data, "Help/kvdiagnostics.pdf");
  struct Case {
    std::vector<std::string> present;
    std::string opened;
  };
  // Copy in the working directory and installed copy: the local copy wins; only the installed
  // copy: it is opened; neither: the relative path is still passed on.
  for (const Case& c : {Case{{"./Help/kvdiagnostics.pdf", installed}, "./Help/kvdiagnostics.pdf"},
                        Case{{installed}, installed}, Case{{}, "./Help/kvdiagnostics.pdf"}}) {
    std::vector<Started> started;
    rp1210::HelpPlatform platform = FakePlatform("xdg-open", true, &started);
    platform.fileExists = [&](const std::string& path) {
      return std::find(c.present.begin(), c.present.end(), path) != c.present.end();
    };
    platform.installedFolders = [&] { return std::vector<std::string>{bin, data}; };
    EXPECT_TRUE(
        rp1210::OpenHelpDocument("./Help/kvdiagnostics.pdf", rp1210::HelpMessageStyle::Diagnostics, platform)
            .opened);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args, std::vector<std::string>{c.opened});
  }
}

struct FailureCase {
  const char* name;
  const char* viewer;
  rp1210::HelpMessageStyle style;
  const char* message;
  int error;
};
// Names each parameter in gtest output by its case name.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HelpFailures, ReportTheProgramsTexts) {
  const FailureCase& c = GetParam();
  std::vector<Started> started;
  const auto outcome =
      rp1210::OpenHelpDocument("./Help/rlxoptions.pdf", c.style, FakePlatform(c.viewer, false, &started));
  EXPECT_FALSE(outcome.opened);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(outcome.systemError, c.error);
}

// Diagnostics messages leave out the system text while Options messages include it; the start
// failures carry the EACCES that the fake sets.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFailures,
    ::testing::Values(
        FailureCase{
            "no_viewer_options", "", rp1210::HelpMessageStyle::Options,
            "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help "
            "feature.  System Message=[text 2]",
            ENOENT},
        FailureCase{
            "no_viewer_diagnostics", "", rp1210::HelpMessageStyle::Diagnostics,
            "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help "
            "feature.",
            ENOENT},
        FailureCase{"start_fails_options", "viewer", rp1210::HelpMessageStyle::Options,
                    "Adobe Acrobat reader exists, however unable to open file ./Help/rlxoptions.pdf. System "
                    "Message=[text 13]",
                    EACCES},
        FailureCase{"start_fails_diagnostics", "viewer", rp1210::HelpMessageStyle::Diagnostics,
                    "Adobe Reader exists, however there was an error launching the program.", EACCES}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
