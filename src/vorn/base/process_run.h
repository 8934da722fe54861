// Bounded process runs: an external program run to completion with its standard output and
// standard error captured, under a time limit, an output limit and an optional cancellation.
// Errors are English sentences in a heap Str (freed with base::StrFree).
#pragma once

#include <mutex>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"

namespace vorn::shell {

// All fields zero by default; a null options pointer means all defaults.
struct ProcessOptions {
  base::Str workingDir;  // when non-empty, the child changes into it first
  const base::Str* env;  // extra NAME=value entries for the child's environment
  int envCount;
  bool inheritEnv;          // the parent's environment first, then the extra entries
  double timeLimitSeconds;  // 0 means 30 s; negative means no limit
  int captureLimit;         // per stream; <= 0 means 8 MiB, capped at 2147483646
  // The clock the time limit counts by, in seconds, read on the calling thread; null: the
  // monotonic clock. A test drives it to reach the limit, or stop just short of it, without
  // waiting the real seconds out.
  double (*clock)(void* clockCtx);
  void* clockCtx;
};

// Cancelled from any thread; the run reads it once per round.
struct ProcessCancellation {
  std::mutex mutex;
  bool cancelled = false;

  void Cancel();
  bool IsCancelled();
};

// The time limit of a bounded run: the effective limit (30 s when options are null or give 0)
// and the limit as given (0 for null options). A negative given limit is kept: no limit.
struct ProcessBoundedTimeout {
  double effective;
  double given;
};
ProcessBoundedTimeout ProcessBoundedTimeoutSeconds(const ProcessOptions* options);

struct ProcessOutput {
  int status = -1;  // the exit code, or -1 when a signal ended the program or it did not run
  base::Str out;    // standard output (heap; null when empty)
  base::Str err;    // standard error (heap; null when empty)
  void Free();      // frees both texts, clears them and sets status to -1
};

// Runs program (resolved through PATH unless it holds '/') with argc arguments. True when the
// program ran and ended on its own, whatever its exit code; false with err set when it could
// not start, a stream passed its capture limit, the time ran out or the run was cancelled.
// The child starts in its own process group with standard input from /dev/null and no
// descriptor of this process except the two capture pipes; every failure after the start kills
// the whole group. cancel, output, err and options may be null.
bool ProcessRunBounded(base::Str program, const base::Str* args, int argc, ProcessCancellation* cancel,
                       ProcessOutput* output, base::Str* err, const ProcessOptions* options);

// Appends bytes read from one stream ("stdout" or "stderr"), enforcing the capture limit.
bool ProcessCaptureAppend(base::StrBuilder* capture, const char* bytes, int n, base::Str* err, const char* streamName,
                          const ProcessOptions* options);

// Stores "`program` was cancelled" or "`program` timed out after N ms"; nothing for a null err.
void ProcessBoundedStopError(base::Str program, bool cancelled, double limitSeconds, base::Str* err);

}  // namespace vorn::shell
