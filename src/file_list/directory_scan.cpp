// The directory scanner's record and requests: creation and destruction, the query the window
// shows, dirty folders, the scans the scanner asked for (its roots, oldest first), re-reads of
// single folders grafted into the scanned trees, and the compaction of the scan arenas.
// Invariants: every member below the mutex is touched under it; the file system's locks are
// only ever taken after the scanner's; a folder is named without trailing separators (only
// "/" keeps its one), and local paths compare exactly (Linux names differ by case).
#include "file_list/directory_scan.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <utility>

#include "base/file.h"
#include "base/op_count.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/background_scan.h"
#include "file_list/dir_size_rows.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "vorn/runtime/app.h"

namespace {

// The arenas are compacted once they hold this much, and afterwards once they hold twice what
// compaction left (never below this), so compaction stays rare.
constexpr u64 kScanCompactMinBytes = 64ull << 20;
// Progress records handed out at most, whatever the caller's room.
constexpr int kScanMaxProgress = 16;
// A folder deeper than this many components below a root is not looked for.
constexpr int kScanMaxFindLevels = 256;

struct ScanLock {
  base::Mutex* m;
  explicit ScanLock(DirectoryScanner* s) : m(&s->mutex) { m->Lock(); }
  ~ScanLock() { m->Unlock(); }
  ScanLock(const ScanLock&) = delete;
  ScanLock& operator=(const ScanLock&) = delete;
};

// The folder without trailing separators; a bare "/" stays.
base::Str ScanFolderTrim(LocalScanFS* fs, base::Str folder) {
  while (folder.len > 1 && FSIsSep(fs, folder.s[folder.len - 1])) folder.len--;
  return folder;
}

// Two folders are one when they are equal after their trailing separators.
bool DirPathEq(LocalScanFS* fs, base::Str a, base::Str b) {
  a = ScanFolderTrim(fs, a);
  b = ScanFolderTrim(fs, b);
  if (a.len <= 0 || b.len <= 0 || a.len != b.len) return false;
  return FSPathEq(fs, a, b);
}

bool ScanIsLocalFolder(base::Str folder) { return folder.len > 0 && !RemoteIsPath(folder) && !RegIsPath(folder); }

u64 ScanArenaBytes(base::Arena* a) {
  if (!a) return 0;
  base::ArenaLockScope lock(a);
  return base::ArenaUsed(a);
}

// A listing has been read once it holds its ".." or an error.
bool ScanListingRead(LocalScanFS* fs, u32 listing) {
  return listing && (fs->ChildCount(listing) > 0 || fs->Error(listing).len > 0);
}

bool ScanRootPending(const ScanRoot& r) { return r.kind == kScanRootReread && !r.grafted; }

void AppendRoot(DirectoryScanner* s, u32 listing, u8 kind, u32 replaced) {
  if (!listing) return;
  for (const ScanRoot& r : s->roots) {
    if (r.listing == listing) return;
  }
  s->roots.Append(ScanRoot{listing, kind, 0, 0, replaced});
}

// The child entry of listing named name, 0 when none.
u32 ScanChildNamed(LocalScanFS* fs, u32 listing, base::Str name) {
  int n = fs->ChildCount(listing);
  for (int i = 0; i < n; i++) {
    u32 e = fs->ChildAt(listing, i);
    if (FSPathEq(fs, fs->Name(e), name)) return e;
  }
  return 0;
}

// The listing of folder inside the tree of one root, 0 when the folder is outside it or not
// scanned. With stopped, an unread listing met on the way ends the search and sets it.
u32 FindCachedIn(LocalScanFS* fs, u32 rootListing, base::Str folder, bool* stopped) {
  TempArenaScope scope;
  base::Str rootPath = ScanFolderTrim(fs, fs->Path(rootListing));
  folder = ScanFolderTrim(fs, folder);
  if (rootPath.len <= 0 || !FSPathIsAtOrBelow(fs, folder, rootPath)) return 0;
  u32 current = rootListing;
  int at = rootPath.len;
  for (int level = 0;; level++) {
    if (stopped && !ScanListingRead(fs, current)) {
      *stopped = true;
      return 0;
    }
    while (at < folder.len && FSIsSep(fs, folder.s[at])) at++;
    if (at >= folder.len) return current;
    if (level >= kScanMaxFindLevels) return 0;
    int end = at;
    while (end < folder.len && !FSIsSep(fs, folder.s[end])) end++;
    u32 entry = ScanChildNamed(fs, current, base::Str(folder.s + at, end - at));
    current = entry ? fs->ChildDir(entry) : 0;
    if (!current) return 0;
    at = end;
  }
}

bool PendingRereadOf(DirectoryScanner* s, base::Str folder) {
  TempArenaScope scope;
  for (const ScanRoot& r : s->roots) {
    if (ScanRootPending(r) && DirPathEq(s->fs, s->fs->Path(r.listing), folder)) return true;
  }
  return false;
}

// Removes folder from the dirty folders; whether it was there.
bool TakeDirty(DirectoryScanner* s, base::Str folder) {
  bool found = false;
  for (int i = s->dirtyFolders.len - 1; i >= 0; i--) {
    if (!DirPathEq(s->fs, s->dirtyFolders[i], folder)) continue;
    str::Free(s->dirtyFolders[i]);
    s->dirtyFolders.RemoveAt(i);
    found = true;
  }
  return found;
}

// The folder of a listing whose read is under way is read again once that read ends: the read
// may have taken the folder's names before the change.
void RereadOnceRead(DirectoryScanner* s, u32 listing) {
  for (u32 l : s->rereadOnceRead) {
    if (l == listing) return;
  }
  s->rereadOnceRead.Append(listing);
}

// A re-read of one folder. A folder whose own read is under way is re-read once that read ends;
// one below a folder still being read needs none, since it gets a fresh listing afterwards.
// Lock held.
void QueueReread(DirectoryScanner* s, ScanRequest request) {
  LocalScanFS* fs = s->fs;
  for (int i = s->roots.len - 1; i >= 0; i--) {
    if (ScanRootPending(s->roots[i])) continue;
    bool stopped = false;
    u32 found = FindCachedIn(fs, s->roots[i].listing, request.path, &stopped);
    if (stopped) {
      u32 own = FindCachedIn(fs, s->roots[i].listing, request.path, nullptr);
      if (own && !ScanListingRead(fs, own)) RereadOnceRead(s, own);
      return;
    }
    if (found) break;
  }
  s->treeGeneration++;
  u32 cached = ScannerFindCached(s, request.path);
  // The tree's own spelling of the path, so the new listing replaces exactly that folder.
  if (cached) request.path = fs->Path(cached);
  u32 listing = fs->RequestDir(request, ScanScopeDir, cached);
  AppendRoot(s, listing, kScanRootReread, cached);
}

// Queues a scan of the whole tree below folder; without forced, a folder already in the trees
// is only re-read when it was marked dirty and its earlier read has finished.
void QueueRoot(DirectoryScanner* s, base::Str folder, bool forced) {
  TempArenaScope scope;
  LocalScanFS* fs = s->fs;
  folder = ScanFolderTrim(fs, folder);
  if (folder.len <= 0) return;
  ScanRequest request = fs->PrepareRequest(str::DupTemp(folder));
  ScanLock lock(s);
  bool wasDirty = TakeDirty(s, folder);
  u32 cached = ScannerFindCached(s, folder);
  if (!forced && cached) {
    if (wasDirty) QueueReread(s, request);
    return;
  }
  if (!forced && PendingRereadOf(s, folder)) return;
  s->treeGeneration++;
  u32 listing = fs->RequestDir(request, ScanScopeTree, cached);
  AppendRoot(s, listing, kScanRootTree, 0);
}

// Whether the listing waited for the end of its read to be re-read; it waits no longer.
bool TakeRereadOnceRead(DirectoryScanner* s, u32 listing) {
  for (int i = 0; i < s->rereadOnceRead.len; i++) {
    if (s->rereadOnceRead[i] != listing) continue;
    s->rereadOnceRead.RemoveAt(i);
    return true;
  }
  return false;
}

// Called by a scan worker without any lock of the file system, which cannot compact meanwhile.
void OnScanned(LocalScanFS* fs, u32 listing, void* context) {
  auto* s = (DirectoryScanner*)context;
  bool again = false;
  {
    ScanLock lock(s);
    for (ScanRoot& r : s->roots) {
      if (r.listing == listing) r.scanned = 1;
    }
    again = TakeRereadOnceRead(s, listing) && !s->quit;
    s->wake = true;
    s->cv.Signal();
  }
  if (!again) return;
  TempArenaScope scope;
  ScanRequest request = fs->PrepareRequest(ScanFolderTrim(fs, fs->Path(listing)));
  ScanLock lock(s);
  if (!s->quit) QueueReread(s, request);
}

void FreeHomeRows(DirectoryScanner* s) {
  for (FileRow* row : s->homeRows) FileRowFree(row);
  s->homeRows.Clear();
}

FileFilter EmptyFileFilter() {
  FileFilter f{};
  f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
  return f;
}

// The home view's folders that get tree sizes: absolute folder paths that are not drive roots.
bool HomeRowScanned(const FileRow* row) {
  return row && row->isDir && FileRowHasAbsPath(row) && !path::IsDriveRoot(row->name);
}

// --- Grafting ---

// The parent of folder: everything before its last separator ("/" for a top-level folder, and
// a drive "X:" keeps its separator); empty when folder has none.
base::Str ScanParentOf(LocalScanFS* fs, base::Str folder, base::Str* last) {
  int i = folder.len - 1;
  while (i >= 0 && !FSIsSep(fs, folder.s[i])) i--;
  *last = base::Str(folder.s + i + 1, folder.len - i - 1);
  if (i < 0) return base::Str();
  int keep = i;
  if (keep == 0 || (keep == 2 && folder.s[1] == ':')) keep++;
  return base::Str(folder.s, keep);
}

// Gives the read re-read of folder the scanned subfolders of the folder's older listing.
void CarryOverSubfolders(DirectoryScanner* s, int index, base::Str folder) {
  LocalScanFS* fs = s->fs;
  u32 fresh = s->roots[index].listing;
  for (int i = index - 1; i >= 0; i--) {
    const ScanRoot& r = s->roots[i];
    if (ScanRootPending(r)) {
      if (DirPathEq(fs, fs->Path(r.listing), folder)) return;
      continue;
    }
    u32 old = FindCachedIn(fs, r.listing, folder, nullptr);
    if (!old || old == fresh) continue;
    int n = fs->ChildCount(fresh);
    for (int c = 0; c < n; c++) {
      u32 entry = fs->ChildAt(fresh, c);
      if (!fs->IsDir(entry) || fs->IsScanned(entry) || str::Eq(fs->Name(entry), "..")) continue;
      u32 oldEntry = ScanChildNamed(fs, old, fs->Name(entry));
      u32 oldListing = oldEntry ? fs->ChildDir(oldEntry) : 0;
      if (oldListing) fs->SetChildDir(entry, oldListing);
    }
    return;
  }
}

// Points the folder's entry in its parent's listing, in the trees of other roots, at the re-read.
void LinkIntoParents(DirectoryScanner* s, int index, base::Str folder) {
  LocalScanFS* fs = s->fs;
  const ScanRoot re = s->roots[index];
  base::Str last;
  base::Str parent = ScanParentOf(fs, folder, &last);
  if (parent.len <= 0 || last.len <= 0 || DirPathEq(fs, parent, folder)) return;
  // Without a replaced listing only older trees may hold the folder as it was.
  int end = re.replaced ? s->roots.len : index;
  for (int i = 0; i < end; i++) {
    if (i == index) continue;
    u32 parentListing = FindCachedIn(fs, s->roots[i].listing, parent, nullptr);
    if (!parentListing || parentListing == re.listing) continue;
    u32 entry = ScanChildNamed(fs, parentListing, last);
    if (!entry) continue;
    if (re.replaced && (!fs->IsScanned(entry) || fs->ChildDir(entry) != re.replaced)) continue;
    if (fs->IsDir(entry)) fs->SetChildDir(entry, re.listing);
  }
}

// Drops older grafted re-reads of a folder that a newer grafted re-read covers.
void DropSupersededRereads(DirectoryScanner* s) {
  TempArenaScope scope;
  base::Vec<base::Str> seen;
  for (int i = s->roots.len - 1; i >= 0; i--) {
    const ScanRoot& r = s->roots[i];
    if (r.kind != kScanRootReread || !r.grafted) continue;
    base::Str p = s->fs->Path(r.listing);
    bool dup = false;
    for (base::Str q : seen) dup = dup || DirPathEq(s->fs, p, q);
    if (dup) {
      s->roots.RemoveAt(i);
    } else {
      seen.Append(p);
    }
  }
}

}  // namespace

