// The cleaning engine: the process-wide state under gClean, the loader that builds a database
// apart and swaps it in, the download of winapp2.ini (kept only when it reads as a database and
// written whole through a temporary file), the queue and the worker that analyses or cleans one
// entry at a time through the back end. The worker holds the lock only between entries and for a
// progress note every 512 items; the loader never starts while the worker runs, so the worker's
// database outlives it.

#include <stdlib.h>

#include <algorithm>

#include "base/op_count.h"
#include "base/temp_arena_scope.h"
#include "places/cleaner/cleaner_db.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/whole_file.h"

// Builds, refreshes and works through a set of cleaning entries on background threads that meet in
// gCleanState. A starter, called with gClean held, raises a running flag and starts a thread; the
// thread does its slow work unlocked, then locks to publish the outcome and raise
// changeGeneration. The worker takes an entry from the queue and walks it, RecordItem or
// DeleteItem adds up what the walk finds, and the totals reach the entry afterwards. The flags
// loading and workerRunning shut each other out, which keeps raw CleanEntry pointers valid. Each
// AppOpBegin is matched by an AppOpEnd at the thread's end or at a failed start.
std::mutex gClean;
CleanState gCleanState;
CleanSeams gCleanSeams;

namespace {

// Read without gClean by the engine's threads, so a back end has to be installed while none of
// them runs.
const CleanBackend* gCleanBackend = nullptr;

const CleanBackend* CleanActiveBackend() { return gCleanBackend ? gCleanBackend : CleanerPosixBackend(); }

// How often (in items) a walk publishes its progress.
constexpr u64 kCleanProgressEvery = 512;

// The starters call this with gClean held and the thread bodies lock gClean themselves, so a
// replacement startThread must return without running fn inline; std::mutex is not recursive and
// the call would deadlock.
bool CleanStart(base::Func0 fn) {
  return gCleanSeams.startThread ? gCleanSeams.startThread(fn) : base::PlatThreadRun(fn);
}

// The caller holds gClean. The text is copied to the heap because the message comes from the
// download thread's temp arena, and the previous copy is freed first. An empty text leaves no
// message.
void CleanSetMessage(base::Str text) {
  base::StrFree(gCleanState.downloadMessage);
  gCleanState.downloadMessage = text.len > 0 ? base::StrDup(text) : base::Str();
}

}  // namespace

// --- Back end ---

void CleanSetBackend(const CleanBackend* backend) { gCleanBackend = backend; }

// The wrappers below look the back end up on each call, so a replacement takes effect at the next
// call. CleanOneEntry and its callbacks go through them rather than through the table.
bool CleanEntryDetected(const CleanEntry* entry) { return CleanActiveBackend()->entryDetected(entry); }
void CleanWalkEntry(const CleanEntry* entry, CleanWalk* walk) { CleanActiveBackend()->walkEntry(entry, walk); }
bool CleanDeleteFile(base::Str path) { return CleanActiveBackend()->deleteFile(path); }
bool CleanDeleteReg(base::Str key, base::Str value) { return CleanActiveBackend()->deleteReg(key, value); }
void CleanPruneDirs(const CleanEntry* entry) { CleanActiveBackend()->pruneDirs(entry); }
bool CleanRecycleBinQuery(u64* bytes, u64* items) { return CleanActiveBackend()->recycleBinQuery(bytes, items); }
bool CleanEmptyRecycleBin() { return CleanActiveBackend()->emptyRecycleBin(); }

// --- Files and addresses ---

base::Str CleanWinapp2PathTemp() {
  base::Str folder = AppFolderEnsureTemp();
  return folder.len > 0 ? base::fmt("%s/winapp2.ini", folder) : base::Str();
}

// A variable that is set but empty counts as unset. Without settings the result is empty, and
// CleanDownloadAndSave then fails without making a request.
base::Str CleanWinapp2UrlTemp() {
  const char* env = getenv("MVX_WINAPP2_URL");
  if (env && *env) return base::StrDupTemp(base::Str(env));
  return gSettings ? base::StrDupTemp(gSettings->Winapp2Url) : base::Str();
}

// --- Loading ---

