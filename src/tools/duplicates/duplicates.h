#pragma once
// The duplicate finder: a window of its own per folder, whose detached thread lists the folder's
// tree and compares the files that share a size, while the window's 100 ms timer shows the groups
// found so far. Marked copies are read again on a second thread just before the deletion is handed
// to the transfer engine.
//
//   DuplicatesOpen ── DupThread (detached): DupOnChild ── DupCompareNew every 256 files ── groups
//                       └─ DupReaders: the scan thread and its helpers read heads and compare
//     └─ DupView window: DupOnTick takes results ── DupView::Render ── marks ── DupOnDelete
//          └─ DupVerifyThread (detached) ── DupOnTick: AppStartSync (delete steps) ── DupCloseNow
//
// Records shared with a thread are freed by whichever side finishes last: the thread frees them
// when the window has abandoned them, the window when the thread is done.

#include <pthread.h>

#include "transfer/local_files.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct TickEvent;
struct ScrollEvent;
struct Window;
}  // namespace vorn

// One listed file: one heap block holding the record and then its NUL-terminated path.
struct DupFile {
  base::Str path;    // the inline copy
  u64 size = 0;      // bytes
  u64 time = 0;      // modification time, 100 ns ticks since 1601
  u64 headHash = 0;  // FNV-1a 64 of the first 64 KiB
  int cls = -1;      // content class; -1 until known
  // One byte each: the scan thread writes some while the window reads others.
  u8 hashed = 0, hashOk = 0, processed = 0, representative = 0, inResults = 0, marked = 0;
  FsFileId id{};  // all 0 when not known (remote files, or the lookup failed)
};

// Consecutive files of one class: first index, count, the size of each file and the number of
// files that are not hard links of an earlier member.
struct DupGroup {
  int first = 0;
  int count = 0;
  u64 size = 0;
  int distinct = 0;
};

struct DupRuns;
struct DupReaders;
struct DupReadBuffers;

// One scan, shared with its thread under the mutex.
struct DupScan {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Str root;               // heap
  base::Vec<DupFile*> files;    // every file found (owned), in the order listed
  int sorted = 0;               // the prefix of files already taken into a comparison pass
  DupRuns* runs = nullptr;      // the files of each size (the scan thread's own)
  int readers = 0;              // threads that read files, the scan thread included; 0: one per processor
  base::Vec<DupFile*> results;  // confirmed duplicates in the order found (not owning)
  base::Vec<int> classSizes;    // files per class id
  base::Vec<DupGroup> groups;   // the final groups, once done
  int listed = 0, processed = 0, candidates = 0, unreadable = 0, comparisons = 0;
  int sinceCompare = 0;  // files listed since the last comparison pass
  bool listingDone = false, stop = false, done = false, abandoned = false;
};

// The window's tool state.
struct DupTool {
  base::Str root;  // heap
  DupScan* scan = nullptr;
  // While scanning: records the scan owns; afterwards owned here.
  base::Vec<DupFile*> files;
  base::Vec<DupGroup> groups;
  base::Vec<int> collapsed;  // group ids (classes)
  int unreadable = 0;
  base::Vec<int> rows;  // -1 - group index for a header, else a file index
  vorn::VirtualListScrollHandle scroll;
  int taken = 0;  // results already taken from the scan
};

// The verification before deleting, shared with its thread under the mutex.
struct DupVerify {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Vec<DupFile*> files;  // copies (owned)
  base::Vec<DupGroup> groups;
  int total = 0, processed = 0, notDeleted = 0;
  bool stop = false, done = false, abandoned = false;
};

// The entity of one duplicates window.
struct DupView {
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  vorn::Window* window = nullptr;
  AppView* owner = nullptr;  // checked with AppFmViewAlive before use
  DupTool* tool = nullptr;
  DupVerify* verify = nullptr;
  // Delete was pressed: the bottom row asks before anything is deleted for good.
  bool askingDelete = false;

  static vorn::El* Render(DupView* view, vorn::Ctx* ctx);
};

// The open duplicates windows (not owning).
extern base::Vec<DupView*> gDupViews;

// The size of the head that splits files of one size before any full comparison.
inline constexpr i64 kDupHeadBytes = 65536;
// A comparison pass runs after this many new files.
inline constexpr int kDupComparePass = 256;
// Folders waiting to be listed, at most.
inline constexpr int kDupMaxPendingFolders = 1000000;
// Bytes each side of a byte comparison reads at a time.
inline constexpr i64 kDupCompareChunk = 524288;
// Threads that read files during one scan, at most (the scan thread included): small files cost
// system calls, not bandwidth, so a few readers finish sooner; more only crowd the disk.
inline constexpr int kDupMaxReaders = 4;

// --- Opening ---

// Opens the window over the active tab's folder (or brings back the one open for it) and starts
// the scan; nothing unless the tab shows a real folder.
void DuplicatesOpen(AppView* view, vorn::Ctx* ctx);

// --- The scan (any thread) ---

