// The development source watcher: the scan that reduces an application folder to a stamp, the
// debounce rule over stamps, and the watcher entity that scans on the worker pool and reloads the
// view. A background job is held by the pool and by the watcher (JobHolds); the last holder to let
// go frees it, so a job outlives neither and is freed once whichever order the pool, the watcher
// and shutdown take. The watcher's repeated scans keep each folder's listing with the folder's
// identity and times and reuse it while those stay the same; the job borrows that cache, so it
// goes with whichever of the two lives longer.

#include "vorn/shell/source_watcher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/exec_job_holds.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_module.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {

namespace shell {

namespace {

// A folder waiting to be listed: its name in its parent (the root's is unused), the length of its
// path and its depth below the root. A cached scan adds the folder's kept record and where its
// parent's record names it (-1 for none).
struct SourceScanPending {
  char name[256];
  int len;
  int depth;
  int record;
  int parent_record;
  int parent_item;
};

// Bytes of one read of a folder's names: a folder of ordinary names at the entry limit is a few
// reads, a folder of one file one read and the empty read that ends it.
constexpr int kSourceScanListingBytes = 32 << 10;

// The scan's working memory, allocated once per scan: the stack of pending folders at its largest
// (the operating system commits only the pages a scan touches), the listing buffer, and the open
// folders of the path being walked, one a depth. Folders are opened by name in their open parent,
// not by path: with the stack popped last first, the open folder one level up from a popped one is
// always its parent, as no folder of that depth is listed until all of the parent's are done.
struct SourceScanMemory {
  SourceScanPending* pending = nullptr;
  char* listing = nullptr;
  int count = 0;
  int open[kSourceWatchMaxDepth + 1];

