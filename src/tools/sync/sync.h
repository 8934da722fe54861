#pragma once
// Compare And Sync Folders: the folder of the active pane (left) against the folder of the other
// pane (right), walked on a detached thread; every difference becomes a row with a status and a
// proposed action, and the chosen copies and deletions go to the transfer engine as one sync.
//
//   SyncOpen ── SyncStartScan ── SyncThread (detached): SyncWalk ── SyncList ── SyncStatusOf
//           ── SyncOnTick (100 ms) takes the entries ── RenderSyncTool ── SyncOnOk ── AppStartSync
//
// Names compare byte for byte on both sides: local names are case-sensitive here, so a Readme
// and a README are two entries.

#include <pthread.h>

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
struct ClickEvent;
}  // namespace vorn

// --- Records ---

enum SyncStatus : u8 {
  SyncSame = 0,
  SyncOnlyLeft = 1,
  SyncOnlyRight = 2,
  SyncLeftNewer = 3,
  SyncRightNewer = 4,
  SyncDiffer = 5,
  SyncFileAndFolder = 6,
  SyncCaseDiffers = 7,
};

enum SyncAction : u8 {
  SyncSkip = 0,
  SyncCopyRight = 1,    // left to right
  SyncCopyLeft = 2,     // right to left
  SyncDeleteLeft = 3,   // on the left
  SyncDeleteRight = 4,  // on the right
};

enum SyncDirection : u8 {
  SyncBothWays = 0,
  SyncToRight = 1,
  SyncToLeft = 2,
  SyncMirrorRight = 3,  // make the right the same as the left
  SyncMirrorLeft = 4,
};

enum SyncCompare : u8 {
  SyncBySizeAndDate = 0,
  SyncBySize = 1,
  SyncByContent = 2,
};

// One listed child of a folder.
struct SyncChild {
  base::Str name;  // heap, trailing "/" removed
  bool isDir = false, isLink = false;
  u64 size = 0;  // 0 for folders
  u64 time = 0;  // 100 ns ticks since 1601
};

// One heap block: the record, then the NUL-terminated relative path `path` points to.
struct SyncEntry {
  base::Str path;  // segments joined with "/"
  bool isDir, presentLeft, presentRight;
  u64 leftSize, rightSize, leftTime, rightTime;  // 0 on an absent side
  u8 status, action;
};

// Shared by the tool and its thread under the mutex; freed by whichever side lets go last.
struct SyncScan {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Str leftRoot, rightRoot;  // heap
  u8 compare = SyncBySizeAndDate;
  base::Vec<SyncEntry*> entries;  // appended under the mutex
  base::Str error;                // heap; the first error wins
  bool stop = false, done = false, abandoned = false;
};

// The window view's tool while it is open.
struct SyncTool {
  base::Str leftRoot, rightRoot;  // heap
  bool leftIsArchive = false, rightIsArchive = false;
  SyncScan* scan = nullptr;  // while it runs
  base::Vec<SyncEntry*> entries;
  base::Vec<int> visible;  // entry indexes shown in the list
  u8 direction = SyncBothWays, compare = SyncBySizeAndDate;
  bool showSame = false;
  base::Str error;  // heap
  vorn::VirtualListScrollHandle scroll;
};

// --- The tool ---

// Opens the tool over the active pane and the other pane (nothing while one is open).
void SyncOpen(AppView* view, vorn::Ctx* ctx);
// The dialog while the tool is open; null otherwise.
vorn::El* RenderSyncTool(AppView* view, vorn::Ctx* ctx);
// Stops the scan and frees the tool (OK, Cancel, the window view's destruction).
void SyncFreeView(AppView* view);

void SyncOnMode(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e, u64 direction);
void SyncOnShowSame(AppView* view, vorn::Ctx* ctx, const void* e);
void SyncOnCompareMode(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e);
void SyncOnRowAction(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* e, u64 entry);
void SyncOnOk(AppView* view, vorn::Ctx* ctx, const void* e);
void SyncOnCancel(AppView* view, vorn::Ctx* ctx, const void* e);

// --- The scan ---

// Whether two folder paths are the same folder or one lies inside the other.
bool SyncFoldersNested(base::Str a, base::Str b);
// The status of a pair present on both sides; contentSame is the byte comparison's answer
// (read in content mode only).
u8 SyncStatusOf(bool leftIsDir, bool rightIsDir, u64 leftSize, u64 rightSize, u64 leftTime, u64 rightTime, u8 compare,
                bool contentSame);
// The action a direction proposes for a status, before the archive sides are considered.
u8 SyncDefaultAction(u8 status, u8 direction);
// The action a click on the row's action button gives.
u8 SyncNextAction(const SyncTool* tool, const SyncEntry* entry);
// Walks both roots (the thread's body); frees the scan when it was abandoned meanwhile.
void SyncThread(SyncScan* scan);
void SyncScanFree(SyncScan* scan);

// How the scan thread is started: base::PlatThreadRun unless replaced (null restores it).
using SyncThreadStarter = bool (*)(base::Func0 fn);
SyncThreadStarter SyncSetThreadStarter(SyncThreadStarter start);

// --- Feature timer ---

// Takes a finished scan.
void SyncOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while a scan runs.
bool SyncTickWanted(AppView* view);
