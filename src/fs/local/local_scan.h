// The local scan tree: folder listings kept as fixed-size records in two arenas (records and
// names), named by 32-bit arena positions so that a tree of millions of entries is shared
// between threads and copied without pointers. A listing is filled at once by ListDir, or in
// the background by one "LocalScan" worker per drive that reads a requested folder and then
// every folder below it, the priority folder's subtree first.
//
//   RequestDir -> worker queue A (requests) / B (below the priority folder) / C (the rest)
//     worker: ReadDirectory -> ScanSetEls (publish) -> queue the subfolders -> done callback
//   the directory scanner: ScanIdle, GetProgress, CopyTrees, UseArenas, SetSize
//
// Publication: children appear all at once (count written last, with fences); a child's kind
// and a listing's error change by single 32-bit atomic stores, so other threads read either
// the old or the new value. Arenas that workers fill while other threads read them must not
// chain blocks (ScanArenaNew reserves enough that they never do below the 3 GiB limit).
#pragma once

#include <atomic>

#include "base/threads.h"
#include "fs/file_system.h"
#include "vorn/base/arena.h"

// One listing (a folder).
struct ScanEntries {
  u32 name;      // string id: the full path for a root, else the folder's own name
  u32 parent;    // position of the containing listing; 0 for a root
  i32 count;     // number of children, written last when they are published
  u32 children;  // position of the first of count ScanEntry records
  u32 error;     // string id of the failure text, or 0
};

// One child of a listing.
struct ScanEntry {
  u64 size;   // bytes of a regular file; folders 0 until SetSize
  u32 name;   // string id
  u32 kind;   // kScanFile, kScanDir, kScanDirNoDescend, or above: the position of its listing
  u32 time;   // modification time in Unix seconds, 0 when not set
  u32 flags;  // kScanFlagLink, kScanFlagNoStat
};

constexpr u32 kScanFile = 0;
constexpr u32 kScanDir = 1;           // a folder not (yet) scanned
constexpr u32 kScanDirNoDescend = 2;  // a link, a mount point or too deep

constexpr u32 kScanFlagLink = 1;  // the entry itself is a symbolic link (whatever it points at)
// The entry is listed by name only: its look-up failed (EIO, EACCES, ELOOP ...), so size and time
// are unknown rather than 0.
constexpr u32 kScanFlagNoStat = 2;

// Names of a folder's previous listing, found by an FNV-1a open-addressing table.
struct ScanPrevNames {
  const ScanEntry* children = nullptr;
  int count = 0;
  int* table = nullptr;  // child index + 1 per slot, 0 empty; in the temp arena
  u32 mask = 0;
  base::Arena* names = nullptr;
};

struct ScanRequest {
  base::Str path;
  base::Str driveKey;
};

enum ScanScope : int {
  ScanScopeDir = 0,   // reread one folder, keep the scanned listings of its subfolders
  ScanScopeTree = 1,  // reread the folder and everything below it
};

struct FileSystemProgress {
  base::Str driveKey;  // the worker's own copy, valid while the file system lives
  u32 files;
  u32 folders;
  u64 bytes;
  u64 busyMs;
  bool busy;
};

struct LocalScanFS;
using ScanListingDoneFn = void (*)(LocalScanFS* fs, u32 listing, void* context);
struct ScanWorker;

// An arena for scan records or names: one reservation larger than the 3 GiB scan limit, so it
// never chains a block and readers on other threads may look positions up without its lock.
base::Arena* ScanArenaNew();

struct LocalScanFS : FileSystem {
  std::atomic<base::Arena*> entries{nullptr};
  std::atomic<base::Arena*> names{nullptr};
  ScanListingDoneFn listingDone = nullptr;
  void* listingDoneContext = nullptr;
  base::Mutex mutex;              // guards the worker list, the priority folder, the arena switch
  volatile int quit = 0;          // read by workers and by ReadDirectory between entries
  ScanWorker* workers = nullptr;  // newest first
  base::Str priorityDir;          // heap copy
  // Threads of each drive's worker, read when the worker starts; 0: one per processor the
  // program may use, at most eight. One keeps the queue order strict: a folder's listing is
  // done before the next starts.
  int scanThreads = 0;
  std::atomic<u32> tooManyFiles{0};  // string id of "Too many files to scan." in the names arena
  char sep = '/';
  std::atomic<u64> entriesHigh{0};  // end of the highest record handed out in the entries arena

