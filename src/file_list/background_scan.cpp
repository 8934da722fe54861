// The directory scanner's "DirectorySnapshot" thread: after a wake it waits 200 ms (so a burst
// of finished listings yields one snapshot), copies the query under the lock, builds the rows
// the window should show without the lock, and publishes them only when the query did not
// change meanwhile. Invariants: the scanner's lock is never held during a tree walk; long
// walks stop when the cancel flag is set; every row is a heap block built in a temp-arena
// savepoint, and the thread's temp arena is rewound after every snapshot.
#include <string.h>

#include <atomic>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "file_list/background_scan.h"
#include "file_list/dir_size_rows.h"
#include "fs/remote_path.h"
#include "vorn/base/fmt.h"

namespace {

// Wake-ups within this many ms of the first are served by one snapshot.
constexpr int kSnapshotCoalesceMs = 200;
// Totals and home sizes are recomputed at most once per this many times their own cost while
// scans run, so large trees do not keep the thread walking.
constexpr u64 kRecomputeCostFactor = 10;

const char kShowingFirstMatches[] = "Showing the first %s matches.";

// What the thread copies under the lock.
struct SnapshotQuery {
  base::Str path;  // temp
  FileFilter filter;
  u64 generation;
  u32 listing;  // the cached listing of a local folder, 0 when none
  bool home;
  base::Vec<FileRow*> homeRows;  // heap copies, owned until published or freed
  base::Vec<u32> homeListings;   // per home row: its folder's cached listing, or 0
};

// What the thread built.
struct Snapshot {
  FileList list;
  DirectoryScanSummary summary;
  bool publish;
  bool searchUnfinished;
};

bool SnapIsDotDot(base::Str name) { return name.len == 2 && name.s[0] == '.' && name.s[1] == '.'; }

bool SnapCancelled(volatile int* cancel) { return cancel && AtomicBoolGet(cancel); }

bool SnapListingRead(LocalScanFS* fs, u32 listing) {
  return listing && (fs->ChildCount(listing) > 0 || fs->Error(listing).len > 0);
}

bool SnapRowScanned(const FileRow* row) {
  return row && row->isDir && FileRowHasAbsPath(row) && !path::IsDriveRoot(row->name);
}

// --- Rows ---

// The size text of one scan entry: none for ".." and linked folders, "scanning" for a folder
// the scan will still read, the size otherwise. A folder the scan never descends into (a
// mount point, too deep) has nothing to wait for and shows no size.
base::Str SnapSizeText(LocalScanFS* fs, const ScanEntry* e, base::Str name) {
  if (SnapIsDotDot(name)) return base::Str();
  u32 kind = ScanLoad(&e->kind);
  if (ScanIsDir(kind)) {
    if (e->flags & kScanFlagLink) return base::Str();
    if (kind == kScanDirNoDescend) return base::Str();
    if (!ScanIsScanned(kind) || !SnapListingRead(fs, kind)) return "scanning";
  }
  return FormatFileSizeTemp(__atomic_load_n(&e->size, __ATOMIC_RELAXED));
}

// One heap row for a scan entry; path is the name or, in a flat result, the full path.
FileRow* FillRow(LocalScanFS* fs, const ScanEntry* e, base::Str name, base::Str path) {
  TempArenaScope scope;
  FileRow r{};
  r.name = path;
  r.label = name;
  r.size = __atomic_load_n(&e->size, __ATOMIC_RELAXED);
  r.modTime = ScanExpandTime(e->time);
  r.isDir = ScanIsDir(ScanLoad(&e->kind)) ? 1 : 0;
  r.isFsItem = 1;
  r.sizeText = SnapSizeText(fs, e, name);
  return FileRowAlloc(r);
}

// Moves rows into list (an array of exactly their count); on out of memory they are freed and
// the list has none.
void HandOver(base::Vec<FileRow*>* rows, FileList* list) {
  FileRow** array = FileRowsAlloc(rows->len);
  if (!array) {
    for (FileRow* row : *rows) FileRowFree(row);
    rows->Clear();
    return;
  }
  memcpy(array, rows->els, sizeof(FileRow*) * (size_t)rows->len);
  list->rows = array;
  list->count = rows->len;
  rows->Clear();
}

void FreeRowVec(base::Vec<FileRow*>* rows) {
  for (FileRow* row : *rows) FileRowFree(row);
  rows->Free();
}

std::atomic<int> gScanMaxMatches{kScanMaxMatches};

}  // namespace

