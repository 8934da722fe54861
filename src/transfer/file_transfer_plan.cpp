// Where each file of a transfer goes: the name a source takes, sorted listings of destination
// folders, cached stats of remote sources, the folder walk that makes work items, free names
// "stem (N).ext" that avoid both existing entries and the names other items will take, the
// conflict exchange with the window, and the replace of an existing file from a finished
// temporary. Everything here runs on a transfer's worker thread; the transfer's mutex is taken
// only for counters, failures, the cancel flag and the conflict exchange, never around a file
// operation.

#include "transfer/file_transfer.h"

#include <errno.h>
#include <stdlib.h>

#include <atomic>

#include "base/file.h"
#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/base/safe_name.h"

namespace {

// Free names are numbered from 2 up to this; past it the search gives up.
constexpr int kPlanMaxVariant = 9999;
// Folders further below the folder the user named are not walked.
constexpr int kPlanMaxDepth = 256;
// A store's tree is the server's word, and one folder that contains itself (a loop on the
// server) nests without end. Each item keeps its whole source and destination paths, which grow
// with the depth, so such a walk costs memory by the square of its depth: 2 GB at the depth
// limit for a folder of a few thousand files. So a store walk also stops at a path longer than
// the system takes (the copy could not be made under it), and at a total of items and of the
// bytes of their paths that no real copy needs.
constexpr int kPlanMaxStorePath = 4096;
constexpr int kPlanMaxStoreItems = 1000000;
constexpr u64 kPlanMaxStorePathBytes = 256ull << 20;
std::atomic<int> gStoreWalkItems{0};
std::atomic<u64> gStoreWalkPathBytes{0};
// "Replace if newer" replaces only when the incoming file is more than this much newer, so
// times that differ by a file system's rounding never count as newer.
constexpr u64 kPlanNewerSlackTicks = 2 * kFileTimeTicksPerSecond;

bool PlanIsSep(char c) { return c == '/' || c == '\\'; }

// Heap copy, with the null Str for an empty text.
base::Str PlanDup(base::Str s) { return s.len > 0 ? base::StrDup(s) : base::Str(); }

base::Str PlanTrimTrailingSlashes(base::Str s, bool keepRemote) {
  while (s.len > 1 && s.s[s.len - 1] == '/') {
    base::Str shorter(s.s, s.len - 1);
    if (keepRemote && !RemoteIsPath(shorter)) break;
    s = shorter;
  }
  return s;
}

// Index of an equal path in a sorted list, or where it would go (as a negative: -(at + 1)).
int PlanFindStr(const base::Vec<base::Str>& list, base::Str path, bool caseSensitive) {
  int lo = 0, hi = list.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int c = FsNameCmp(list.els[mid], path, caseSensitive);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return -(lo + 1);
}

void PlanFailName(FileTransfer* t, base::Str name, const char* why) {
  TempArenaScope scope;
  TransferFail(t, base::fmt("\"%s\" %s", name, why));
}

}  // namespace

// --- Names and joins ---

base::Str TransferJoinTemp(base::Str folder, base::Str name) {
  return RemoteIsPath(folder) ? PathJoinTemp(folder, name, "/") : PathJoinTemp(folder, name);
}

base::Str TransferSourceNameTemp(base::Str path) {
  bool remote = RemoteIsPath(path);
  if (remote) path = PlanTrimTrailingSlashes(path, true);
  while (path.len > 1 && PlanIsSep(path.s[path.len - 1])) path.len--;
  if (!remote && (path.len == 2 || path.len == 3) && path.s[1] == ':') return base::StrDupTemp(path.s, 1);
  base::Str name = PathBaseName(path);
  return name.len > 0 ? base::StrDupTemp(name) : base::Str();
}

base::Str TransferIntoItselfTextTemp(base::Str name, bool move) {
  return base::fmt(move ? "\"%s\" can't be moved into itself." : "\"%s\" can't be copied into itself.", name);
}

bool TransferLocalNameOk(FileTransfer* t, base::Str src, base::Str dst, base::Str name) {
  if (t->kind == 9 || t->kind == 10) return true;
  if (!RemoteIsPath(src) || RemoteIsPath(dst) || base::LocalNameOk(name)) return true;
  PlanFailName(t, name, "can't be a file name here, so it was not copied.");
  return false;
}

// --- Destination listings ---