void CleanLoadThread() {
  base::Str downloaded;
  {
    TempArenaScope scope;
    base::Str path = CleanWinapp2PathTemp();
    // A missing, unreadable or oversized file leaves the built-in database alone.
    if (path.len > 0) vorn::shell::ReadWholeFile(path, kCleanMaxFileBytes, &downloaded, nullptr);
  }
  // Parsing and detection run without the lock, so the screen can go on reading the old database
  // meanwhile. The text is freed right after, so the new database must not point into it.
  CleanDb* db = CleanBuildDb(downloaded);
  base::StrFree(downloaded);
  CleanDb* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(gClean);
    // Nothing in the queue can point into the old database here: QueueLocked refuses entries while
    // loading is set, and a load starts only after the worker has emptied the queue and cleared
    // current.
    old = gCleanState.db;
    gCleanState.db = db;
    gCleanState.loading = false;
    gCleanState.autoAnalysisDone = false;
    // A confirmation asked about the old database's cleaners dies with it.
    gCleanState.pending.Clear();
    gCleanState.askingView = nullptr;
    gCleanState.dbGeneration++;
    gCleanState.changeGeneration++;
  }
  // Freed after the swap and outside the lock, when shared state no longer leads to it. On the
  // first load old is null.
  CleanDbFree(old);
  AppOpEnd();
}

bool CleanStartLoadLocked() {
  CleanState& s = gCleanState;
  // The worker holds pointers to entries of the current database while it is unlocked, so
  // replacing the database during its run would leave them dangling.
  if (s.loading || s.workerRunning) return false;
  s.loading = true;
  // Starting a load answers any reload asked for so far. A download that finishes during this load
  // sets the flag again.
  s.reloadRequested = false;
  AppOpBegin();
  if (!CleanStart(base::MakeFunc0(&CleanLoadThread))) {
    s.loading = false;
    AppOpEnd();
    return false;
  }
  s.changeGeneration++;
  return true;
}

// --- Downloading ---

namespace {

// Whether a downloaded body reads as a cleaner database: the two marks of the format and at least
// one section the parser keeps.
bool CleanBodyIsDatabase(base::Str body) {
  // The section mark includes the line break before the bracket, so a header at the very first
  // byte doesn't count by itself. The two searches turn away an HTML error page before anything is
  // parsed.
  base::Str sectionMark("\n["), ruleMark("FileKey1=");
  if (!base::StrContains(body, sectionMark) || !base::StrContains(body, ruleMark)) return false;
  // The probe is a throwaway parse. The real database is built later by the loader from the saved
  // file, so nothing of the probe is kept.
  CleanDb* probe = CleanDbNew();
  ParseIni(probe, body, true);
  bool any = probe->entries.len > 0;
  CleanDbFree(probe);
  return any;
}

// The download's outcome: true when the file was saved; *message (temp) says what went wrong.
bool CleanDownloadAndSave(base::Str* message) {
  base::Str url = CleanWinapp2UrlTemp();
  vorn::HttpRsp rsp;
  // An empty address skips the request and takes the same failure path as a request that got no
  // answer.
  bool answered = url.len > 0 && vorn::HttpGet(url, &rsp);
  bool saved = false;
  if (!answered) {
    *message = rsp.error.len > 0 ? base::fmt("Couldn't download winapp2.ini: %s", rsp.error)
                                 : base::fmt("Couldn't download winapp2.ini: HTTP %d", rsp.status);
  } else if (rsp.status != 200) {
    *message = base::fmt("Couldn't download winapp2.ini: HTTP %d", rsp.status);
  } else {
    // A view into the response's bytes, not a copy, so the response has to stay alive until the
    // file is written.
    base::Str body((const char*)rsp.body.els, rsp.body.len);
    if (!CleanBodyIsDatabase(body)) {
      *message = base::Str("The downloaded winapp2.ini isn't one");
    } else {
      base::Str path = CleanWinapp2PathTemp();
      base::Str error;
      saved = path.len > 0 && (gCleanSeams.writeFile ? gCleanSeams.writeFile(path, body, &error)
                                                     : vorn::shell::WriteWholeFile(path, body, &error));
      if (!saved) {
        *message =
            base::fmt("Couldn't save winapp2.ini: %s", error.len > 0 ? error : base::Str("there is no data folder"));
      }
    }
  }
  // Freed on every path. The messages that quote rsp.error were formatted into the temp arena
  // before this, so they outlive the response.
  vorn::HttpRspFree(&rsp);
  return saved;
}

}  // namespace

void DownloadThread() {
  base::Str message;
  bool saved = CleanDownloadAndSave(&message);
  {
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.downloading = false;
    gCleanState.downloadFinished = true;
    gCleanState.downloadSucceeded = saved;
    CleanSetMessage(saved ? base::Str() : message);
    // The thread only asks for a reload. It can't count on starting one itself, because the worker
    // may be running and CleanStartLoadLocked would refuse.
    if (saved) gCleanState.reloadRequested = true;
    gCleanState.changeGeneration++;
  }
  AppOpEnd();
}

