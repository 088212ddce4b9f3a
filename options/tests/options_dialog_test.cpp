// The options dialog over real files: what it shows, what Save and Exit write and ask, and what
// it says when it cannot.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "options_fixture.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/wine.h"

namespace optionstest {
namespace {

using options::ApplyOutcome;
// Positions in the fast transport choice list, whose entries are "On (Default)" then "Off" as
// checked in the Start test; SetSelected and Selected take and return these positions.
constexpr int kOn = 0;
constexpr int kOff = 1;

// One start-up case: the ProtocolParams value written into [ProtocolInformation100] and the list
// position the dialog is expected to select for it.
struct StartCase {
  const char* params;
  int shown;
};

// The token counts as on when it is one whole comma-separated parameter, wherever it stands. An
// empty value or one without it shows Off. Each case builds its own fixture, so no file or prompt
// history carries over between cases.
TEST(Start, ShowsOnWhenAParameterIsTheToken) {
  for (const StartCase& c :
       {StartCase{"Baud=Auto,Channel=1,FAST_TRANSPORT", kOn},
        StartCase{"Baud=Auto,FAST_TRANSPORT,Channel=1", kOn}, StartCase{"FAST_TRANSPORT", kOn},
        StartCase{"Baud=Auto", kOff}, StartCase{"", kOff}}) {
    OptionsFixture f;
    f.WriteIni(DriverIni(c.params));
    options::OptionsDialog& d = f.Open();
    // ASSERT ends the whole test at the first case whose Initialise fails; the streamed params
    // name that case.
    ASSERT_TRUE(f.opened) << c.params;
    EXPECT_EQ(d.FastTransport().Entries(), (std::vector<std::string>{"On (Default)", "Off"}));
    EXPECT_EQ(d.FastTransport().Selected(), c.shown) << c.params;
    // Params returns the value exactly as read, not rebuilt from the selection.
    EXPECT_EQ(d.Params(), c.params);
    // A successful start shows no message at all.
    EXPECT_EQ(f.Shown(), std::vector<std::string>{});
  }
}

// No file at all (null content, nothing written) and a file whose J1939 section lacks
// ProtocolParams both make Initialise fail. Both show the same single message naming the file's
// path.
TEST(Start, WithoutTheKeyTheProgramEnds) {
  for (const char* content :
       {static_cast<const char*>(nullptr), "[ProtocolInformation100]\r\nProtocolString=J1939\r\n"}) {
    OptionsFixture f;
    if (content != nullptr) f.WriteIni(content);
    f.Open();
    EXPECT_FALSE(f.opened);
    EXPECT_EQ(f.Shown(),
              std::vector<std::string>{"FAILURE:   Unable to read from INI file " + f.IniPath() +
                                       ".\n\nPlease ensure that the RLX 6 Plus drivers are properly "
                                       "installed and the INI file exists before running this program."});
  }
}

// One Save case: the name used for the generated test, the params before, the list position
// chosen, the expected outcome and the params expected in the file afterwards.
struct SaveCase {
  const char* name;
  const char* before;
  int choice;
  ApplyOutcome outcome;
  const char* after;
};
// gtest uses this to print a parameter in failure output, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class Save : public ::testing::TestWithParam<SaveCase> {};

// Save writes without asking. The only prompt is the success message for a change, and there is
// none for Unchanged. The dialog stays open afterwards.
TEST_P(Save, RewritesOnlyTheOneKeyWithoutAsking) {
  const SaveCase& c = GetParam();
  OptionsFixture f;
  f.WriteIni(DriverIni(c.before));
  options::OptionsDialog& d = f.Open();
  d.FastTransport().SetSelected(c.choice);

  EXPECT_EQ(d.Save(), c.outcome);
  // The whole file is compared, so comments, blank lines, CR LF ends and the other sections must
  // survive byte for byte. [ProtocolInformation101] also carries FAST_TRANSPORT and must keep it.
  EXPECT_EQ(f.Ini(), DriverIni(c.after));
  std::vector<std::string> shown;
  if (c.outcome == ApplyOutcome::TurnedOff) shown.push_back("SUCCESS:  Fast Transport Option turned OFF.");
  if (c.outcome == ApplyOutcome::TurnedOn) shown.push_back("SUCCESS:  Fast Transport Option turned ON.");
  EXPECT_EQ(f.Shown(), shown);
  EXPECT_FALSE(d.HasExited());
}

// Removing the token drops one comma with it: "Baud=Auto,FAST_TRANSPORT,Channel=1,Retry=3" becomes
// "Baud=Auto,Channel=1,Retry=3", and "FAST_TRANSPORT" alone becomes empty. Adding appends
// ",FAST_TRANSPORT", or the bare token to an empty value. The last argument makes each case's name
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Save,
    ::testing::Values(SaveCase{"off_at_the_end", "Baud=Auto,Channel=1,FAST_TRANSPORT", kOff,
                               ApplyOutcome::TurnedOff, "Baud=Auto,Channel=1"},
                      SaveCase{"off_in_the_middle_keeps_the_rest",
                               "Baud=Auto,FAST_TRANSPORT,Channel=1,Retry=3", kOff, ApplyOutcome::TurnedOff,
                               "Baud=Auto,Channel=1,Retry=3"},
                      SaveCase{"off_alone", "FAST_TRANSPORT", kOff, ApplyOutcome::TurnedOff, ""},
                      SaveCase{"on", "Baud=Auto,Channel=1", kOn, ApplyOutcome::TurnedOn,
                               "Baud=Auto,Channel=1,FAST_TRANSPORT"},
                      SaveCase{"on_from_empty", "", kOn, ApplyOutcome::TurnedOn, "FAST_TRANSPORT"},
                      SaveCase{"token_alone_is_already_on", "FAST_TRANSPORT", kOn, ApplyOutcome::Unchanged,
                               "FAST_TRANSPORT"},
                      SaveCase{"unchanged_off", "Baud=Auto", kOff, ApplyOutcome::Unchanged, "Baud=Auto"}),
    [](const auto& p) { return std::string(p.param.name); });

// Exit asks a question whenever the selection differs from the file. Cancel writes nothing and
// returns Cancelled; Ok applies the change as Save would. Either way the dialog counts as exited
// afterwards.
TEST(Exit, AsksBeforeAChangeAndCancelWritesNothing) {
  struct Case {
    const char* before;
    int choice;
    ui::PromptResult answer;
    ApplyOutcome outcome;
    const char* question;
    const char* after;
  };
  const Case cases[] = {
      {"Baud=Auto,FAST_TRANSPORT", kOff, ui::PromptResult::Cancel, ApplyOutcome::Cancelled,
       "? Warning: Fast Transport is currently ON, turn it OFF?", "Baud=Auto,FAST_TRANSPORT"},
      {"Baud=Auto,FAST_TRANSPORT", kOff, ui::PromptResult::Ok, ApplyOutcome::TurnedOff,
       "? Warning: Fast Transport is currently ON, turn it OFF?", "Baud=Auto"},
      {"Baud=Auto", kOn, ui::PromptResult::Cancel, ApplyOutcome::Cancelled,
       "? Warning: Fast Transport is currently OFF, turn it ON?", "Baud=Auto"},
      {"Baud=Auto", kOn, ui::PromptResult::Ok, ApplyOutcome::TurnedOn,
       "? Warning: Fast Transport is currently OFF, turn it ON?", "Baud=Auto,FAST_TRANSPORT"},
  };
  for (const Case& c : cases) {
    OptionsFixture f;
    f.WriteIni(DriverIni(c.before));
    options::OptionsDialog& d = f.Open();
    d.FastTransport().SetSelected(c.choice);
    // The scripted prompts give this queued answer to the next question the dialog asks.
    f.prompts.QueueAnswer(c.answer);
    EXPECT_EQ(d.Exit(), c.outcome);
    EXPECT_TRUE(d.HasExited());
    EXPECT_EQ(f.Ini(), DriverIni(c.after));
    std::vector<std::string> shown{c.question};
    if (c.outcome == ApplyOutcome::TurnedOff) shown.push_back("SUCCESS:  Fast Transport Option turned OFF.");
    if (c.outcome == ApplyOutcome::TurnedOn) shown.push_back("SUCCESS:  Fast Transport Option turned ON.");
    EXPECT_EQ(f.Shown(), shown);
    // The close box after Exit does not act again.
    EXPECT_EQ(d.Exit(), ApplyOutcome::Unchanged);
    // The second Exit added no message, so the list seen is exactly the one after the first Exit.
    EXPECT_EQ(f.Shown(), shown);
  }
}

// A selection that still matches the file makes Exit return Unchanged with no question, and the
// file stays byte-identical.
TEST(Exit, UnchangedSelectionClosesWithoutAQuestion) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  options::OptionsDialog& d = f.Open();
  EXPECT_EQ(d.Exit(), ApplyOutcome::Unchanged);
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,FAST_TRANSPORT"));
}

