#pragma once
// File transfers of a window: every long-running file operation (copy, move, trash, delete,
// rename, recycle, sync, archive, checksums) runs as one heap FileTransfer with its own joinable
// thread. The main thread creates it through a starter, polls it under its mutex, and frees it
// after the join; when the window goes away first, the worker frees it itself.
//
//   starter (main) ── TransferStartSources ── StartThread(TransferThread) ── view->transfers
//   TransferThread ── worker of the kind ── done under mu ── abandoned? TransferFree
//   closing window ── FileTransferHandOff (heir or cancel); view destroyed ── FileTransferFreeView
//
// Destination planning, free names and the conflict exchange shared by the workers are declared
// here too (file_transfer_plan.cpp); the copy and move worker lives in file_transfer_copy.cpp.
//
// Locking: each transfer's mu is a leaf lock. It guards the fields marked "guarded" below and is
// never held across a file operation. sources, dest, outName, kind and the sync steps are
// written before the thread starts and only read afterwards; items and outPath belong to the
// worker until the main thread has seen done under mu.

#include "base/threads.h"
#include "transfer/digests.h"
#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
namespace vorn {
struct ClickEvent;
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// --- Kinds ---

enum TransferKind : int32 {
  TransferKindCopy = 0,
  TransferKindMove = 1,
  TransferKindTrash = 2,   // online-store paths, which have no trash, are deleted
  TransferKindDelete = 3,  // permanently
  TransferKindRename = 4,
  TransferKindRecycleRestore = 5,  // kinds 5 and 6: items of the Recycle Bin place
  TransferKindRecycleDelete = 6,
  TransferKindSync = 7,
  TransferKindDeleteDuplicates = 8,  // sync steps that only delete
  TransferKindArchive = 9,
  TransferKindChecksums = 10,
};
constexpr int kTransferKindCount = 11;

struct FileTransfer;
using TransferWorkerFn = void (*)(FileTransfer* t);

// One row of the kinds' behaviour table: the worker the thread body runs, the completion's
// cancel message and failure-summary verb (null for none), and the progress panel's noun and
// whether it counts bytes (else items).
struct TransferKindInfo {
  TransferWorkerFn worker;
  const char* cancelMessage;
  const char* verb;
  const char* noun;
  bool byteView;
};
// The row of a kind; null outside 0 to 10 (no worker, no messages, no noun).
const TransferKindInfo* TransferKindInfoOf(TransferKind kind);

// --- Records ---

// One decided step of a folder sync or duplicate removal (kinds 7 and 8).
struct SyncOp {
  u8 op = 0;             // 0 copy a file, 1 create a folder, 2 delete a file, 3 delete a folder
  base::Str src;         // heap: the source file (op 0) or folder (op 1) on the other side
  base::Str dst;         // heap: the path to write, create or delete
  u64 size = 0;          // bytes to copy (op 0)
  u64 mtime = 0;         // file time of the source (op 0)
  bool replace = false;  // the destination file exists and is replaced (op 0)
  // With replace: the destination as the comparison saw it (its size, and its file time as the
  // listing gives it: to the tick for a local file). A destination that differs from this when
  // its replacement is due was changed by someone else meanwhile and is left alone.
  u64 dstSize = 0;
  u64 dstTime = 0;
};

// One unit of work; the same record serves every kind.
struct TransferItem {
  base::Str src;  // heap
  base::Str dst;  // heap; empty for a delete
  bool isDir;
  u64 size;        // 0 for folders
  bool created;    // copy/move: this run created the folder; rename: moving aside failed
  int32 weight;    // delete and recycle: units of totalCount the item stands for
  base::Str aux;   // heap: recycle: the bin's information file; rename: where the file was moved aside
  u64 srcTime;     // source file time from a remote listing; 0 otherwise
  bool sameDrive;  // a native move is tried
  bool exists;     // copy/move: the destination exists (file: conflict, folder: merge); rename: done
  u64 dstSize;
  u64 dstTime;
};

struct FileTransfer {
  TransferKind kind;
  base::Mutex mu;
  int32 id;                      // 1 and up within the owning window
  bool counted;                  // registered in a window: the power hook was told of it
  base::Vec<base::Str> sources;  // heap strings
  base::Vec<TransferItem> items;
  base::Str dest;     // heap
  base::Str outName;  // heap
  base::Str outPath;  // heap; written once by the worker, read after done
  u8 archiveFormat;
  ChecksumAlgo checksumAlgo;
  int32 syncOpCount;
  SyncOp* syncOps;  // heap array of syncOpCount steps
  base::Str dest2;  // heap
  ThreadHandlePosix* thread;
  bool threadJoinable;
  // Guarded by mu.
  int32 totalCount;
  int32 doneCount;
  int32 errorCount;
  u64 totalBytes;
  u64 doneBytes;
  u64 fileBytes;
  u64 fileDoneBytes;
  base::Str currentName;  // heap
  base::Str firstError;   // heap
  bool scanning;
  bool done;
  bool cancel;
  bool abandoned;
  // Not guarded: set beside cancel by TransferCancel (AtomicBoolSet), so that a walk's looks at a
  // large folder, which poll a flag of their own, stop with the transfer.
  volatile int cancelFlag;
  base::CondVar cv;  // signalled on an answer or a cancel
  bool conflictWaiting;
  int32 conflictAnswer;     // 0 cancel, 1 replace, 2 replace if newer, 3 skip, 4 keep both
  int32 conflictAnswerAll;  // 0 means ask
  base::Str conflictPath;   // borrowed from the current item
  u64 conflictSrcSize;
  u64 conflictSrcTime;
  u64 conflictDstSize;
  u64 conflictDstTime;  // 0 means unknown
  // The worker's own: the bytes of the paths its items hold, and whether a store walk reached
  // its item or path limits (then every walk of the run stops, said once).
  u64 itemPathBytes;
  bool storeWalkFull;
  // The worker's own: told of every item TransferAddItem appends, on the worker's thread (the
  // copy worker begins copying files while its walk goes on). Null for no one.
  void (*itemAdded)(FileTransfer* t, int index, void* context);
  void* itemAddedContext;
};

// A zeroed record of the kind, scanning; null when out of memory. Freed with TransferFree.
FileTransfer* TransferNew(TransferKind kind);

// --- Starters (main thread) ---
// Each copies what it is given and returns true when a transfer thread was started. A source
// list is NUL-terminated paths ended by an empty one.

bool AppStartFileTransfer(AppView* view, const char* sources, base::Str destFolder, bool move);
bool StartListedTransfer(AppView* view, const char* sources, TransferKind kind);
bool AppStartTrash(AppView* view, const char* sources);
bool AppStartPermanentDelete(AppView* view, const char* sources);
bool AppStartMakeArchive(AppView* view, const char* sources, base::Str folder, base::Str archiveName);
bool AppStartChecksums(AppView* view, const char* sources, base::Str folder, base::Str checksumName);
// Takes over the storage of ops (left empty).
bool AppStartSync(AppView* view, base::Vec<SyncOp>& ops, base::Str firstFolder, base::Str secondFolder,
                  bool deleteOnly);
bool AppStartRenames(AppView* view, const base::Str* paths, const base::Str* newNames, int count, base::Str folder);
bool AppStartRecycleOp(AppView* view, const base::Str* binPaths, const base::Str* infoFiles,
                       const base::Str* originalPaths, int count, bool restore);
void AppRenameUndoClear(AppView* view);
bool AppUndoRename(AppView* view);

// --- Worker side (the transfer's thread) ---

void TransferThread(void* transfer);
// One failure: errorCount plus one; the first non-empty message is kept.
void TransferFail(FileTransfer* t, base::Str message);
// Whether the transfer was cancelled (read under mu).
bool TransferCancelled(FileTransfer* t);

void TransferCopyOrMove(FileTransfer* t);
// Test seam: while a hook is set, every file copy of a copy or move calls it first, on the thread
// that copies (the worker or a copier), after that thread's last look at the cancel and before
// any byte moves, so that a test can hold copies there and cancel with files in flight. Returns
// the previous hook; null removes it.
using TransferCopyHook = void (*)(FileTransfer* t, base::Str dst);
TransferCopyHook TransferSetCopyHookForTest(TransferCopyHook hook);
// Test seam: while a hook is set, every progress report of a file copy (and of a delete's files)
// calls it on the worker's thread with mu held, after the counts moved and before the cancel is
// read, so that a test can cancel at a chosen byte of a file instead of racing the copy. Returns
// the previous hook.
using TransferProgressHook = void (*)(FileTransfer* t);
TransferProgressHook TransferSetProgressHookForTest(TransferProgressHook hook);
// Calls the hook when one is set; mu held.
void TransferRunProgressHook(FileTransfer* t);
// Test seam: the number of copier threads a copy or move starts beside its worker (0: the worker
// copies every file itself, one after another), in place of one fewer than the usable cores, up
// to seven; -1 follows the cores again. Returns the previous setting.
int TransferSetCopiersForTest(int copiers);

// --- Delete, rename and recycle workers (file_transfer_delete.cpp) ---

void TransferDelete(FileTransfer* t);
void TransferRename(FileTransfer* t);
void TransferRecycle(FileTransfer* t);
// Deletes a store's file, or its folder with everything in it, children before their folder in
// listing order; the first failed child leaves its later siblings and the folder in place. err
// holds 256 bytes. Folders deeper than 256 levels, or unlistable, fail.
bool RemoteDeleteTree(FileTransfer* t, base::Str path, bool isDir, int depth, char* err);
// The listing visitor of RemoteDeleteTree: collects (full path, isDir) of each child, trailing
// "/" of names removed; always asks for more.
bool RemoteDeleteCollect(base::Str name, bool isDir, u64 size, u64 mtime, void* context);
// The trash call's progress context: the transfer, the running total before the item and the
// item's weight.
struct TrashProgressCtx {
  FileTransfer* t;
  int32 runningTotal;
  int32 weight;
};
// Raises doneCount by one while it stays below the item's end; false once cancelled.
bool TransferOnTrashProgress(u64 bytes, void* context);
// Test seam: the file-system calls of RemoteDeleteTree (list, delete) and of the rename worker
// (rename within the folder), so that a test can list a made-up store tree, fail chosen deletes
// and watch every rename. Null restores the real ones; returns the previous set.
struct TransferStoreCalls {
  bool (*list)(base::Str path, bool (*visit)(base::Str name, bool isDir, u64 size, u64 mtime, void* ctx), void* ctx);
  bool (*del)(base::Str path, bool isDir, char* err, int errLen);
  bool (*rename)(base::Str path, base::Str newName, char* err, int errLen);
};
TransferStoreCalls TransferSetStoreCallsForTest(const TransferStoreCalls* calls);
// Test seam: called on the worker right after each trash call returns (before the worker looks at
// cancel), so that a test can cancel with an item just trashed. Returns the previous hook.
using TransferTrashHook = void (*)(FileTransfer* t, base::Str path);
TransferTrashHook TransferSetTrashHookForTest(TransferTrashHook hook);
void TransferSync(FileTransfer* t);
void TransferMakeArchive(FileTransfer* t);
void TransferMakeChecksums(FileTransfer* t);

// --- Sync steps and one-file outputs (file_transfer_output.cpp) ---

// Carries out a delete step (op 2 or 3): a local file goes to the trash unless the program runs
// on a data folder given on its command line, where it is deleted; a store's file and every
// folder (only an empty one) are deleted. False with the reason in err (256 bytes).
bool SyncDelete(const SyncOp& op, char* err);
// Creates the missing folders above path from the top down; false with the reason in err.
bool SyncEnsureParent(base::Str path, bool sourceIsRemote, char* err);
// The work list of kinds 9 and 10: every file and folder under the sources, named inside the
// output by the path from the source's parent; clears scanning.
void TransferEnumerateForOutput(FileTransfer* t);
// Where the output goes when its name is taken: a folder of that name gives a free variant, a
// file asks (Replace sets *replace, Keep Both gives a free variant). outPath is a heap string
// replaced in place; false means nothing is written.
bool TransferResolveOutputDest(FileTransfer* t, base::Str* outPath, bool* replace);
// Moves the finished output from its local temporary file to outPath (uploading it first for a
// store) and sets outPath of the transfer; a failure is recorded and the temporary removed.
void TransferPublishOutput(FileTransfer* t, base::Str localTemp, base::Str outPath, bool replace, base::Str tempName);

// --- Lifetime (main thread) ---

void TransferFree(FileTransfer* t);
// Moves every running transfer of a closing view to the heir (with new ids from the heir's
// counter); without an heir every transfer is cancelled and stays until the view is destroyed.
void FileTransferHandOff(AppView* closing, AppView* heir);
// Cancels the view's transfers, waits up to 3 seconds for them, joins and frees those that
// ended and leaves the others to free themselves when their worker returns.
void FileTransferFreeView(AppView* view);
// The milliseconds that wait counts by (read on the main thread); null restores GetTickCount64.
// A test drives it to reach the 3 seconds, or stop just short of them, without waiting them out.
using TransferFreeViewClock = u64 (*)(void* ctx);
void FileTransferSetFreeViewClock(TransferFreeViewClock clock, void* ctx);
// Sets cancel, clears a pending question and wakes the worker.
void TransferCancel(FileTransfer* t);
// The window's transfer tick (file_transfer_tick.cpp): puts up the question of the first
// waiting transfer while nothing else asks the user anything, finishes the transfers whose worker
// has returned, hands the combined progress to the platform and redraws the window.
void FileTransferOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The completion of one transfer already taken out of the view's list: the rename undo record,
// the join, the reload of the changed folders in every window, at most one summary
// notification, and the free.
void TransferFinish(AppView* view, vorn::Ctx* ctx, FileTransfer* t);
// The folders a finished transfer changed, appended to out as temp copies: dest and dest2, then
// the folder of every source (move, trash, delete), of every item's dst (rename, restore) or of
// every sync step's dst; two or more are sorted byte-wise without repeats.
void TransferChangedFoldersTemp(const FileTransfer* t, base::Vec<base::Str>* out);
// The number of transfer records made and not yet freed, in every window: a record left behind
// or freed twice shows here.
int TransferRecordsLive();

// --- Shared helper ---
// A size for progress texts in the temp arena: "%.1f %s" in kB, MB, GB or TB (never bytes).
base::Str TransferSizeTemp(u64 bytes);

// --- Destination planning, free names and conflicts (file_transfer_plan.cpp) ---

struct DestEntry {
  base::Str name;  // heap; trailing "/" removed
  bool isDir;
  u64 size;
  u64 mtime;  // 0 when the listing gives none
};

// The listing of one remote parent folder, reused while consecutive sources share it.
struct SourceStatCache {
  base::Vec<DestEntry> entries;
  bool caseSensitive;
  base::Str parent;  // heap
};

// The destination paths items of the current transfer will take.
struct PlannedDsts {
  base::Vec<base::Str> taken;  // filled, then sorted with PlannedCmp / PlannedCmpI by the caller
  base::Vec<base::Str> added;  // kept sorted through PlannedAdd, no duplicates
  bool caseSensitive;
};

// The state of one folder walk.
struct EnumCtx {
  FileTransfer* t;
  base::Str srcDir;
  base::Str dstDir;
  int depth;  // 0 for the folder named by the user
  bool sameDrive;
  const base::Vec<DestEntry>* dstListing;  // the existing destination folder's listing, or null
  bool dstCaseSensitive;
};

// A (destination path, item index) pair of the same-destination pass.
struct DstRef {
  base::Str dst;
  int index;
};

base::Str TransferSourceNameTemp(base::Str path);
// Why a folder named name was left out of a copy or a move into itself, in the temp arena.
base::Str TransferIntoItselfTextTemp(base::Str name, bool move);
bool TransferLocalNameOk(FileTransfer* t, base::Str srcPath, base::Str dstPath, base::Str name);
// A RemoteDirVisitFn: appends a DestEntry to the base::Vec<DestEntry> given as context.
bool DestListingAdd(base::Str name, bool isDir, u64 size, u64 mtime, void* context);
int DestEntryCmp(const void* a, const void* b);
int DestEntryCmpI(const void* a, const void* b);
bool SourceStat(SourceStatCache* cache, base::Str path, bool* isDir, u64* size, u64* mtime);
bool XStat(base::Str path, bool* isDir, u64* size, u64* mtime, bool* listFailed);
bool XExists(base::Str path, bool* listFailed);
// A heap path free in folder, or the empty Str when none was found.
base::Str UniqueDest(base::Str folder, base::Str name, const PlannedDsts* planned, bool* listFailed);
void PlannedAdd(PlannedDsts* planned, base::Str path);
bool PlannedHas(const PlannedDsts* planned, base::Str path);
void PlannedFree(PlannedDsts* planned);
int PlannedCmp(const void* a, const void* b);   // base::Str elements
int PlannedCmpI(const void* a, const void* b);  // base::Str elements
void EnumerateDir(FileTransfer* t, base::Str srcDir, base::Str dstDir, int depth, bool sameDrive,
                  const DestEntry* existing);
bool EnumerateChild(base::Str name, bool isDir, bool isLink, u64 size, void* context);
bool EnumerateRemoteChild(base::Str name, bool isDir, u64 size, u64 mtime, void* context);
bool EnumerateAdd(EnumCtx* ctx, base::Str name, bool isDir, bool isLink, u64 size, u64 mtime);
// The limits of a walk of a store's folders: items (0 restores the default of 1,000,000) and the
// bytes of their paths together (0: 256 MiB). Tests only, so that a limit is met with few items.
void TransferSetStoreWalkLimitsForTest(int items, u64 pathBytes);
// Takes ownership of src and dst (heap strings).
void TransferAddItem(FileTransfer* t, base::Str src, base::Str dst, bool isDir, u64 size, u64 srcTime, bool sameDrive,
                     const DestEntry* existing);
int DstRefCmp(const void* a, const void* b);
int DstRefCmpI(const void* a, const void* b);
// 0 cancel, 1 replace, 3 skip, 4 keep both.
int TransferResolveConflict(FileTransfer* t, TransferItem* item);
bool TransferCommitReplace(base::Str tempPath, base::Str finalPath, bool* finalDeleted, char* err, int errLen);
// An FSProgressFn with the FileTransfer* as context; false once cancelled.
bool TransferOnCopyProgress(u64 bytes, void* transfer);
// Joins a name to a folder: "/" under store and archive paths, the local rule otherwise (temp).
base::Str TransferJoinTemp(base::Str folder, base::Str name);
// Sorts a listing with DestEntryCmp (case-sensitive) or DestEntryCmpI.
void DestListingSort(base::Vec<DestEntry>* entries, bool caseSensitive);
// Lists folder afresh into entries (DestListingAdd) and sorts them; false when the listing failed.
bool DestListingRead(base::Str folder, base::Vec<DestEntry>* entries, bool caseSensitive);
// The entry of that name in a sorted listing (null: none), by binary search; else null.
const DestEntry* DestListingFind(const base::Vec<DestEntry>* entries, bool caseSensitive, base::Str name);
// Sorts planned->taken with PlannedCmp or PlannedCmpI, as its case flag says.
void PlannedSortTaken(PlannedDsts* planned);

// Frees the names and the storage of a listing, and of a stat cache (file_transfer.cpp, beside
// the other record lifetimes).
void DestListingFree(base::Vec<DestEntry>* listing);
void SourceStatCacheFree(SourceStatCache* cache);

// --- Panel and question (file_transfer_panel.cpp) ---

// The progress panel: one row per running transfer of the window, in list order; null when the
// window has no transfers.
vorn::El* RenderFileTransfer(AppView* view, vorn::Ctx* ctx);
// The panel's Cancel of the transfer with that id: cancels it and wakes its worker; nothing when
// the window has no such transfer.
void FileTransferOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, int id);
// The question "The file already exists" of the view's conflictTransfer while its worker waits;
// null otherwise.
vorn::El* RenderTransferConflict(AppView* view, vorn::Ctx* ctx);
// One side of the question: the size ("%s bytes" below 1024, else as TransferSizeTemp) and, when
// the time is known, ", " and the local time "2006-01-02 15:04:05" (temp).
base::Str ConflictDetailsTemp(u64 size, u64 fileTime);
// The answers (1 replace, 2 replace if newer, 3 skip, 4 keep both), also for all remaining files
// when the check box is set; stored only while the worker still waits. The question closes.
void ConflictOnAnswer(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, int answer);
// Cancels the whole transfer of the question (also Escape while it is shown).
void ConflictOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// Flips "Do this for all remaining files".
void ConflictOnToggleAll(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
