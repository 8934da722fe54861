// The folder compare's walk: both trees listed level by level, merged by name, every difference
// an entry. Only files, one-sided items and mismatched pairs become entries, so their number
// follows the differences; it is capped all the same, so that two huge unrelated trees give an
// error instead of memory without end. Links are never followed nor listed: a pair or a one-sided
// item that is a link is left out, which also keeps the walk out of loops; nesting past 256
// levels ends it with an error.

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "tools/sync/sync.h"
#include "vorn/base/fmt.h"

namespace {

constexpr int kSyncErrLen = 256;
constexpr int kSyncMaxDepth = 256;
// A million entries hold some 100 MB; past that the folders are too different to list usefully.
constexpr int kSyncMaxEntries = 1000000;
constexpr u64 kSyncTimeTolerance = 20000000;  // 2 s in 100 ns ticks: the coarsest file-time grain

bool SyncStopped(SyncScan* scan) {
  pthread_mutex_lock(&scan->mutex);
  bool stop = scan->stop;
  pthread_mutex_unlock(&scan->mutex);
  return stop;
}

// The first error wins; every error stops the walk.
void SyncFail(SyncScan* scan, base::Str text) {
  pthread_mutex_lock(&scan->mutex);
  if (scan->error.len == 0) scan->error = base::StrDup(text);
  scan->stop = true;
  pthread_mutex_unlock(&scan->mutex);
}

struct ChildList {
  base::Vec<SyncChild> items;
  ~ChildList() {
    for (SyncChild& c : items) base::StrFree(c.name);
  }
};

struct ListContext {
  ChildList* list;
  bool local;
  base::Str folder;
};

// A local file looked at again: whether it is a link after all, and its time to the tick (the
// listing keeps whole seconds, and the 2 s tolerance is meant for the file's own time).
void LocalFileFacts(base::Str folder, base::Str name, SyncChild* item) {
  TempArenaScope scope;
  base::Str path = base::StrDupTemp(FsChildPathTemp(folder, name));
  struct stat st;
  if (!path.s || lstat(path.s, &st) != 0) return;
  item->isLink = S_ISLNK(st.st_mode);
  if (!item->isLink && st.st_mtim.tv_sec > 0) {
    item->time = kFileTimeUnixEpoch + (u64)st.st_mtim.tv_sec * kFileTimeTicksPerSecond + (u64)st.st_mtim.tv_nsec / 100;
  }
}

void SyncChildAdd(const FsChild* child, void* context) {
  auto* c = static_cast<ListContext*>(context);
  base::Str name = child->name;
  while (name.len > 1 && name.s[name.len - 1] == '/') name.len--;
  SyncChild item;
  item.isDir = child->isDir;
  item.isLink = child->isLink;
  item.size = child->isDir ? 0 : child->size;
  item.time = child->modTime;
  if (c->local && !item.isDir && !item.isLink) LocalFileFacts(c->folder, name, &item);
  item.name = base::StrDup(name);
  if (!item.name.s || !c->list->items.Append(item)) base::StrFree(item.name);
}

// Lists a folder; false (the scan stopped with the error) when it cannot be listed.
bool SyncList(SyncScan* scan, base::Str folder, ChildList* out) {
  char err[kSyncErrLen] = "";
  ListContext c{out, !RemoteIsPath(folder), folder};
  if (FsForEachChild(folder, &SyncChildAdd, &c, err, kSyncErrLen)) return true;
  TempArenaScope scope;
  SyncFail(scan, err[0] ? base::fmt("%s: %s", folder, base::Str(err)) : base::fmt("Could not list %s", folder));
  return false;
}

int SyncSortChildren(const void* x, const void* y) {
  return base::StrCmp(static_cast<const SyncChild*>(x)->name, static_cast<const SyncChild*>(y)->name);
}

void SortChildren(ChildList* list) {
  if (list->items.len > 1) qsort(list->items.els, (size_t)list->items.len, sizeof(SyncChild), &SyncSortChildren);
}

base::Str JoinRelTemp(base::Str rel, base::Str name) {
  return rel.len > 0 ? base::fmt("%s/%s", rel, name) : base::StrDupTemp(name);
}

// One heap block of the entry and its path; appended under the mutex. Out of memory drops it.
void SyncAddEntry(SyncScan* scan, const SyncEntry& fields, base::Str path) {
  auto* entry = (SyncEntry*)malloc(sizeof(SyncEntry) + (size_t)path.len + 1);
  if (!entry) return;
  *entry = fields;
  char* text = (char*)(entry + 1);
  memcpy(text, path.s, (size_t)path.len);
  text[path.len] = 0;
  entry->path = base::Str(text, path.len);
  pthread_mutex_lock(&scan->mutex);
  bool full = scan->entries.len >= kSyncMaxEntries;
  bool added = !full && scan->entries.Append(entry);
  pthread_mutex_unlock(&scan->mutex);
  if (!added) free(entry);
  if (full) {
    TempArenaScope scope;
    SyncFail(scan, base::fmt("The folders differ in more than %s places; compare smaller folders",
                             FormatCountTemp(kSyncMaxEntries)));
  }
}

// A child present on one side: its entry, then (for a folder) its contents the same way.
void SyncAddChildOneSide(SyncScan* scan, base::Str folder, base::Str rel, const SyncChild& child, bool onLeft,
                         int depth) {
  if (child.isLink) return;
  base::Str path = JoinRelTemp(rel, child.name);
  SyncEntry e{};
  e.isDir = child.isDir;
  e.presentLeft = onLeft;
  e.presentRight = !onLeft;
  (onLeft ? e.leftSize : e.rightSize) = child.size;
  (onLeft ? e.leftTime : e.rightTime) = child.time;
  e.status = onLeft ? SyncOnlyLeft : SyncOnlyRight;
  SyncAddEntry(scan, e, path);
  if (!child.isDir || depth >= kSyncMaxDepth || SyncStopped(scan)) return;
  base::Str sub = FsChildPathTemp(folder, child.name);
  ChildList list;
  if (!SyncList(scan, sub, &list)) return;
  SortChildren(&list);
  for (const SyncChild& c : list.items) {
    if (SyncStopped(scan)) return;
    TempArenaScope scope;
    SyncAddChildOneSide(scan, sub, path, c, onLeft, depth + 1);
  }
}

void SyncWalk(SyncScan* scan, base::Str left, base::Str right, base::Str rel, int depth);

// A name present on both sides.
void SyncComparePair(SyncScan* scan, base::Str left, base::Str right, base::Str rel, const SyncChild& l,
                     const SyncChild& r, int depth) {
  if (l.isLink || r.isLink) return;
  base::Str path = JoinRelTemp(rel, l.name);
  if (l.isDir && r.isDir) {
    SyncWalk(scan, FsChildPathTemp(left, l.name), FsChildPathTemp(right, r.name), path, depth + 1);
    return;
  }
  bool contentSame = false;
  if (scan->compare == SyncByContent && l.size == r.size && !l.isDir && !r.isDir) {
    char err[kSyncErrLen] = "";
    u64 at = 0;
    int same = FsxCompareFiles(FsChildPathTemp(left, l.name), FsChildPathTemp(right, r.name), &at, err, kSyncErrLen,
                               nullptr, nullptr);
    if (same < 0) {
      SyncFail(scan, base::fmt("%s: %s", path, base::Str(err)));
      return;
    }
    contentSame = same == 1;
  }
  SyncEntry e{};
  e.isDir = l.isDir;
  e.presentLeft = e.presentRight = true;
  e.leftSize = l.size;
  e.rightSize = r.size;
  e.leftTime = l.time;
  e.rightTime = r.time;
  e.status = SyncStatusOf(l.isDir, r.isDir, l.size, r.size, l.time, r.time, scan->compare, contentSame);
  SyncAddEntry(scan, e, path);
}

void SyncWalk(SyncScan* scan, base::Str left, base::Str right, base::Str rel, int depth) {
  if (depth > kSyncMaxDepth) {
    SyncFail(scan, base::fmt("%s is too deep", rel));
    return;
  }
  if (SyncStopped(scan)) return;
  ChildList lefts, rights;
  if (!SyncList(scan, left, &lefts) || !SyncList(scan, right, &rights)) return;
  SortChildren(&lefts);
  SortChildren(&rights);
  int i = 0, j = 0;
  while (i < lefts.items.len || j < rights.items.len) {
    if (SyncStopped(scan)) return;
    TempArenaScope scope;
    int order = i >= lefts.items.len    ? 1
                : j >= rights.items.len ? -1
                                        : base::StrCmp(lefts.items[i].name, rights.items[j].name);
    if (order < 0) {
      SyncAddChildOneSide(scan, left, rel, lefts.items[i++], true, depth);
    } else if (order > 0) {
      SyncAddChildOneSide(scan, right, rel, rights.items[j++], false, depth);
    } else {
      SyncComparePair(scan, left, right, rel, lefts.items[i++], rights.items[j++], depth);
    }
  }
}

}  // namespace