int DestEntryCmp(const void* a, const void* b) {
  return base::StrCmp(((const DestEntry*)a)->name, ((const DestEntry*)b)->name);
}
int DestEntryCmpI(const void* a, const void* b) {
  return StrCmpIOrder(((const DestEntry*)a)->name, ((const DestEntry*)b)->name);
}

bool DestListingAdd(base::Str name, bool isDir, u64 size, u64 mtime, void* context) {
  auto* entries = (base::Vec<DestEntry>*)context;
  while (name.len > 1 && name.s[name.len - 1] == '/') name.len--;
  DestEntry e{};
  e.name = PlanDup(name);
  e.isDir = isDir;
  e.size = size;
  e.mtime = mtime;
  if (e.name.len > 0 && !entries->Append(e)) base::StrFree(e.name);
  return true;
}

void DestListingSort(base::Vec<DestEntry>* entries, bool caseSensitive) {
  if (entries->len > 1) {
    qsort(entries->els, (size_t)entries->len, sizeof(DestEntry), caseSensitive ? DestEntryCmp : DestEntryCmpI);
  }
}

bool DestListingRead(base::Str folder, base::Vec<DestEntry>* entries, bool caseSensitive) {
  bool ok = RemoteForEachDir(folder, DestListingAdd, entries);
  DestListingSort(entries, caseSensitive);
  return ok;
}

