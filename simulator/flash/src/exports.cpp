// The entry points of one simulated flash-download library. FLASH_LIBRARY_NAME and
// FLASH_LINK_SERIAL come from the build, one pair per library file.
#include "firmware/flash_abi.h"
#include "flash_session.h"

namespace {

flash::FlashSession& Session() {
  static flash::FlashSession session(FLASH_LIBRARY_NAME,
                                     FLASH_LINK_SERIAL ? flash::Link::Serial : flash::Link::Usb);
  return session;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t InitializeCommunication(int32_t port,
                                                                       RlxProgressFunction progress) {
  return Session().InitializeCommunication(port, progress);
}

__attribute__((visibility("default"))) int32_t BeginDownload(const char* firmwarePath,
                                                             const char* updateTag) {
  return Session().BeginDownload(firmwarePath, updateTag);
}

}  // extern "C"
