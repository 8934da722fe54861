// Directory watching: a callback on the main thread some time after the entries of one folder
// change. The watch is shallow (the folder itself and its direct entries); changes are noticed
// by inotify on one thread, coalesced per watch and delivered through the main-thread queue, so
// the callback may touch anything the main thread owns.
//
//   DirWatchStart --DirWatchPlatOpen--> DirWatchPlatAllocPosix (folder made when asked, record)
//     --> inotify watch, read on the "vorn.dirwatch" thread
//     event --DirWatchCallback--> DirWatchSignal (one delivery queued per watch at a time)
//       --PostMainTask--> DirWatchDeliver (main thread) --> onChange
//   DirWatchStop --DirWatchPlatClose--> record freed on the watch thread (DirWatchFreeOnQueue)
//
// A rename of one of the folder's ancestors changes no entry of the folder and is not reported.
#pragma once

#include "vorn/base/func.h"
#include "vorn/base/str.h"

namespace vorn {

// 0 "no error", 1 "not supported on this platform", 2 "the folder could not be watched",
// 3 "the file watch limit was reached" (the system's inotify limits).
using DirWatchError = int;

struct DirWatchPlat;

// Starts watching a folder path of 1 to 1023 bytes; with create, makes the folder first (an
// existing one is fine). Returns the watch id, or 0 with *err set (err may be null).
int DirWatchStart(base::Str path, base::Func0 onChange, bool create, DirWatchError* err);
// Ends a watch; 0, unknown and stopped ids are ignored. A delivery already queued for it
// does nothing.
void DirWatchStop(int id);
const char* DirWatchErrorName(DirWatchError err);
// A watch without a platform source, for change sources that call DirWatchSignal themselves.
int DirWatchAdd(base::Func0 onChange);
// Marks a change: queues one delivery unless one is queued already. Any thread.
void DirWatchSignal(int id);
// Marks a watch that can no longer deliver (its folder went away).
void DirWatchEnded(int id);
// Registered watches whose ended mark is clear.
int DirWatchCount();

// The platform source of one watch: null with *err set when it cannot be opened.
DirWatchPlat* DirWatchPlatOpen(int id, const char* path, bool create, DirWatchError* err);
void DirWatchPlatClose(DirWatchPlat* plat);
// The main-thread task behind every delivery; the watch id is its context word.
void DirWatchDeliver(void* idWord);

}  // namespace vorn