  SourceScanMemory() {
    for (int& fd : open) fd = -1;
  }
  bool Allocate() {
    pending = static_cast<SourceScanPending*>(std::malloc(sizeof(SourceScanPending) * kSourceWatchDirectoryLimit));
    listing = static_cast<char*>(std::malloc(kSourceScanListingBytes));
    return pending && listing;
  }
  // Closes the folders of this depth and below: their listings are done.
  void CloseFrom(int depth) {
    for (int d = depth; d <= kSourceWatchMaxDepth; d++) {
      base::PlatCloseDir(open[d]);
      open[d] = -1;
    }
  }
  ~SourceScanMemory() {
    CloseFrom(0);
    std::free(pending);
    std::free(listing);
  }
};

bool SourceScanFail(ShellError* error, SourceTreeStamp* stamp, base::Str text) {
  *stamp = SourceTreeStamp{};
  ShellErrorSet(error, text);
  return false;
}

bool SourceScanEndsWith(const char* name, int len, const char* suffix, int suffix_len) {
  return len >= suffix_len && std::memcmp(name + len - suffix_len, suffix, size_t(suffix_len)) == 0;
}

bool SourceScanIsScript(const char* name, int len) {
  return SourceScanEndsWith(name, len, ".js", 3) || SourceScanEndsWith(name, len, ".mjs", 4);
}

enum class SourceScanStep : u8 { Ok, TooManyFiles, TooManyDirectories, PathTooLong, TooManyEntries };

bool SourceScanFailWith(SourceScanStep step, base::Str folder, int file_limit, ShellError* error,
                        SourceTreeStamp* stamp) {
  switch (step) {
    case SourceScanStep::Ok:
      return true;
    case SourceScanStep::TooManyEntries:
      return SourceScanFail(
          error, stamp,
          base::fmt("source watch for `%s` exceeds the %d-entry per-directory limit", folder, kSourceWatchEntryLimit));
    case SourceScanStep::TooManyFiles:
      return SourceScanFail(error, stamp,
                            base::fmt("source watch for `%s` exceeds the %d-file limit", folder, file_limit));
    case SourceScanStep::TooManyDirectories:
      return SourceScanFail(
          error, stamp,
          base::fmt("source watch for `%s` exceeds the %d-directory limit", folder, kSourceWatchDirectoryLimit));
    case SourceScanStep::PathTooLong:
      break;
  }
  return SourceScanFail(error, stamp, base::Str("source path is too long or could not be recorded"));
}

// A folder entry of the folder `from`: pushed to be listed unless too deep or a skipped name.
SourceScanStep SourceScanTakeDirectory(const char* name, int name_len, const SourceScanPending& from,
                                       SourceScanMemory* memory) {
  if (from.depth >= kSourceWatchMaxDepth) return SourceScanStep::Ok;
  if (shell::SourceTreeSkipsDirectory(base::Str(name, name_len))) return SourceScanStep::Ok;
  if (memory->count >= kSourceWatchDirectoryLimit) return SourceScanStep::TooManyDirectories;
  int len = from.len + 1 + name_len;
  if (len > kSourceWatchMaxPath || name_len >= int(sizeof memory->pending[0].name)) return SourceScanStep::PathTooLong;
  SourceScanPending* next = &memory->pending[memory->count];
  std::memcpy(next->name, name, size_t(name_len) + 1);
  next->len = len;
  next->depth = from.depth + 1;
  next->record = -1;
  next->parent_record = -1;
  next->parent_item = -1;
  memory->count++;
  return SourceScanStep::Ok;
}

SourceScanStep SourceScanTakeFile(i64 size_bytes, i64 mtime_ns, SourceTreeStamp* stamp, int file_limit) {
  if (stamp->files >= u32(file_limit)) return SourceScanStep::TooManyFiles;
  stamp->files++;
  u64 size = size_bytes > 0 ? u64(size_bytes) : 0;
  stamp->total_size = size > ~u64(0) - stamp->total_size ? ~u64(0) : stamp->total_size + size;
  if (u64(mtime_ns) > stamp->newest) stamp->newest = u64(mtime_ns);
  return SourceScanStep::Ok;
}

// One entry of the open folder fd. The listing's type decides alone for folders, links and
// everything that is no script; only scripts, and entries of a file system that gives no types,
// cost a status, whose answer then decides (an entry replaced since it was listed is taken for
// what it is now). Dot names are left out before anything is asked. A counted script's inode goes
// to *inode.
SourceScanStep SourceScanTake(int fd, const base::DirName& e, const SourceScanPending& from, SourceScanMemory* memory,
                              SourceTreeStamp* stamp, int file_limit, u64* inode) {
  if (e.name[0] == '.') return SourceScanStep::Ok;
  switch (e.type) {
    case base::DirNameType::Dir:
      return SourceScanTakeDirectory(e.name, e.len, from, memory);
    case base::DirNameType::File:
      if (!SourceScanIsScript(e.name, e.len)) return SourceScanStep::Ok;
      break;
    case base::DirNameType::Unknown:
      break;
    case base::DirNameType::Link:
    case base::DirNameType::Other:
      return SourceScanStep::Ok;
  }
  base::FileStamp status;
  if (!base::PlatStatStampAt(fd, e.name, false, &status) || status.isLink) return SourceScanStep::Ok;
  if (status.isDir) return SourceScanTakeDirectory(e.name, e.len, from, memory);
  if (!status.isFile || !SourceScanIsScript(e.name, e.len)) return SourceScanStep::Ok;
  *inode = status.inode;
  return SourceScanTakeFile(status.size, status.mtimeNs, stamp, file_limit);
}

struct SourceScanRecorder;

// Lists the open folder fd: its scripts counted, its folders pushed, and with a recorder each of
// them noted in listing order. An oversized folder fails as such whatever its entries would: the
// first entry's failure waits for the listing's end. *read_failed tells a listing cut short.
SourceScanStep SourceScanList(int fd, const SourceScanPending& current, SourceScanMemory* memory, SourceTreeStamp* seen,
                              int file_limit, SourceScanRecorder* recorder, bool* read_failed);

// The listing loop shared by both scans; `Cached` is null for the stateless one.
template <typename Cached>
bool SourceScanWalk(base::Str folder, SourceTreeStamp* stamp, ShellError* error, int file_limit, Cached* cached) {
  ShellErrorClear(error);
  SourceTreeStamp seen;
  *stamp = seen;
  if (!folder.s || folder.len < 1 || folder.len > kSourceWatchMaxPath || file_limit < 0)
    return SourceScanFail(error, stamp, base::Str("source watch directory is empty or too long"));
  SourceScanMemory memory;
  if (!memory.Allocate()) return SourceScanFail(error, stamp, base::Str("out of memory while scanning source tree"));
  char path[kSourceWatchMaxPath + 1];
  std::memcpy(path, folder.s, size_t(folder.len));
  path[folder.len] = 0;
  SourceScanPending* root = &memory.pending[memory.count++];
  root->name[0] = 0;
  root->len = int(std::strlen(path));
  root->depth = 0;
  root->record = cached ? cached->RootRecord() : -1;
  root->parent_record = -1;
  root->parent_item = -1;
  SourceScanPending current;
  while (memory.count > 0) {
    // Taken off the stack first: the entries of this folder push into the slot it leaves.
    const SourceScanPending& top = memory.pending[--memory.count];
    std::memcpy(current.name, top.name, std::strlen(top.name) + 1);
    current.len = top.len;
    current.depth = top.depth;
    current.record = top.record;
    current.parent_record = top.parent_record;
    current.parent_item = top.parent_item;
    memory.CloseFrom(current.depth);
    int parent_fd = current.depth == 0 ? -1 : memory.open[current.depth - 1];
    // Every folder popped since this one's parent lies below the parent, so the path buffer still
    // starts with the parent's path.
    if (current.depth > 0) {
      int name_len = int(std::strlen(current.name));
      int at = current.len - name_len;
      path[at - 1] = '/';
      std::memcpy(path + at, current.name, size_t(name_len) + 1);
    }
    i64 listed_at = 0;
    if (cached) {
      if (cached->Reuse(path, current, parent_fd, &memory, &seen, file_limit)) continue;
      listed_at = cached->Clock();
    }
    // A folder that cannot be opened (gone, unreadable, or a link now) lists nothing. Below a
    // folder whose kept listing served, the parent is not open: the cached scan names it from the
    // root instead.
    int fd = current.depth == 0 ? base::PlatOpenDir(path)
             : parent_fd >= 0   ? base::PlatOpenDirAt(parent_fd, current.name)
             : cached           ? cached->OpenBelowRoot(path)
                                : -1;
    if (fd < 0) continue;
    memory.open[current.depth] = fd;
    int pushed_before = memory.count;
    bool read_failed = false;
    SourceScanStep step;
    if (cached) {
      cached->BeginListing(fd, current);
      step = SourceScanList(fd, current, &memory, &seen, file_limit, cached->Recorder(), &read_failed);
    } else {
      step = SourceScanList(fd, current, &memory, &seen, file_limit, nullptr, &read_failed);
    }
    // Kept open only as the parent of the folders it pushed.
    if (memory.count == pushed_before) memory.CloseFrom(current.depth);
    if (step != SourceScanStep::Ok) {
      if (cached) cached->Failed();
      return SourceScanFailWith(step, folder, file_limit, error, stamp);
    }
    if (cached)
      cached->EndListing(current, listed_at, read_failed, &memory.pending[pushed_before], memory.count - pushed_before);
  }
  if (cached) cached->Finished();
  *stamp = seen;
  return true;
}

// --- The listing cache ---

// The reuse rule's margin: a folder changed less than this long before its listing began may
// have changed again within the same tick of a file system with coarse times, unseen.
constexpr i64 kSourceScanRacyNs = 2'000'000'000;
// The cache's budget: folders kept (twice the folders one scan may have waiting) and bytes of
// kept names; folders past it are listed every scan.
constexpr int kSourceScanCacheFolders = 2 * kSourceWatchDirectoryLimit;
constexpr i64 kSourceScanCacheBytes = i64(8) << 20;

SourceScanClock gScanClock = nullptr;
void* gScanClockUser = nullptr;

}  // namespace

void SourceScanSetClockForTests(SourceScanClock clock, void* user) {
  gScanClock = clock;
  gScanClockUser = clock ? user : nullptr;
}

namespace {

// One entry a listing counted or pushed, in listing order.
struct SourceScanCachedItem {
  u32 name_at;  // in the folder's names, NUL-terminated
  u16 name_len;
  bool folder;
  int child;  // a folder's record, -1 none
  u64 inode;  // a script's, as listed
};

struct SourceScanCachedFolder {
  base::FileStamp status;  // the folder's, read on its open descriptor when it was listed
  int len = 0;             // the path's length and depth it was listed at
  int depth = 0;
  bool live = false;
  bool reusable = false;  // listed long enough after its last change, whole
  u32 seen = 0;           // the scan that last visited it
  int item_count = 0;
  SourceScanCachedItem* items = nullptr;  // one block with the names after the items
  const char* names = nullptr;
  i64 bytes = 0;
};

}  // namespace

struct SourceScanCache {
  base::Str root;  // heap: the folder the records describe
  base::Vec<SourceScanCachedFolder> folders;
  base::Vec<int> free_slots;
  int root_record = -1;
  int live = 0;
  u32 generation = 0;
  i64 bytes = 0;
  SourceScanCacheCounts counts;
  // The listing being recorded.
  base::Vec<SourceScanCachedItem> items;
  base::Vec<char> names;
  bool recording_full = false;
  bool listing_timed = false;
  base::FileStamp listing_status{};
  int old_record = -1;
  int hint = 0;
};

namespace {

void SourceScanCacheDropRecord(SourceScanCache* cache, int index) {
  SourceScanCachedFolder& f = cache->folders[index];
  std::free(f.items);
  cache->bytes -= f.bytes;
  f = SourceScanCachedFolder{};
}

void SourceScanCacheClear(SourceScanCache* cache) {
  for (int i = 0; i < cache->folders.len; i++) SourceScanCacheDropRecord(cache, i);
  cache->folders.Clear();
  cache->free_slots.Clear();
  cache->root_record = -1;
  cache->live = 0;
  cache->bytes = 0;
}

// The record, in the old listing `f`, of its folder named `name`: looked for from the slot after
// the last one found, as an unchanged folder lists its names in the same order.
int SourceScanCacheChildNamed(const SourceScanCachedFolder& f, const char* name, int len, int* hint) {
  for (int k = 0; k < f.item_count; k++) {
    int i = (*hint + k) % f.item_count;
    const SourceScanCachedItem& item = f.items[i];
    if (item.folder && item.name_len == len && std::memcmp(f.names + item.name_at, name, size_t(len)) == 0) {
      *hint = i + 1;
      return item.child;
    }
  }
  return -1;
}

// Notes what a listing took, for the cached scan.
struct SourceScanRecorder {
  SourceScanCache* cache;

