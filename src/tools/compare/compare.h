#pragma once
// The file compare window: two files picked from the panes, compared on a detached thread (local
// copies of store and archive files first, then the bytes, then the decoded texts line by line)
// and shown in the kit's diff viewer in a window of its own.
//
//   AppCompareFiles ── CompareThread (detached) ── result under the job's mutex
//                   ── CompareOnTick (100 ms) takes it ── DiffFile::Parse ── CompareShow
//   CompareMakePatch ── LineIds ── DiffRange (middle snakes under a cost limit) ── one-hunk patch

#include <pthread.h>

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct Window;
struct KeyEvent;
struct ClickEvent;
struct TickEvent;
namespace component {
struct DiffFile;
}
}  // namespace vorn

// --- The line diff ---

// The most lines both texts may hold together: it bounds the memory of one comparison.
constexpr int kCompareMaxLines = 1 << 23;

// Line interning for one comparison: equal lines (bytes and line feed alike) get one id, numbered
// from 0 in order of first appearance.
struct LineIds {
  int* slots = nullptr;  // open addressing: 0 empty, else index + 1 into lines
  u32 mask = 0;          // table size - 1
  base::Vec<base::Str> lines;

  ~LineIds();
  // Sizes the table for a total line count; false when out of memory.
  bool Init(int totalLines);
  // The id of a line, interning it on first sight; -1 when out of memory.
  int IdOf(base::Str line);
};

// The arguments of DiffRange. The diagonal arrays are indexed by diagonal k = i - j, index 0
// standing for diagonal -(nb + 1).
struct LineDiff {
  const int* idsA = nullptr;
  const int* idsB = nullptr;
  u8* changedA = nullptr;
  u8* changedB = nullptr;
  int* forward = nullptr;   // furthest-reaching i on each diagonal, forwards
  int* backward = nullptr;  // and backwards
  int costLimit = 256;
};

// Marks the changed lines of the box [off1, lim1) x [off2, lim2).
void DiffRange(LineDiff* diff, int off1, int lim1, int off2, int lim2);

// The unified patch of two texts (one hunk holding every line of both), heap-allocated; empty
// when no line differs. tooMany is set, with nothing returned, past kCompareMaxLines or when
// memory runs out.
base::Str CompareMakePatch(base::Str textA, base::Str textB, int* inserted, int* deleted, bool* tooMany);

// --- The job ---

// What a finished job found (CompareJob::kind, CompareView::kind).
enum CompareKind : u8 {
  CompareRunning = 0,
  CompareFailed = 1,
  CompareIdentical = 2,    // the bytes are equal
  CompareSameText = 3,     // the bytes differ, the decoded lines do not
  CompareBinary = 4,       // the bytes differ and a text holds a NUL byte
  CompareTextsDiffer = 5,  // the patch and its counts
};

// Shared by the window and its thread; every field below the mutex is read and written under it
// once the thread runs. Freed by whichever side lets go last.
struct CompareJob {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Str pathA, pathB;  // heap
  u8 kind = CompareRunning;
  base::Str message;  // heap: the error text (kind 1)
  base::Str patch;    // heap (kind 5)
  base::Str text;     // heap: file A's text (kinds 2 and 3)
  int inserted = 0, deleted = 0;
  u64 firstDifference = 0;  // kind 4
  bool done = false, abandoned = false;
  // The thread's own: the private folder of its local copies (heap; empty until one is made).
  base::Str copyFolder;
};

void CompareJobFree(CompareJob* job);
// Gives up the window's claim on a job: a done job is freed at once, a running one by its thread.
void CompareJobRelease(CompareJob* job);
// The progress callback of a copy: false once the window let go of the job.
bool CompareJobWanted(u64 bytesSoFar, CompareJob* job);
// A heap copy of a local path, or of a local copy of a store or archive file made in the job's
// private folder (*copied set then); an empty string with the error in err on failure.
base::Str LocalCopyDup(base::Str path, CompareJob* job, int side, bool* copied, char* err, int errLen);
// The thread's body: stores the result, and frees the job when it was abandoned meanwhile.
void CompareThread(CompareJob* job);

// How the compare thread is started: base::PlatThreadRun unless replaced (null restores it).
// Returns the previous starter; tests hold or run the thread themselves.
using CompareThreadStarter = bool (*)(base::Func0 fn);
CompareThreadStarter CompareSetThreadStarter(CompareThreadStarter start);
// Test seam: called on the compare thread before each chunk of a local copy is written, after
// the look at the job's claim; null removes it. Returns the previous hook.
using CompareCopyHook = void (*)(CompareJob* job);
CompareCopyHook CompareSetCopyHook(CompareCopyHook hook);

// --- The window ---

// The root entity of one compare window.
struct CompareView {
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  vorn::Window* window = nullptr;  // null until opened
  vorn::EntityId diffState;        // its vorn::component::DiffState
  CompareJob* job = nullptr;       // until its result is taken or the window closes
  base::Str pathA, pathB;          // heap
  u8 kind = CompareRunning;
  base::Str status;  // heap
  bool hasDiff = false;
  int timer = 0;  // the 100 ms poll while the job runs

  CompareView() = default;
  ~CompareView();
  CompareView(const CompareView&) = delete;
  CompareView& operator=(const CompareView&) = delete;

  static vorn::El* Render(CompareView* view, vorn::Ctx* ctx);
};

// Every compare view alive, in opening order.
extern base::Vec<CompareView*> gCompareViews;

// Picks the two files from the view's panes and opens (or brings forward) their compare window.
void AppCompareFiles(AppView* view, vorn::Ctx* ctx);

void CompareOnKey(CompareView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e);
bool CompareOnShouldClose(void* view, vorn::Window* window);
void CompareOnTick(CompareView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
void ComparePrev(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e);
void CompareNext(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e);
void CompareToggleUnchanged(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e);
void CompareToggleMode(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e);
// Hands one file to the view's diff state, coloured by path A's language.
void CompareShow(CompareView* view, vorn::Ctx* ctx, vorn::component::DiffFile* file);
