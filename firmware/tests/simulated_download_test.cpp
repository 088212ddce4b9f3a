// The download through the simulated flash libraries, loaded from the build's bin directory as
// the program loads them: the adapter's memory and tag files, the connection, the progress
// thread, and the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "firmware/download.h"
#include "firmware/settings.h"
#include "firmware/texts.h"
#include "sim_support.h"
#include "testsupport/ordinary_user.h"

namespace {

using firmware_test::PtyPort;
using firmware_test::SimulatedAdapterPlace;
using testsupport::TempDir;

// Drives RunDownload and the bound library entry points against the simulated flash libraries,
// loaded from KV_FLASH_LIBRARY_DIR inside a SimulatedAdapterPlace whose dev directory holds
// pty-backed ports. RecordingReports is the observer: it keeps errors, each progress position with
// the thread that reported it, and the results. The tests check the outcome per row and port, and
// that a written download leaves .bin and .tag files and stores the defaults while a failure
// leaves neither. They also check that each library connects only on its kind of port and refuses
// non-files, and that an unopenable serial port explains itself.
class RecordingReports : public firmware::DownloadObserver {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void DownloadStarted() override {}
  void Progress(int position) override {
    // Progress arrives on a thread other than the caller's, as the check on thread ids asserts, so
    // the vectors are guarded.
    std::lock_guard lock(mutex);
    positions.push_back(position);
    threads.push_back(std::this_thread::get_id());
  }
  void ConnectionFailed(int result) override { connectResult = result; }
  void DownloadEnded(int result) override { downloadResult = result; }

  std::mutex mutex;
  std::vector<int> positions;
  std::vector<std::thread::id> threads;
  std::vector<std::string> errors;
  int connectResult = 0;
  int downloadResult = -1;
};

TEST(SimulatedDownload, WritesTheAdaptersMemoryOrNothing) {
  const firmware_test::SmallImage image;
  std::string corrupted = image.text;
  // XOR with 1 changes one hex digit, so the record no longer matches its checksum.
  corrupted[corrupted.find('\n') - 1] ^= 1;  // the first record's checksum
  const struct {
    const char* name;
    int row;
    const char* port;
    std::string file;
    firmware::DownloadOutcome outcome;
    const char* memoryFile;  // nullptr: no file may appear
  } cases[] = {
      {"serial COM12", 1, "COM12", image.text, firmware::DownloadOutcome::Written, "rlx-adapter-12.bin"},
      {"USB", 3, "USB", image.text, firmware::DownloadOutcome::Written, "rlx-adapter-0.bin"},
      {"USB on its second library row", 0, "USB", image.text, firmware::DownloadOutcome::Written,
       "rlx-adapter-0.bin"},
      {"one corrupted checksum", 3, "USB", corrupted, firmware::DownloadOutcome::NotWritten, nullptr},
      {"a port without a device", 1, "COM13", image.text, firmware::DownloadOutcome::NotConnected, nullptr},
  };
  // Row 0 is a USB row too. Memory files are named by port number, so COM12 gives 12 and USB gives
  // 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedAdapterPlace place;
    // Only COM12 gets a device, so COM13 fails to connect.
    PtyPort com12(place.Devices(), "ttyS11");
    ASSERT_TRUE(com12.Linked());
    firmware::DirectoryLibraryLoader loader(KV_FLASH_LIBRARY_DIR);
    const std::string settings =
        place.dir.Write(firmware::kSettingsFileName, "[ApplicationSetup]\nDefaultRLX=4\n");
    firmware::DownloadRequest request;
    request.row = c.row;
    request.portEntry = c.port;
    request.firmwareFile = place.dir.Write("image.s19", c.file);
    request.settingsFile = settings;
    firmware::DownloadServices services;
    services.loader = &loader;
    // A fixed date makes the tag file's text predictable.
    services.today = [] { return firmware::CalendarDate{2009, 12, 31}; };
    RecordingReports reports;

    EXPECT_EQ(firmware::RunDownload(request, services, reports), c.outcome);
    EXPECT_TRUE(reports.errors.empty());
    const firmware::FirmwareSettings remembered(settings);
    if (c.memoryFile) {
      EXPECT_EQ(TempDir::Read(place.dir.File(c.memoryFile)), image.memory);
      // Swaps the last three characters, turning rlx-adapter-12.bin into rlx-adapter-12.tag.
      const std::string tagFile =
          std::string(c.memoryFile).replace(std::string(c.memoryFile).size() - 3, 3, "tag");
      EXPECT_EQ(TempDir::Read(place.dir.File(tagFile)), "_UP30_ 12/31/09\n");
      // The written row replaces the DefaultRLX=4 that was stored beforehand.
      EXPECT_EQ(remembered.ReadDefaultAdapter(), c.row);
      EXPECT_EQ(remembered.ReadDefaultFirmwareFile(c.row), request.firmwareFile);
      ASSERT_FALSE(reports.positions.empty());
      EXPECT_EQ(reports.positions.front(), 0);
      EXPECT_EQ(reports.positions.back(), 100);
      // Progress starts at 0, ends at 100 and never goes back.
      EXPECT_TRUE(std::is_sorted(reports.positions.begin(), reports.positions.end()));
      for (const auto& id : reports.threads) EXPECT_NE(id, std::this_thread::get_id());
    } else {
      EXPECT_EQ(platform::ScanDirectory(place.dir.path(), "rlx-adapter-*"), std::vector<std::string>{});
      // On any failure the settings text is unchanged and no progress was reported.
      EXPECT_EQ(TempDir::Read(settings), "[ApplicationSetup]\nDefaultRLX=4\n");
      EXPECT_TRUE(reports.positions.empty());
    }
  }
}

