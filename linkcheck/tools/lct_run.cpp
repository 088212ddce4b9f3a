/*
 * Runs lct's two modes over an RP1210 directory: RunLct prints the usage text, or takes the
 * directory from --dir or the platform and hands it to list mode or test mode. Test mode loads the
 * configuration and runs a TestRun whose ConsoleOutput keeps the status lines. It then writes the
 * report or one JSON object and turns the way the test ended into the exit status. List mode
 * selects every vendor and device in a LinkCheckDialog to print its lists and the INI health
 * check. g_running and g_interrupted are shared with InterruptRunningTest, which can be called
 * from another thread while a test runs.
 */
#include "lct_run.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "linkcheck/link_check_dialog.h"
#include "linkcheck/test_run.h"
#include "linkcheck/texts.h"
#include "platform/platform.h"
#include "rp1210/config.h"

namespace linkcheck::console {
namespace {

// The test in progress while RunTestMode is inside Begin or Body, so that InterruptRunningTest can
// stop it; null before and after.
std::atomic<TestRun*> g_running{nullptr};
// Set by an interrupt that may have come before the test started (or while it bound the library,
// which starts by clearing the test's own stop request).
std::atomic<bool> g_interrupted{false};

// Lines for a console: the windows' "\r\n" line ends become "\n".
std::string ConsoleText(std::string_view text) {
  std::string out;
  // The result is never longer than the input, so one reservation is enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '\r' is dropped only when a '\n' follows it; a lone or trailing '\r' is kept, so
    // "a\r\nb\r" becomes "a\nb\r".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void WriteLine(std::FILE* stream, std::string_view text) {
  // Exactly one "\n" is added after the conversion, so the text itself should not end with a line
  // end.
  const std::string line = ConsoleText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream);
}

// Status lines to standard error (and kept for --json), data lines to standard output.
class ConsoleOutput final : public TestOutput {
 public:
  ConsoleOutput(std::FILE* out, std::FILE* err, bool json, bool quiet)
      : out_(out), err_(err), json_(json), quiet_(quiet) {}
  // Discards the kept status lines, so Status() holds only those since the last reset.
  void Reset() override { status_.clear(); }
  void StatusLine(std::string_view text) override {
    status_.emplace_back(text);
    // Status lines are always kept, even with --quiet; --json prints none of them and carries them
    // as statusLines instead.
    if (!json_) WriteLine(err_, text);
  }
  void DataLine(std::string_view text) override {
    // Data lines are never kept: with --json or --quiet they are lost.
    if (!json_ && !quiet_) WriteLine(out_, text);
  }
  const std::vector<std::string>& Status() const { return status_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool json_;
  bool quiet_;
  std::vector<std::string> status_;
};

// The library's message boxes are reported by the status lines and the configuration's own
// messages; a console has nothing more to show.
class SilentPrompts final : public ui::Prompts {
 public:
  ui::PromptResult ShowMessage(const std::string&, const std::string&, ui::MessageButtons,
                               ui::MessageIcon) override {
    // Every box counts as answered with Ok, whatever buttons it offered.
    return ui::PromptResult::Ok;
  }
  std::optional<std::string> ChooseOpenFile(const ui::FileChoice&) override { return std::nullopt; }
};

// Message boxes of the configuration and the health check, written to standard error.
class StreamPrompts final : public ui::Prompts {
 public:
  explicit StreamPrompts(std::FILE* err) : err_(err) {}
  ui::PromptResult ShowMessage(const std::string&, const std::string& text, ui::MessageButtons,
                               ui::MessageIcon) override {
    shown_.push_back(text);
    // Each box's text goes to standard error with console line ends; its title is not shown.
    WriteLine(err_, text);
    return ui::PromptResult::Ok;
  }
  std::optional<std::string> ChooseOpenFile(const ui::FileChoice&) override { return std::nullopt; }