bool CleanStartDownloadLocked() {
  CleanState& s = gCleanState;
  if (s.downloading) return false;
  s.downloading = true;
  AppOpBegin();
  if (!CleanStart(base::MakeFunc0(&DownloadThread))) {
    s.downloading = false;
    AppOpEnd();
    return false;
  }
  s.changeGeneration++;
  return true;
}

// --- Queue ---

void QueueLocked(CleanEntry* const* entries, int n, bool clean) {
  CleanState& s = gCleanState;
  if (!s.db || s.loading) return;
  bool startedRun = false;
  // Run totals restart only when no cleaning run is open. A second clean request during a run adds
  // to the same totals.
  if (clean && !s.cleanInRun) {
    s.cleanInRun = true;
    s.cleanFinished = false;
    s.runBytes = 0;
    s.runDeleted = s.runFailed = 0;
    startedRun = true;
  }
  for (int i = 0; i < n; i++) {
    CleanEntry* e = entries[i];
    // The entry being worked on is skipped: the worker has already read its pendingClean and will
    // overwrite its state when it finishes.
    if (!e || e->state == kCleanAnalysing || e->state == kCleanCleaning) continue;
    if (e->state == kCleanWaiting) {
      // An entry is queued once. Asking to clean one that waits for analysis turns it into a
      // clean, but asking to analyse one that waits for cleaning leaves the clean in place.
      if (clean) e->pendingClean = true;
      continue;
    }
    e->state = kCleanWaiting;
    e->pendingClean = clean;
    s.queue.Append(e);
  }
  // A running worker needs no signal, since it looks at the queue again under the lock after each
  // entry.
  if (!s.workerRunning && s.queue.len > 0) {
    s.workerRunning = true;
    AppOpBegin();
    if (!CleanStart(base::MakeFunc0(&CleanWorkerThread, s.db))) {
      s.workerRunning = false;
      AppOpEnd();
      for (CleanEntry* e : s.queue) {
        // The thread didn't start, so each entry goes back to what its data supports: analysed
        // when it still has results, idle otherwise.
        e->state = e->results ? kCleanAnalysed : kCleanIdle;
        e->pendingClean = false;
      }
      s.queue.Clear();
      if (startedRun) s.cleanInRun = false;
    }
  }
  s.changeGeneration++;
}

// --- Worker ---

namespace {

// What one entry's walk gathers. It belongs to the worker alone, so the callbacks update it
// without the lock.
struct CleanWorkContext {
  CleanEntry* entry;
  CleanResults* results;  // an analysis
  u64 done = 0, bytes = 0;
  u64 freed = 0;
  u32 deleted = 0, failed = 0;
};

void CleanNoteProgress(CleanWorkContext* c) {
  // Both callbacks raise done before calling, so this first publishes at 512 items, then at 1024.
  // An entry with 300 items publishes nothing here, and its totals appear when it finishes.
  if (c->done % kCleanProgressEvery != 0) return;
  std::lock_guard<std::mutex> lock(gClean);
  gCleanState.currentItems = c->done;
  gCleanState.currentBytes = c->bytes;
  gCleanState.changeGeneration++;
}

void DeleteItem(CleanWalk* walk, base::Str path, base::Str value, u64 size, bool registry) {
  auto* c = (CleanWorkContext*)walk->context;
  bool ok = registry ? CleanDeleteReg(path, value) : CleanDeleteFile(path);
  // A failure returns before done is raised, so it counts only in failed and adds nothing to the
  // freed bytes.
  if (!ok) {
    c->failed++;
    return;
  }
  c->freed += size;
  c->deleted++;
  c->done++;
  c->bytes += size;
  CleanNoteProgress(c);
}

void RecordItem(CleanWalk* walk, base::Str path, base::Str value, u64 size, bool registry) {
  auto* c = (CleanWorkContext*)walk->context;
  CleanResults* r = c->results;
  // Totals are counted before the cap on items. With 60000 files found, files says 60000 and bytes
  // covers them all, while the list holds the first 50000 the walk reported.
  r->bytes += size;
  if (registry) {
    r->regValues++;
  } else {
    r->files++;
  }
  if (r->items.len < kCleanMaxItems) {
    CleanItem item;
    // The strings go into the results' own arena, so they outlast the walk's temp memory and are
    // released with the analysis.
    item.path = base::StrDup(r->arena, path);
    item.value = value.len > 0 ? base::StrDup(r->arena, value) : base::Str();
    item.size = size;
    item.registry = registry;
    r->items.Append(item);
  }
  c->done++;
  c->bytes += size;
  CleanNoteProgress(c);
}

bool CmpItemSize(const CleanItem& a, const CleanItem& b) { return a.size > b.size; }

void CleanOneEntry(CleanWorkContext* c, bool clean) {
  CleanEntry* e = c->entry;
  CleanWalk walk;
  walk.context = c;
  if (clean && e->recycleBin) {
    u64 bytes = 0, items = 0;
    if (CleanRecycleBinQuery(&bytes, &items) && items >= 1) {
      if (CleanEmptyRecycleBin()) {
        c->freed = bytes;
        // Clamped because a plain cast would wrap: 4294967301 items would become 5.
        c->deleted = (u32)(items > 0xFFFFFFFFull ? 0xFFFFFFFFull : items);
      } else {
        c->failed = (u32)(items > 0xFFFFFFFFull ? 0xFFFFFFFFull : items);
      }
    }
  } else if (clean) {
    walk.callback = &DeleteItem;
    CleanWalkEntry(e, &walk);
    // Folders are pruned after the walk, once the deleted files no longer fill them.
    CleanPruneDirs(e);
  } else if (e->recycleBin) {
    u64 bytes = 0, items = 0;
    if (CleanRecycleBinQuery(&bytes, &items) && items >= 1) {
      CleanItem item;
      item.path = base::StrDup(c->results->arena, base::Str("Recycle Bin"));
      item.size = bytes;
      // The whole bin becomes a single item, while files carries the real count, so items.len and
      // files differ here.
      c->results->items.Append(item);
      c->results->bytes = bytes;
      c->results->files = (u32)(items > 0xFFFFFFFFull ? 0xFFFFFFFFull : items);
    }
  } else {
    walk.callback = &RecordItem;
    walk.collect = true;
    CleanWalkEntry(e, &walk);
    c->results->inUse = walk.inUse;
    c->results->denied = walk.denied;
    // A stable sort, so items of equal size stay in the order the walk found them.
    std::stable_sort(c->results->items.begin(), c->results->items.end(), &CmpItemSize);
  }
}

}  // namespace