TEST(SimulatedDownload, LibrariesConnectOnlyWhereAnAdapterCanBe) {
  SimulatedAdapterPlace place;
  PtyPort com33(place.Devices(), "ttyUSB0");
  ASSERT_TRUE(com33.Linked());
  firmware::DirectoryLibraryLoader loader(KV_FLASH_LIBRARY_DIR);
  auto library = loader.Load(firmware::kSerialLibrary);
  ASSERT_NE(library, nullptr) << loader.LastError();
  std::string missing;
  const auto entry = firmware::BindFlashLibrary(*library, missing);
  ASSERT_TRUE(entry.has_value()) << missing;
  // COM33 has a device and connects. COM34 has none and fails. A null progress callback is
  // accepted.
  EXPECT_EQ(entry->initializeCommunication(33, nullptr), 0);
  EXPECT_NE(entry->initializeCommunication(34, nullptr), 0);
  // The failed connection is no connection: nothing is written.
  EXPECT_NE(entry->beginDownload(place.dir.Write("a.s19", firmware_test::SmallImage().text).c_str(), "t"), 0);
  EXPECT_EQ(platform::ScanDirectory(place.dir.path(), "rlx-adapter-*"), std::vector<std::string>{});

  auto usb = loader.Load(firmware::kUsbLibrary);
  ASSERT_NE(usb, nullptr) << loader.LastError();
  const auto usbEntry = firmware::BindFlashLibrary(*usb, missing);
  ASSERT_TRUE(usbEntry.has_value());
  // The USB library takes only port 0.
  EXPECT_NE(usbEntry->initializeCommunication(3, nullptr), 0);  // a USB adapter is port 0
  EXPECT_EQ(usbEntry->initializeCommunication(0, nullptr), 0);

  // A firmware "file" that is a FIFO or a device is refused at once, not waited on or read for
  // ever.
  ASSERT_EQ(::mkfifo(place.dir.File("pipe.s19").c_str(), 0600), 0);
  // Both a FIFO and /dev/zero must get a nonzero result rather than hang.
  for (const std::string& file : {place.dir.File("pipe.s19"), std::string("/dev/zero")}) {
    EXPECT_NE(usbEntry->beginDownload(file.c_str(), "t"), 0) << file;
  }
  EXPECT_EQ(platform::ScanDirectory(place.dir.path(), "rlx-adapter-*"), std::vector<std::string>{});
}

// A serial port that cannot be opened says why: a port another program holds, one the user may
// not open (not in the group that owns the serial devices), one without a device. An ordinary
// user meets them all; root opens every device.
TEST(SimulatedDownload, APortThatWillNotOpenSaysWhy) {
  // Switching to another user needs root, so without it the test is skipped.
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    const char* name;
    int com;
    int result;
    const char* says;
  };
  for (const Case& c :
       {Case{"held by another program", 33, 3, "COM33: %d/ttyUSB0 is held by another program"},
        Case{"no permission", 65, 4,
             "COM65: %d/ttyACM0 may not be opened by this user (permission denied); a member of "
             "the group that owns it may"},
        Case{"no device", 34, 2, "COM34: no serial device %d/ttyUSB1"}}) {
    SimulatedAdapterPlace place;
    ::chmod(place.dir.path().c_str(), 0755);
    ::chmod(place.Devices().c_str(), 0755);
    PtyPort held(place.Devices(), "ttyUSB0");
    PtyPort denied(place.Devices(), "ttyACM0");
    ASSERT_TRUE(held.Linked() && denied.Linked());
    ::chmod(held.SlavePath().c_str(), 0666);
    ASSERT_TRUE(held.HoldExclusively());
    ::chmod(denied.SlavePath().c_str(), 0600);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    // The lambda runs as the ordinary user with stderr sent into the pipe. 99 means the library
    // did not load or bind.
    const int result = testsupport::RunAsOrdinaryUser([&] {
      ::dup2(err[1], 2);
      firmware::DirectoryLibraryLoader loader(KV_FLASH_LIBRARY_DIR);
      auto library = loader.Load(firmware::kSerialLibrary);
      std::string missing;
      const auto entry = library ? firmware::BindFlashLibrary(*library, missing) : std::nullopt;
      return entry ? entry->initializeCommunication(c.com, nullptr) : 99;
    });
    ::close(err[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
      said.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    std::string expected = std::string("ZB_H.dll: ") + c.says + "\n";
    // The messages name devices by full path, so %d becomes the dev directory.
    expected.replace(expected.find("%d"), 2, place.Devices());
    // Held, denied and missing ports give 3, 4 and 2.
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(said, expected) << c.name;
  }
}

}  // namespace