u8 SyncStatusOf(bool leftIsDir, bool rightIsDir, u64 leftSize, u64 rightSize, u64 leftTime, u64 rightTime, u8 compare,
                bool contentSame) {
  if (leftIsDir || rightIsDir) return leftIsDir && rightIsDir ? SyncSame : SyncFileAndFolder;
  u64 apart = leftTime > rightTime ? leftTime - rightTime : rightTime - leftTime;
  bool timesEqual = leftTime == 0 || rightTime == 0 || apart <= kSyncTimeTolerance;
  bool same = leftSize == rightSize;
  if (compare == SyncBySizeAndDate) same = same && timesEqual;
  if (compare == SyncByContent) same = same && contentSame;
  if (same) return SyncSame;
  if (timesEqual) return SyncDiffer;
  return leftTime > rightTime ? SyncLeftNewer : SyncRightNewer;
}

void SyncScanFree(SyncScan* scan) {
  if (!scan) return;
  for (SyncEntry* e : scan->entries) free(e);
  base::StrFree(scan->leftRoot);
  base::StrFree(scan->rightRoot);
  base::StrFree(scan->error);
  delete scan;
}

void SyncThread(SyncScan* scan) {
  SyncWalk(scan, scan->leftRoot, scan->rightRoot, base::Str(""), 0);
  pthread_mutex_lock(&scan->mutex);
  scan->done = true;
  bool abandoned = scan->abandoned;
  pthread_mutex_unlock(&scan->mutex);
  if (abandoned) SyncScanFree(scan);
}