// Save succeeds on a read-only file by clearing the attribute before it writes, and it does not
// set the attribute back afterwards.
TEST(ReadOnly, SaveClearsTheAttributeAndItStaysCleared) {
  if (testsupport::RunningUnderWine())
    GTEST_SKIP()
        << "Wine derives a file's access list from its Unix mode: the read-only attribute also takes "
           "away the right to change attributes, which Windows leaves";
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  // The file is made read-only before the dialog opens, so Initialise reads a read-only file.
  testsupport::TempDir::MakeReadOnly(f.IniPath());
  options::OptionsDialog& d = f.Open();
  d.FastTransport().SetSelected(kOff);
  EXPECT_EQ(d.Save(), ApplyOutcome::TurnedOff);
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto"));
  EXPECT_FALSE(f.IniReadOnly());
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"SUCCESS:  Fast Transport Option turned OFF."});

  // Exit with nothing to change still makes the file writable, as Save does.
  testsupport::TempDir::MakeReadOnly(f.IniPath());
  EXPECT_EQ(d.Exit(), ApplyOutcome::Unchanged);
  EXPECT_FALSE(f.IniReadOnly());
#ifndef _WIN32
  EXPECT_EQ(f.IniMode(), 0644u);  // the write rights of the others are not given back
#endif
}