u32 ScannerFindCached(DirectoryScanner* s, base::Str folder) {
  LocalScanFS* fs = s->fs;
  TempArenaScope scope;
  for (int i = s->roots.len - 1; i >= 0; i--) {
    const ScanRoot& r = s->roots[i];
    if (ScanRootPending(r)) {
      // A fresh read of exactly this folder is on its way: nothing older counts.
      if (DirPathEq(fs, fs->Path(r.listing), folder)) return 0;
      continue;
    }
    if (u32 found = FindCachedIn(fs, r.listing, folder, nullptr)) return found;
  }
  return 0;
}

void GraftScannedRoots(DirectoryScanner* s) {
  for (int i = 0; i < s->roots.len; i++) {
    const ScanRoot& r = s->roots[i];
    if (r.kind != kScanRootReread || !r.scanned || r.grafted) continue;
    TempArenaScope scope;
    base::Str folder = ScanFolderTrim(s->fs, s->fs->Path(r.listing));
    CarryOverSubfolders(s, i, folder);
    LinkIntoParents(s, i, folder);
    s->roots[i].grafted = 1;
  }
  DropSupersededRereads(s);
}

// --- Compaction ---

namespace {

// The roots to keep (newest first): those not lying inside the folder of a root kept already.
void KeptRoots(DirectoryScanner* s, base::Vec<int>* kept) {
  TempArenaScope scope;
  base::Vec<base::Str> folders;
  for (int i = s->roots.len - 1; i >= 0; i--) {
    base::Str p = ScanFolderTrim(s->fs, s->fs->Path(s->roots[i].listing));
    bool inside = p.len <= 0;
    for (base::Str k : folders) inside = inside || FSPathIsAtOrBelow(s->fs, p, k);
    if (inside) continue;
    folders.Append(p);
    kept->Append(i);
  }
}

bool ScanCompactionDue(DirectoryScanner* s) {
  if (s->quit) return false;
  return ScanArenaBytes(s->entries) + ScanArenaBytes(s->names) >= s->compactThreshold && s->fs->ScanIdle();
}

}  // namespace

