// Routines of the trace tools that are not built yet: each stops with a line naming it.
#include "core/log.h"
#include "tools/trace/trace_recorder.h"

namespace app {

int recordTrace(Data&, const TraceRecording&) {
  logMessage(kLogError, "recordTrace is not built yet");
  return 2;
}

}  // namespace app
