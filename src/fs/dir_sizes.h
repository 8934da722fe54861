// Folder sizes for file systems that do not list them (online stores, archives): an accumulator
// that records every entry below a root and adds each file's size to all folders above it, size
// jobs per root folder run by the one "DirSizes" thread, and lookups in finished trees. The file
// lists put the totals into their rows (dir_size_rows.h), with gSizeMutex held.
//
//   listing code: DirSizesWanted(root)? -> DirSizesKeep(root, acc, pending) / DirSizesStart
//   "DirSizes" thread: newest queued job -> scan(root, acc, pending) -> done / failed / too big
//   main thread: DirSizesList, DirSizesRenamed, DirSizesForget; rows through SizeJobCovering
#pragma once

#include "base/threads.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

// --- Accumulator ---
struct FolderTotal {
  base::Str path;  // heap; relative to the root, no trailing '/'
  u64 size;        // every file below the folder
};

struct SizeEntry {
  int nameAt;  // the NUL-terminated relative path in names
  u64 size;    // 0 for folders
  u64 modTime;
  bool isDir;
};

// At most kDirSizeMaxEntries entries are recorded; later ones still count in the folder totals,
// but a truncated accumulator is never listed from, searched or saved.
constexpr int kDirSizeMaxEntries = 1000000;

struct DirSizeAcc {
  base::Vec<FolderTotal> folders;  // sorted by path, duplicates merged, once finished
  base::Vec<int> chain;            // folders of the last path added (indexes into folders)
  base::Vec<SizeEntry> entries;
  base::StrBuilder names;
  bool hasDirEntries;  // folder times are known
  bool truncated;
};

DirSizeAcc* DirSizeAccNew();  // null when out of memory
void DirSizeAccFree(DirSizeAcc* acc);
// Adds size to every folder of path and records a file entry, unless path is empty or ends in
// '/' (then the path itself is the last folder credited and no entry is recorded).
void DirSizeAdd(DirSizeAcc* acc, base::Str path, u64 size, u64 modTime);
// Records a file entry only: a walk credits each folder's file bytes once, after listing it.
void DirSizeRecordFile(DirSizeAcc* acc, base::Str path, u64 size, u64 modTime);
// Records a folder entry (size 0); it creates no folder total.
void DirSizeAddDir(DirSizeAcc* acc, base::Str path, u64 modTime);
// Sorts entries and folders by path and merges folder records of equal paths.
void DirSizeAccFinish(DirSizeAcc* acc);
// The path order of finished trees: bytes over the common length, then the shorter first.
int CmpDirSize(base::Str a, base::Str b);
base::Str SizeEntryPath(const DirSizeAcc* acc, const SizeEntry& e);
// Finished trees: the folder record or entry of exactly path (binary search); null when absent.
const FolderTotal* DirSizeFolderFind(const DirSizeAcc* acc, base::Str path);
const SizeEntry* DirSizeEntryFind(const DirSizeAcc* acc, base::Str path);

// --- Walking a store's folders ---
struct DirWalk {
  DirSizeAcc* acc;
  base::Vec<base::Str> stack;  // heap paths still to list
  base::Str folder;            // the folder being listed (relative to the root, never empty)
  u64 total;                   // bytes of its files
  base::StrBuilder path;       // scratch for child paths
  bool lostFolder;             // a subfolder could not be kept for listing (out of memory)
};

// Reports one child of the folder being walked: files count in its total, folders are
// recorded and pushed for listing; empty names, "." and ".." are ignored.
void DirWalkAdd(DirWalk* walk, base::Str name, u64 size, u64 modTime, bool isDir);
// Lists folder through the store, calling DirWalkAdd for each child; negative on failure.
using DirWalkList = int (*)(void* ctx, base::Str folder, DirWalk* walk);
// Walks the folders of startList ('\n'-separated) and everything below: 0 when all were
// listed, 1 when a listing failed, 2 when the budget of 10,000 folders ran out first.
int DirSizesWalk(base::Str startList, DirSizeAcc* acc, DirWalkList list, void* ctx);
constexpr int kDirWalkMaxFolders = 10000;