void ScannerCompact(DirectoryScanner* s) {
  base::Vec<int> kept;
  base::Vec<u32> ids;
  u64 generation = 0;
  {
    ScanLock lock(s);
    if (!ScanCompactionDue(s)) return;
    GraftScannedRoots(s);
    KeptRoots(s, &kept);
    for (int k : kept) ids.Append(s->roots[k].listing);
    generation = s->treeGeneration;
  }
  // Newest first: an older tree that holds a newer root's folder links to that root's copy.
  base::Arena* newEntries = ScanArenaNew();
  base::Arena* newNames = ScanArenaNew();
  if (newEntries && newNames) s->fs->CopyTrees(ids.els, ids.len, newEntries, newNames, &s->cancel);
  base::Arena* unused[2] = {newEntries, newNames};
  {
    ScanLock lock(s);
    bool usable = newEntries && newNames && !s->quit && !AtomicBoolGet(&s->cancel) && generation == s->treeGeneration &&
                  s->fs->ScanIdle();
    if (usable) {
      s->fs->UseArenas(newEntries, newNames);
      unused[0] = s->entries;
      unused[1] = s->names;
      s->entries = newEntries;
      s->names = newNames;
      s->totals = DirectoryScanTotals{};
      s->homeSizes.listings.Clear();
      s->homeSizes.sizes.Clear();
      base::Vec<ScanRoot> rebuilt;
      for (int k = kept.len - 1; k >= 0; k--) {
        const ScanRoot& r = s->roots[kept[k]];
        if (ids[k]) rebuilt.Append(ScanRoot{ids[k], r.kind, r.scanned, r.grafted, 0});
      }
      s->roots = std::move(rebuilt);
      // An idle file system has ended every read; the ids of any never read are gone.
      s->rereadOnceRead.Clear();
      u64 used = ScanArenaBytes(newEntries) + ScanArenaBytes(newNames);
      s->compactThreshold = used * 2 > kScanCompactMinBytes ? used * 2 : kScanCompactMinBytes;
    }
  }
  // Nothing reads the arenas that lost: the workers are idle and new requests go to the others.
  for (base::Arena* a : unused) {
    if (a) base::ArenaDelete(a);
  }
}