  bool AddName(const base::DirName& e, bool folder, int child, u64 inode) {
    if (cache->recording_full) return false;
    SourceScanCachedItem item{u32(cache->names.len), u16(e.len), folder, child, inode};
    if (!cache->items.Append(item) || !cache->names.Reserve(cache->names.len + e.len + 1)) {
      cache->recording_full = true;
      return false;
    }
    std::memcpy(cache->names.els + cache->names.len, e.name, size_t(e.len) + 1);
    cache->names.len += e.len + 1;
    return true;
  }
  // A pushed folder keeps the record its name had in the folder's last listing.
  void Folder(const base::DirName& e, SourceScanPending* pushed) {
    int child = -1;
    if (cache->old_record >= 0)
      child = SourceScanCacheChildNamed(cache->folders[cache->old_record], e.name, e.len, &cache->hint);
    pushed->record = child;
    pushed->parent_item = cache->items.len;
    AddName(e, true, child, 0);
  }
  void Script(const base::DirName& e, u64 inode) { AddName(e, false, -1, inode); }
};

SourceScanStep SourceScanList(int fd, const SourceScanPending& current, SourceScanMemory* memory, SourceTreeStamp* seen,
                              int file_limit, SourceScanRecorder* recorder, bool* read_failed) {
  base::DirNameReader reader;
  reader.fd = fd;
  reader.buf = memory->listing;
  reader.cap = kSourceScanListingBytes;
  SourceScanStep step = SourceScanStep::Ok;
  int listed = 0;
  base::DirName e;
  while (base::PlatReadDirName(&reader, &e)) {
    // Entries whose path would pass the length limit cannot be named by path: left out.
    if (current.len + 1 + e.len > kSourceWatchMaxPath) continue;
    if (++listed > kSourceWatchEntryLimit) return SourceScanStep::TooManyEntries;
    if (step != SourceScanStep::Ok) continue;
    int pushed = memory->count;
    u32 files = seen->files;
    u64 inode = 0;
    step = SourceScanTake(fd, e, current, memory, seen, file_limit, &inode);
    if (!recorder || step != SourceScanStep::Ok) continue;
    if (memory->count > pushed) recorder->Folder(e, &memory->pending[pushed]);
    else if (seen->files > files) recorder->Script(e, inode);
  }
  *read_failed = reader.failed;
  return step;
}

// The cached scan's side of the walk: reuse a folder's kept listing, or record its new one.
struct SourceScanCached {
  SourceScanCache* cache;
  SourceScanRecorder recorder{cache};
  i64 started = 0;
  // The root, open for the whole scan: statuses and opens below it name their path from it, a
  // shorter walk for the system than the whole path.
  int root_fd = -1;
  int root_len = 0;

