// Help and its failures, as the window shows them.
#include <gtest/gtest.h>

#include "diagui/texts.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

TEST(MainWindow, HelpFailuresAreShownWithTheSystemTextAndLogged) {
  struct Case {
    bool viewer;
    std::string message;
  };
  // Without a viewer nothing is started and the reported code is 2. With a viewer, start fails and
  // sets code 13 through its out-parameter.
  const Case cases[] = {
      {false,
       "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help feature."},
      {true, "Adobe Reader exists, however there was an error launching the program."},
  };
  Rp1210Dir dir({{150, "silent=1"}});
  for (const Case& c : cases) {
    std::vector<std::string> started;
    rp1210::HelpPlatform help;
    help.findViewer = [&c] { return c.viewer ? std::string("viewer") : std::string(); };
    // Records each launch as the program plus its first argument, then fails with code 13 so the
    // failure path runs.
    help.start = [&started](const std::string& program, const std::vector<std::string>& args, int* error) {
      started.push_back(program + " " + args.at(0));
      *error = 13;
      return false;
    };
    // Turns a code into "error <code>", so the expected text shows which code reached the window.
    help.errorText = [](int code) { return "error " + std::to_string(code); };
    TestWindow w(dir, {}, help);
    w.window.Help();
    ASSERT_EQ(w.prompts.Messages().size(), 1u);
    EXPECT_EQ(w.prompts.Messages()[0].title, "Tarnwell Group KV Diagnostics Version 1.0");
    const std::string code = c.viewer ? "13" : "2";
    // The window joins the message and the system text as: message, blank line, then System
    // Message=[...].
    EXPECT_EQ(w.prompts.Messages()[0].text, c.message + "\n\nSystem Message=[error " + code + "]");
    // Only the message, without the system text, goes to the status display.
    EXPECT_EQ(w.Status(), std::vector<std::string>{c.message});
    EXPECT_EQ(started, c.viewer ? std::vector<std::string>{"viewer ./Help/kvdiagnostics.pdf"}
                                : std::vector<std::string>{});
  }
}

TEST(MainWindow, HelpThatOpensSaysNothing) {
  Rp1210Dir dir({{150, "silent=1"}});
  rp1210::HelpPlatform help;
  help.findViewer = [] { return std::string("viewer"); };
  // A start that succeeds makes Help return before any prompt or status line.
  help.start = [](const std::string&, const std::vector<std::string>&, int*) { return true; };
  help.errorText = [](int) { return std::string(); };
  TestWindow w(dir, {}, help);
  w.window.Help();
  EXPECT_TRUE(w.prompts.Messages().empty());
  EXPECT_TRUE(w.Status().empty());
}

}  // namespace
}  // namespace diagui::testing
