#pragma once
// The bound RP1210 entry points of one vendor library, and the binder that fills them.
// Only one implementation is bound at a time; the table lives in Rp1210Config.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rp1210/rp1210_abi.h"

namespace rp1210 {

// The RP1210 entry points the binder looks up, in the order of Rp1210Api's fields.
inline constexpr std::array<std::string_view, 10> kEntryPointNames = {
    "RP1210_ClientConnect",       "RP1210_ClientDisconnect",  "RP1210_ReadMessage",
    "RP1210_SendMessage",         "RP1210_SendCommand",       "RP1210_ReadVersion",
    "RP1210_ReadDetailedVersion", "RP1210_GetHardwareStatus", "RP1210_GetErrorMsg",
    "RP1210_GetLastErrorMsg"};

struct Rp1210Api {
  platform::DynamicLibrary library;  // open while a vendor library is loaded

  fxRP1210_ClientConnect RP1210_ClientConnect = nullptr;
  fxRP1210_ClientDisconnect RP1210_ClientDisconnect = nullptr;
  fxRP1210_ReadMessage RP1210_ReadMessage = nullptr;
  fxRP1210_SendMessage RP1210_SendMessage = nullptr;
  fxRP1210_SendCommand RP1210_SendCommand = nullptr;
  fxRP1210_ReadVersion RP1210_ReadVersion = nullptr;
  fxRP1210_ReadDetailedVersion RP1210_ReadDetailedVersion = nullptr;  // optional (RP1210B)
  fxRP1210_GetHardwareStatus RP1210_GetHardwareStatus = nullptr;
  fxRP1210_GetErrorMsg RP1210_GetErrorMsg = nullptr;
  fxRP1210_GetLastErrorMsg RP1210_GetLastErrorMsg = nullptr;  // optional (RP1210B)

  // The export each entry point above was found under, in the same order: the plain name or the
  // decorated one ("_RP1210_SendMessage@20"); empty when not found.
  std::array<std::string_view, 10> boundNames{};

  bool IsLoaded() const { return library.IsOpen(); }
};

enum class BindMode {
  // LCT and the tools: unload a previous library first, stop at the first missing required
  // entry point, result 0/1.
  Strict,
  // KVDiagnostics: does not unload a previous library, goes on after a failed load and reports
  // every missing entry point once.
  Loose,
};

// Loads "NAME.DLL" from the RP1210 directory (platform::VendorLibraryPath) and looks up every
// entry point by its plain name, then by its decorated name ("_RP1210_SendMessage@20", the 32-bit
// stdcall decoration, whose byte count matches the prototype the entry point is called through).
// Returns 1 when every required entry point was found, 0 otherwise. Messages go to `errorStream`
// (standard error when null):
//   "Error:  LoadLibrary( NAME.DLL ) failed! \n", then the loader's reason, or why the name was
//   refused (a path separator or ".."), on a line of its own indented by eight blanks;
//   "Error:  Could not find procedure \"RP1210_...\" in DLL!\n" for a missing required entry;
//   a warning for each missing optional entry (RP1210A libraries lack both).
// A refused name loads nothing. Strict: a failed load returns at once, a missing required entry
// stops the lookups and leaves the library loaded until the next bind or unbind. Loose: the new
// library is loaded before the previous one is released, and every slot is looked up even after
// a failed load, so that each missing entry point is reported once.
int BindApi(Rp1210Api& api, const std::string& dllPath, BindMode mode = BindMode::Strict,
            std::FILE* errorStream = stderr, const std::string& rp1210Dir = platform::Rp1210Directory());

// Unloads the library (if any) and empties the table.
void UnbindApi(Rp1210Api& api);

}  // namespace rp1210
