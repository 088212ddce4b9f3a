// rlxflash as a workshop script runs it: in a directory of its own, with exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "firmware/settings.h"
#include "firmware/texts.h"
#include "platform/directory_entries.h"
#include "sim_support.h"

namespace {

using firmware_test::PtyPort;
using firmware_test::SimulatedAdapterPlace;
using testsupport::TempDir;

// Runs a shell command in the working directory; its exit status.
int Status(const std::string& command) {
  // Runs the rlxflash program (KV_RLXFLASH) through the shell inside a SimulatedAdapterPlace, a
  // private working directory with its own dev directory and a full-speed simulated flash. The
  // tests check exit codes, output, the settings file, and the rlx-adapter-<port>.bin memory file
  // the simulation writes. Images come from srec_cat, so each test requires it first. A written
  // run must match the image byte for byte and remember the file. A corrupt checksum, a kill
  // midway or bad arguments must leave no memory file and no settings change. Status gives the
  // shell's exit code, or -1 when the command did not exit normally.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunRlxFlash(const std::string& args) {
  // stdout and stderr go to out.txt and err.txt in the working directory, where Output reads them
  // back.
  return Status(std::string(KV_RLXFLASH) + " " + args + " >out.txt 2>err.txt");
}

class RlxFlashCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here stops the test before its body runs.
    ASSERT_EQ(Status("command -v srec_cat >/dev/null"), 0) << "srec_cat (package srecord) is needed";
  }
  std::string Settings() const { return place_.dir.File(firmware::kSettingsFileName); }
  std::string Output(const char* name) const { return TempDir::Read(place_.dir.File(name)); }

  SimulatedAdapterPlace place_;
};

TEST_F(RlxFlashCommand, WritesAnSrecCatImageByteForByteAndRemembersIt) {
  // Two random ranges with a gap between them, 0x100–0x2345 and 0x3000–0x3100. The expected binary
  // fills everything from 0 to 0x3100 with 0xFF, so gaps and leading bytes must read 0xFF.
  ASSERT_EQ(
      Status(
          "srec_cat -generate 0x100 0x2345 -random -generate 0x3000 0x3100 -random -o image.s19 -motorola "
          "-execution-start-address=0x100 && srec_cat image.s19 -fill 0xFF 0 0x3100 -o expected.bin -binary "
          "&& mkdir sub"),
      0);
  // Named in a roundabout way, remembered plainly.
  EXPECT_EQ(RunRlxFlash("./sub/.././/image.s19"), 0) << Output("err.txt");
  // The default adapter 3 is USB, whose port is 0, hence rlx-adapter-0.bin.
  EXPECT_EQ(Output("rlx-adapter-0.bin"), Output("expected.bin"));
  EXPECT_NE(Output("out.txt").find("progress 100%"), std::string::npos);
  const firmware::FirmwareSettings settings(Settings());
  EXPECT_EQ(settings.ReadDefaultAdapter(), 3);
  // The roundabout "./sub/.././/" name is stored as the plain path in the working directory.
  EXPECT_EQ(settings.ReadDefaultFirmwareFile(3), place_.dir.File("image.s19"));
}

