#pragma once
// Folder watching of the file-manager windows: every folder shown in a tab of any window is
// polled by fingerprint (fs/dir_poll.h); a change is reported, once the folder settled, by marking
// the folder dirty everywhere, which reloads every list showing it.
//
//   DirWatchOnTick (every window, 100 ms; the table work once per 0.1 s for the process)
//     --> AppForEachShownDir --> WatchShownDir     (the table of shown folders)
//     --> DirPollChanged per local folder           (changes seen, fingerprinted off the main thread)
//     --> AppMarkDirDirty once settled, never while an entry is edited inline

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

// The fixed 100 ms folder-watching timer of every window.
void DirWatchOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// Marks a shown folder seen in this tick, adding it to the table when it is new (paths compare
// byte for byte).
void WatchShownDir(base::Str dir);
// Forgets every watched folder and stops the polling machinery; called once at shut-down.
void DirWatchShutdown();

// Where the watcher learns of changes: DirPollChanged unless replaced (null restores it); returns
// the previous one. Lets a test script when a folder changed, to check when changes are reported.
using DirWatchProbe = bool (*)(base::Str dir, double now);
DirWatchProbe DirWatchSetProbe(DirWatchProbe probe);
