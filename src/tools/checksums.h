#pragma once
// The Verify Checksums tool: a modal dialog whose job reads a checksum file on a detached thread
// and hashes every file it lists with the transfers' digests.
//
//   VerifyOpen ── VerifyThread (detached) ── results under the job's mutex
//             ── VerifyOnTick (100 ms) takes them when done ── RenderVerifyTool ── VerifyOnClose

#include <pthread.h>

#include "transfer/digests.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/virtual_list.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// --- Verify Checksums ---

enum VerifyKind : u8 {
  VerifyOk = 0,         // "OK"
  VerifyDifferent = 1,  // "different"
  VerifyMissing = 2,    // "missing or unreadable"
  VerifyOutside = 3,    // "outside this folder": never read
};

// One heap block: the record, then the NUL-terminated name that `name` points to.
struct VerifyResult {
  base::Str name;
  u8 kind;
};

// Shared by the window and the verify thread; everything below the mutex is read and written
// under it once the thread runs. Freed by whichever side finishes last.
struct VerifyJob {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Str path;    // heap: the checksum file
  base::Str folder;  // heap: its folder
  base::Vec<VerifyResult*> results;
  int filesDone = 0;
  int notChecksums = 0;  // lines that were not checksums
  base::Str current;     // heap: the name being checked
  base::Str error;       // heap
  bool stop = false, done = false, abandoned = false;
};

// The window view's verify tool while it is open.
struct VerifyTool {
  base::Str path;            // heap
  VerifyJob* job = nullptr;  // while it runs
  base::Vec<VerifyResult*> results;
  base::Vec<int> visible;  // indexes into results
  bool showOk = false;
  int notChecksums = 0;
  base::Str error;  // heap
  // The result table's offset between frames; the list builds only the rows in view.
  vorn::VirtualListScrollHandle scroll;
};

// Opens the tool on the one selected file; nothing while it is open or unless exactly one file
// row is selected.
void VerifyOpen(AppView* view, vorn::Ctx* ctx);
// The verify tool while it is open.
vorn::El* RenderVerifyTool(AppView* view, vorn::Ctx* ctx);
// Closes the tool, stopping its job, when the window view is destroyed.
void VerifyFreeView(AppView* view);

// Reads and checks the job's checksum file: the body of the job's detached thread, which frees
// the job when the tool abandoned it meanwhile.
void VerifyThread(VerifyJob* job);
void VerifyJobFree(VerifyJob* job);
// How the verify thread is started: base::PlatThreadRun unless replaced (null restores it).
// Returns the previous starter; tests hold or join the thread.
using VerifyThreadStarter = bool (*)(base::Func0 fn);
VerifyThreadStarter VerifySetThreadStarter(VerifyThreadStarter start);

// --- Feature timer ---

// Takes the job's results once it is done; otherwise redraws the progress.
void VerifyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's verification job runs.
bool VerifyTickWanted(AppView* view);
