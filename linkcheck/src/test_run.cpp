/*
 * Runs one RP1210 link test against a vendor driver and keeps the outcome for the results report.
 * Run binds the driver library in Begin. Body then connects, claims a J1939 address when that
 * protocol is chosen, reports versions, opens all filters, reads for the set duration, counts
 * losses and disconnects, writing status lines as it goes. stop_ is checked between steps and
 * inside the read loop; once connected, a stopped run still disconnects. The selection is guarded
 * by selectionMutex_, so Selection and Report can read it while a run is going.
 */
#include "linkcheck/test_run.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "linkcheck/dll_version.h"
#include "linkcheck/texts.h"
#include "rp1210/bytes.h"
#include "rp1210/errors.h"
#include "rp1210/read_losses.h"
#include "rp1210/sends.h"
#include "rp1210/text_ops.h"

namespace linkcheck {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string FirstWord(std::string_view entry) {
  std::string text(entry);
  // The entries are display rows whose first word names the vendor, device or protocol, so only
  // that word is kept.
  rp1210::TrimToFirstWord(text);
  return text;
}

// A fixed 20-byte text filled by the driver, cut at its end should the driver leave no terminator.
std::string DriverText(const std::array<char, 20>& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != '\0') ++n;
  return std::string(text.data(), n);
}

}  // namespace

TestSelection SelectionFromEntries(std::string_view vendorEntry, std::string_view deviceEntry,
                                   std::string_view protocolEntry) {
  return {FirstWord(vendorEntry), FirstWord(deviceEntry), FirstWord(protocolEntry)};
}

std::string FormatDataLine(const unsigned char* message, int length) {
  // The first four bytes are a big-endian timestamp, printed as a signed 32-bit number: FF FF FF
  // FE prints TS[-2]. The bytes 00 00 01 00 0A FF with length 6 give "TS[256]:[0A][FF]".
  std::string line = "TS[" + std::to_string(static_cast<std::int32_t>(rp1210::ReadU32BE(message))) + "]:";
  if (length <= 4) return line;
  line.reserve(line.size() + static_cast<std::size_t>(length - 4) * 4);
  for (int i = 4; i < length; ++i) {
    const unsigned char b = message[i];
    // High nibble first, so byte 0x3C becomes "[3C]".
    const char hex[4] = {'[', kHexDigits[b >> 4], kHexDigits[b & 0x0F], ']'};
    line.append(hex, sizeof hex);
  }
  return line;
}

TestRun::TestRun(rp1210::Rp1210Api& api, TestOutput& output, ui::Prompts& prompts, Clock& clock,
                 TestSettings settings)
    : api_(api), output_(output), prompts_(prompts), clock_(clock), settings_(std::move(settings)) {}

TestSelection TestRun::Selection() const {
  std::lock_guard lock(selectionMutex_);
  return selection_;
}

std::string TestRun::DllFileName() const {
  return Selection().vendorName + ".DLL";
}

std::optional<std::uint64_t> TestRun::LostMessages() const {
  // There is no value until CountLosses gets a count from the adapter during this run; Begin
  // clears it again.
  if (!lostCounted_) return std::nullopt;
  return lost_.load();
}

bool TestRun::Begin(const TestSelection& selection) {
  // All per-run state is reset before binding, so a second Run starts clean even if the first one
  // stopped early.
  stop_ = false;
  readErrors_ = 0;
  lossNotices_ = 0;
  lostCounted_ = false;
  lost_ = 0;
  output_.Reset();
  connectOutcome_ = TestOutcome::NotRun;
  readOutcome_ = TestOutcome::NotRun;
  {
    std::lock_guard lock(selectionMutex_);
    selection_ = selection;
  }
  const std::string dll = DllFileName();
  Status(kWindowTitle);
  for (const std::string& line : DllVersionLines(dll, settings_.rp1210Dir)) Status(line);

  // BindApi must return exactly 1. Any other value ends the run before connecting, and Run reports
  // NotBound.
  if (rp1210::BindApi(api_, dll, rp1210::BindMode::Strict, settings_.errorStream, settings_.rp1210Dir) != 1) {
    const std::string text =
        "Unable to load library [" + dll +
        "], cannot run test (most likely, the DLL does not exist in the Windows search path).";
    prompts_.ShowMessage(kWindowTitle, text);
    Status(text);
    return false;
  }
  return true;
}

TestRun::End TestRun::Body() {
  Connect();
  // Disconnect is skipped after a failed connect.
  if (connectOutcome_ == TestOutcome::Failed) return End::ConnectFailed;
  if (!stop_) ClaimAddress();
  if (!stop_) ReportVersions();
  if (!stop_) OpenFilters();
  if (!stop_) ReadPeriod();
  // stop_ is read once here, so the choice between summarising and the returned Stopped or
  // Completed always agree.
  const bool stopped = stop_;
  if (!stopped) {
    CountLosses();
    Summary();
  }
  // Reached whether or not the run was stopped, so every connected client is disconnected.
  Disconnect();
  return stopped ? End::Stopped : End::Completed;
}