  ~SourceScanCached() { base::PlatCloseDir(root_fd); }
  // The part of a path below the root, or the whole path when the root could not be opened.
  const char* FromRoot(const char* path) const { return root_fd >= 0 ? path + root_len + 1 : path; }
  int OpenBelowRoot(const char* path) const {
    return root_fd >= 0 ? base::PlatOpenDirAt(root_fd, FromRoot(path)) : base::PlatOpenDirNoFollow(path);
  }
  bool StatBelowRoot(const char* path, base::FileStamp* out) const {
    return base::PlatStatStampAt(root_fd, FromRoot(path), false, out);
  }

  int RootRecord() const { return cache->root_record; }
  i64 Clock() const { return gScanClock ? gScanClock(gScanClockUser) : base::PlatRealtimeNs(); }
  SourceScanRecorder* Recorder() { return &recorder; }

  // A record is good for this folder when it was kept for a folder at the same place in the walk
  // and not yet visited by this scan (a record serves one folder).
  bool Usable(int index, const SourceScanPending& current) const {
    if (index < 0 || index >= cache->folders.len) return false;
    const SourceScanCachedFolder& f = cache->folders[index];
    return f.live && f.seen != cache->generation && f.len == current.len && f.depth == current.depth;
  }

  // The folder's kept listing in place of a new one: its status must show the very folder that
  // was listed, unchanged, listed long enough after its last change, its change time not ahead of
  // the clock, and every kept script must still be a file, the same one. Any doubt takes nothing.
  bool Reuse(const char* path, const SourceScanPending& current, int parent_fd, SourceScanMemory* memory,
             SourceTreeStamp* seen, int file_limit) {
    if (!Usable(current.record, current)) return false;
    SourceScanCachedFolder& f = cache->folders[current.record];
    if (!f.reusable) return false;
    base::FileStamp now;
    bool read = current.depth > 0 ? (parent_fd >= 0 ? base::PlatStatStampAt(parent_fd, current.name, false, &now)
                                                    : StatBelowRoot(path, &now))
                : root_fd >= 0    ? base::PlatStatStampFd(root_fd, &now)
                                  : base::PlatStatStampAt(-1, path, true, &now);
    if (!read || !now.isDir || now.device != f.status.device || now.inode != f.status.inode ||
        now.mtimeNs != f.status.mtimeNs || now.ctimeNs != f.status.ctimeNs || now.ctimeNs > started)
      return false;
    int count_before = memory->count;
    SourceTreeStamp seen_before = *seen;
    char file[kSourceWatchMaxPath + 1];
    std::memcpy(file, path, size_t(current.len));
    file[current.len] = '/';
    for (int i = 0; i < f.item_count; i++) {
      const SourceScanCachedItem& item = f.items[i];
      const char* name = f.names + item.name_at;
      SourceScanStep step;
      if (item.folder) {
        int pushed = memory->count;
        step = SourceScanTakeDirectory(name, item.name_len, current, memory);
        if (memory->count > pushed) {
          memory->pending[pushed].record = item.child;
          memory->pending[pushed].parent_record = current.record;
          memory->pending[pushed].parent_item = i;
        }
      } else {
        // Kept names fit the path limit: the listing left out any that did not.
        std::memcpy(file + current.len + 1, name, size_t(item.name_len) + 1);
        base::FileStamp script;
        if (!StatBelowRoot(file, &script) || !script.isFile || script.inode != item.inode) {
          memory->count = count_before;
          *seen = seen_before;
          return false;
        }
        step = SourceScanTakeFile(script.size, script.mtimeNs, seen, file_limit);
      }
      // Near a limit the folder is listed again, so that a failure is always a listing's.
      if (step != SourceScanStep::Ok) {
        memory->count = count_before;
        *seen = seen_before;
        return false;
      }
    }
    f.seen = cache->generation;
    cache->counts.reused++;
    return true;
  }

