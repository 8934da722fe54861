#pragma once
// The development source watcher: while an application is being edited, its mounted script view
// reloads itself when the JavaScript sources change. A scan reduces the application folder to a
// stamp (newest modification time, total size, number of script files); a changed stamp that then
// stays the same for the debounce period is reported once. `SourceWatcher` is that rule as a plain
// record a caller polls; `ShellWatcher` is the kit entity that scans on the worker pool every
// 250 ms and reloads the view in place.
//
//   ShellWatcher::Start ── SourceWatcher::Init (first scan) ── 250 ms window timer
//   OnPoll ── SourceScanJob (borrows the watcher's SourceScanCache) ── worker: SourceScanWork
//          (ScanSourceTreeCached) ── main: SourceScanDone (hands the cache back)
//   SourceScanDone ── debounce ── ScriptView::Reload │ SetReloadError (the banner, still watching)
//                 └─ scan error ── timer cancelled ── "Stopped watching for changes" toast
//   ~ShellWatcher ── timer cancelled ── job cancelled (freed here) or orphaned (freed by its end)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct ShellRuntime;
struct TickEvent;
struct Window;

namespace shell {

// The limits of one scan: files counted, entries listed in one folder, folders waiting to be
// listed, the deepest folder listed, and the longest path (bytes, without its NUL).
inline constexpr int kSourceWatchFileLimit = 4096;
inline constexpr int kSourceWatchEntryLimit = 4096;
inline constexpr int kSourceWatchDirectoryLimit = 4096;
inline constexpr int kSourceWatchMaxDepth = 8;
inline constexpr int kSourceWatchMaxPath = 1023;

struct SourceTreeStamp {
  u64 newest = 0;      // nanoseconds, the largest modification time of a counted file
  u64 total_size = 0;  // bytes, all ones once the sum would overflow
  u32 files = 0;

  bool operator==(const SourceTreeStamp& o) const {
    return newest == o.newest && total_size == o.total_size && files == o.files;
  }
  bool operator!=(const SourceTreeStamp& o) const { return !(*this == o); }
};

// Scans the folder's ".js" and ".mjs" files (links, dot names, "node_modules" and "target" left
// out; folders at most eight levels down). True with the stamp; false with the error's sentence
// and a zero stamp. Safe on any thread: it touches only its arguments.
bool ScanSourceTree(base::Str folder, SourceTreeStamp* stamp, ShellError* error, int file_limit);

// What a cached scan keeps of a tree from one scan to the next: per folder, the names its listing
// gave of counted scripts and of folders to descend, with the folder's identity and times. The
// caller owns it and hands it to one scan at a time; a cache made for one folder and given another
// starts over. Its memory is bounded (folders past its budget are listed every scan).
struct SourceScanCache;
SourceScanCache* SourceScanCacheNew();  // null when out of memory
void SourceScanCacheFree(SourceScanCache* cache);

// How the last cached scan went: folders listed, folders whose kept listing served instead, and
// folders kept for the next scan.
struct SourceScanCacheCounts {
  int listed = 0;
  int reused = 0;
  int kept = 0;
};
SourceScanCacheCounts SourceScanCacheCountsOf(const SourceScanCache* cache);

// ScanSourceTree's result (the same stamp and the same errors on the same tree), reusing the
// listing of each folder whose status shows it unchanged since a listing taken at least two
// seconds after its last change: one status for the folder and one per script instead of opening
// and reading it. Any doubt lists the folder again. A null cache scans as ScanSourceTree does; a
// failed scan empties the cache.
bool ScanSourceTreeCached(SourceScanCache* cache, base::Str folder, SourceTreeStamp* stamp, ShellError* error,
                          int file_limit);

// The wall clock the reuse rule compares change times with, in nanoseconds since the Unix epoch,
// so a test can make "two seconds later" certain. Null (the default) reads the system's.
using SourceScanClock = i64 (*)(void* user);
void SourceScanSetClockForTests(SourceScanClock clock, void* user);

struct SourceWatcher {
  base::Str root;  // heap copy
  SourceTreeStamp stamp;
  double changed_at = 0;  // seconds of the kit clock
  i32 debounce = 0;       // milliseconds, never negative
  bool pending = false;
  // What the scans keep between polls (owned; lent to a background scan while it runs, null then).
  SourceScanCache* cache = nullptr;

  SourceWatcher() = default;
  SourceWatcher(const SourceWatcher&) = delete;
  SourceWatcher& operator=(const SourceWatcher&) = delete;
  ~SourceWatcher();

  // Scans once and keeps the folder, the stamp and the debounce (negative counts as 0).
  bool Init(base::Str folder, ShellError* error, int debounce_ms);
  // Scans now and applies the debounce rule at the kit clock's time (Poll) or the given time.
  bool Poll(bool* changed, ShellError* error);
  bool PollAt(double now, bool* changed, ShellError* error);
  // The debounce rule for a stamp computed elsewhere; always true.
  bool Observe(const SourceTreeStamp& next, double now, bool* changed);
};

// Called on the worker thread as a background scan's work begins, before it lists anything, so a
// test can hold a scan in the middle of its run. Null (the default) calls nothing.
using SourceScanHook = void (*)(void* user);
void SourceScanSetHookForTests(SourceScanHook hook, void* user);

}  // namespace shell

struct SourceScanJob;

struct ShellWatcher {
  ShellRuntime* runtime = nullptr;  // one reference
  EntityId view = kNoEntity;        // the watched ScriptView
  Window* window = nullptr;
  base::Str folder;  // heap
  base::Str entry;   // heap
  shell::SourceWatcher source;
  ShellError error;  // the last scan or scheduling failure
  int timer = 0;
  int scan_job_id = 0;
  SourceScanJob* scan_job = nullptr;

  ShellWatcher() = default;
  ShellWatcher(const ShellWatcher&) = delete;
  ShellWatcher& operator=(const ShellWatcher&) = delete;
  ~ShellWatcher();

  // The watcher entity of a live script view of this runtime shown in a window of app; the caller
  // keeps it for as long as the watch should run and drops it with EntityDrop. The invalid handle
  // with the failure in *error.
  static EntityId Start(ShellRuntime* runtime, EntityId view, base::Str folder, base::Str entry, Window* window,
                        App* app, ShellError* error);
  // The 250 ms timer's handler: one background scan unless one is in flight.
  static void OnPoll(ShellWatcher* watcher, Ctx* ctx, const TickEvent* tick);
};

inline constexpr int kShellWatchPollMs = 250;
inline constexpr int kShellWatchDebounceMs = 200;

// The background scan's two halves: the work on a pool thread, its end on the main thread.
void SourceScanWork(SourceScanJob* job);
void SourceScanDone(SourceScanJob* job);

}  // namespace vorn
