// The window's logic over real RP1210 directories: opening, the chained lists, the INI health
// check, a test from the lists' selections, and the repair tool's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lct_fixture.h"
#include "linkcheck/link_check_dialog.h"
#include "linkcheck/list_entries.h"
#include "linkcheck/texts.h"
#include "testsupport/driver_files.h"
#include "ui/prompts.h"

namespace linkcheck::testing {
namespace {

// Compared whole with LastHealthCheck().message and with the last prompt shown, so any change to
// the health check's wording must be made here too.
const std::string kProblems =
    "Problems found in the RP121032.INI file.  Some RP1210 programs may not work until they are fixed.\n\n"
    "It is suggested that you click the \"Fix/Change RP121032.INI File\" button to make these changes \n\n";
// Appended to kProblems only when the dialog is told the directory needs elevation, as the
// "RI121032,,RA1210R" case of the health check test shows.
const std::string kAdministrator = "You will need \"Administrator\" privileges to do this.\n";

// Builds a LinkCheckDialog over `dir` with its outside effects turned inward: no trace or error
// streams, configuration reports dropped, the repair start recorded into `started` instead of
// launched, and every repair path reported as existing.
struct Window {
  explicit Window(const std::string& dir, bool needsElevation = false) {
    DialogPlatform p;
    p.rp1210Dir = dir;
    p.clock = &clock;
    p.needsElevation = needsElevation;
    p.traceStream = nullptr;
    p.traceSecondary = nullptr;
    p.errorStream = nullptr;
    p.configReport = [](const std::string&) {};
    p.repair.rp1210Dir = dir;
    // The lambdas capture `this`, so a Window has to stay where it was built; a moved Window would
    // leave them writing into the old object. The recorded start always returns true.
    p.repair.start = [this](const std::string& program, const std::vector<std::string>& args, int*) {
      started.push_back(program);
      for (const std::string& a : args) started.push_back(a);
      return true;
    };
    p.repair.exists = [](const std::string&) { return true; };
    p.repair.errorText = [](int) { return std::string("error text"); };
    // Built last, in the body, because it needs the filled-in DialogPlatform; the members it
    // points at (`clock`, `prompts`) are already constructed by then.
    dialog = std::make_unique<LinkCheckDialog>(
        prompts, [this](const std::string& report) { reports.push_back(report); }, p);
  }
  // The text of every prompt the dialog has shown so far, oldest first.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : prompts.Messages()) texts.push_back(m.text);
    return texts;
  }