// The firmware is in the adapter, so the run is a written one, but it does not claim a default
// that the settings file could not take.
TEST(RlxFlashSettings, ASettingsFileThatCannotBeWrittenIsSaidAndTheWriteStillCounts) {
  ASSERT_EQ(Status("command -v srec_cat >/dev/null"), 0) << "srec_cat (package srecord) is needed";
  // A directory and then a FIFO take the settings file's name, so it cannot be written. The run
  // still exits 0, its memory file is still whole, out.txt never says "remembers", and err.txt
  // says why.
  for (const char* make : {"mkdir RLXFlash3.INI", "mkfifo RLXFlash3.INI"}) {
    SCOPED_TRACE(make);
    SimulatedAdapterPlace place;
    place.dir.Write("image.s19", firmware_test::SmallImage().text);
    ASSERT_EQ(Status(make), 0);
    EXPECT_EQ(RunRlxFlash("image.s19"), 0);
    const std::string out = TempDir::Read(place.dir.File("out.txt"));
    const std::string err = TempDir::Read(place.dir.File("err.txt"));
    EXPECT_NE(out.find("firmware written; RLXFlash3.INI was not changed\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("remembers"), std::string::npos) << out;
    EXPECT_NE(
        err.find("RLXFlash3.INI could not be written: the firmware file and the adapter are not remembered"),
        std::string::npos)
        << err;
    EXPECT_EQ(TempDir::Read(place.dir.File("rlx-adapter-0.bin")), firmware_test::SmallImage().memory);
  }
}

TEST_F(RlxFlashCommand, OneCorruptedChecksumChangesNothing) {
  ASSERT_EQ(Status("srec_cat -generate 0 0x200 -random -o image.s19 -motorola -execution-start-address=0"),
            0);
  std::string text = TempDir::Read(place_.dir.File("image.s19"));
  // Each find starts one past the previous newline, ending at the third line's newline. The
  // character before it, the last checksum digit, is flipped between '0' and '1'.
  const std::size_t thirdLineEnd = text.find('\n', text.find('\n', text.find('\n') + 1) + 1);
  text[thirdLineEnd - 1] = text[thirdLineEnd - 1] == '0' ? '1' : '0';
  place_.dir.Write("image.s19", text);
  // The CRLF settings are compared byte for byte afterwards, so even a rewrite with other line
  // endings would show.
  place_.dir.Write(firmware::kSettingsFileName, "[ApplicationSetup]\r\nDefaultRLX=0\r\n");

  EXPECT_EQ(RunRlxFlash("image.s19"), 1);
  EXPECT_NE(Output("err.txt").find("image.s19:3: checksum"), std::string::npos) << Output("err.txt");
  EXPECT_EQ(TempDir::Read(Settings()), "[ApplicationSetup]\r\nDefaultRLX=0\r\n");
  EXPECT_EQ(platform::ScanDirectory(place_.dir.path(), "rlx-adapter-*"), std::vector<std::string>{});
}

TEST_F(RlxFlashCommand, SerialAdapterOnTheNamedPort) {
  // The test expects the pty linked as ttyUSB7 to be offered as COM40.
  PtyPort com40(place_.Devices(), "ttyUSB7");
  ASSERT_TRUE(com40.Linked());
  place_.dir.Write("image.s19", firmware_test::SmallImage().text);
  EXPECT_EQ(RunRlxFlash("--adapter 4 --port COM40 image.s19"), 0) << Output("err.txt");
  // A serial write lands in the file named by the port number, 40.
  EXPECT_EQ(Output("rlx-adapter-40.bin"), firmware_test::SmallImage().memory);
  EXPECT_EQ(firmware::FirmwareSettings(Settings()).ReadDefaultAdapter(), 4);
  // Without --port the first port found is taken, here the only one.
  EXPECT_EQ(RunRlxFlash("--adapter 2 image.s19"), 0) << Output("err.txt");
  EXPECT_NE(Output("out.txt").find("port COM40"), std::string::npos);
}

// rlxflash killed in the middle of writing the adapter's memory: nothing of the unfinished write
// is left under a name in the working directory, and the next run writes the memory whole.
TEST_F(RlxFlashCommand, AKilledWriteLeavesNothingNamed) {
  // 0x10000 bytes. At the rate of 16384 set in the child, that is 65536 / 16384 = 4 seconds, long
  // enough to kill midway.
  ASSERT_EQ(
      Status("srec_cat -generate 0 0x10000 -random -o image.s19 -motorola -execution-start-address=0 && "
             "srec_cat image.s19 -o expected.bin -binary"),
      0);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // Flushes stdio before fork so buffered output is not written twice by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // The child sends stdout to the pipe and runs rlxflash. It exits with 127 only if execl returns.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::setenv("RLX_SIM_FLASH_RATE", "16384", 1);  // four seconds for the image
    ::execl(KV_RLXFLASH, KV_RLXFLASH, "image.s19", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Killed once the write is under way.
  std::string said;
  char buffer[256];
  // Reads until "progress 20%" appears or the pipe closes, then kills.
  for (ssize_t n;
       said.find("progress 20%") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  // WIFSIGNALED proves the kill landed before rlxflash finished on its own.
  ASSERT_TRUE(WIFSIGNALED(status)) << said;

  // Counts any name containing rlx-adapter and any dot-file, so a half-written temporary under a
  // hidden name still counts as left over.
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& entry : platform::ScanDirectoryEntries(place_.dir.path(), "*rlx-adapter*"))
      names.push_back(entry.name);
    for (const auto& entry : platform::ScanDirectoryEntries(place_.dir.path(), ".*"))
      names.push_back(entry.name);
    return names;
  };
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_EQ(RunRlxFlash("image.s19"), 0) << Output("err.txt");
  // A complete run leaves exactly the memory file and its tag file.
  EXPECT_EQ(leftovers(), (std::vector<std::string>{"rlx-adapter-0.bin", "rlx-adapter-0.tag"}));
  EXPECT_EQ(Output("rlx-adapter-0.bin"), Output("expected.bin"));
}

TEST_F(RlxFlashCommand, ExitCodes) {
  place_.dir.Write("image.s19", firmware_test::SmallImage().text);
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"", 64},
      {"--adapter 7 image.s19", 64},
      {"--adapter x image.s19", 64},
      {"--port LPT1 image.s19", 64},
      {"--port", 64},
      {"--verbose image.s19", 64},
      {"image.s19 other.s19", 64},
      // A port the adapter's connection cannot use, the default adapter (3, USB) included.
      {"--adapter 3 --port COM1 image.s19", 64},
      {"--port COM1 image.s19", 64},
      {"--adapter 1 --port USB image.s19", 64},
      {"--help", 0},
      {"missing.s19", 1},
      {"--adapter 1 image.s19", 1},  // no serial port at all
  };
  // Argument errors give 64, --help gives 0, and a missing file or no serial port gives 1.
  for (const auto& c : cases) EXPECT_EQ(RunRlxFlash(c.args), c.status) << c.args << "\n" << Output("err.txt");
  // Only the first line of err.txt is compared, the one that explains the port mismatch.
  RunRlxFlash("--adapter 4 --port USB image.s19");
  EXPECT_EQ(
      Output("err.txt").substr(0, Output("err.txt").find('\n')),
      "rlxflash: --port USB does not fit adapter 4 (Serial - RLX 6 Plus), which is connected to a serial "
      "port: give --port COMn");
  // No case, failing or not, wrote an adapter memory file.
  EXPECT_EQ(platform::ScanDirectory(place_.dir.path(), "rlx-adapter-*"), std::vector<std::string>{});
}

}  // namespace
