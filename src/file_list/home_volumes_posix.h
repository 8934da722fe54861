#pragma once
// The file system and the free space of the home view's local locations, from the
// mount table (the proc tree's self/mountinfo) and statvfs. Asking a file system for its space can
// wait as long as the file system does (a network mount whose server went away never answers),
// so every look runs on a thread of its own and its answer reaches the main thread as a posted
// task; a location whose look has not come back shows without them, and is not looked at again
// until it does.
//
//   FileListLoadHome ── HomeVolumeCached (rows) ── HomeVolumesRequest
//     └─ thread: HomeVolumeProbe ── realpath, MountTableParse + MountForPath, statvfs
//          └─ PostMainTask ── the change hook (the window reloads its home views)

#include <string>
#include <vector>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct statvfs;

// One line of the mount table: where a file system is mounted, its type and what it mounts.
struct MountEntry {
  std::string mountPoint;  // the escapes of the table decoded ("\040" is a space)
  std::string fsType;      // with its subtype ("fuse.sshfs")
  std::string source;
};

// The entries of a mountinfo text ("ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE
// SOURCE OPTIONS"), in its order; a line without its fields or its " - " separator is skipped.
std::vector<MountEntry> MountTableParse(base::Str text);
// The mount that holds an absolute path without links: the longest mount point that is the path
// or one of its folders, the later of equal points (a mount over another hides it); null when
// none does.
const MountEntry* MountForPath(const std::vector<MountEntry>& mounts, base::Str path);

// What the home view shows of a location's file system.
struct HomeVolume {
  std::string fsType;  // empty when the mount table does not hold the path
  bool spaceKnown = false;
  u64 freeBytes = 0;  // what the user may still write
};
// Looks at a path where it stands now, on the calling thread, which may wait on the file system;
// false when the path cannot be resolved.
bool HomeVolumeProbe(base::Str path, HomeVolume* out);

// The last answer for a location; false when none has come yet.
bool HomeVolumeCached(base::Str path, HomeVolume* out);
// Starts a look at a location on a thread of its own, unless one is still out or the last answer
// is fresh (a few seconds old); true when it started one. The change hook runs on the main thread
// after an answer that changes what the location's row shows.
bool HomeVolumesRequest(base::Str path);
// Sets the change hook (null: none); returns the one before.
using HomeVolumesChangedFn = void (*)();
HomeVolumesChangedFn HomeVolumesSetOnChange(HomeVolumesChangedFn changed);

// For tests: the call that asks a file system for its space (null: statvfs); returns the one
// before. Forgetting drops every answer (a look still out keeps its place).
using HomeVolumeStatFn = int (*)(const char* path, struct statvfs* out);
HomeVolumeStatFn HomeVolumesSetStat(HomeVolumeStatFn stat);
void HomeVolumesForget();
