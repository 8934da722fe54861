// Folder watching: the process's table of shown folders and the rule that turns seen changes into
// reloads. Main thread only. A record lives while some tab shows its folder; the tick after the
// last such tab went away removes it and forgets its poll. A change is reported after the folder
// was quiet a moment, or at the latest a few seconds after its first change, so a folder written
// to steadily reloads every few seconds rather than on every write; an inline rename or new entry
// holds every report back, since a reload would end the edit.

#include "app/dir_watch_posix.h"

#include "base/str_util.h"
#include "fs/dir_poll.h"
#include "fs/remote_path.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/vec.h"
#include "window/app_view.h"
#include "window/tabs.h"

namespace {

// Several windows each run the 100 ms timer; the table work happens once per period.
constexpr double kDirWatchGate = 0.1;
// A change is reported once the folder has been quiet this long...
constexpr double kDirWatchQuiet = 0.5;
// ...or this long after its first unreported change, so that a steady stream of changes shows.
constexpr double kDirWatchLongest = 3.0;
// Kit times are sums of doubles: a span that is due must not miss by a rounding error and wait a
// whole further tick.
constexpr double kDirWatchSlack = 1e-6;

bool Passed(double now, double since, double span) { return now - since >= span - kDirWatchSlack; }

struct DirWatchRecord {
  base::Str path;      // heap: the folder as its tab shows it
  bool polling;        // local folders; store and archive paths are listed but never polled
  bool seen;           // shown during the current tick
  bool pending;        // a change not reported yet (the clock may read 0, so no time marks it)
  double firstChange;  // kit time of the first unreported change
  double lastChange;   // kit time of the latest change seen
};

// Never destroyed: the records' paths are freed by DirWatchShutdown, not by an exit-time destructor.
base::Vec<DirWatchRecord>& gWatched = *new base::Vec<DirWatchRecord>();
bool gPolledOnce = false;
double gLastPoll = 0;
DirWatchProbe gProbe = &DirPollChanged;

void WatchShownDirThunk(base::Str dir, void*) { WatchShownDir(dir); }

void DropUnseen() {
  for (int i = gWatched.len - 1; i >= 0; i--) {
    DirWatchRecord& r = gWatched[i];
    if (r.seen) continue;
    if (r.polling) DirPollForget(r.path);
    base::StrFree(r.path);
    gWatched.RemoveAt(i);
  }
}

void NoteChanges(double now) {
  for (DirWatchRecord& r : gWatched) {
    if (!r.polling || !gProbe(r.path, now)) continue;
    if (!r.pending) r.firstChange = now;
    r.pending = true;
    r.lastChange = now;
  }
}

// Reporting reloads lists, which can change what tabs show; the paths reported are copied first,
// so the table may change under the calls.
void ReportSettled(double now) {
  base::Vec<base::Str> due;
  for (DirWatchRecord& r : gWatched) {
    if (!r.pending) continue;
    if (!Passed(now, r.lastChange, kDirWatchQuiet) && !Passed(now, r.firstChange, kDirWatchLongest)) continue;
    r.pending = false;
    base::Str copy = base::StrDup(r.path);
    if (copy.s && !due.Append(copy)) base::StrFree(copy);
  }
  for (base::Str path : due) {
    AppMarkDirDirty(path);
    base::StrFree(path);
  }
  due.Free();
}

}  // namespace

void WatchShownDir(base::Str dir) {
  if (dir.len <= 0) return;
  for (DirWatchRecord& r : gWatched) {
    if (str::Eq(r.path, dir)) {
      r.seen = true;
      return;
    }
  }
  DirWatchRecord r{};
  r.path = base::StrDup(dir);
  if (!r.path.s) return;
  r.polling = !RemoteIsPath(dir);
  r.seen = true;
  if (!gWatched.Append(r)) base::StrFree(r.path);
}

void DirWatchOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {
  double now = vorn::TimeNow();
  // A clock that went back (a test pinning it anew) does not stop the watching.
  if (gPolledOnce && now >= gLastPoll && !Passed(now, gLastPoll, kDirWatchGate)) return;
  gPolledOnce = true;
  gLastPoll = now;
  for (DirWatchRecord& r : gWatched) r.seen = false;
  AppForEachShownDir(&WatchShownDirThunk, nullptr);
  DropUnseen();
  bool editing = AppAnyViewEditsEntry();
  NoteChanges(now);
  if (!editing) ReportSettled(now);
}

void DirWatchShutdown() {
  for (DirWatchRecord& r : gWatched) {
    if (r.polling) DirPollForget(r.path);
    base::StrFree(r.path);
  }
  gWatched.Free();
  gPolledOnce = false;
  gLastPoll = 0;
  DirPollShutdown();
}

DirWatchProbe DirWatchSetProbe(DirWatchProbe probe) {
  DirWatchProbe old = gProbe;
  gProbe = probe ? probe : &DirPollChanged;
  return old;
}