  // The folder's status is read on its open descriptor before its names, so a change made while
  // it is read shows as a new status next time.
  void BeginListing(int fd, const SourceScanPending& current) {
    cache->counts.listed++;
    cache->listing_timed = base::PlatStatStampFd(fd, &cache->listing_status);
    cache->items.Clear();
    cache->names.Clear();
    cache->recording_full = false;
    cache->old_record = Usable(current.record, current) ? current.record : -1;
    cache->hint = 0;
  }

  // A slot for a new record, within the budget; -1 when none.
  int NewSlot() {
    if (cache->free_slots.len > 0) {
      int slot = cache->free_slots.Last();
      cache->free_slots.RemoveAt(cache->free_slots.len - 1);
      return slot;
    }
    if (cache->folders.len >= kSourceScanCacheFolders) return -1;
    SourceScanCachedFolder* f = cache->folders.AppendBlanks(1);
    return f ? cache->folders.len - 1 : -1;
  }

  // Keeps the listing just taken as the folder's record (the old one's block replaced) and links
  // it from its parent's record. The folders it pushed learn their parent's record.
  // Keeps the listing just taken as the folder's record and tells the folders it pushed where
  // their parent's record is.
  void EndListing(const SourceScanPending& current, i64 listed_at, bool read_failed, SourceScanPending* pushed,
                  int pushed_count) {
    int record = Keep(current, listed_at, read_failed);
    for (int i = 0; i < pushed_count; i++) pushed[i].parent_record = record;
  }

  int Keep(const SourceScanPending& current, i64 listed_at, bool read_failed);

  void Failed() { SourceScanCacheClear(cache); }