int ScanMaxMatches() { return gScanMaxMatches.load(std::memory_order_relaxed); }

int ScanSetMaxMatchesForTest(int cap) { return gScanMaxMatches.exchange(cap, std::memory_order_relaxed); }

// --- Tree walks ---

ScanTreeCounts CalculateTree(LocalScanFS* fs, u32 listing, volatile int* cancel, int depth) {
  ScanTreeCounts out{};
  if (!listing || depth > kScanMaxDepth || SnapCancelled(cancel)) return out;
  int n = 0;
  auto* children = (ScanEntry*)fs->ScanChildren(fs->DirOf(listing), &n);
  base::Arena* names = fs->Names();
  for (int i = 0; i < n; i++) {
    ScanEntry* e = &children[i];
    u32 kind = ScanLoad(&e->kind);
    if (kind == kScanFile) {
      out.files++;
      out.bytes += e->size;
      continue;
    }
    if (SnapIsDotDot(base::ArenaStrGet(names, e->name))) continue;
    out.folders++;
    if (!ScanIsScanned(kind)) continue;
    ScanTreeCounts sub = CalculateTree(fs, kind, cancel, depth + 1);
    out.files += sub.files;
    out.folders += sub.folders;
    out.bytes += sub.bytes;
    __atomic_store_n(&e->size, sub.bytes, __ATOMIC_RELAXED);
  }
  return out;
}

void CollectRecursive(LocalScanFS* fs, u32 listing, const FileFilter* filter, base::Vec<FileRow*>* rows,
                      volatile int* cancel, int depth) {
  if (!listing || depth >= kScanMaxDepth || SnapCancelled(cancel)) return;
  int n = 0;
  const ScanEntry* children = fs->ScanChildren(fs->DirOf(listing), &n);
  if (!children) return;
  base::Arena* names = fs->Names();
  const int cap = ScanMaxMatches();
  TempArenaScope scope;
  base::Str folder = fs->Path(listing);
  bool sepEnd = folder.len > 0 && FSIsSep(fs, folder.s[folder.len - 1]);
  for (int i = 0; i < n; i++) {
    if (rows->len >= cap || SnapCancelled(cancel)) return;
    const ScanEntry* e = &children[i];
    base::Str name = base::ArenaStrGet(names, e->name);
    if (SnapIsDotDot(name)) continue;
    u32 kind = ScanLoad(&e->kind);
    bool isDir = ScanIsDir(kind);
    i64 size = (i64)__atomic_load_n(&e->size, __ATOMIC_RELAXED);
    if (FileFilterTypeMatches(filter, isDir) &&
        FileFilterMatches(filter, name, !isDir, size, (i64)ScanExpandTime(e->time))) {
      TempArenaScope step;
      base::Str full = str::JoinTemp(folder, sepEnd ? base::Str() : fs->Separator(), name);
      FileRow* row = FillRow(fs, e, name, full);
      if (row && !rows->Append(row)) FileRowFree(row);
    }
    if (ScanIsScanned(kind)) CollectRecursive(fs, kind, filter, rows, cancel, depth + 1);
  }
}

void ScanListingRows(LocalScanFS* fs, u32 listing, base::Vec<FileRow*>* rows, volatile int* cancel) {
  int n = 0;
  const ScanEntry* children = fs->ScanChildren(fs->DirOf(listing), &n);
  base::Arena* names = fs->Names();
  if (n > 0) rows->Reserve(n);
  for (int i = 0; i < n && !SnapCancelled(cancel); i++) {
    base::Str name = base::ArenaStrGet(names, children[i].name);
    FileRow* row = FillRow(fs, &children[i], name, name);
    if (row && !rows->Append(row)) FileRowFree(row);
  }
  if (!SnapCancelled(cancel)) FileRowsSortDefault(rows->els, rows->len);
}

