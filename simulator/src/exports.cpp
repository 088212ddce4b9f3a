// The exported entry points: the RP1210 functions and the virtual adapter's extra ones. Nothing
// else of the library is visible (version script and hidden visibility; on Windows the module
// definition file of each DLL names its exports).
#include <atomic>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "driver.h"
#include "error_texts.h"
#include "platform/platform.h"
#include "platform/version_info.h"
#include "rp1210/rp1210_abi.h"
#include "virtual_adapter/virtual_adapter.h"

#if defined(_WIN32)
#define VADAPTER_EXPORT extern "C"
#else
#define VADAPTER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The version strings a link check shows for the driver file (read from the file, not the
// loaded library).
PLATFORM_VERSION_NOTE(kVersionNote,
                      "Translation=040904b0\0"
                      "CompanyName=Tarnwell Group\0"
                      "FileDescription=Virtual RP1210 adapter (simulated truck, no hardware)\0"
                      "FileVersion=1.0.0.0\0"
                      "LegalCopyright=Copyright (C) Tarnwell Group\0"
                      "OriginalFilename=virtual_adapter.so\0"
                      "ProductName=Tarnwell Group Virtual Adapter\0"
                      "ProductVersion=1.0\0");

// Any object of this library tells the loader which file the library came from.
const char kAnchor = 0;

#if defined(_WIN32)
// A DLL's static objects are destroyed under the loader lock, where no thread may be waited for,
// and at process exit after every other thread was stopped wherever it was, perhaps holding a
// lock. So the driver is built on first use and torn down only when a client's FreeLibrary
// unloads the DLL: a running bus keeps the DLL loaded (Bus, platform::LibraryHold), so by then no
// thread of ours is left to wait for. At process exit the system ends the threads itself.
std::atomic<vadapter::Driver*> g_driver{nullptr};

vadapter::Driver& TheDriver() {
  static vadapter::Driver* const driver = [] {
    auto* made = new vadapter::Driver(platform::LibraryPathContaining(&kAnchor));
    g_driver = made;
    return made;
  }();
  return *driver;
}
#else
vadapter::Driver& TheDriver() {
  // Built on first use, torn down when the library is unloaded or the process ends, so a client
  // that never disconnects leaves no thread behind.
  static vadapter::Driver driver(platform::LibraryPathContaining(&kAnchor));
  return driver;
}
#endif

}  // namespace

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  const bool unloadedByFreeLibrary = reserved == nullptr;
  if (reason == DLL_PROCESS_DETACH && unloadedByFreeLibrary) delete g_driver.exchange(nullptr);
  return TRUE;
}
#endif

VADAPTER_EXPORT short RP1210_CALL RP1210_ClientConnect(RP1210_HWND, short nDeviceID, char* fpchProtocol, long,
                                                       long lRcvBufferSize,
                                                       short nIsAppPacketizingIncomingMsgs) {
  return TheDriver().Connect(nDeviceID, fpchProtocol, lRcvBufferSize, nIsAppPacketizingIncomingMsgs);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_ClientDisconnect(short nClientID) {
  return TheDriver().Disconnect(nClientID);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_SendMessage(short nClientID, char* fpchClientMessage,
                                                     short nMessageSize, short, short) {
  return TheDriver().Send(nClientID, fpchClientMessage, nMessageSize);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_ReadMessage(short nClientID, char* fpchAPIMessage, short nBufferSize,
                                                     short nBlockOnRead) {
  return TheDriver().Read(nClientID, fpchAPIMessage, nBufferSize, nBlockOnRead);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_SendCommand(short nCommandNumber, short nClientID,
                                                     char* fpchClientCommand, short nMessageSize) {
  return TheDriver().Command(nCommandNumber, nClientID, fpchClientCommand, nMessageSize);
}

VADAPTER_EXPORT void RP1210_CALL RP1210_ReadVersion(char* fpchDLLMajorVersion, char* fpchDLLMinorVersion,
                                                    char* fpchAPIMajorVersion, char* fpchAPIMinorVersion) {
  if (fpchDLLMajorVersion != nullptr) *fpchDLLMajorVersion = '1';
  if (fpchDLLMinorVersion != nullptr) *fpchDLLMinorVersion = '0';
  if (fpchAPIMajorVersion != nullptr) *fpchAPIMajorVersion = '3';
  if (fpchAPIMinorVersion != nullptr) *fpchAPIMinorVersion = '0';
}

VADAPTER_EXPORT short RP1210_CALL RP1210_ReadDetailedVersion(short nClientID, char* fpchAPIVersionInfo,
                                                             char* fpchDLLVersionInfo,
                                                             char* fpchFWVersionInfo) {
  return TheDriver().DetailedVersion(nClientID, fpchAPIVersionInfo, fpchDLLVersionInfo, fpchFWVersionInfo);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_GetHardwareStatus(short nClientID, char* fpchClientInfo,
                                                           short nInfoSize, short) {
  return TheDriver().HardwareStatus(nClientID, fpchClientInfo, nInfoSize);
}

VADAPTER_EXPORT short RP1210_CALL RP1210_GetErrorMsg(short ErrorCode, char* fpchDescription) {
  const auto text = vadapter::ErrorText(ErrorCode);
  vadapter::CopyText(text.value_or(vadapter::kUnknownCodeText), fpchDescription);
  return text ? NO_ERRORS : ERR_CODE_NOT_FOUND;
}

VADAPTER_EXPORT short RP1210_CALL RP1210_GetLastErrorMsg(short ErrorCode, int* SubErrorCode,
                                                         char* fpchDescription, short nClientID) {
  return TheDriver().LastErrorMsg(ErrorCode, SubErrorCode, fpchDescription, nClientID);
}

VADAPTER_EXPORT short VirtualAdapter_GetStatistics(short nClientID, VirtualAdapterStatistics* stats) {
  return TheDriver().Statistics(nClientID, stats);
}

VADAPTER_EXPORT short VirtualAdapter_GetReplaySkips(short nClientID, VirtualAdapterReplaySkips* skips) {
  return TheDriver().ReplaySkips(nClientID, skips);
}

VADAPTER_EXPORT short VirtualAdapter_AdvanceClock(short nDeviceID, unsigned int milliseconds) {
  return TheDriver().AdvanceClock(nDeviceID, milliseconds);
}
