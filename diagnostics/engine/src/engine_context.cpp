#include "diag/engine_context.h"

#include <utility>

#include "rp1210/trace.h"

namespace diag {

EngineContext::EngineContext(DisplaySink& displaySink, GridSink& gridSink, Clock& workerClock,
                             const rp1210::Rp1210Api& boundApi, std::string recordingPath,
                             EngineSettings engineSettings)
    : display(displaySink),
      grids(gridSink),
      clock(workerClock),
      api(boundApi),
      settings(engineSettings),
      recording(std::move(recordingPath)) {}

std::FILE* EngineContext::TraceStream() const {
  return settings.console != nullptr ? settings.console : rp1210::DiscardStream();
}

}  // namespace diag