  // Records no folder of this scan visited are gone from the tree (or no longer reached): freed,
  // and the names that led to them forget them.
  void Finished() {
    for (int i = 0; i < cache->folders.len; i++) {
      SourceScanCachedFolder& f = cache->folders[i];
      if (!f.live || f.seen == cache->generation) continue;
      SourceScanCacheDropRecord(cache, i);
      cache->live--;
      // Without room to note it, the slot stays empty until the cache is cleared.
      (void)cache->free_slots.Append(i);
    }
    for (SourceScanCachedFolder& f : cache->folders) {
      for (int i = 0; i < f.item_count; i++) {
        int& child = f.items[i].child;
        if (child >= 0 && !cache->folders[child].live) child = -1;
      }
    }
    if (cache->root_record >= 0 && !cache->folders[cache->root_record].live) cache->root_record = -1;
    cache->counts.kept = cache->live;
  }
};

}  // namespace

namespace {

// The record's parent names it at parent_item; false when that name is no longer there.
bool SourceScanCacheLink(SourceScanCache* cache, const SourceScanPending& current, int record) {
  if (current.depth == 0) {
    cache->root_record = record;
    return true;
  }
  if (current.parent_record < 0 || current.parent_record >= cache->folders.len) return false;
  SourceScanCachedFolder& parent = cache->folders[current.parent_record];
  if (!parent.live || current.parent_item < 0 || current.parent_item >= parent.item_count) return false;
  SourceScanCachedItem& item = parent.items[current.parent_item];
  if (!item.folder) return false;
  item.child = record;
  return true;
}

}  // namespace

// A listing is kept whole or not at all: one cut short by a read error, or past the budget, leaves
// the folder's record (if it has one) empty and never reusable, so it is listed again.
int SourceScanCached::Keep(const SourceScanPending& current, i64 listed_at, bool read_failed) {
  int record = cache->old_record;
  bool linked = current.depth == 0 ||
                (current.parent_record >= 0 && current.parent_item >= 0 && current.parent_record < cache->folders.len);
  if (record < 0 && !linked) return -1;
  const base::FileStamp& status = cache->listing_status;
  bool whole = cache->listing_timed && !read_failed && !cache->recording_full;
  i64 items_bytes = i64(cache->items.len) * i64(sizeof(SourceScanCachedItem));
  i64 block = items_bytes + cache->names.len;
  i64 old_bytes = record >= 0 ? cache->folders[record].bytes : 0;
  if (whole && cache->bytes - old_bytes + block > kSourceScanCacheBytes) whole = false;
  if (record < 0) {
    if (!whole) return -1;
    record = NewSlot();
    if (record < 0) return -1;
    cache->live++;
  } else {
    SourceScanCacheDropRecord(cache, record);
  }
  SourceScanCachedFolder& f = cache->folders[record];
  if (whole && block > 0) {
    f.items = static_cast<SourceScanCachedItem*>(std::malloc(size_t(block)));
    if (f.items) {
      std::memcpy(f.items, cache->items.els, size_t(items_bytes));
      std::memcpy(reinterpret_cast<char*>(f.items) + items_bytes, cache->names.els, size_t(cache->names.len));
      f.names = reinterpret_cast<const char*>(f.items) + items_bytes;
      f.item_count = cache->items.len;
      f.bytes = block;
      cache->bytes += block;
    } else {
      whole = false;
    }
  }
  f.status = status;
  f.len = current.len;
  f.depth = current.depth;
  f.live = true;
  f.seen = cache->generation;
  // The listing began at listed_at: a change within the margin before it, or one dated after it,
  // may not be in it on a file system whose times are coarser than the change's moment.
  f.reusable = whole && listed_at > 0 && status.ctimeNs <= listed_at - kSourceScanRacyNs;
  if (!SourceScanCacheLink(cache, current, record)) f.reusable = false;
  return record;
}

SourceScanCache* SourceScanCacheNew() { return new (std::nothrow) SourceScanCache(); }

void SourceScanCacheFree(SourceScanCache* cache) {
  if (!cache) return;
  SourceScanCacheClear(cache);
  base::StrFree(cache->root);
  delete cache;
}

SourceScanCacheCounts SourceScanCacheCountsOf(const SourceScanCache* cache) {
  return cache ? cache->counts : SourceScanCacheCounts{};
}

bool ScanSourceTree(base::Str folder, SourceTreeStamp* stamp, ShellError* error, int file_limit) {
  return SourceScanWalk<SourceScanCached>(folder, stamp, error, file_limit, nullptr);
}

bool ScanSourceTreeCached(SourceScanCache* cache, base::Str folder, SourceTreeStamp* stamp, ShellError* error,
                          int file_limit) {
  if (!cache || !folder.s || folder.len < 1 || folder.len > kSourceWatchMaxPath)
    return ScanSourceTree(folder, stamp, error, file_limit);
  if (cache->root.len != folder.len || base::StrCmp(cache->root, folder) != 0) {
    // Records of another folder describe nothing here.
    SourceScanCacheClear(cache);
    base::StrFree(cache->root);
    cache->root = base::StrDup(folder);
    if (!cache->root.s) return ScanSourceTree(folder, stamp, error, file_limit);
  }
  cache->generation++;
  cache->counts = SourceScanCacheCounts{};
  SourceScanCached cached{cache};
  cached.started = cached.Clock();
  char root_path[kSourceWatchMaxPath + 1];
  std::memcpy(root_path, folder.s, size_t(folder.len));
  root_path[folder.len] = 0;
  cached.root_fd = base::PlatOpenDir(root_path);
  cached.root_len = int(std::strlen(root_path));
  return SourceScanWalk(folder, stamp, error, file_limit, &cached);
}

// --- The debounce rule ---

SourceWatcher::~SourceWatcher() {
  base::StrFree(root);
  SourceScanCacheFree(cache);
}

bool SourceWatcher::Init(base::Str folder, ShellError* error, int debounce_ms) {
  ShellErrorClear(error);
  // Without memory for a cache the scans are made without one.
  if (!cache) cache = SourceScanCacheNew();
  SourceTreeStamp first;
  if (!ScanSourceTreeCached(cache, folder, &first, error, kSourceWatchFileLimit)) return false;
  base::Str copy = base::StrDup(folder);
  if (!copy.s) {
    ShellErrorSet(error, base::Str("out of memory while starting source watch"));
    return false;
  }
  base::StrFree(root);
  root = copy;
  stamp = first;
  changed_at = 0;
  debounce = debounce_ms < 0 ? 0 : debounce_ms;
  pending = false;
  return true;
}

bool SourceWatcher::Poll(bool* changed, ShellError* error) { return PollAt(TimeNow(), changed, error); }

bool SourceWatcher::PollAt(double now, bool* changed, ShellError* error) {
  *changed = false;
  SourceTreeStamp next;
  if (!cache) cache = SourceScanCacheNew();
  if (!ScanSourceTreeCached(cache, root, &next, error, kSourceWatchFileLimit)) return false;
  return Observe(next, now, changed);
}

bool SourceWatcher::Observe(const SourceTreeStamp& next, double now, bool* changed) {
  *changed = false;
  if (next != stamp) {
    stamp = next;
    changed_at = now;
    pending = true;
  }
  // The change is reported on the first observation a whole debounce period after the last
  // difference, so a burst of saves is one change.
  if (pending && (now - changed_at) * 1000.0 >= double(debounce)) {
    pending = false;
    *changed = true;
  }
  return true;
}

namespace {

SourceScanHook gScanHook = nullptr;
void* gScanHookUser = nullptr;

}  // namespace

void SourceScanSetHookForTests(SourceScanHook hook, void* user) {
  gScanHook = hook;
  gScanHookUser = hook ? user : nullptr;
}

}  // namespace shell

