// The inotify side of directory watching, for the watch table and for tests: the watch thread
// and its event walk, and the seam through which inotify watches are added.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vorn/base/dir_watch.h"

namespace vorn {

// Opens inotify and starts the "vorn.dirwatch" thread on first need; a failure is tried again
// by the next call. False with *err set (3 when the system's inotify limits are reached).
bool DirWatchQueue(DirWatchError* err);
// Walks one read of inotify events in order and signals every watch they concern (the folder
// itself or a direct entry); a dropped-events record signals every watch. Watch thread only.
void DirWatchCallback(const char* events, int len);
// Frees a record that DirWatchPlatClose took out of the event walk. Watch thread only.
void DirWatchFreeOnQueue(DirWatchPlat* plat);

// The allocation step of opening a watch: with create, makes the folder (mode 0777; an existing
// one is fine), then a zeroed record of size bytes (freed with free). Null with *err = 2 when
// either fails (err may be null).
DirWatchPlat* DirWatchPlatAllocPosix(const char* path, bool create, size_t size, DirWatchError* err);

// How an inotify watch is added (inotify_add_watch unless replaced; null restores it). Returns
// the previous function. Lets a test make the system refuse a watch.
using DirWatchAddWatchFn = int (*)(int fd, const char* path, uint32_t mask);
DirWatchAddWatchFn DirWatchSetAddWatch(DirWatchAddWatchFn fn);

}  // namespace vorn
