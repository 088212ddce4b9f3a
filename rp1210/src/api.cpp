/*
 * Returns a table to its unbound state: the library is closed, every entry point is set to null,
 * and the recorded bound names are cleared.
 */
#include "rp1210/api.h"

namespace rp1210 {

void UnbindApi(Rp1210Api& api) {
  api.library.Close();
  api.RP1210_ClientConnect = nullptr;
  api.RP1210_ClientDisconnect = nullptr;
  api.RP1210_ReadMessage = nullptr;
  api.RP1210_SendMessage = nullptr;
  api.RP1210_SendCommand = nullptr;
  api.RP1210_ReadVersion = nullptr;
  api.RP1210_ReadDetailedVersion = nullptr;
  api.RP1210_GetHardwareStatus = nullptr;
  api.RP1210_GetErrorMsg = nullptr;
  api.RP1210_GetLastErrorMsg = nullptr;
  api.boundNames = {};
}

}  // namespace rp1210