// A scan of the folder (copied), not started.
DupScan* DupScanNew(base::Str root);
// Lists the scan's tree and compares; the body of the detached thread. Frees the scan at its end
// when the window abandoned it meanwhile.
void DupThread(DupScan* scan);
// One comparison pass over the files that arrived since the last.
void DupCompareNew(DupScan* scan);
// Frees the scan, its file records and its vectors.
void DupScanFree(DupScan* scan);
// Stops the scan and lets go of it: freed now when its thread is done, else by the thread.
void DupScanRelease(DupScan* scan);
// Size, larger first; then head hash, smaller first.
bool DupCmpSize(const DupFile* a, const DupFile* b);
// Class, then path ignoring ASCII case (then exactly, so the order is total).
bool DupCmpGroupThenPath(const DupFile* a, const DupFile* b);
// Consecutive files of one class as groups.
void DupBuildGroups(const base::Vec<DupFile*>& files, base::Vec<DupGroup>& groups);
// A file id that identifies a file (known, not both indexes 0).
bool DupIdValid(const FsFileId& id);
bool DupSameId(const FsFileId& a, const FsFileId& b);

// How the scan and verify threads are started: base::PlatThreadRun unless replaced (null
// restores it). Returns the previous starter; tests run or hold the thread.
using DupThreadStarter = bool (*)(base::Func0 fn);
DupThreadStarter DupSetThreadStarter(DupThreadStarter start);
// Starts a thread through the current starter.
bool DupStartThread(base::Func0 fn);

// --- Reading (duplicates_read.cpp) ---

enum DupHeadResult { kDupHeadOk, kDupHeadLink, kDupHeadUnreadable };
// One item of a batch of reads, on any reader, with that reader's buffers.
using DupReadFn = void (*)(void* ctx, int item, DupReadBuffers* buffers);

// A path of the local file system (read straight from the kernel), not a store or an archive.
bool DupIsLocalFile(base::Str path);
// Sets F's head hash (FNV-1a 64 of its first kDupHeadBytes) and, for a local file, its file id.
// kDupHeadLink: the local path is a symbolic link now, not read.
DupHeadResult DupReadHead(DupFile* f, bool local, DupReadBuffers* buffers);
// 1 when both files hold the same bytes, 0 when they differ, -1 when either cannot be read or the
// progress callback (called per chunk) answered false.
int DupCompareContent(const DupFile* a, const DupFile* b, bool local, DupReadBuffers* buffers, FsProgressFn progress,
                      void* ctx);
// The readers to start for a scan that asked for `asked` (0: one per usable processor), 1 to
// kDupMaxReaders.
int DupReaderCount(int asked);
// The scan thread's reader and count - 1 helper threads (fewer when a thread cannot start); null
// without memory for the buffers.
DupReaders* DupReadersStart(int count);
// Runs fn for every item 0 .. items - 1 on the calling thread and the helpers, each item once;
// returns when every item is done.
void DupReadersRun(DupReaders* readers, int items, DupReadFn fn, void* ctx);
// The calling (scan) thread's buffers.
DupReadBuffers* DupReadersOwnBuffers(DupReaders* readers);
int DupReadersCount(const DupReaders* readers);
// Ends and joins the helpers and frees the buffers.
void DupReadersStop(DupReaders* readers);
// Test seam: called on each helper thread as it starts, before it first looks for a batch; null
// removes it. Returns the previous hook.
using DupHelperStartHook = void (*)(int index);
DupHelperStartHook DupSetHelperStartHook(DupHelperStartHook hook);

// --- The tool (main thread) ---

// Header and file rows of the groups, leaving out the files of collapsed groups.
void DupToolBuildRows(DupTool* tool);
// Takes what the scan found since the last call; true when anything changed.
bool DupToolTakeResults(DupTool* tool);
// Marks every file of every group but one keeper: the newest (or oldest) by time, the first of
// equal times; the keeper's hard links stay unmarked too.
void DupMarkAllBut(DupTool* tool, bool newest);
void DupClearMarks(DupTool* tool);
int DupMarkedCount(const DupTool* tool);
// The bytes that deleting the marked files frees: a file with hard links counts once, and only
// when all its names in the group are marked and they are all its links.
u64 DupFreedBytes(const DupTool* tool);
// The first group whose every file is marked; -1 when none.
int DupFullyMarkedGroup(const DupTool* tool);
// The status line under the list.
base::Str DupStatusTemp(const DupView* view);
// A group header's text.
base::Str DupGroupTextTemp(const DupTool* tool, int group);
// The scan's progress text for the toolbar; empty when no scan runs.
base::Str DupScanStatusTemp(DupScan* scan);
void DupToolFree(DupTool* tool);

// --- Verification ---

// A verification of the tool's marked files (copies); null when nothing is marked.
DupVerify* DupVerifyNew(const DupTool* tool);
// Reads every marked file again beside an unmarked copy of its group and unmarks it when none
// is still equal; the body of the detached thread.
void DupVerifyThread(DupVerify* verify);
void DupVerifyFree(DupVerify* verify);
// The notice of marked files that were kept; empty for 0.
base::Str DupNotDeletedTemp(int count);

// --- The window's handlers ---

void DupOnTick(DupView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
void DupOnKey(DupView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
bool DupOnShouldClose(void* user, vorn::Window* window);
void DupOnScroll(DupView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* event);
// Closes every duplicates window at shut-down.
void DupShutdown();
