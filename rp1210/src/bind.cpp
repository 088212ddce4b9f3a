// The binder: loads one vendor library and fills the table of its RP1210 entry points.
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "rp1210/api.h"

namespace rp1210 {
namespace {

template <auto Member>
void Store(Rp1210Api& api, void* symbol) {
  using Function = std::remove_reference_t<decltype(api.*Member)>;
  api.*Member = reinterpret_cast<Function>(symbol);
}

// What is written when a slot is found under neither name: prefix, plain name, suffix.
struct Missing {
  const char* prefix;
  const char* suffix;
};
constexpr Missing kRequiredMissing{"Error:  Could not find procedure \"", "\" in DLL!\n"};

struct Slot {
  const char* name;
  // The 32-bit Windows export name: the stdcall decoration, '@' and the bytes of arguments the
  // function removes from the stack. It must agree with the prototype we call through, or the
  // stack would be left unbalanced.
  const char* decoratedName;
  bool required;
  Missing missing;
  void (*store)(Rp1210Api&, void*);
};

// Looked up in this order.
constexpr Slot kSlots[] = {
    {"RP1210_ClientConnect", "_RP1210_ClientConnect@24", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_ClientConnect>},
    {"RP1210_ClientDisconnect", "_RP1210_ClientDisconnect@4", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_ClientDisconnect>},
    {"RP1210_ReadMessage", "_RP1210_ReadMessage@16", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_ReadMessage>},
    {"RP1210_SendMessage", "_RP1210_SendMessage@20", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_SendMessage>},
    {"RP1210_SendCommand", "_RP1210_SendCommand@16", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_SendCommand>},
    {"RP1210_ReadVersion", "_RP1210_ReadVersion@16", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_ReadVersion>},
    {"RP1210_ReadDetailedVersion",
     "_RP1210_ReadDetailedVersion@16",
     false,
     {"Warning:  Could not find procedure \"", "\" in DLL (RP1210A Only?) !\n"},
     &Store<&Rp1210Api::RP1210_ReadDetailedVersion>},
    {"RP1210_GetHardwareStatus", "_RP1210_GetHardwareStatus@16", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_GetHardwareStatus>},
    {"RP1210_GetErrorMsg", "_RP1210_GetErrorMsg@8", true, kRequiredMissing,
     &Store<&Rp1210Api::RP1210_GetErrorMsg>},
    {"RP1210_GetLastErrorMsg",
     "_RP1210_GetLastErrorMsg@16",
     false,
     {"\nWarning:  Could not find procedure \"", "\" in DLL.  Must be an RP1210A, not RP1210B API?\n\n"},
     &Store<&Rp1210Api::RP1210_GetLastErrorMsg>},
};

static_assert(std::size(kSlots) == std::tuple_size_v<decltype(Rp1210Api::boundNames)>);
static_assert([] {
  for (std::size_t i = 0; i < std::size(kSlots); ++i) {
    if (kEntryPointNames[i] != kSlots[i].name) return false;
  }
  return true;
}());

void ReportLoadFailure(std::FILE* errors, const std::string& dllPath, const std::string& reason) {
  std::fprintf(errors, "Error:  LoadLibrary( %s ) failed! \n", dllPath.c_str());
  if (!reason.empty()) std::fprintf(errors, "        %s\n", reason.c_str());
}

// Opens the vendor library of `dllPath`; on failure reports why and returns a closed library.
platform::DynamicLibrary Load(std::FILE* errors, const std::string& dllPath, const std::string& rp1210Dir) {
  platform::DynamicLibrary library;
  std::string refusal;
  const std::optional<std::string> path = platform::VendorLibraryPath(dllPath, &refusal, rp1210Dir);
  if (!path) {
    ReportLoadFailure(errors, dllPath, refusal);
  } else if (!library.Open(*path)) {
    ReportLoadFailure(errors, dllPath, library.LastError());
  }
  return library;
}

}  // namespace

int BindApi(Rp1210Api& api, const std::string& dllPath, BindMode mode, std::FILE* errorStream,
            const std::string& rp1210Dir) {
  std::FILE* errors = errorStream != nullptr ? errorStream : stderr;
  const bool strict = mode == BindMode::Strict;

  // Strict binding unloads the previous library before the next one is loaded, so a library
  // bound twice starts afresh. Loose binding loads first; the previous library is released only
  // when the table stops referring to it.
  if (strict) UnbindApi(api);
  platform::DynamicLibrary library = Load(errors, dllPath, rp1210Dir);
  if (strict && !library.IsOpen()) return 0;
  UnbindApi(api);
  api.library = std::move(library);

  int result = 1;
  for (std::size_t i = 0; i < std::size(kSlots); ++i) {
    const Slot& slot = kSlots[i];
    const char* foundAs = slot.name;
    void* symbol = api.library.Symbol(slot.name);
    if (symbol == nullptr) {
      foundAs = slot.decoratedName;
      symbol = api.library.Symbol(slot.decoratedName);
    }
    slot.store(api, symbol);
    if (symbol != nullptr) {
      api.boundNames[i] = foundAs;
      continue;
    }
    std::fprintf(errors, "%s%s%s", slot.missing.prefix, slot.name, slot.missing.suffix);
    if (slot.required) {
      result = 0;
      if (strict) return 0;
    }
  }
  return result;
}

}  // namespace rp1210
