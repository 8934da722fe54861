// Free functions over local paths used outside the file-system interface: existence and type
// tests, creating and deleting files and folders, deleting a whole tree, copying one file,
// moving to the Trash, file identity, times and sizes, the temporary folder, and starting
// detached programs. They answer true or false (0 for the queries) and write no messages; an
// empty path fails at once without a system call. Re-entrant, any thread.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FsFileId {
  u64 device;  // st_dev, sign-extended
  u64 second;  // a second identity word; always 0 here
  u64 inode;
  u32 links;  // above 1 for a file with hard links
};

// Called with the byte count of each chunk just written; false cancels.
using FsProgressFn = bool (*)(u64 bytes, void* context);
// For each entry of a folder; false stops the walk.
using FsDirFn = bool (*)(base::Str name, bool isDir, bool isLink, void* context);
// size: the byte count of a file (of a link's target), 0 for a folder or what cannot be looked at.
using FsDirSizedFn = bool (*)(base::Str name, bool isDir, bool isLink, u64 size, void* context);

bool FsExists(base::Str path);         // lstat: a dangling link exists
bool FsIsDir(base::Str path);          // stat, links followed
bool FsPathIsLink(base::Str path);     // lstat says symbolic link
bool FsIsSpecialName(base::Str name);  // no reserved device names here: always false
bool FsCreateFile(base::Str path);     // a new empty file; false when it exists
bool FsCreateDir(base::Str path);      // also true when the folder is already there
bool FsDeleteFile(base::Str path);
bool FsRemoveDir(base::Str path);  // an empty folder only
// Deletes a file, link or folder tree on the starting device: links are removed, never
// followed (also when one is swapped in during the walk); mounted volumes and folders deeper
// than 256 levels are left in place, and the result is then false.
bool FsDeleteTree(base::Str path);
bool FsDeleteTreeOn(base::Str path, u64 device, int depth);
// Why a tree delete left something in place: the first entry that stayed.
enum class DeleteTreeStop : u8 {
  None = 0,
  Failed,   // the system refused: error holds its errno
  Mount,    // another file system is mounted there
  TooDeep,  // more than 256 folders down
};
struct DeleteTreeReport {
  volatile int* cancel = nullptr;  // looked at between entries (AtomicBoolGet); null: never
  // Called with 1 after each file or link removed (may be null); false stops the walk as a
  // cancel does.
  FsProgressFn progress = nullptr;
  void* context = nullptr;
  bool cancelled = false;  // the walk stopped for a cancel
  i64 files = 0;           // files and links removed (folders not counted)
  DeleteTreeStop stop = DeleteTreeStop::None;
  int error = 0;
  char name[256] = "";  // the entry that stayed (its last component)
};
// The files and links below a local folder whose children are depth levels down (links are not
// followed; a folder maxDepth levels down counts as one, an unreadable one as none), read from
// the kinds the folders record: an entry is looked at only where its folder records no kind, so
// counting a tree costs its folder reads alone. False once *cancel is set (AtomicBoolGet; null:
// never), with what was counted by then.
bool FsCountTreeUnits(base::Str folder, int depth, int maxDepth, i64* count, volatile int* cancel);
// FsDeleteTree that stops between entries once *cancel is set and says what it did and what
// stayed; report may be null.
bool FsDeleteTreeReporting(base::Str path, DeleteTreeReport* report);
// Copies one file with its permission bits and times. The copy goes to a file with no name yet
// (unnamed, else a temporary name beside the destination) that takes the destination's name, or
// replaces it, only when complete, so an existing destination is intact after any failure or
// cancel; copying a file onto itself is refused.
bool FsCopyFile(base::Str source, base::Str destination, FsProgressFn progress, void* context);
bool FsHasTrash(base::Str path);  // not a store or archive path
// Moves a local path to the desktop trash (freedesktop); never deletes instead. The callback is
// accepted and not called.
bool FsMoveToTrash(base::Str path, FsProgressFn progress, void* context);
bool FsFileIdOf(base::Str path, FsFileId* out);
// The two paths reach one inode without following links (two hard links of one file do, and so
// do two hard links of one symbolic link).
bool FsSameInode(base::Str a, base::Str b);
// The two paths name one directory entry (links not followed): the same file or folder reached
// twice, also through another mount of it (a bind mount, a disk mounted twice). Two hard links of
// one file are two entries.
bool FsSameEntry(base::Str a, base::Str b);
bool FsMakeHardLink(base::Str existing, base::Str newPath);
u64 FsFileModTime(base::Str path);  // file time of the whole seconds; 0 on failure
// The file time to the tick (100 ns), for comparisons finer than a second; 0 on failure.
u64 FsFileModTimeExact(base::Str path);
u64 FsFileSize(base::Str path);
base::Str FsTempDirTemp();                             // TMPDIR when set and non-empty, else "/tmp"
bool FsMove(base::Str source, base::Str destination);  // never replaces another file
// Starts a program that outlives the caller (argv is NULL-terminated, argv[0] the program);
// true when the first fork worked.
bool FsSpawnDetached(base::Str workingDir, const char* const* argv);
// Opens the path with the desktop's default application.
bool FsOpenPath(base::Str path);
bool FsForEachDir(base::Str folder, FsDirFn fn, void* context);
// The same with each file's size from the one look the listing takes at it anyway. A cancel
// (when given, read with AtomicBoolGet) stops the looks part of the way: then nothing is
// visited and the answer is false.
bool FsForEachDirSized(base::Str folder, FsDirSizedFn fn, void* context, volatile int* cancel = nullptr);
