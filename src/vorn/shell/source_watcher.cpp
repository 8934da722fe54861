// The development source watcher: the scan that reduces an application folder to a stamp, the
// debounce rule over stamps, and the watcher entity that scans on the worker pool and reloads the
// view. A background job is held by the pool and by the watcher (JobHolds); the last holder to let
// go frees it, so a job outlives neither and is freed once whichever order the pool, the watcher
// and shutdown take.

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
// path and its depth below the root.
struct SourceScanPending {
  char name[256];
  int len;
  int depth;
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

enum class SourceScanStep : u8 { Ok, TooManyFiles, TooManyDirectories, PathTooLong };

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
// what it is now). Dot names are left out before anything is asked.
SourceScanStep SourceScanTake(int fd, const base::DirName& e, const SourceScanPending& from, SourceScanMemory* memory,
                              SourceTreeStamp* stamp, int file_limit) {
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
  base::DirEntry status;
  if (!base::PlatStatAt(fd, e.name, &status) || status.isLink) return SourceScanStep::Ok;
  if (status.isDir) return SourceScanTakeDirectory(e.name, e.len, from, memory);
  if (!status.isFile || !SourceScanIsScript(e.name, e.len)) return SourceScanStep::Ok;
  return SourceScanTakeFile(status.size, status.mtimeNs, stamp, file_limit);
}

}  // namespace

bool ScanSourceTree(base::Str folder, SourceTreeStamp* stamp, ShellError* error, int file_limit) {
  ShellErrorClear(error);
  SourceTreeStamp seen;
  *stamp = seen;
  if (!folder.s || folder.len < 1 || folder.len > kSourceWatchMaxPath || file_limit < 0)
    return SourceScanFail(error, stamp, base::Str("source watch directory is empty or too long"));
  SourceScanMemory memory;
  if (!memory.Allocate()) return SourceScanFail(error, stamp, base::Str("out of memory while scanning source tree"));
  char root_path[kSourceWatchMaxPath + 1];
  std::memcpy(root_path, folder.s, size_t(folder.len));
  root_path[folder.len] = 0;
  SourceScanPending* root = &memory.pending[memory.count++];
  root->name[0] = 0;
  root->len = int(std::strlen(root_path));
  root->depth = 0;
  SourceScanPending current;
  while (memory.count > 0) {
    // Taken off the stack first: the entries of this folder push into the slot it leaves.
    const SourceScanPending& top = memory.pending[--memory.count];
    std::memcpy(current.name, top.name, std::strlen(top.name) + 1);
    current.len = top.len;
    current.depth = top.depth;
    memory.CloseFrom(current.depth);
    // A folder that cannot be opened (gone, unreadable, or a link now) lists nothing.
    int fd = current.depth == 0 ? base::PlatOpenDir(root_path)
                                : base::PlatOpenDirAt(memory.open[current.depth - 1], current.name);
    if (fd < 0) continue;
    memory.open[current.depth] = fd;
    base::DirNameReader reader;
    reader.fd = fd;
    reader.buf = memory.listing;
    reader.cap = kSourceScanListingBytes;
    // An oversized folder fails as such whatever its entries would: the first entry's failure
    // waits for the listing's end.
    SourceScanStep step = SourceScanStep::Ok;
    int listed = 0;
    int pushed_before = memory.count;
    base::DirName e;
    while (base::PlatReadDirName(&reader, &e)) {
      // Entries whose path would pass the length limit cannot be named by path: left out.
      if (current.len + 1 + e.len > kSourceWatchMaxPath) continue;
      if (++listed > kSourceWatchEntryLimit)
        return SourceScanFail(error, stamp,
                              base::fmt("source watch for `%s` exceeds the %d-entry per-directory limit", folder,
                                        kSourceWatchEntryLimit));
      if (step == SourceScanStep::Ok) step = SourceScanTake(fd, e, current, &memory, &seen, file_limit);
    }
    // Kept open only as the parent of the folders it pushed.
    if (memory.count == pushed_before) memory.CloseFrom(current.depth);
    switch (step) {
      case SourceScanStep::Ok:
        break;
      case SourceScanStep::TooManyFiles:
        return SourceScanFail(error, stamp,
                              base::fmt("source watch for `%s` exceeds the %d-file limit", folder, file_limit));
      case SourceScanStep::TooManyDirectories:
        return SourceScanFail(
            error, stamp,
            base::fmt("source watch for `%s` exceeds the %d-directory limit", folder, kSourceWatchDirectoryLimit));
      case SourceScanStep::PathTooLong:
        return SourceScanFail(error, stamp, base::Str("source path is too long or could not be recorded"));
    }
  }
  *stamp = seen;
  return true;
}

// --- The debounce rule ---

SourceWatcher::~SourceWatcher() { base::StrFree(root); }

bool SourceWatcher::Init(base::Str folder, ShellError* error, int debounce_ms) {
  ShellErrorClear(error);
  SourceTreeStamp first;
  if (!ScanSourceTree(folder, &first, error, kSourceWatchFileLimit)) return false;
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
  if (!ScanSourceTree(root, &next, error, kSourceWatchFileLimit)) return false;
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
  // Main thread only: the watcher while it waits for this job; cleared when it goes.
  ShellWatcher* owner = nullptr;
  JobHolds holds;  // the pool's and the watcher's

  ~SourceScanJob() {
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
  job->result = shell::ScanSourceTree(job->folder, &job->stamp, &job->error, shell::kSourceWatchFileLimit);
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
  int id = ExecSpawn(base::MakeFunc0(&SourceScanWork, job), base::MakeFunc0(&SourceScanDone, job),
                     base::MakeFunc0(&SourceScanDiscard, job));
  if (id == 0) {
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