namespace {

// --- Building the snapshot ---

bool RecomputeDue(DirectoryScanner* s, bool changed, u64 nextMs) {
  return changed || GetTickCount64() >= nextMs || s->fs->ScanIdle();
}

u64 NextRecompute(u64 startMs) {
  u64 end = GetTickCount64();
  return end + kRecomputeCostFactor * (end - startMs);
}

void BuildHome(DirectoryScanner* s, SnapshotQuery* q, Snapshot* out) {
  DirectoryScanHomeSizes& cache = s->homeSizes;
  bool changed = cache.queryGeneration != q->generation || cache.listings.len != q->homeListings.len ||
                 (q->homeListings.len > 0 &&
                  memcmp(cache.listings.els, q->homeListings.els, sizeof(u32) * (size_t)q->homeListings.len) != 0);
  if (RecomputeDue(s, changed, cache.nextRecomputeMs)) {
    u64 start = GetTickCount64();
    cache.listings = q->homeListings;
    cache.sizes.Resize(q->homeListings.len);
    for (int i = 0; i < q->homeListings.len; i++) {
      u32 listing = q->homeListings[i];
      cache.sizes[i] = s->fs->ChildCount(listing) > 0 ? CalculateTree(s->fs, listing, &s->cancel, 0).bytes : 0;
    }
    cache.queryGeneration = q->generation;
    cache.nextRecomputeMs = NextRecompute(start);
  }
  for (int i = 0; i < q->homeRows.len && i < q->homeListings.len && i < cache.sizes.len; i++) {
    if (!q->homeListings[i] || s->fs->ChildCount(q->homeListings[i]) <= 0) continue;
    TempArenaScope scope;
    FileRow* row = q->homeRows[i];
    u64 size = cache.sizes[i];
    base::Str text = size ? FormatFileSizeTemp(size) : str::DupTemp(row->sizeText);
    q->homeRows[i] = FileRowWithSize(row, size, text);
  }
  out->list.isInfo = 1;
  HandOver(&q->homeRows, &out->list);
  out->publish = true;
}

void BuildRemote(SnapshotQuery* q, Snapshot* out) {
  if (!q->filter.recursive || FileFilterEmpty(&q->filter)) return;
  if (!DirSearch(q->path, &q->filter, &out->list)) {
    out->searchUnfinished = true;
    return;
  }
  if (RemoteStoreKindOf(q->path) == RemoteStoreS3) out->list.dirsNotRenamable = 1;
  out->publish = out->list.dir.len > 0;
}

void CountDirect(LocalScanFS* fs, u32 listing, DirectoryScanSummary* summary) {
  int n = 0;
  const ScanEntry* children = fs->ScanChildren(fs->DirOf(listing), &n);
  base::Arena* names = fs->Names();
  for (int i = 0; i < n; i++) {
    u32 kind = ScanLoad(&children[i].kind);
    if (kind == kScanFile) {
      summary->directFiles++;
      summary->directBytes += children[i].size;
    } else if (!SnapIsDotDot(base::ArenaStrGet(names, children[i].name))) {
      summary->directFolders++;
    }
  }
}

void BuildLocal(DirectoryScanner* s, SnapshotQuery* q, Snapshot* out) {
  LocalScanFS* fs = s->fs;
  u32 listing = q->listing;
  // A folder whose read has not finished yields no snapshot: the list keeps what it has.
  if (!SnapListingRead(fs, listing)) return;
  FileListSetDir(&out->list, fs->Path(listing));
  str::BufSet(base::Str(out->list.error, (int)sizeof out->list.error), fs->Error(listing));
  DirectoryScanTotals& totals = s->totals;
  bool changed = totals.listing != listing || totals.queryGeneration != q->generation;
  if (RecomputeDue(s, changed, totals.nextRecomputeMs)) {
    u64 start = GetTickCount64();
    ScanTreeCounts c = CalculateTree(fs, listing, &s->cancel, 0);
    totals.listing = listing;
    totals.queryGeneration = q->generation;
    totals.files = c.files;
    totals.folders = c.folders;
    totals.bytes = c.bytes;
    totals.nextRecomputeMs = NextRecompute(start);
  }
  out->summary.treeFiles = totals.files;
  out->summary.treeFolders = totals.folders;
  out->summary.treeBytes = totals.bytes;
  CountDirect(fs, listing, &out->summary);
  base::Vec<FileRow*> rows;
  if (q->filter.recursive && !FileFilterEmpty(&q->filter)) {
    CollectRecursive(fs, listing, &q->filter, &rows, &s->cancel, 0);
    out->list.isSearch = 1;
    if (rows.len >= ScanMaxMatches() && out->list.error[0] == 0) {
      TempArenaScope scope;
      base::Str text = base::fmt(kShowingFirstMatches, FormatCountTemp(ScanMaxMatches()));
      str::BufSet(base::Str(out->list.error, (int)sizeof out->list.error), text);
    }
  } else {
    ScanListingRows(fs, listing, &rows, &s->cancel);
  }
  HandOver(&rows, &out->list);
  rows.Free();
  out->publish = true;
}

// Step 3: the query, the grafted trees and the cached listings, under the lock.
void CopyQuery(DirectoryScanner* s, SnapshotQuery* q) {
  q->path = str::DupTemp(s->queryPath);
  q->filter = s->filter;
  q->generation = s->queryGeneration;
  q->home = s->homeView && s->queryPath.len <= 0;
  GraftScannedRoots(s);
  if (q->path.len > 0 && !RemoteIsPath(q->path)) q->listing = ScannerFindCached(s, q->path);
  if (!q->home) return;
  for (FileRow* row : s->homeRows) {
    FileRow* copy = FileRowAlloc(*row);
    if (!copy) continue;
    u32 listing = SnapRowScanned(copy) ? ScannerFindCached(s, copy->name) : 0;
    // The two vectors stay index for index: a row that finds no room goes whole.
    if (!q->homeListings.Append(listing)) {
      FileRowFree(copy);
      continue;
    }
    if (!q->homeRows.Append(copy)) {
      FileRowFree(copy);
      q->homeListings.Resize(q->homeListings.len - 1);
    }
  }
}

void BuildSnapshot(DirectoryScanner* s, SnapshotQuery* q, Snapshot* out) {
  if (q->home) {
    BuildHome(s, q, out);
  } else if (q->path.len > 0 && RemoteIsPath(q->path)) {
    BuildRemote(q, out);
  } else if (q->path.len > 0) {
    BuildLocal(s, q, out);
  }
}

// Step 5: publish when the query is still the same; the unpublished list is the caller's.
void Publish(DirectoryScanner* s, const SnapshotQuery& q, Snapshot* snap) {
  if (s->quit || q.generation != s->queryGeneration) return;
  if (snap->publish) {
    FileListFree(&s->pending);
    s->pending = snap->list;
    memset((void*)&snap->list, 0, sizeof snap->list);
    s->pendingSummary = snap->summary;
    s->snapshotReady = true;
  }
  s->searching = snap->searchUnfinished;
  // An unfinished store search is asked again after the next coalescing wait.
  if (snap->searchUnfinished) s->wake = true;
}

// Steps 1 and 2: false when the thread must end (lock held either way).
bool WaitForWork(DirectoryScanner* s) {
  while (!s->wake && !s->quit) s->cv.Wait(&s->mutex);
  if (s->quit) return false;
  s->wake = false;
  s->working = true;
  u64 start = GetTickCount64();
  for (;;) {
    u64 waited = GetTickCount64() - start;
    if (s->quit) {
      s->working = false;
      return false;
    }
    if (waited >= (u64)kSnapshotCoalesceMs) return true;
    s->cv.WaitFor(&s->mutex, kSnapshotCoalesceMs - (int)waited);
  }
}

}  // namespace

void SnapshotThread(DirectoryScanner* s) {
  for (;;) {
    SnapshotQuery q{};
    Snapshot snap{};
    s->mutex.Lock();
    if (!WaitForWork(s)) {
      s->mutex.Unlock();
      return;
    }
    CopyQuery(s, &q);
    s->mutex.Unlock();
    BuildSnapshot(s, &q, &snap);
    s->mutex.Lock();
    Publish(s, q, &snap);
    s->working = false;
    s->mutex.Unlock();
    // An empty list is left alone: freeing one would count as a change of every list.
    if (snap.list.rows || snap.list.dir.s) FileListFree(&snap.list);
    FreeRowVec(&q.homeRows);
    q.homeListings.Free();
    base::ResetTempArena();
    ScannerCompact(s);
  }
}