const DestEntry* DestListingFind(const base::Vec<DestEntry>* entries, bool caseSensitive, base::Str name) {
  if (!entries) return nullptr;
  int lo = 0, hi = entries->len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int c = FsNameCmp(entries->els[mid].name, name, caseSensitive);
    if (c == 0) return &entries->els[mid];
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

// --- Stats ---

bool XStat(base::Str path, bool* isDir, u64* size, u64* mtime, bool* listFailed) {
  *isDir = false;
  *size = 0;
  *mtime = 0;
  if (listFailed) *listFailed = false;
  if (RemoteIsPath(path)) return RemoteStat(path, isDir, size, mtime, listFailed);
  if (!FsExists(path)) return false;
  *isDir = FsIsDir(path);
  *size = *isDir ? 0 : FsFileSize(path);
  return true;
}

bool XExists(base::Str path, bool* listFailed) {
  if (listFailed) *listFailed = false;
  if (RemoteIsPath(path)) return RemoteStat(path, nullptr, nullptr, nullptr, listFailed);
  return FsExists(path);
}

bool SourceStat(SourceStatCache* cache, base::Str path, bool* isDir, u64* size, u64* mtime) {
  *isDir = false;
  *size = 0;
  *mtime = 0;
  int cut = path.len - 1;
  while (cut > 0 && path.s[cut] != '/') cut--;
  if (!RemoteIsPath(path) || RemoteIsRoot(path) || cut <= 0) return XStat(path, isDir, size, mtime, nullptr);
  base::Str parent(path.s, cut);
  if (!cache->parent.s || !str::Eq(cache->parent, parent)) {
    SourceStatCacheFree(cache);
    cache->parent = base::StrDup(parent);
    cache->caseSensitive = FsNamesCaseSensitive(parent);
    DestListingRead(parent, &cache->entries, cache->caseSensitive);
  }
  base::Str name(path.s + cut + 1, path.len - cut - 1);
  const DestEntry* e = DestListingFind(&cache->entries, cache->caseSensitive, name);
  if (!e) return false;
  *isDir = e->isDir;
  *size = e->size;
  *mtime = e->mtime;
  return true;
}

// --- Planned destinations ---

int PlannedCmp(const void* a, const void* b) { return base::StrCmp(*(const base::Str*)a, *(const base::Str*)b); }
int PlannedCmpI(const void* a, const void* b) { return StrCmpIOrder(*(const base::Str*)a, *(const base::Str*)b); }

void PlannedSortTaken(PlannedDsts* planned) {
  if (planned->taken.len > 1) {
    qsort(planned->taken.els, (size_t)planned->taken.len, sizeof(base::Str),
          planned->caseSensitive ? PlannedCmp : PlannedCmpI);
  }
}

void PlannedAdd(PlannedDsts* planned, base::Str path) {
  int at = PlanFindStr(planned->added, path, planned->caseSensitive);
  if (at >= 0 || path.len <= 0) return;
  base::Str copy = base::StrDup(path);
  if (!planned->added.InsertAt(-at - 1, copy)) base::StrFree(copy);
}

bool PlannedHas(const PlannedDsts* planned, base::Str path) {
  if (!planned) return false;
  return PlanFindStr(planned->taken, path, planned->caseSensitive) >= 0 ||
         PlanFindStr(planned->added, path, planned->caseSensitive) >= 0;
}

void PlannedFree(PlannedDsts* planned) {
  base::StrVecFree(&planned->taken);
  base::StrVecFree(&planned->added);
}

// --- Free names ---

namespace {

// Free when nothing is there, the folder could be listed, and no other item will take it.
bool PlanCandidateFree(base::Str candidate, const PlannedDsts* planned, bool* listFailed) {
  bool failed = false;
  bool exists = XExists(candidate, &failed);
  if (failed) *listFailed = true;
  return !exists && !failed && !PlannedHas(planned, candidate);
}

// "report.txt" gives "report" and ".txt"; ".bashrc" and one-character names have no extension.
void PlanSplitExt(base::Str name, base::Str* stem, base::Str* ext) {
  *stem = name;
  *ext = base::Str();
  if (name.len < 2) return;
  for (int i = name.len - 1; i > 0; i--) {
    if (name.s[i] == '.') {
      *stem = base::Str(name.s, i);
      *ext = base::Str(name.s + i, name.len - i);
      return;
    }
  }
}

}  // namespace

base::Str UniqueDest(base::Str folder, base::Str name, const PlannedDsts* planned, bool* listFailed) {
  TempArenaScope scope;
  bool failed = false;
  if (listFailed) *listFailed = false;
  base::Str first = TransferJoinTemp(folder, name);
  if (PlanCandidateFree(first, planned, &failed)) return base::StrDup(first);
  base::Str stem, ext;
  PlanSplitExt(name, &stem, &ext);
  for (int n = 2; !failed && n <= kPlanMaxVariant; n++) {
    TempArenaScope step;
    base::Str candidate = TransferJoinTemp(folder, base::fmt("%s (%d)%s", stem, n, ext));
    if (PlanCandidateFree(candidate, planned, &failed)) return base::StrDup(candidate);
  }
  if (failed && listFailed) *listFailed = true;
  return base::Str();
}

// --- Work items ---

void TransferAddItem(FileTransfer* t, base::Str src, base::Str dst, bool isDir, u64 size, u64 srcTime, bool sameDrive,
                     const DestEntry* existing) {
  if (src.len <= 0 || dst.len <= 0) {
    base::StrFree(src);
    base::StrFree(dst);
    return;
  }
  TransferItem item{};
  item.src = src;
  item.dst = dst;
  item.isDir = isDir;
  item.size = size;
  item.srcTime = srcTime;
  item.sameDrive = sameDrive;
  item.exists = existing != nullptr;
  if (existing) {
    item.dstSize = existing->size;
    item.dstTime = existing->mtime;
  }
  if (!t->items.Append(item)) {
    base::StrFree(src);
    base::StrFree(dst);
    return;
  }
  t->itemPathBytes += (u64)src.len + (u64)dst.len;
  t->mu.Lock();
  t->totalBytes += size;
  t->mu.Unlock();
  if (t->itemAdded) t->itemAdded(t, t->items.len - 1, t->itemAddedContext);
}

int DstRefCmp(const void* a, const void* b) {
  auto* x = (const DstRef*)a;
  auto* y = (const DstRef*)b;
  int c = base::StrCmp(x->dst, y->dst);
  return c != 0 ? c : (x->index > y->index) - (x->index < y->index);
}

int DstRefCmpI(const void* a, const void* b) {
  auto* x = (const DstRef*)a;
  auto* y = (const DstRef*)b;
  int c = StrCmpIOrder(x->dst, y->dst);
  return c != 0 ? c : (x->index > y->index) - (x->index < y->index);
}

namespace {

bool EnumerateAddChecked(EnumCtx* ctx, base::Str name, bool isDir, bool isLink, u64 size, u64 mtime) {
  FileTransfer* t = ctx->t;
  while (name.len > 1 && name.s[name.len - 1] == '/') name.len--;
  if (!TransferLocalNameOk(t, ctx->srcDir, ctx->dstDir, name)) return true;
  if (isDir && isLink) {
    // An empty folder in its place would lose what the link points to without a word, and
    // following it could walk out of the tree or round a loop.
    PlanFailName(t, name, "is a link to a folder, so it was not copied.");
    return true;
  }
  const DestEntry* found = DestListingFind(ctx->dstListing, ctx->dstCaseSensitive, name);
  base::Str src = TransferJoinTemp(ctx->srcDir, name);
  base::Str dst;
  if (found && found->isDir != isDir) {
    // A file where a folder comes, or the reverse: the entry takes a free name of its own.
    bool listFailed = false;
    base::Str free = UniqueDest(ctx->dstDir, name, nullptr, &listFailed);
    if (listFailed) TransferFail(t, "Could not list the destination to check which names are taken.");
    if (free.len <= 0) return true;
    dst = base::StrDupTemp(free);
    base::StrFree(free);
    found = nullptr;
  } else {
    dst = TransferJoinTemp(ctx->dstDir, name);
  }
  if (isDir) {
    EnumerateDir(t, src, dst, ctx->depth + 1, ctx->sameDrive, found);
  } else {
    TransferAddItem(t, base::StrDup(src), base::StrDup(dst), false, size, mtime, ctx->sameDrive, found);
  }
  return true;
}

}  // namespace

namespace {

int StoreWalkMaxItems() {
  int n = gStoreWalkItems.load(std::memory_order_relaxed);
  return n > 0 ? n : kPlanMaxStoreItems;
}

u64 StoreWalkMaxPathBytes() {
  u64 n = gStoreWalkPathBytes.load(std::memory_order_relaxed);
  return n > 0 ? n : kPlanMaxStorePathBytes;
}

// Whether a store walk may add one more item; the first refusal fails the transfer and stops
// every walk of the run (the items gathered so far are still copied).
bool StoreWalkRoom(FileTransfer* t) {
  if (t->storeWalkFull) return false;
  bool manyItems = t->items.len >= StoreWalkMaxItems();
  if (!manyItems && t->itemPathBytes < StoreWalkMaxPathBytes()) return true;
  t->storeWalkFull = true;
  TempArenaScope scope;
  if (manyItems) {
    TransferFail(t, base::fmt("The folders hold more than %s items, so the rest was not copied.",
                              FormatCountTemp(StoreWalkMaxItems())));
  } else {
    TransferFail(t, base::fmt("The folders' paths come to more than %s, so the rest was not copied.",
                              TransferSizeTemp(StoreWalkMaxPathBytes())));
  }
  return false;
}

}  // namespace

void TransferSetStoreWalkLimitsForTest(int items, u64 pathBytes) {
  gStoreWalkItems.store(items, std::memory_order_relaxed);
  gStoreWalkPathBytes.store(pathBytes, std::memory_order_relaxed);
}

bool EnumerateAdd(EnumCtx* ctx, base::Str name, bool isDir, bool isLink, u64 size, u64 mtime) {
  if (TransferCancelled(ctx->t)) return false;
  if (RemoteStoreKindOf(ctx->srcDir) != RemoteStoreNone && !StoreWalkRoom(ctx->t)) return false;
  TempArenaScope scope;
  return EnumerateAddChecked(ctx, name, isDir, isLink, size, mtime);
}

bool EnumerateChild(base::Str name, bool isDir, bool isLink, u64 size, void* context) {
  return EnumerateAdd((EnumCtx*)context, name, isDir, isLink, isDir ? 0 : size, 0);
}

bool EnumerateRemoteChild(base::Str name, bool isDir, u64 size, u64 mtime, void* context) {
  return EnumerateAdd((EnumCtx*)context, name, isDir, false, isDir ? 0 : size, mtime);
}

void EnumerateDir(FileTransfer* t, base::Str src, base::Str dst, int depth, bool sameDrive, const DestEntry* existing) {
  if (TransferCancelled(t)) return;
  if (depth > kPlanMaxDepth) {
    // Left in place, and said so: a silent stop would look like a complete copy.
    TempArenaScope scope;
    PlanFailName(t, TransferSourceNameTemp(src), "lies more than 256 folders deep, so it was not copied.");
    return;
  }
  bool fromStore = RemoteStoreKindOf(src) != RemoteStoreNone;
  if (fromStore && (src.len > kPlanMaxStorePath || dst.len > kPlanMaxStorePath)) {
    TempArenaScope scope;
    PlanFailName(t, TransferSourceNameTemp(src), "lies under a path longer than 4,096 bytes, so it was not copied.");
    return;
  }
  if (fromStore && !StoreWalkRoom(t)) return;
  base::Vec<DestEntry> listing;
  bool caseSensitive = FsNamesCaseSensitive(dst);
  if (existing && !DestListingRead(dst, &listing, caseSensitive)) {
    DestListingFree(&listing);
    TransferFail(t, "Could not list a directory.");
    return;
  }
  TransferAddItem(t, base::StrDup(src), base::StrDup(dst), true, 0, 0, sameDrive, existing);
  EnumCtx ctx{t, src, dst, depth, sameDrive, existing ? &listing : nullptr, caseSensitive};
  // A local folder that cannot be read fails too: its files would otherwise be missing from the
  // copy without a word.
  bool listed = RemoteIsPath(src) ? RemoteForEachDir(src, EnumerateRemoteChild, &ctx)
                                  : FsForEachDirSized(src, EnumerateChild, &ctx, &t->cancelFlag);
  if (!listed && !TransferCancelled(t)) TransferFail(t, "Could not list a directory.");
  DestListingFree(&listing);
}

// --- Conflicts ---

namespace {

u64 PlanLocalOrListedTime(base::Str path, u64 listed) { return RemoteIsPath(path) ? listed : FsFileModTimeExact(path); }

}  // namespace

int TransferResolveConflict(FileTransfer* t, TransferItem* item) {
  u64 incoming = PlanLocalOrListedTime(item->src, item->srcTime);
  u64 existing = PlanLocalOrListedTime(item->dst, item->dstTime);
  int answer;
  t->mu.Lock();
  if (t->cancel) {
    answer = 0;
  } else if (t->conflictAnswerAll != 0) {
    answer = t->conflictAnswerAll;
  } else {
    t->conflictPath = item->dst;
    t->conflictSrcSize = item->size;
    t->conflictSrcTime = incoming;
    t->conflictDstTime = existing;
    t->conflictDstSize = item->dstSize;
    t->conflictAnswer = 0;
    t->conflictWaiting = true;
    while (t->conflictWaiting) t->cv.Wait(&t->mu, -1);
    // The path is borrowed from the item, which may take another name after the answer.
    t->conflictPath = base::Str();
    answer = t->cancel ? 0 : t->conflictAnswer;
  }
  t->mu.Unlock();
  if (answer == 2) answer = existing != 0 && incoming > existing + kPlanNewerSlackTicks ? 1 : 3;
  // Anything but the four answers leaves the existing file alone.
  if (answer < 0 || answer > 4) answer = 3;
  return answer;
}

// --- Replace ---

bool TransferCommitReplace(base::Str tempPath, base::Str finalPath, bool* finalDeleted, char* err, int errLen) {
  *finalDeleted = false;
  TempArenaScope scope;
  if (!RemoteIsPath(finalPath)) {
    // Two hard links of one file (a move onto another name of itself): a rename between them
    // changes nothing and would leave both names, so the temporary name goes instead.
    if (FsSameInode(tempPath, finalPath)) {
      if (FsDeleteFile(tempPath)) return true;
      FSSetErrno(err, errLen, "Could not replace the file.", errno);
      return false;
    }
    // One rename swaps the new file in: the old one stays whole until that moment, and no
    // moment has neither.
    if (file::RenameReplace(finalPath, tempPath)) return true;
    FSSetErrno(err, errLen, "Could not replace the file.", errno);
    return false;
  }
  // Stores cannot rename over an existing object: delete, then rename.
  if (!FsxDelete(finalPath, false, err, errLen)) return false;
  *finalDeleted = true;
  if (RemoteRename(tempPath, PathBaseName(finalPath), err, errLen)) return true;
  FSSetErr(err, errLen, base::fmt("The new file is saved as %s", PathBaseName(tempPath)));
  return false;
}

namespace {

// Read by the copying threads, set by a test between runs.
std::atomic<TransferProgressHook> gProgressHook{nullptr};

}  // namespace

TransferProgressHook TransferSetProgressHookForTest(TransferProgressHook hook) { return gProgressHook.exchange(hook); }

void TransferRunProgressHook(FileTransfer* t) {
  if (TransferProgressHook hook = gProgressHook.load(std::memory_order_acquire)) hook(t);
}

bool TransferOnCopyProgress(u64 bytes, void* transfer) {
  auto* t = (FileTransfer*)transfer;
  t->mu.Lock();
  t->doneBytes += bytes;
  t->fileDoneBytes += bytes;
  TransferRunProgressHook(t);
  bool go = !t->cancel;
  t->mu.Unlock();
  return go;
}