// --- Public operations ---

DirectoryScanner* DirectoryScannerCreate() {
  auto* s = new DirectoryScanner();
  s->entries = ScanArenaNew();
  s->names = ScanArenaNew();
  s->compactThreshold = kScanCompactMinBytes;
  s->filter = EmptyFileFilter();
  if (s->entries && s->names) s->fs = CreateFSPosix(s->entries, s->names, OnScanned, s);
  if (s->fs) s->thread = StartThread(base::MakeFunc0(SnapshotThread, s), "DirectorySnapshot");
  if (!s->thread) {
    if (s->fs) s->fs->Quit();
    if (s->entries) base::ArenaDelete(s->entries);
    if (s->names) base::ArenaDelete(s->names);
    delete s;
    return nullptr;
  }
  return s;
}

void DirectoryScannerDestroy(DirectoryScanner* s) {
  if (!s) return;
  {
    ScanLock lock(s);
    s->quit = true;
    AtomicBoolSet(&s->cancel, true);
    s->cv.Broadcast();
  }
  JoinThread(&s->thread);
  // The workers may be waiting for the scanner's lock in OnScanned: it is free now.
  s->fs->Quit();
  FileListFree(&s->pending);
  FreeHomeRows(s);
  s->homeRows.Free();
  s->roots.Free();
  s->rereadOnceRead.Free();
  for (base::Str d : s->dirtyFolders) str::Free(d);
  s->dirtyFolders.Free();
  str::Free(s->queryPath);
  s->homeSizes.listings.Free();
  s->homeSizes.sizes.Free();
  base::ArenaDelete(s->entries);
  base::ArenaDelete(s->names);
  delete s;
}