void CleanWorkerThread(CleanDb* db) {
  (void)db;  // the loader never replaces it while this runs
  std::unique_lock<std::mutex> lock(gClean);
  CleanState& s = gCleanState;
  for (;;) {
    // The empty check and the clearing of workerRunning share one hold of the lock. QueueLocked
    // therefore either appends while this loop will still look, or finds the worker idle and
    // starts a new one.
    if (s.queue.len == 0) {
      s.workerRunning = false;
      s.current = nullptr;
      if (s.cleanInRun) s.cleanFinished = true;
      s.changeGeneration++;
      break;
    }
    CleanEntry* e = s.queue[0];
    s.queue.RemoveAt(0);
    // Read at the last moment under the lock, so a clean request made while the entry waited is
    // honoured.
    bool clean = e->pendingClean;
    e->state = clean ? kCleanCleaning : kCleanAnalysing;
    s.current = e;
    s.currentItems = s.currentBytes = 0;
    s.changeGeneration++;
    lock.unlock();

    CleanWorkContext c{e, nullptr};
    if (!clean) {
      c.results = new CleanResults;
      c.results->arena = base::ArenaNew();
    }
    {
      TempArenaScope scope;  // what the back end's walk leaves in the temp arena goes with the entry
      CleanOneEntry(&c, clean);
    }

    lock.lock();
    CleanResults* replaced = e->results;
    if (clean) {
      // An analysis describes files that have now been through a clean, so it is dropped rather
      // than shown as current.
      e->results = nullptr;
      e->state = kCleanCleaned;
      e->freedBytes = c.freed;
      e->deletedCount = c.deleted;
      e->failedCount = c.failed;
      s.runBytes += c.freed;
      s.runDeleted += c.deleted;
      s.runFailed += c.failed;
    } else {
      e->results = c.results;
      e->state = kCleanAnalysed;
    }
    e->pendingClean = false;
    s.changeGeneration++;
    lock.unlock();
    // The entry no longer points at the old results, and readers hold gClean, so a large arena can
    // be freed without making them wait.
    CleanResultsFree(replaced);
    lock.lock();
  }
  lock.unlock();
  AppOpEnd();
}

// --- Reset ---

void CleanStateReset() {
  std::lock_guard<std::mutex> lock(gClean);
  CleanState& s = gCleanState;
  CleanDbFree(s.db);
  // The queue and pending lists hold borrowed pointers into the database just freed. Only their
  // arrays are released, and the entries aren't touched.
  s.queue.Free();
  s.pending.Free();
  base::StrFree(s.downloadMessage);
  s = CleanState{};
}