// --- The background scan ---

struct SourceScanJob {
  App* app = nullptr;
  Window* window = nullptr;
  EntityId watcher = kNoEntity;
  base::Str folder;  // heap
  shell::SourceTreeStamp stamp;
  ShellError error;
  bool result = false;
  // The watcher's cache, lent while the scan runs; freed here when the watcher went meanwhile.
  shell::SourceScanCache* cache = nullptr;
  // Main thread only: the watcher while it waits for this job; cleared when it goes.
  ShellWatcher* owner = nullptr;
  JobHolds holds;  // the pool's and the watcher's

  ~SourceScanJob() {
    shell::SourceScanCacheFree(cache);
    base::StrFree(folder);
    ShellErrorClear(&error);
  }
};

namespace {

// The pool's end of a job that never ran or whose completion could not be delivered (any thread).
void SourceScanDiscard(SourceScanJob* job) { JobLetGo(job); }

bool SourceScanWindowOpen(App* app, Window* window) {
  for (Window* w : app->windows) {
    if (w == window) return true;
  }
  return false;
}

void SourceWatchStop(ShellWatcher* watcher) {
  if (watcher->timer && watcher->window) WindowCancelTimer(watcher->window, watcher->timer);
  watcher->timer = 0;
}

// A change was reported: reload the view, or stop when it is gone.
void SourceWatchReload(ShellWatcher* watcher, App* app, Window* window) {
  ScriptView* view = ScriptView::Of(app, watcher->view);
  if (!view) {
    SourceWatchStop(watcher);
    return;
  }
  Ctx ctx{app, window, nullptr, watcher->view, 0};
  ShellError failure;
  if (ScriptView::Reload(view, &ctx, watcher->folder, watcher->entry, &failure)) {
    ScriptView::SetReloadError(view, &ctx, base::Str());
    ShellErrorClear(&watcher->error);
    return;
  }
  // The view keeps running its previous code; the banner says why the new one did not load.
  base::Str text = ShellErrorText(failure);
  if (text.len > 0) base::log(base::fmt("reload failed: %s\n", text));
  ScriptView::SetReloadError(view, &ctx, text);
  ShellErrorClear(&failure);
}

// A scan failed: its limits do not go away by themselves, so the watch ends and says why.
void SourceWatchFail(ShellWatcher* watcher, App* app, SourceScanJob* job) {
  ShellErrorSet(&watcher->error, ShellErrorText(job->error));
  SourceWatchStop(watcher);
  base::Str text = ShellErrorText(job->error);
  if (text.len == 0) return;
  base::log(base::fmt("source watch stopped: %s\n", text));
  ToastRequest toast;
  toast.title = base::Str("Stopped watching for changes");
  toast.description = text;
  toast.level = ToastLevelError;
  toast.has_timeout = false;
  toast.timeout_ms = 5000;
  toast.id = base::Str("shell-watch");
  ShellRootPushToast(job->window, app, toast);
}

}  // namespace

