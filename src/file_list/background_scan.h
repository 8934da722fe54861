#pragma once
// The directory scanner's record and the pieces its two halves share: the requests side
// (directory_scan.cpp: roots, re-reads, grafting, compaction) and the snapshot thread
// (background_scan.cpp: the walks that turn scan trees into rows). Not for other callers.
//
// Which thread touches what: the members from mutex down are guarded by mutex; the arenas and
// the file system pointer change only during compaction, under mutex, while the file system is
// idle. The totals and home-size caches belong to the snapshot thread alone.

#include "base/threads.h"
#include "file_list/directory_scan.h"
#include "fs/local/fs_posix.h"
#include "vorn/base/vec.h"

// One scan the scanner asked for.
struct ScanRoot {
  u32 listing;   // the listing the request fills
  u8 kind;       // kScanRootTree or kScanRootReread
  u8 scanned;    // OnScanned has seen the listing read
  u8 grafted;    // a read re-read has been linked into the tree
  u32 replaced;  // re-reads: the folder's listing when the re-read was queued; 0 otherwise
};

constexpr u8 kScanRootTree = 0;    // the whole tree below the folder
constexpr u8 kScanRootReread = 1;  // this folder only

struct DirectoryScanTotals {
  u32 listing;
  u64 queryGeneration;
  u32 files;
  u32 folders;
  u64 bytes;
  u64 nextRecomputeMs;
};

struct DirectoryScanHomeSizes {
  base::Vec<u32> listings;
  base::Vec<u64> sizes;
  u64 queryGeneration;
  u64 nextRecomputeMs;
};

struct DirectoryScanner {
  base::Arena* entries = nullptr;
  base::Arena* names = nullptr;
  u64 compactThreshold = 0;
  FSPosix* fs = nullptr;

  base::Mutex mutex;
  ConditionVariable cv;
  u64 treeGeneration = 0;
  base::Vec<ScanRoot> roots;
  base::Vec<FileRow*> homeRows;       // owned copies
  bool homeView = false;              // the query is the home view (a home list was given)
  base::Str queryPath;                // heap
  base::Vec<base::Str> dirtyFolders;  // heap strings
  base::Vec<u32> rereadOnceRead;      // listings being read when their folder changed
  FileFilter filter{};
  u64 queryGeneration = 0;
  bool wake = false;
  bool working = false;
  bool quit = false;
  volatile int cancel = 0;  // atomic (AtomicBoolGet/Set): read by long walks without the lock
  ThreadHandlePosix* thread = nullptr;
  FileList pending{};
  DirectoryScanSummary pendingSummary{};
  bool snapshotReady = false;
  bool searching = false;

  DirectoryScanTotals totals{};
  DirectoryScanHomeSizes homeSizes;
};

// --- Requests side (directory_scan.cpp), called with the lock held ---
// The cached listing of a folder in the scanned trees; 0 when none is read or one is pending.
u32 ScannerFindCached(DirectoryScanner* s, base::Str folder);
// Links read re-reads into the trees and drops superseded ones.
void GraftScannedRoots(DirectoryScanner* s);
// Called by the snapshot thread, without the lock, after each snapshot.
void ScannerCompact(DirectoryScanner* s);

// --- Snapshot side (background_scan.cpp) ---
void SnapshotThread(DirectoryScanner* s);
// Files, folders and bytes below a listing; stores each scanned subfolder's tree bytes in its
// entry. Zeros for listing 0, depth above 256 or cancel.
struct ScanTreeCounts {
  u32 files;
  u32 folders;
  u64 bytes;
};
ScanTreeCounts CalculateTree(LocalScanFS* fs, u32 listing, volatile int* cancel, int depth);
// Appends a heap row for every entry below the listing that passes the filter, depth first in
// listing order; stops on cancel, below 256 levels, and once the rows hold kScanMaxMatches.
void CollectRecursive(LocalScanFS* fs, u32 listing, const FileFilter* filter, base::Vec<FileRow*>* rows,
                      volatile int* cancel, int depth);
constexpr int kScanMaxMatches = 1000000;
// The cap in force (kScanMaxMatches unless a test lowered it, so that reaching it needs a
// thousand files rather than a million); the setter returns the previous cap.
int ScanMaxMatches();
int ScanSetMaxMatchesForTest(int cap);
// Appends a heap row for every direct entry of a listing, ".." included, sorted folders first
// and then by name; a folder the scan has still to read shows "scanning" as its size.
void ScanListingRows(LocalScanFS* fs, u32 listing, base::Vec<FileRow*>* rows, volatile int* cancel);
constexpr int kScanMaxDepth = 256;