void DirectoryScannerSetQuery(DirectoryScanner* s, base::Str folder, const FileFilter* filter,
                              const FileList* homeList) {
  if (!s) return;
  TempArenaScope scope;
  folder = ScanFolderTrim(s->fs, folder);
  base::Vec<base::Str> homeFolders;
  {
    ScanLock lock(s);
    str::Free(s->queryPath);
    s->queryPath = folder.len > 0 ? str::Dup(folder) : base::Str();
    s->filter = filter ? *filter : EmptyFileFilter();
    s->queryGeneration++;
    s->searching = s->filter.recursive && !FileFilterEmpty(&s->filter);
    FreeHomeRows(s);
    s->homeView = homeList != nullptr;
    for (int i = 0; homeList && i < homeList->count; i++) {
      FileRow* copy = homeList->rows[i] ? FileRowAlloc(*homeList->rows[i]) : nullptr;
      if (copy && !s->homeRows.Append(copy)) {
        FileRowFree(copy);
        continue;
      }
      if (copy && folder.len <= 0 && HomeRowScanned(copy)) homeFolders.Append(str::DupTemp(copy->name));
    }
    s->wake = true;
    s->snapshotReady = false;
    FileListFree(&s->pending);
    s->cv.Signal();
  }
  if (ScanIsLocalFolder(folder)) {
    QueueRoot(s, folder, false);
    s->fs->SetPriorityDir(folder);
    return;
  }
  s->fs->SetPriorityDir(base::Str());
  for (base::Str home : homeFolders) QueueRoot(s, home, false);
}