void SourceScanWork(SourceScanJob* job) {
  if (shell::gScanHook) shell::gScanHook(shell::gScanHookUser);
  job->result =
      shell::ScanSourceTreeCached(job->cache, job->folder, &job->stamp, &job->error, shell::kSourceWatchFileLimit);
}

void SourceScanDone(SourceScanJob* job) {
  ShellWatcher* watcher = job->owner;
  App* app = job->app;
  // The owner is cleared when the watcher goes, before its app can go; so a set owner means the
  // app and the watcher are both alive.
  bool current = watcher && watcher->scan_job == job && EntityGet(app, Entity<ShellWatcher>{job->watcher}) == watcher &&
                 SourceScanWindowOpen(app, job->window);
  if (watcher && watcher->scan_job == job) {
    watcher->scan_job = nullptr;
    watcher->scan_job_id = 0;
    job->owner = nullptr;
    // The cache goes back unless the watcher made another while this one was lent.
    if (!watcher->source.cache) {
      watcher->source.cache = job->cache;
      job->cache = nullptr;
    }
    JobLetGo(job);  // the watcher's hold
  }
  if (current) {
    if (job->result) {
      bool changed = false;
      watcher->source.Observe(job->stamp, TimeNow(), &changed);
      if (changed) SourceWatchReload(watcher, app, job->window);
    } else {
      SourceWatchFail(watcher, app, job);
    }
  }
  JobLetGo(job);  // the pool's hold
}

// --- The watcher entity ---

EntityId ShellWatcher::Start(ShellRuntime* runtime, EntityId view, base::Str folder, base::Str entry, Window* window,
                             App* app, ShellError* error) {
  ShellErrorClear(error);
  ScriptView* record = app ? ScriptView::Of(app, view) : nullptr;
  if (!record || !runtime || record->runtime != runtime || !window || !SourceScanWindowOpen(app, window)) {
    ShellErrorSet(error, base::Str("source watch needs a live ScriptView from this runtime and window"));
    return kNoEntity;
  }
  Entity<ShellWatcher> entity = EntityNewState<ShellWatcher>(app);
  ShellWatcher* watcher = EntityGet(app, entity);
  if (!watcher) {
    ShellErrorSet(error, base::Str("could not allocate source watcher"));
    return kNoEntity;
  }
  watcher->runtime = runtime->Retain();
  watcher->view = view;
  watcher->window = window;
  watcher->folder = base::StrDup(folder);
  watcher->entry = base::StrDup(entry);
  bool copied = watcher->folder.s && (entry.len <= 0 || watcher->entry.s);
  if (!copied) {
    ShellErrorSet(error, base::Str("out of memory while starting source watch"));
  } else if (watcher->source.Init(folder, error, kShellWatchDebounceMs)) {
    watcher->timer = WindowArmTimer(window, kShellWatchPollMs, Listen(entity, &ShellWatcher::OnPoll), true);
    if (watcher->timer) return entity.id;
    ShellErrorSet(error, base::Str("could not arm source watcher timer"));
  }
  EntityDrop(app, entity.id);
  return kNoEntity;
}

void ShellWatcher::OnPoll(ShellWatcher* watcher, Ctx* ctx, const TickEvent*) {
  // One scan at a time: a tick that finds one running skips its turn.
  if (watcher->scan_job) return;
  auto* job = new (std::nothrow) SourceScanJob();
  if (job) job->folder = base::StrDup(watcher->folder);
  if (!job || !job->folder.s) {
    delete job;
    ShellErrorSet(&watcher->error, base::Str("out of memory while scheduling source scan"));
    return;
  }
  job->app = ctx->app;
  job->window = ctx->window;
  job->watcher = ctx->self;
  job->owner = watcher;
  // One scan at a time owns the cache: lent to this one until its end.
  job->cache = watcher->source.cache;
  watcher->source.cache = nullptr;
  int id = ExecSpawn(base::MakeFunc0(&SourceScanWork, job), base::MakeFunc0(&SourceScanDone, job),
                     base::MakeFunc0(&SourceScanDiscard, job));
  if (id == 0) {
    watcher->source.cache = job->cache;
    job->cache = nullptr;
    delete job;
    ShellErrorSet(&watcher->error, base::Str("could not schedule source directory scan"));
    return;
  }
  // Its end runs on this thread, later: the job is still here.
  watcher->scan_job = job;
  watcher->scan_job_id = id;
}

ShellWatcher::~ShellWatcher() {
  if (timer && window) WindowCancelTimer(window, timer);
  // One that runs or ran ends in SourceScanDone, which finds no owner.
  if (scan_job) JobAbandon(scan_job, scan_job_id);
  base::StrFree(folder);
  base::StrFree(entry);
  ShellErrorClear(&error);
  if (runtime) runtime->Release();
}

}  // namespace vorn