// Save goes back to the file rather than relying on what Initialise read. With the file removed,
// the attribute check fails with the system's not-found text. With the key removed, the read fails
// and the file is left as it is.
TEST(Failures, FileOrKeyGoneAfterTheStart) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
  options::OptionsDialog& d = f.Open();
  d.FastTransport().SetSelected(kOff);
  std::filesystem::remove(platform::FileSystemPath(f.IniPath()));
  EXPECT_EQ(d.Save(), ApplyOutcome::Failed);
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"Unable to call GetFileAttributes() on file \"" +
                                                f.IniPath() + "\".  Error text is \"" +
                                                platform::SystemErrorText(platform::kErrorNotFound) + "\"."});
  // Forget moves the start of Shown past the first failure, so the next check sees only the second
  // message.
  f.Forget();
  f.WriteIni("[ProtocolInformation100]\r\nProtocolString=J1939\r\n");
  EXPECT_EQ(d.Save(), ApplyOutcome::Failed);
  EXPECT_EQ(f.Shown(), std::vector<std::string>{"FAILURE: Unable to read Section=\"ProtocolInformation100\", "
                                                "Value=\"ProtocolParams\" from INI file " +
                                                f.IniPath() + "."});
  EXPECT_EQ(f.Ini(), "[ProtocolInformation100]\r\nProtocolString=J1939\r\n");
}