TestRun::End TestRun::Run(const TestSelection& selection) {
  return Begin(selection) ? Body() : End::NotBound;
}

void TestRun::Connect() {
  const TestSelection s = Selection();
  // Only a number can name a device; anything else is device 0, as atoi() reads it.
  const auto device = static_cast<short>(rp1210::DecimalValue(s.deviceText));
  std::string protocol = s.protocolText;
  // ClientConnect takes a non-const char*, so the protocol is passed from a local copy rather than
  // from the selection.
  const short result = api_.RP1210_ClientConnect(nullptr, device, protocol.data(), 0, 0, 0);
  clientId_ = result;
  const std::string call =
      "[RP1210_ClientConnect (Device=" + s.deviceText + ", Protocol=" + s.protocolText + ", 0, 0, 0)]";
  // Only client ids 0 to 127 count as connected; any other value, negative error codes included,
  // fails. Setting readOutcome_ as well makes ChooseReport pick the connection-failure report.
  if (result < 0 || result > 127) {
    Status(call + " - Connect FAILED.");
    connectOutcome_ = TestOutcome::Failed;
    readOutcome_ = TestOutcome::Failed;
    return;
  }
  Status(call + " - Connect SUCCESS.");
  connectOutcome_ = TestOutcome::Passed;
}

void TestRun::ClaimAddress() {
  // Only an exact "J1939" protocol text triggers the claim.
  if (Selection().protocolText != "J1939") return;
  char text[500] = {};
  const std::string address = std::to_string(kToolAddress);
  // A return of 1 means the claim succeeded; text gives the call a 500-byte buffer.
  if (rp1210::ProtectJ1939Address(api_, clientId_, kToolAddress, settings_.traceStream,
                                  settings_.traceSecondary, text, sizeof text,
                                  rp1210::ErrorReportStyle::LinkCheck) == 1) {
    Status("Claim of J1939 Address [" + address + "] successful.");
  } else {
    Status("Warning:  Cannot claim J1939 Address of [" + address + "]. Is there another PC on the data bus?");
  }
}

void TestRun::ReportVersions() {
  // Blanks are preset, so a driver that writes nothing prints spaces rather than garbage.
  char dllMajor = ' ';
  char dllMinor = ' ';
  char apiMajor = ' ';
  char apiMinor = ' ';
  api_.RP1210_ReadVersion(&dllMajor, &dllMinor, &apiMajor, &apiMinor);
  Status(std::string("[RP1210_ReadVersion] Returns DLL Version = ") + dllMajor + "." + dllMinor +
         ", API Version = " + apiMajor + "." + apiMinor);

  // The pointer is null when the bound DLL does not export this function.
  if (api_.RP1210_ReadDetailedVersion == nullptr) {
    Status(
        "INFORMATIONAL:  The function [RP1210_ReadDetailedVersion] was not found in DLL.\r\n-> This DLL is "
        "most "
        "likely an older RP1210A DLL, not RP1210B.");
    return;
  }
  // The arrays are zero-filled, so a driver that writes nothing yields empty texts.
  std::array<char, 20> apiText{};
  std::array<char, 20> dllText{};
  std::array<char, 20> firmwareText{};
  api_.RP1210_ReadDetailedVersion(static_cast<short>(clientId_.load()), apiText.data(), dllText.data(),
                                  firmwareText.data());
  Status("[RP1210_ReadDetailedVersion] Returns API=" + DriverText(apiText) + ", DLL=" + DriverText(dllText) +
         ", FW=" + DriverText(firmwareText));
}

void TestRun::OpenFilters() {
  const short result = api_.RP1210_SendCommand(RP1210_Set_All_Filters_States_to_Pass,
                                               static_cast<short>(clientId_.load()), nullptr, 0);
  // Only a result of 0 counts as success. The test goes on either way.
  Status(result == 0 ? "[RP1210_Set_All_Filters_States_to_Pass] Returns SUCCESS."
                     : "[RP1210_Set_All_Filters_States_to_Pass] Returns FAILURE.");
}

