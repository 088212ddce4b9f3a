/*
 * Tests BindApi and UnbindApi against test drivers installed in a temporary directory. Each check
 * looks at several things: the return value, the exact text written to a captured error stream,
 * which of the ten table slots were filled, and which driver answers RP1210_GetErrorMsg through
 * the table. Strict and Loose modes are run side by side. Strict stops at the first missing
 * required entry point, while Loose goes on looking up every slot. Rebinding is observed through a
 * marker that lives in the driver's loaded copy. Every case builds its own DriverDirectory and
 * Rp1210Api, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "rp1210/api.h"
#include "rp1210_test_support.h"

namespace rp1210 {
namespace {

using test::CapturedStream;
using test::Control;
using test::DriverDirectory;

// One character per slot in table order: '1' bound, '0' empty.
std::string BoundSlots(const Rp1210Api& api) {
  // The order here is the order of the expected slot strings and of the decorated names below. For
  // example, "1111011111" means only the fifth slot, RP1210_SendCommand, is empty.
  const bool slots[] = {
      api.RP1210_ClientConnect != nullptr,       api.RP1210_ClientDisconnect != nullptr,
      api.RP1210_ReadMessage != nullptr,         api.RP1210_SendMessage != nullptr,
      api.RP1210_SendCommand != nullptr,         api.RP1210_ReadVersion != nullptr,
      api.RP1210_ReadDetailedVersion != nullptr, api.RP1210_GetHardwareStatus != nullptr,
      api.RP1210_GetErrorMsg != nullptr,         api.RP1210_GetLastErrorMsg != nullptr,
  };
  std::string result;
  for (bool bound : slots) result += bound ? '1' : '0';
  return result;
}

// Which driver answers through the bound table.
std::string ErrorText(const Rp1210Api& api, short code) {
  // A table that strict binding left without RP1210_GetErrorMsg gives a comparable answer here
  // instead of a call through a null pointer.
  if (api.RP1210_GetErrorMsg == nullptr) return "<unbound>";
  // Starts zeroed, so any bytes the driver leaves unwritten read as the end of the string.
  char text[100] = {};
  api.RP1210_GetErrorMsg(code, text);
  return text;
}

// The only text the no-SendCommand driver produces, in both modes, even though Loose binds more
// slots after it.
const std::string kNoSendCommand = "Error:  Could not find procedure \"RP1210_SendCommand\" in DLL!\n";
// The RP1210A driver lacks ReadDetailedVersion and GetLastErrorMsg. Both are reported as warnings,
// and binding still returns 1. The second warning carries a blank line before it and after it.
const std::string kRp1210AWarnings =
    "Warning:  Could not find procedure \"RP1210_ReadDetailedVersion\" in DLL (RP1210A Only?) !\n"
    "\nWarning:  Could not find procedure \"RP1210_GetLastErrorMsg\" in DLL.  Must be an RP1210A, not "
    "RP1210B "
    "API?\n\n";

// One row per driver and mode: the expected result and exact error text, the BoundSlots string,
// and the RP1210_GetErrorMsg(134) answer, which identifies the driver.
struct BindCase {
  const char* label;
  const char* driver;
  BindMode mode;
  int result;
  std::string errors;
  const char* slots;
  const char* answer;  // RP1210_GetErrorMsg(134) through the table
};

TEST(BindApi, BindsEachDriverVariant) {
  // RP1210A gives "1111110110": the seventh and tenth slots stay empty in both modes, and the
  // eight others are filled.
  const BindCase cases[] = {
      {"plain strict", test::kPlainDriver, BindMode::Strict, 1, "", "1111111111",
       "plain driver text for code 134"},
      {"plain loose", test::kPlainDriver, BindMode::Loose, 1, "", "1111111111",
       "plain driver text for code 134"},
      {"decorated names only", test::kDecoratedDriver, BindMode::Strict, 1, "", "1111111111",
       "decorated driver text for code 134"},
      // Strict binding stops at the first missing required entry point; later slots stay empty.
      {"no SendCommand strict", test::kNoCommandDriver, BindMode::Strict, 0, kNoSendCommand, "1111000000",
       "<unbound>"},
      {"no SendCommand loose", test::kNoCommandDriver, BindMode::Loose, 0, kNoSendCommand, "1111011111",
       "driver without SendCommand text for code 134"},
      {"RP1210A strict", test::kRp1210ADriver, BindMode::Strict, 1, kRp1210AWarnings, "1111110110",
       "RP1210A driver text for code 134"},
      {"RP1210A loose", test::kRp1210ADriver, BindMode::Loose, 1, kRp1210AWarnings, "1111110110",
       "RP1210A driver text for code 134"},
  };
  // The driver is installed as VENDOR and bound as VENDOR.DLL.
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.label);
    DriverDirectory dir;
    dir.Install("VENDOR", c.driver);
    Rp1210Api api;
    CapturedStream errors;
    EXPECT_EQ(BindApi(api, "VENDOR.DLL", c.mode, errors.get(), dir.path()), c.result);
    EXPECT_EQ(errors.Text(), c.errors);
    EXPECT_EQ(BoundSlots(api), c.slots);
    // A missing entry point leaves the library loaded until the next bind or unbind.
    EXPECT_TRUE(api.IsLoaded());
    // Strict binding without SendCommand leaves GetErrorMsg empty, so that row expects
    // "<unbound>".
    EXPECT_EQ(ErrorText(api, 134), c.answer);
  }
}

// The loader's reason names the file it looked for.
#ifdef _WIN32
constexpr const char* kAbsentFile = "ABSENT.DLL";
#else
// The test binds "ABSENT.DLL", but on non-Windows platforms the file the loader reports is a
// lower-case .so name.
constexpr const char* kAbsentFile = "absent.so";
#endif

// Both binds use the same table, so the second bind must replace every name recorded by the first.
TEST(BindApi, RecordsTheNameEachEntryPointWasFoundUnder) {
  DriverDirectory dir;
  dir.Install("PLAIN", test::kPlainDriver);
  dir.Install("DECORATED", test::kDecoratedDriver);
  Rp1210Api api;
  ASSERT_EQ(BindApi(api, "PLAIN.DLL", BindMode::Strict, stderr, dir.path()), 1);
  // The plain driver exports the undecorated name, and that name is what gets recorded.
  EXPECT_EQ(api.boundNames[0], "RP1210_ClientConnect");
  ASSERT_EQ(BindApi(api, "DECORATED.DLL", BindMode::Strict, stderr, dir.path()), 1);
  // The stdcall decoration counts the bytes of arguments the prototype takes on 32-bit Windows.
  const std::array<std::string_view, 10> decorated = {
      "_RP1210_ClientConnect@24",       "_RP1210_ClientDisconnect@4",   "_RP1210_ReadMessage@16",
      "_RP1210_SendMessage@20",         "_RP1210_SendCommand@16",       "_RP1210_ReadVersion@16",
      "_RP1210_ReadDetailedVersion@16", "_RP1210_GetHardwareStatus@16", "_RP1210_GetErrorMsg@8",
      "_RP1210_GetLastErrorMsg@16"};
  // All ten entries are checked, in slot order, so no stale plain name may remain.
  EXPECT_EQ(api.boundNames, decorated);
  UnbindApi(api);
  // Unbinding clears the recorded names as well as the pointers.
  EXPECT_EQ(api.boundNames[0], "");
}

// The error text has three parts: a fixed first line, then the platform loader's reason on a line
// of its own, then whatever the mode adds. Strict adds nothing; Loose reports every slot. Loose
// marks the ReadDetailedVersion and GetLastErrorMsg gaps as warnings, just as for an RP1210A
// driver.
TEST(BindApi, MissingLibraryIsReportedAndBindsNothing) {
  const std::string loadFailed = "Error:  LoadLibrary( ABSENT.DLL ) failed! \n";
  const std::string everySlotMissing =
      "Error:  Could not find procedure \"RP1210_ClientConnect\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_ClientDisconnect\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_ReadMessage\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_SendMessage\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_SendCommand\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_ReadVersion\" in DLL!\n"
      "Warning:  Could not find procedure \"RP1210_ReadDetailedVersion\" in DLL (RP1210A Only?) !\n"
      "Error:  Could not find procedure \"RP1210_GetHardwareStatus\" in DLL!\n"
      "Error:  Could not find procedure \"RP1210_GetErrorMsg\" in DLL!\n"
      "\nWarning:  Could not find procedure \"RP1210_GetLastErrorMsg\" in DLL.  Must be an RP1210A, not "
      "RP1210B "
      "API?\n\n";
  const struct {
    BindMode mode;
    std::string afterReason;  // Loose binding goes on looking up every slot
  } cases[] = {{BindMode::Strict, ""}, {BindMode::Loose, everySlotMissing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode == BindMode::Strict ? "strict" : "loose");
    DriverDirectory dir;
    Rp1210Api api;
    CapturedStream errors;
    EXPECT_EQ(BindApi(api, "ABSENT.DLL", c.mode, errors.get(), dir.path()), 0);
    const std::string text = errors.Text();
    // The exact line, then the loader's reason on a line of its own.
    ASSERT_EQ(text.substr(0, loadFailed.size()), loadFailed);
    // The reason's wording varies by platform, so only its 8-space indent and the file name it
    // contains are checked.
    const std::size_t reasonEnd = text.find('\n', loadFailed.size());
    ASSERT_NE(reasonEnd, std::string::npos);
    EXPECT_EQ(text.substr(loadFailed.size(), 8), "        ");
    EXPECT_NE(text.find(kAbsentFile, loadFailed.size()), std::string::npos) << text;
    EXPECT_EQ(text.substr(reasonEnd + 1), c.afterReason);
    EXPECT_FALSE(api.IsLoaded());
    // Even Loose binds nothing when the library never loaded.
    EXPECT_EQ(BoundSlots(api), "0000000000");
  }
}

// Names with a path separator of either kind, "..", or an empty name are refused in both modes
// with the same LoadLibrary line. Real drivers sit where those names could lead, so a failure here
// shows a refusal rather than a missing file.
TEST(BindApi, RefusesNamesThatLeaveTheDriverDirectory) {
  DriverDirectory dir;
  // Real drivers where a refused name would otherwise lead.
#ifdef _WIN32
  dir.InstallAt("sub/PLAIN.DLL", test::kPlainDriver);
  dir.InstallAt("PLAIN.DLL", test::kPlainDriver);
#else
  dir.InstallAt("plain.so", test::kPlainDriver);
  dir.InstallAt("so/sub/plain.so", test::kPlainDriver);
#endif
  for (const char* name : {"../PLAIN.DLL", "sub/PLAIN.DLL", "sub\\PLAIN.DLL", "..", ""}) {
    for (BindMode mode : {BindMode::Strict, BindMode::Loose}) {
      SCOPED_TRACE(name);
      Rp1210Api api;
      CapturedStream errors;
      EXPECT_EQ(BindApi(api, name, mode, errors.get(), dir.path()), 0);
      const std::string text = errors.Text();
      // The expected prefix includes the 8-space indent that opens the reason line.
      const std::string loadFailed = std::string("Error:  LoadLibrary( ") + name + " ) failed! \n        ";
      EXPECT_EQ(text.substr(0, loadFailed.size()), loadFailed);
      EXPECT_FALSE(api.IsLoaded());
      EXPECT_EQ(BoundSlots(api), "0000000000");
    }
  }
}

// A strict rebind of the same library yields marker 0, a fresh copy. A loose rebind keeps 7, the
// copy that was already loaded.
TEST(BindApi, StrictRebindUnloadsTheLibraryBeforeLoadingAgain) {
  // The driver's marker lives as long as its loaded copy: it survives a rebind only when the
  // library was never unloaded in between.
  const struct {
    BindMode mode;
    int marker;
  } cases[] = {{BindMode::Strict, 0}, {BindMode::Loose, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode == BindMode::Strict ? "strict" : "loose");
    DriverDirectory dir;
    dir.Install("PLAIN", test::kPlainDriver);
    Rp1210Api api;
    // The first bind is always strict, so only the rebind's mode differs between cases.
    ASSERT_EQ(BindApi(api, "PLAIN.DLL", BindMode::Strict, stderr, dir.path()), 1);
    // Sets the marker to 7 in the copy loaded now.
    Control<fxTestDriver_SetMarker>(api, "TestDriver_SetMarker")(7);
    ASSERT_EQ(BindApi(api, "PLAIN.DLL", c.mode, stderr, dir.path()), 1);
    EXPECT_EQ(Control<fxTestDriver_Marker>(api, "TestDriver_Marker")(), c.marker);
  }
}

// In both modes, binding OTHER must release PLAIN. This is seen when PLAIN is bound again
// afterwards and its marker reads 0, not 7.
TEST(BindApi, BindingAnotherLibraryReleasesTheFirst) {
  for (BindMode mode : {BindMode::Strict, BindMode::Loose}) {
    SCOPED_TRACE(mode == BindMode::Strict ? "strict" : "loose");
    DriverDirectory dir;
    dir.Install("PLAIN", test::kPlainDriver);
    dir.Install("OTHER", test::kDecoratedDriver);
    Rp1210Api api;
    ASSERT_EQ(BindApi(api, "PLAIN.DLL", mode, stderr, dir.path()), 1);
    Control<fxTestDriver_SetMarker>(api, "TestDriver_SetMarker")(7);
    ASSERT_EQ(BindApi(api, "OTHER.DLL", mode, stderr, dir.path()), 1);
    // Code 1 is answered by the decorated driver, so the table now points into OTHER.
    EXPECT_EQ(ErrorText(api, 1), "decorated driver text for code 1");
    // Loaded afresh: the first copy did not stay behind.
    ASSERT_EQ(BindApi(api, "PLAIN.DLL", BindMode::Loose, stderr, dir.path()), 1);
    EXPECT_EQ(Control<fxTestDriver_Marker>(api, "TestDriver_Marker")(), 0);
  }
}

// A lower-case name still binds the driver installed as PLAIN.
TEST(BindApi, UnbindEmptiesTheTable) {
  DriverDirectory dir;
  dir.Install("PLAIN", test::kPlainDriver);
  Rp1210Api api;
  ASSERT_EQ(BindApi(api, "plain.dll", BindMode::Strict, stderr, dir.path()), 1);
  UnbindApi(api);
  EXPECT_FALSE(api.IsLoaded());
  EXPECT_EQ(BoundSlots(api), "0000000000");
  // A second unbind on an empty table neither fails nor changes the state.
  UnbindApi(api);  // nothing bound: harmless
  EXPECT_FALSE(api.IsLoaded());
}

}  // namespace
}  // namespace rp1210