// The driver's directory and file belong to the administrator; an ordinary user runs the tool.
TEST(Failures, OrdinaryUserIsToldWhichRightIsMissingBeforeAnythingChanges) {
  // Acting as another user needs root; without it the test is skipped rather than failed.
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    mode_t dirMode;
    mode_t fileMode;
    const char* expected;  // %f the file, %d the directory
  };
  // In the first case the user cannot write the 0644 file. In the second the file is 0666 but the
  // 0755 directory denies the user write rights, and that alone is enough for Save to refuse.
  const Case cases[] = {
      {0755, 0644,
       "FAILURE:  Unable to change INI file %f:  write permission on the file [%f] is missing (Permission "
       "denied).  "
       "Nothing has been changed; run RLXOptions as a user who has that right."},
      {0755, 0666,
       "FAILURE:  Unable to change INI file %f:  write permission on the directory [%d] is missing "
       "(Permission "
       "denied).  Nothing has been changed; run RLXOptions as a user who has that right."},
      // Read-only and owned by someone else: the attribute cannot be cleared.
      {0777, 0444,
       "Unable to SetFileAttributes() on file \"%f\".  File is READ-ONLY.  Error text is \"Operation not "
       "permitted\"."},
  };
  for (const Case& c : cases) {
    OptionsFixture f;
    f.WriteIni(DriverIni("Baud=Auto,FAST_TRANSPORT"));
    ::chmod(f.IniPath().c_str(), c.fileMode);
    ::chmod(f.dir.path().c_str(), c.dirMode);
    // Each placeholder is replaced in a loop until none is left, because %f occurs twice in the
    // first two messages.
    std::string expected = c.expected;
    for (std::size_t at; (at = expected.find("%f")) != std::string::npos;)
      expected.replace(at, 2, f.IniPath());
    for (std::size_t at; (at = expected.find("%d")) != std::string::npos;)
      expected.replace(at, 2, f.dir.path());
    // The lambda runs as the ordinary user and reports through its return code. It returns 1 when
    // Save did not fail, 2 when the message differs (after printing what was shown), 3 when the
    // later Exit did not return Unchanged, and 0 otherwise.
    const int result = testsupport::RunAsOrdinaryUser([&] {
      options::OptionsDialog& d = f.Open();
      d.FastTransport().SetSelected(kOff);
      if (d.Save() != ApplyOutcome::Failed) return 1;
      if (f.Shown() != std::vector<std::string>{expected}) {
        std::fprintf(stderr, "shown: %s\n", f.Shown().empty() ? "nothing" : f.Shown()[0].c_str());
        return 2;
      }
      // Looking and leaving needs no rights.
      d.FastTransport().SetSelected(kOn);
      // Choosing On again matches the file, so Exit has nothing to apply. For the 0444 file any
      // outcome is accepted, since Exit still tries to clear the read-only attribute, which this
      // user cannot do.
      return d.Exit() == ApplyOutcome::Unchanged || c.fileMode == 0444 ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << expected;
    // Back as the test's own user: the content and the mode bits must be as they were before the
    // run.
    EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,FAST_TRANSPORT"));
    EXPECT_EQ(f.IniMode(), c.fileMode);
  }
}

// The help platform is replaced by fakes. When a viewer is found, Help starts it with the help
// document as its first argument and shows nothing. When findViewer returns an empty string, Help
// shows one message ending in the errorText result.
TEST(Help, OpensTheManualOrSaysWhyNot) {
  OptionsFixture f;
  f.WriteIni(DriverIni("Baud=Auto"));
  std::vector<std::string> started;
  auto environment = f.Environment();
  rp1210::HelpPlatform help;
  help.findViewer = [] { return std::string("viewer"); };
  help.start = [&](const std::string& program, const std::vector<std::string>& args, int*) {
    started.push_back(program + " " + args.at(0));
    return true;
  };
  help.errorText = [](int) { return std::string("no text"); };
  environment.help = help;
  // The dialog is built directly instead of through Open, so that it gets the environment carrying
  // the fake help.
  options::OptionsDialog d(f.prompts, environment);
  ASSERT_TRUE(d.Initialise());
  d.Help();
  EXPECT_EQ(started, std::vector<std::string>{std::string("viewer ") + options::kHelpDocument});
  EXPECT_EQ(f.Shown(), std::vector<std::string>{});

  help.findViewer = [] { return std::string(); };
  environment.help = help;
  options::OptionsDialog without(f.prompts, environment);
  ASSERT_TRUE(without.Initialise());
  without.Help();
  // Shown counts from the fixture's start, and the first dialog showed nothing, so this single
  // message comes from `without`.
  EXPECT_EQ(f.Shown(),
            std::vector<std::string>{"Unable to open Adobe Acrobat registry key.  Adobe Acrobat is "
                                     "required for use of the help feature.  System Message=[no text]"});
}

// Of the versions tried, only 6.0 makes ShowShield true; 6.1 and 10.0 give false. The fixture's
// default version is 10.0.
TEST(Shield, ShownOnTheSystemVersionThatAsksForIt) {
  for (auto [major, minor, shown] : {std::tuple{6, 0, true}, {6, 1, false}, {10, 0, false}}) {
    OptionsFixture f;
    f.WriteIni(DriverIni("Baud=Auto"));
    f.osVersion = {major, minor};
    EXPECT_EQ(f.Open().ShowShield(), shown) << major << "." << minor;
  }
}

}  // namespace
}  // namespace optionstest