// --- Size jobs ---
enum SizeJobState : int {
  SizeJobIdle = 0,     // no usable result; the root wants sizes
  SizeJobWaiting = 1,  // seeded from a listing; a search starts the scan
  SizeJobQueued = 2,
  SizeJobRunning = 3,
  SizeJobDone = 4,
  SizeJobFailed = 5,
  SizeJobTooBig = 6,
};

// A store's scan: fills acc below root, listing the pending folders ('\n'-separated, relative
// to root); 0 finished, 1 failed, 2 too many folders. Runs on the "DirSizes" thread.
using DirSizeScan = int (*)(base::Str root, DirSizeAcc* acc, base::Str pending);

struct SizeJob {
  base::Str root;  // heap, exactly one trailing '/'
  int state;
  DirSizeAcc* acc;  // the result, or the seed of the scan
  DirSizeScan scan;
  base::Str pending;  // heap
  DirSizeAcc* known;  // sizes shown while queued or running (a saved index)
  bool forget;        // drop the result of the running scan
  // The newest change below the root (a remote index mark) that a rescan was queued for; a
  // change is answered once, also where a scan clears no marks.
  i64 changesSeen;
};

// Roots may be given with or without a trailing '/'. Each call takes gSizeMutex itself.
bool DirSizesWanted(base::Str root);
// Hands over acc (built from a listing of root) with the folders still to list.
void DirSizesKeep(base::Str root, DirSizeAcc* acc, base::Str pending, DirSizeScan scan, bool wait);
// Queues a full scan of root, showing known (given up by the caller; may be null) meanwhile.
void DirSizesStart(base::Str root, DirSizeAcc* known, DirSizeScan scan);
// Replaces the known sizes of the running job of root (null clears); otherwise acc is freed.
void DirSizesSetKnown(base::Str root, DirSizeAcc* acc);
bool DirSizesTooBig(base::Str root);
// Lists the children of folder from the covering job's tree: folders first, then files, each
// in path order; false when there is no usable tree or the folder is not in it.
using DirSizesVisit = void (*)(base::Str name, u64 size, u64 modTime, bool isDir, void* ctx);
bool DirSizesList(base::Str folder, DirSizesVisit visit, void* ctx);
// After oldPath (inside a store or archive) was renamed to newName in the same folder.
void DirSizesRenamed(base::Str oldPath, base::Str newName);
// After a change below path (a store or archive path), so that it is scanned again.
void DirSizesForget(base::Str path);

// --- For the list code, with gSizeMutex held ---
extern base::Mutex& gSizeMutex;
struct DirSizesLock {
  DirSizesLock() { gSizeMutex.Lock(); }
  ~DirSizesLock() { gSizeMutex.Unlock(); }
  DirSizesLock(const DirSizesLock&) = delete;
  DirSizesLock& operator=(const DirSizesLock&) = delete;
};
// A root or folder as jobs name it: without its trailing '/', then one '/' (temp arena; empty
// for an empty text).
base::Str SizeJobRootTemp(base::Str root);
// The folder's path relative to job's root, without a trailing '/' ("" for the root itself;
// temp arena). folder lies at or below the root.
base::Str SizeJobRelTemp(const SizeJob* job, base::Str folder);
bool SizeJobBusy(const SizeJob* job);  // queued or running
// The job in state queued, running or done with the longest root that folder (with one
// trailing '/') begins with; null when none.
SizeJob* SizeJobCovering(base::Str folder);
SizeJob* SizeJobOf(base::Str root);  // the job of exactly root (trailing '/' optional)
// Moves a waiting job to the end of the table and queues it for the worker.
void SizeJobQueue(SizeJob* job);
// Scans the root of a done job again with its own scan, its finished tree shown as the known
// sizes meanwhile; nothing (false) for a job in any other state or without a scan.
bool SizeJobRescan(SizeJob* job);
void DirSizesWakeWorker();  // starts the worker when needed and wakes it
// The tree to show for a job: its result when done, else its known sizes (may be null).
const DirSizeAcc* SizeJobSource(const SizeJob* job);