void DirectoryScannerMarkDirty(DirectoryScanner* s, base::Str folder) {
  if (!s) return;
  folder = ScanFolderTrim(s->fs, folder);
  if (folder.len <= 0) return;
  ScanLock lock(s);
  for (base::Str d : s->dirtyFolders) {
    if (DirPathEq(s->fs, d, folder)) return;
  }
  s->dirtyFolders.Append(str::Dup(folder));
}

void DirectoryScannerRefresh(DirectoryScanner* s, base::Str folder) {
  if (!s || !ScanIsLocalFolder(folder)) return;
  QueueRoot(s, folder, true);
}

void DirectoryScannerRefreshDir(DirectoryScanner* s, base::Str folder) {
  if (!s || !ScanIsLocalFolder(folder)) return;
  TempArenaScope scope;
  folder = ScanFolderTrim(s->fs, folder);
  ScanRequest request = s->fs->PrepareRequest(str::DupTemp(folder));
  ScanLock lock(s);
  TakeDirty(s, folder);
  QueueReread(s, request);
}

bool DirectoryScannerTakeSnapshot(DirectoryScanner* s, FileList* out, DirectoryScanSummary* summary) {
  if (!s || !out || !summary) return false;
  ScanLock lock(s);
  if (!s->snapshotReady) return false;
  *out = s->pending;
  memset((void*)&s->pending, 0, sizeof s->pending);
  *summary = s->pendingSummary;
  s->snapshotReady = false;
  return true;
}

bool DirectoryScannerSearching(DirectoryScanner* s) {
  if (!s) return false;
  ScanLock lock(s);
  return s->searching;
}

bool DirectoryScannerBusy(DirectoryScanner* s) {
  if (!s) return false;
  {
    ScanLock lock(s);
    if (s->wake || s->working || s->snapshotReady || s->searching) return true;
    if (s->roots.len == 0) return false;
  }
  DirectoryScanProgress progress[8];
  int n = DirectoryScannerGetProgress(s, progress, 8);
  for (int i = 0; i < n; i++) {
    if (progress[i].active) return true;
  }
  return false;
}

int DirectoryScannerGetProgress(DirectoryScanner* s, DirectoryScanProgress* out, int max) {
  if (!s || !out || max <= 0) return 0;
  if (max > kScanMaxProgress) max = kScanMaxProgress;
  FileSystemProgress found[kScanMaxProgress];
  int n = s->fs->GetProgress(found, max);
  for (int i = 0; i < n; i++) {
    DirectoryScanProgress& p = out[i];
    memset((void*)&p, 0, sizeof p);
    str::BufSet(base::Str(p.drive, (int)sizeof p.drive), found[i].driveKey);
    p.files = (i32)found[i].files;
    p.folders = (i32)found[i].folders;
    p.bytes = found[i].bytes;
    p.busyMs = found[i].busyMs;
    p.active = found[i].busy;
  }
  return n;
}

void DirectoryScannerMemory(DirectoryScanner* s, u64* entriesBytes, u64* namesBytes, int* roots) {
  if (entriesBytes) *entriesBytes = 0;
  if (namesBytes) *namesBytes = 0;
  if (roots) *roots = 0;
  if (!s) return;
  ScanLock lock(s);
  if (entriesBytes) *entriesBytes = ScanArenaBytes(s->entries);
  if (namesBytes) *namesBytes = ScanArenaBytes(s->names);
  if (roots) *roots = s->roots.len;
}

base::Str DirectoryScannerSeparator(DirectoryScanner* s) { return s ? s->fs->Separator() : base::Str("/"); }
