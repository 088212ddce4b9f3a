#pragma once
// Work under a bus's lock with the bounded wait of the engine's settings. When the lock is not
// obtained in time the work is skipped and the status display says which work.
#include "diag/engine_context.h"

namespace diag {

// "J1939 lock not obtained within 10000 ms: <what> skipped."
void ReportLockTimeout(EngineContext& context, const BusLock& lock, const char* what);

template <typename Work>
bool WithBusLock(EngineContext& context, BusLock& lock, const char* what, Work&& work) {
  if (!lock.try_lock_for(context.settings.lockWait)) {
    ReportLockTimeout(context, lock, what);
    return false;
  }
  std::lock_guard guard(lock, std::adopt_lock);
  work();
  return true;
}

}  // namespace diag