 private:
  std::FILE* err_;
  std::vector<std::string> shown_;
};

const char* OutcomeName(TestOutcome outcome) {
  switch (outcome) {
    case TestOutcome::Passed:
      return "Passed";
    case TestOutcome::Failed:
      return "Failed";
    case TestOutcome::NotRun:
      break;
  }
  // NotRun, and any value outside the three named ones, gives "NotRun".
  return "NotRun";
}

// Only a completed test looks at its reads: Completed with read problems gives 5 even when the
// read outcome passed, otherwise Passed gives 0 and anything else gives 1.
int ExitFor(TestRun::End end, const TestRun& test) {
  switch (end) {
    case TestRun::End::NotBound:
      return kNotBound;
    case TestRun::End::ConnectFailed:
      return kConnectFailed;
    case TestRun::End::Stopped:
      return kInterrupted;
    case TestRun::End::Completed:
      break;
  }
  // A test that lost messages or failed to read did not pass, whatever else it saw.
  if (test.ReadProblems()) return kReadProblems;
  return test.ReadOutcome() == TestOutcome::Passed ? kTestPassed : kNoMessages;
}

// Writes the text unchanged, with no line-end conversion and no added newline, unlike WriteLine.
void WriteAll(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int RunTestMode(const Options& o, const std::string& dir, std::FILE* out, std::FILE* err, Clock& clock) {
  rp1210::ConfigHooks hooks;
  // Standard output carries the data lines (or the JSON object): the per-key INI reports go to
  // standard error with the other messages.
  hooks.report = [err](const std::string& text) { WriteAll(err, text); };
  hooks.directory = [dir] { return dir; };
  rp1210::Rp1210Config config(rp1210::FrontEnd::Profile, hooks);
  // A count of zero or less stops the run before any test object exists, with status 4.
  if (config.LoadConfiguration() <= 0) {
    WriteLine(err, linkcheck::kNoVendors);
    return kNoVendors;
  }

  ConsoleOutput output(out, err, o.json, o.quiet);
  SilentPrompts prompts;
  TestSettings settings{o.seconds, dir, err, nullptr, err};
  TestRun test(config.api, output, prompts, clock, settings);
  const TestSelection selection = SelectionFromEntries(o.vendor, o.device, o.protocol);

  // Publishing the test before g_interrupted is checked leaves no gap: an interrupt after this
  // store stops the test itself, and one before it is seen as the flag.
  g_running = &test;
  TestRun::End end = TestRun::End::Stopped;
  // When the interrupt came first nothing is bound, and end stays Stopped.
  const bool began = !g_interrupted;
  if (began) {
    const bool bound = test.Begin(selection);
    // Begin clears the test's own stop request, so an interrupt that arrived during binding is
    // applied again here and Body ends at its next step.
    if (g_interrupted) test.Stop();
    end = bound ? test.Body() : TestRun::End::NotBound;
  }
  // Cleared before reporting, so a late interrupt finds no test to stop.
  g_running = nullptr;

  if (end == TestRun::End::Stopped) {
    WriteLine(err, began ? "lct: test interrupted; the client was disconnected."
                         : "lct: interrupted before the test began.");
  }
  // NotBound and Stopped have no report: nothing is written to standard output, and the JSON
  // carries an empty string.
  const bool reported = end == TestRun::End::ConnectFailed || end == TestRun::End::Completed;
  const std::string report = reported ? test.Report() : std::string();
  const int status = ExitFor(end, test);
  if (o.json) {
    // The selection is read back from the test rather than from the options.
    const TestSelection s = test.Selection();
    nlohmann::json j = {{"vendor", s.vendorName},
                        {"device", s.deviceText},
                        {"protocol", s.protocolText},
                        {"statusLines", output.Status()},
                        {"messageCount", test.MessageCount()},
                        {"testDurationSeconds", test.TestDurationSeconds()},
                        {"connectOutcome", OutcomeName(test.ConnectOutcome())},
                        {"readOutcome", OutcomeName(test.ReadOutcome())},
                        {"readErrors", test.ReadErrors()},
                        {"lossNotices", test.LossNotices()},
                        {"lostMessages", test.LostMessages() ? nlohmann::json(*test.LostMessages())
                                                             : nlohmann::json(nullptr)},
                        {"report", report},
                        {"exitStatus", status}};
    WriteAll(out, j.dump(2) + "\n");
  } else {
    WriteAll(out, report);
  }
  // Unloaded only after all output, on every path that got past loading.
  config.UnloadConfiguration();
  return status;
}

int RunListMode(const Options& o, const std::string& dir, std::FILE* out, std::FILE* err) {
  StreamPrompts prompts(err);
  DialogPlatform platform = SystemDialogPlatform(dir);
  platform.configReport = [err](const std::string& text) { WriteAll(err, text); };
  // Message boxes go to standard error through StreamPrompts; no results presenter is given.
  LinkCheckDialog dialog(prompts, {}, platform);
  dialog.Initialise();
  // With no vendor, nothing is written to standard output.
  if (dialog.VendorCount() <= 0) return kNoVendors;

  // The lists exactly as the window fills them: each vendor selected in turn, then each device.
  nlohmann::json vendors = nlohmann::json::array();
  std::string text;
  const std::vector<std::string> vendorEntries = dialog.Vendors().Entries();
  for (std::size_t v = 0; v < vendorEntries.size(); ++v) {
    dialog.Vendors().SetSelected(static_cast<int>(v));
    // The vendor must be selected and announced before the device list is read, because that is
    // what refills it; the same order holds for devices and protocols below.
    dialog.VendorSelectionChanged();
    text += vendorEntries[v] + "\n";
    nlohmann::json devices = nlohmann::json::array();
    const std::vector<std::string> deviceEntries = dialog.Devices().Entries();
    for (std::size_t d = 0; d < deviceEntries.size(); ++d) {
      dialog.Devices().SetSelected(static_cast<int>(d));
      dialog.DeviceSelectionChanged();
      // Plain text indents devices by four spaces and protocols by eight under their vendor.
      text += "    " + deviceEntries[d] + "\n";
      const std::vector<std::string> protocols = dialog.Protocols().Entries();
      for (const std::string& protocol : protocols) text += "        " + protocol + "\n";
      devices.push_back({{"entry", deviceEntries[d]}, {"protocols", protocols}});
    }
    vendors.push_back({{"entry", vendorEntries[v]}, {"devices", devices}});
  }
  const HealthCheck& health = dialog.LastHealthCheck();
  const bool healthy = health.result == HealthCheck::Result::Healthy;
  if (o.json) {
    nlohmann::json j = {{"rp1210Directory", dir},
                        {"vendors", vendors},
                        {"iniHealthy", healthy},
                        {"iniHealthMessage", health.message}};
    WriteAll(out, j.dump(2) + "\n");
  } else {
    text += healthy ? std::string("RP121032.INI health check: no problems found.\n")
                    : "RP121032.INI health check:\n" + ConsoleText(health.message) + "\n";
    WriteAll(out, text);
  }
  // List mode returns 0 even when the health check found problems.
  return kTestPassed;
}

}  // namespace

void InterruptRunningTest() {
  // The flag is set first, so an interrupt with no test published still keeps the next one from
  // beginning.
  g_interrupted = true;
  if (TestRun* test = g_running.load()) test->Stop();
}

int RunLct(const Options& o, std::FILE* out, std::FILE* err, Clock& clock) {
  // --help wins over every other option and returns 0.
  if (o.help) {
    WriteAll(out, Usage());
    return kTestPassed;
  }
  const std::string dir = o.dir ? *o.dir : platform::Rp1210Directory();
  // --list wins over the test options.
  return o.list ? RunListMode(o, dir, out, err) : RunTestMode(o, dir, out, err, clock);
}

}  // namespace linkcheck::console