  // Default-constructed: no driver is opened, so sleeps only add to the clock's count and move no
  // adapter device.
  ManualClock clock;
  ui::ScriptedPrompts prompts;
  std::vector<std::string> reports;
  std::vector<std::string> started;
  std::unique_ptr<LinkCheckDialog> dialog;
};

// VendorEntry pads or cuts the implementation name to eight characters ("RA1210R" gains one space,
// "LONGVENDORNAME" becomes "LONGVEND"). DeviceEntry does the same with three characters and splits
// the rest at the next comma ("1,RLX 6 USB, USB" gives "RLX 6 USB" and " USB").
TEST(ListEntries, EntriesAreCutAndPaddedToTheirColumns) {
  const struct {
    std::string listed;
    std::string vendor;
    std::string device;
  } cases[] = {
      {"RI121032,Tarnwell Group RLX 6 Plus", "RI121032 - Tarnwell Group RLX 6 Plus",
       "RI1 - Tarnwell Group RLX 6 Plus - "},
      {"RA1210R,Vendor", "RA1210R  - Vendor", "RA1 - Vendor - "},
      {"LONGVENDORNAME,Long", "LONGVEND - Long", "LON - Long - "},
      {"1,RLX 6 USB, USB", "1        - RLX 6 USB, USB", "1   - RLX 6 USB -  USB"},
      {"150,,", "150      - ,", "150 -  - "},
      {"NONAME", "NONAME   - ", "NON -  - "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VendorEntry(c.listed), c.vendor);
    EXPECT_EQ(DeviceEntry(c.listed), c.device);
  }
  // The expected entries are in sorted order although they were added in another order.
  ui::ChoiceListModel list(true);
  for (const char* entry : {"J1939", "j1939", "J1708", "J19", "ISO15765", "J1939:Baud=500"})
    AddUnlessPrefixed(list, entry);
  // "j1939" and "J19" begin entries already there; "J1939:Baud=500" does not begin any.
  const std::vector<std::string> expected = {"ISO15765", "J1708", "J1939", "J1939:Baud=500"};
  EXPECT_EQ(list.Entries(), expected);
}

// Several vendors, a name longer than eight characters, a duplicate, a vendor whose file is
// missing and one that sorts its devices differently from the file.
TEST(LinkCheckDialog, OpeningFillsTheChainedListsAsTheWindowShowsThem) {
  // GONE has neither INI nor driver, and "ri121032" lists RI121032 a second time in other letter
  // case.
  LctDir dir(
      {{"RI121032", Driver::Virtual, {{151, "silent=1"}, {150, "silent=1"}, {2, "silent=1"}}, "Tarnwell RLX"},
       {"LONGVENDORNAME", Driver::Virtual, {{1, "silent=1"}}},
       {"GONE", Driver::None, {}, {}, false}},
      "RI121032,LONGVENDORNAME,GONE,ri121032");
  Window w(dir.path());
  w.dialog->Initialise();
  // Three are counted while the list below shows only two entries.
  EXPECT_EQ(w.dialog->VendorCount(), 3);
  const std::vector<std::string> vendors = {"RI121032 - Tarnwell RLX", "LONGVEND - Vendor LONGVENDORNAME"};
  EXPECT_EQ(w.dialog->Vendors().Entries(), vendors);
  EXPECT_EQ(w.dialog->Vendors().Selected(), 0);
  EXPECT_EQ(w.dialog->VendorName(), "RI121032");
  // The file lists devices 2, 150, 151 (the map orders them by number), but the list is in text
  // order, so "2" comes last, padded to three characters.
  const std::vector<std::string> devices = {"150 - RI121032 device 150 -  USB",
                                            "151 - RI121032 device 151 -  USB",
                                            "2   - RI121032 device 2 -  USB"};
  EXPECT_EQ(w.dialog->Devices().Entries(), devices);
  EXPECT_EQ(w.dialog->DeviceText(), "150");
  const std::vector<std::string> protocols = {"J1708", "J1939"};
  EXPECT_EQ(w.dialog->Protocols().Entries(), protocols);
  // J1708 is first and selected, although the vendor file declares J1939 (protocol 100) first.
  EXPECT_EQ(w.dialog->ProtocolText(), "J1708");
  // The missing vendor file is reported by the configuration, then the health check finds the
  // list longer than what loaded.
  const std::vector<std::string> shown = {"RP1210 API filename [" + dir.File("GONE.INI") +
                                              "] found in main RP1210 INI file [" + dir.File("rp121032.ini") +
                                              "] does not exist and will be ignored.",
                                          kProblems};
  // Four names are listed but fewer vendors loaded, so the health check's problem text follows the
  // loader's message.
  EXPECT_EQ(w.Texts(), shown);

  // The vendor list's selection is set, then the change handler is called, as the window does on a
  // selection event.
  w.dialog->Vendors().SetSelected(1);
  w.dialog->VendorSelectionChanged();
  EXPECT_EQ(w.dialog->VendorName(), "LONGVEND");
  // The cut name finds no vendor, so no devices: the test would bind LONGVEND.DLL.
  EXPECT_EQ(w.dialog->Devices().Count(), 0);
  EXPECT_EQ(w.dialog->Protocols().Count(), 0);
  // With no devices, the test still tries to bind the cut name and stops there; no report is
  // handed over.
  EXPECT_EQ(w.dialog->RunTest(), TestRun::End::NotBound);
  EXPECT_EQ(
      w.Texts().back(),
      "Unable to load library [LONGVEND.DLL], cannot run test (most likely, the DLL does not exist in the "
      "Windows search path).");
  EXPECT_TRUE(w.reports.empty());

  // Vendor 0 is selected again first so that the device list is filled again before device 1 is
  // picked.
  w.dialog->Vendors().SetSelected(0);
  w.dialog->VendorSelectionChanged();
  w.dialog->Devices().SetSelected(1);
  w.dialog->DeviceSelectionChanged();
  EXPECT_EQ(w.dialog->DeviceText(), "151");
  // Device 151 is silent, so the connect succeeds and a report is made, but the read finds no
  // messages; afterwards the button and lists are enabled again.
  EXPECT_EQ(w.dialog->RunTest(), TestRun::End::Completed);
  ASSERT_EQ(w.reports.size(), 1u);
  EXPECT_EQ(w.reports[0].substr(0, 88),
            "SUCCESS - Successful connect to Device# [151], DLL [RI121032.DLL], and Protocol [J1708].");
  EXPECT_EQ(w.dialog->ReadOutcome(), TestOutcome::Failed);
  EXPECT_TRUE(w.dialog->RunTestButton().Enabled());
  EXPECT_TRUE(w.dialog->ListsEnabled());
}

// The window's thread reads the models and outcomes while a worker runs the test body, as the
// Qt window does on its refresh timer; Quit stops the body from the window's thread.
TEST(LinkCheckDialog, WindowThreadReadsWhileAWorkerTestsAndStopsIt) {
  // 50,000 messages a second on a manual clock: the flood moves only when this test's clock
  // sleeps.
  LctDir dir({{"RI121032", Driver::Virtual, {{153, "flood=50000;clock=manual"}}}});
  for (const bool stop : {false, true}) {
    // This Window supplies only prompts and reports; the dialog below gets a clock bound to device
    // 153 of the installed driver.
    Window w(dir.path());
    ManualClock clock(dir.DriverFile("RI121032"), 153);
    DialogPlatform p;
    p.rp1210Dir = dir.path();
    p.clock = &clock;
    p.traceStream = p.traceSecondary = p.errorStream = nullptr;
    p.configReport = [](const std::string&) {};
    LinkCheckDialog dialog(
        w.prompts, [&w](const std::string& report) { w.reports.push_back(report); }, p);
    dialog.Initialise();
    // Index 1 of the sorted list {J1708, J1939}, so this run reads J1939.
    dialog.Protocols().SetSelected(1);
    // Called on this thread before the worker starts, so the lists are already disabled while the
    // body runs.
    ASSERT_TRUE(dialog.BeginTest());
    EXPECT_TRUE(dialog.TestRunning());
    EXPECT_FALSE(dialog.ListsEnabled());
    TestRun::End end = TestRun::End::NotBound;
    // `end` is written by the worker and read only after join.
    std::thread worker([&] { end = dialog.RunTestBody(); });
    ui::TextDisplayModel::Change seen;
    std::size_t lines = 0;
    // Busy-polls from this thread until 1000 messages are counted or the read fails; each
    // ChangeSince gets the last generation and size seen, so only text added since is returned and
    // counted.
    while (dialog.Test().MessageCount() < 1000 && dialog.ReadOutcome() != TestOutcome::Failed) {
      seen = dialog.DataWindow().ChangeSince(seen.generation, seen.size);
      lines += static_cast<std::size_t>(std::count(seen.text.begin(), seen.text.end(), '\n'));
      (void)dialog.ConnectOutcome();
    }
    // Stops the body from this thread while it is still reading.
    if (stop) dialog.StopTest();
    worker.join();
    dialog.FinishTest(end);
    EXPECT_EQ(end, stop ? TestRun::End::Stopped : TestRun::End::Completed);
    EXPECT_EQ(w.reports.size(), stop ? 0u : 1u);
    // Picks up the lines written between the last poll and the end of the body.
    seen = dialog.DataWindow().ChangeSince(seen.generation, seen.size);
    lines += static_cast<std::size_t>(std::count(seen.text.begin(), seen.text.end(), '\n'));
    // Each data line holds one '\n', so the sum over all polls must equal the message count: a
    // repeated or skipped change would break it.
    EXPECT_EQ(lines, static_cast<std::size_t>(dialog.Test().MessageCount())) << "every line, once";
    EXPECT_TRUE(dialog.ListsEnabled());
    EXPECT_FALSE(dialog.TestRunning());
  }
}

// "ri121032" has the same length as "RI121032" and passes; an added space, an added comma, a
// missing vendor or a '_' each change the listed text against what loaded and report the problem.
TEST(LinkCheckDialog, HealthCheckComparesOnlyTheLengths) {
  const struct {
    std::string listed;
    bool needsElevation;
    std::string message;
  } cases[] = {
      {"RI121032,RA1210R", false, ""},
      {"ri121032,RA1210R", true, ""},  // letter case alone is no problem
      {"RI121032, RA1210R", false, kProblems},
      {"RI121032,RA1210R,", false, kProblems},
      {"RI121032,,RA1210R", true, kProblems + kAdministrator},
      {"RI121032,RA1210R,MISSING", false, kProblems},
      {"RI121032,_RA1210R", false, kProblems},
      // A vendor file that is there but cannot be read: the loader says so, and the repair tool
      // would keep it, so there is nothing to offer a repair for.
      {"RI121032,RA1210R,FOLDER", false, ""},
  };
  for (const auto& c : cases) {
    LctDir dir({{"RI121032", Driver::Virtual, {{1, ""}}}, {"RA1210R", Driver::Virtual, {{1, ""}}}}, c.listed);
    // Created in every case, so only the last case, which lists FOLDER, meets a vendor file that
    // is a directory.
    std::filesystem::create_directory(platform::FileSystemPath(platform::JoinPath(dir.path(), "FOLDER.ini")));
    Window w(dir.path(), c.needsElevation);
    w.dialog->Initialise();
    EXPECT_EQ(w.dialog->LastHealthCheck().message, c.message) << c.listed;
    const std::vector<std::string> texts = w.Texts();
    // The last prompt is the problem text (plus the administrator line when elevation is needed)
    // exactly when the health check returned a message.
    EXPECT_EQ(!texts.empty() && texts.back() == kProblems + (c.needsElevation ? kAdministrator : ""),
              !c.message.empty())
        << c.listed;
  }
}

TEST(LinkCheckDialog, WithoutVendorsOnlyQuitIsLeft) {
  // withIni is false, so the listed vendor has no INI and nothing loads.
  LctDir dir({{"RI121032", Driver::Virtual, {{1, ""}}, {}, false}});
  Window w(dir.path());
  w.dialog->Initialise();
  EXPECT_EQ(w.dialog->VendorCount(), 0);
  // kNoVendors is compared here as the prompt's text.
  EXPECT_EQ(w.Texts().back(), kNoVendors);
  EXPECT_FALSE(w.dialog->ListsEnabled());
  EXPECT_FALSE(w.dialog->RunTestButton().Enabled());
  EXPECT_FALSE(w.dialog->FixButton().Enabled());
  EXPECT_TRUE(w.dialog->QuitButton().Enabled());
  EXPECT_FALSE(w.dialog->BeginTest());
}

TEST(RepairLauncher, StartsTheToolBesideTheProgramElevatedWhereNeeded) {
  const std::string tool = platform::JoinPath("/opt/suite/bin", kRepairProgram);
  // `exists` is true only for the tool's own path, and only when the case asks for it.
  auto platform = [&tool](bool needsElevation, std::string helper, bool exists) {
    RepairPlatform p;
    p.programDirectory = "/opt/suite/bin";
    p.rp1210Dir = "/rp1210";
    p.needsElevation = needsElevation;
    p.elevationHelper = std::move(helper);
    p.envProgram = "/usr/bin/env";
    p.environment = {"RP1210_DIR=/rp1210", "DISPLAY=:5"};
    p.exists = [exists, tool](const std::string& path) { return exists && path == tool; };
    p.errorText = [](int code) { return "error " + std::to_string(code); };
    return p;
  };
  std::vector<std::string> call;
  // The returned start stores the program and its arguments in `call` and, when it fails, sets the
  // code to 13.
  auto record = [&](bool result) {
    return [&call, result](const std::string& program, const std::vector<std::string>& args, int* code) {
      call = {program};
      call.insert(call.end(), args.begin(), args.end());
      if (!result && code != nullptr) *code = 13;
      return result;
    };
  };

  // Without elevation the helper is ignored and the tool is started alone.
  RepairPlatform plain = platform(false, "/usr/bin/pkexec", true);
  plain.start = record(true);
  EXPECT_TRUE(StartIniRepair(plain).started);
  EXPECT_EQ(call, std::vector<std::string>{tool});

  // With elevation the helper runs env, which passes RP1210_DIR and DISPLAY on to the tool.
  RepairPlatform elevated = platform(true, "/usr/bin/pkexec", true);
  elevated.start = record(true);
  EXPECT_TRUE(StartIniRepair(elevated).started);
  const std::vector<std::string> pkexec = {"/usr/bin/pkexec", "/usr/bin/env", "RP1210_DIR=/rp1210",
                                           "DISPLAY=:5", tool};
  EXPECT_EQ(call, pkexec);

  // Windows' own elevation (ShellExecute "runas") starts the tool itself, with its failures
  // reported as any other start's.
  std::vector<std::string> plainCall;
  // An empty helper with startElevated set uses startElevated with the tool alone; the plain start
  // is not called.
  RepairPlatform windows = platform(true, "", true);
  windows.start = [&plainCall](const std::string& program, const std::vector<std::string>&, int*) {
    plainCall = {program};
    return true;
  };
  windows.startElevated = record(true);
  EXPECT_TRUE(StartIniRepair(windows).started);
  EXPECT_EQ(call, std::vector<std::string>{tool});
  EXPECT_TRUE(plainCall.empty());
  windows.startElevated = record(false);
  EXPECT_EQ(StartIniRepair(windows).message,
            "Unable to start the RP121032.INI repair tool [" + tool + "].\n\nSystem Message=[error 13]");

  call.clear();
  // No helper and no startElevated: nothing is started and the message names the directory and the
  // tool.
  RepairPlatform noHelper = platform(true, "", true);
  noHelper.start = record(true);
  const RepairStart refused = StartIniRepair(noHelper);
  EXPECT_FALSE(refused.started);
  EXPECT_TRUE(call.empty());
  EXPECT_EQ(
      refused.message,
      "The RP1210 directory [/rp1210] may not be changed by this user, and no way to ask for administrator "
      "rights (pkexec) was found.\n\nTo fix the RP121032.INI file, start " +
          tool +
          " as a user who "
          "may write to that directory (for example root).");

  // A tool that `exists` says is missing gives errorText the code 2.
  RepairPlatform missing = platform(false, "", false);
  missing.start = record(true);
  EXPECT_EQ(StartIniRepair(missing).message,
            "Unable to start the RP121032.INI repair tool [" + tool + "].\n\nSystem Message=[error 2]");

  RepairPlatform failing = platform(false, "", true);
  failing.start = record(false);
  EXPECT_EQ(StartIniRepair(failing).message,
            "Unable to start the RP121032.INI repair tool [" + tool + "].\n\nSystem Message=[error 13]");
}

// The real start of a stand-in repair tool copied beside a program, as the fix button does it.
TEST(RepairLauncher, StartsARealProgramWithoutAShell) {
  testsupport::TempDir bin;
  std::filesystem::copy_file(platform::FileSystemPath(LCT_STANDIN_TIDIER),
                             platform::FileSystemPath(bin.File(kRepairProgram)));
  const std::string record = bin.File("record.txt");
  const testsupport::ScopedEnvironment recordTo("LCT_STANDIN_RECORD", record);
  // The system platform is used for the real start; the directory and elevation are then set so
  // that the tool is started directly.
  RepairPlatform p = SystemRepairPlatform(bin.path());
  p.programDirectory = bin.path();
  p.needsElevation = false;
  ASSERT_TRUE(StartIniRepair(p).started);
  // The tool is not waited for; wait here for its record (bounded), without asserting on time.
  std::string content;
  // At most 1000 tries of 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && content.empty(); ++i) {
    content = testsupport::TempDir::Read(record);
    if (content.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(content, testsupport::AsWrittenInTextMode("started\n"));

  // Windows refuses to remove a program file while the program still runs, and the stand-in may
  // not have ended yet when its record is there: try again until it has (bounded).
  std::error_code removed;
  for (int i = 0; i < 1000; ++i) {
    std::filesystem::remove(platform::FileSystemPath(bin.File(kRepairProgram)), removed);
    if (!removed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(removed) << removed.message();
  // With the program gone, the system's own not-found text is expected in the message.
  const RepairStart failed = StartIniRepair(p);
  EXPECT_FALSE(failed.started);
  EXPECT_EQ(failed.message, "Unable to start the RP121032.INI repair tool [" + bin.File(kRepairProgram) +
                                "].\n\nSystem Message=[" +
                                platform::SystemErrorText(platform::kErrorNotFound) + "]");
}

}  // namespace
}  // namespace linkcheck::testing