  LocalScanFS();
  ~LocalScanFS() override;

  // --- FileSystem queries over the tree ---
  base::Str Separator() override;
  base::Str Name(u32 entry) override;
  base::Str Error(u32 listing) override;
  u64 Size(u32 entry) override;
  bool IsDir(u32 id) override;
  u64 ModTime(u32 entry) override;
  int ChildCount(u32 listing) override;
  u32 ChildAt(u32 listing, int index) override;
  bool IsLink(u32 entry) override;
  bool StatKnown(u32 entry) override;
  u32 ListDir(base::Str path, FSListPurpose purpose) override;
  void Quit() override;

  // Fills a listing from the disk; cancel (when given) is polled between entries.
  virtual void ReadDirectory(ScanEntries* listing, const ScanPrevNames* prev, volatile int* cancel) = 0;
  // The drive key of a path, copied into the arena.
  virtual base::Str DriveOfPath(base::Arena* arena, base::Str path) = 0;

  // --- Scan services of the directory scanner ---
  ScanRequest PrepareRequest(base::Str path);
  u32 RequestDir(ScanRequest request, ScanScope scope, u32 previousListing);
  void SetPriorityDir(base::Str path);
  bool ScanIdle();
  int GetProgress(FileSystemProgress* out, int max);
  void CopyTrees(u32* ids, int n, base::Arena* destEntries, base::Arena* destNames, volatile int* cancel);
  // Continues the scan in new arenas (usually the ones CopyTrees filled). Queued listings still
  // live in the old arenas, so the scanner switches while ScanIdle is true.
  void UseArenas(base::Arena* newEntries, base::Arena* newNames);
  base::Str Path(u32 listing);  // temp arena
  bool IsScanned(u32 entry);
  u32 ChildDir(u32 entry);
  void SetChildDir(u32 entry, u32 listing);
  void SetSize(u32 entry, u64 size);

  // --- Record conversions (null or 0 for a wrong parity, 0, or outside the arena) ---
  u32 PackDir(const ScanEntries* listing);
  u32 PackEntry(const ScanEntry* entry);
  ScanEntries* DirOf(u32 id);
  ScanEntry* EntryOf(u32 id);

  // --- Tree building, used by ReadDirectory and the workers ---
  base::Str ScanEntriesPath(const ScanEntries* listing);  // temp arena
  ScanEntries* ScanAllocEntries(base::Str path, const ScanEntries* previous);
  ScanEntries* ScanAllocChildListing(u32 nameId, const ScanEntries* parent);
  void ScanPrevNamesInit(ScanPrevNames* out, const ScanEntries* previous);
  u32 ScanReuseOrDupName(const ScanPrevNames* prev, base::Str name);
  // Copies count records into the entries arena and publishes them; on failure the listing
  // gets "Too many files to scan.".
  void ScanSetEls(ScanEntries* listing, const ScanEntry* children, int count);
  void ScanSetError(ScanEntries* listing, base::Str text);
  void ScanSetErrorId(ScanEntries* listing, u32 textId);
  // Published children of a listing (count 0 and null until published).
  const ScanEntry* ScanChildren(const ScanEntries* listing, int* count);
  base::Arena* Entries() { return entries.load(std::memory_order_acquire); }
  base::Arena* Names() { return names.load(std::memory_order_acquire); }
};

// Stores the arenas and the callback, puts "Too many files to scan." into the names arena,
// clears the quit flag and the worker list.
void LocalScanInit(LocalScanFS* fs, base::Arena* entries, base::Arena* names, ScanListingDoneFn done, void* context);

inline bool ScanIsDir(u32 kind) { return kind != kScanFile; }
inline bool ScanIsScanned(u32 kind) { return kind > kScanDirNoDescend; }
// Unix seconds to a file time; 0 stays 0.
inline u64 ScanExpandTime(u32 seconds) {
  return seconds ? (u64)seconds * kFileTimeTicksPerSecond + kFileTimeUnixEpoch : 0;
}
u32 ScanNameHash(base::Str name);  // 32-bit FNV-1a

// Atomic field access shared by the tree code and the workers.
inline u32 ScanLoad(const u32* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
inline void ScanStore(u32* p, u32 v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