void TestRun::ReadPeriod() {
  const TestSelection s = Selection();
  Status("Attempting read of the [" + s.protocolText + "] databus using DLL[" + s.vendorName +
         ".DLL] and Device[" + s.deviceText + "]");
  std::array<unsigned char, kReceiveBufferSize> buffer{};
  const auto client = static_cast<short>(clientId_.load());
  // The end check uses <= on whole seconds. With a 10-second duration started at second 100,
  // reading continues until NowSeconds reaches 111, so a run can take up to about one second
  // longer than the duration.
  const std::int64_t end = clock_.NowSeconds() + settings_.testDurationSeconds;
  messageCount_ = 0;
  do {
    // Everything waiting, up to a bound, then a pause: one message per pass would fall behind a
    // busy bus until the adapter's queue overflowed.
    bool afterNotice = false;
    for (int n = 0; n < settings_.readBatch && !stop_; ++n) {
      const short r =
          api_.RP1210_ReadMessage(client, reinterpret_cast<char*>(buffer.data()), kReceiveBufferSize, 0);
      // A result of 0 means nothing is waiting, so the batch ends and the pause follows.
      if (r == 0) break;
      if (r < 0) {
        Status(rp1210::FormatRp1210ErrorLabel(api_, "RP1210_ReadMessage", -r));
        ++readErrors_;
        if (rp1210::IsLossCode(-r)) ++lossNotices_;
        // The messages behind a notice of lost ones are waiting: read them now, or lose more. A
        // driver that gives nothing but errors still gets its pause (and its lines stay few).
        if (!rp1210::IsLossCode(-r) || afterNotice) break;
        afterNotice = true;
        continue;
      }
      afterNotice = false;
      ++messageCount_;
      // Set as soon as one message arrives; Summary sets the outcome again from messageCount_.
      readOutcome_ = TestOutcome::Passed;
      // A driver that claims more than the buffer holds is shown only what the buffer holds.
      output_.DataLine(FormatDataLine(buffer.data(), std::min<int>(r, kReceiveBufferSize)));
    }
    // The 1 ms pause follows every batch, whether it was full, empty or ended by an error.
    clock_.Sleep(std::chrono::milliseconds(1));
  } while (!stop_ && clock_.NowSeconds() <= end);
}

void TestRun::Summary() {
  // The read outcome depends only on messageCount_; read errors do not turn a run with messages
  // into a failure.
  if (messageCount_ == 0) {
    readOutcome_ = TestOutcome::Failed;
    Status("RP1210_ReadMessage() FAILED.  Failure to see messages on databus!");
  } else {
    readOutcome_ = TestOutcome::Passed;
    Status("RP1210_ReadMessage() SUCCESS.  There were " + std::to_string(messageCount_) +
           " messages seen in " + std::to_string(settings_.testDurationSeconds) + " seconds.");
  }
  // Returns here unless ReadProblems reports something to warn about.
  if (!ReadProblems()) return;
  // times(1) gives "1 time" and times(3) gives "3 times".
  const auto times = [](std::uint64_t n) { return std::to_string(n) + (n == 1 ? " time" : " times"); };
  std::string line = "WARNING:  RP1210_ReadMessage() ";
  line += readErrors_ > 0 ? "failed " + times(readErrors_) : std::string("reported no error");
  if (const auto lost = LostMessages()) {
    // With two failed reads and an adapter count of 5, the line reads "WARNING:
    // RP1210_ReadMessage() failed 2 times; 5 messages were lost (the adapter's count)."
    line += *lost == 0   ? "; no messages were lost"
            : *lost == 1 ? "; 1 message was lost"
                         : "; " + std::to_string(*lost) + " messages were lost";
    line += " (the adapter's count).";
  } else if (lossNotices_ > 0) {
    line += "; the adapter reported a loss " + times(lossNotices_) + " and gives no count.";
  } else {
    line += "; the adapter reported no loss.";
  }
  Status(line);
}

void TestRun::CountLosses() {
  // Asked while the client is still connected: the count is the client's.
  if (const rp1210::LostCounter counter =
          rp1210::AdapterLostCounter(api_, static_cast<short>(clientId_.load()))) {
    // If there is no counter, or the counter gives no value, lostCounted_ stays false. Summary
    // then falls back to the number of loss notices.
    if (const auto lost = counter()) {
      lost_ = *lost;
      lostCounted_ = true;
    }
  }
}

void TestRun::Disconnect() {
  const short result = api_.RP1210_ClientDisconnect(static_cast<short>(clientId_.load()));
  // Any nonzero result is logged with its error label. The run's outcome is not changed.
  if (result != 0) Status(rp1210::FormatRp1210ErrorLabel(api_, "RP1210_ClientDisconnect", result));
}

std::string TestRun::Report() const {
  const TestSelection s = Selection();
  // After a run that failed to bind, both outcomes are still NotRun from Begin, so the report is
  // an empty string.
  return BuildResultsReport(
      readOutcome_, connectOutcome_,
      {s.deviceText, s.vendorName, s.protocolText, messageCount_, settings_.testDurationSeconds});
}

}  // namespace linkcheck
