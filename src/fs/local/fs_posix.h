// The local file system (kind "posix"): listings from the scan tree (fs/local/local_scan.h), the
// mutating operations over POSIX calls, drive keys by device number, and the reader over a
// local file. A write never shows a half-written file under its final name and never
// replaces an existing file: bytes go to an unnamed file of the target's folder or to a
// temporary name beside the target (".mvx-part", then ".mvx-part-2" ... "-99"), which reaches
// the final name only by a link or rename that refuses to replace. Local paths compare
// case-sensitively (Linux file systems are).
#pragma once

#include <sys/stat.h>

#include <cstdio>

#include "fs/local/local_scan.h"
#include "vorn/base/vec.h"

struct FSPosix : LocalScanFS {
  FSPosix();

  base::Str Separator() override;
  bool Rename(base::Str path, base::Str newName, char* err, int errLen) override;
  bool CreateDir(base::Str path, char* err, int errLen) override;
  base::Str DriveKey(base::Str path) override;
  FSReader* OpenRead(base::Str path, char* err, int errLen) override;
  bool Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
             int errLen) override;
  bool Delete(base::Str path, bool isDir, char* err, int errLen) override;
  int MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen) override;
  int CopyNative(base::Str source, base::Str destination, const FSProgress* progress, char* err, int errLen) override;
  void ReadDirectory(ScanEntries* listing, const ScanPrevNames* prev, volatile int* cancel) override;
  base::Str DriveOfPath(base::Arena* arena, base::Str path) override;
};

// The stream over the descriptor is made at the first Read: a local copy hands the descriptor
// to the kernel and never reads through it, and a copy of many small files feels the stream's
// set-up (a call and a lock shared by every thread of the process) on each.
struct PosixReader : FSReader {
  int fd = -1;
  FILE* stream = nullptr;  // null until the first Read
  bool readFrom = false;   // Read was called: the stream may stand past the start of the file
  bool looked = false;     // opened holds the look taken right after the open
  struct stat opened {};   // the source as it was opened, before any byte was read
  explicit PosixReader(int descriptor) : fd(descriptor) {}
  ~PosixReader() override;
  int Read(void* dst, int len, char* err, int errLen) override;
  bool PermissionBits(u32* mode) override;
};

// A reader over a local pipe, device or folder: no regular file, whose bytes are never copied
// (the local Write makes a pipe or device anew; other file systems refuse it).
bool LocalNodeSource(FSReader* source);

// The local file system over the given arenas (the same one may be passed twice); done (may
// be null) is called by a scan worker after each folder it filled.
FSPosix* CreateFSPosix(base::Arena* entries, base::Arena* names, ScanListingDoneFn done, void* context);

// Renames source to destination only when nothing is there (renameat2 RENAME_NOREPLACE; link
// and unlink for files where the file system refuses that flag; a test for an absent target
// and a rename where it refuses hard links too). A change of case only onto the same directory
// entry is allowed (a case-insensitive volume); two names that are hard links of one file are
// two entries and stay. False with errno set (EEXIST when something is there).
bool RenameNoReplace(base::Str source, base::Str destination);

// The two system calls RenameNoReplace tries first, replaceable so that a test can stand in
// for a file system that refuses them.
struct NoReplaceCalls {
  int (*renameat2)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, unsigned flags);
  int (*link)(const char* existing, const char* newPath);
};
// Installs calls (null: the system's own) and returns the ones in use before. Not for use
// while other threads rename.
NoReplaceCalls RenameNoReplaceSetCalls(const NoReplaceCalls* calls);

struct statx;

// The call a folder listing looks at each entry with (statx's arguments), so tests can have it
// fail for some entries part of the way through a folder. Installs fn (null: the system's
// own) and returns the one in use before. Not for use while other threads list.
using ListStatCall = int (*)(int dirFd, const char* name, int flags, unsigned mask, struct statx* out);
ListStatCall ReadDirectorySetStatCall(ListStatCall fn);

// A local folder listed in two steps, for a list that shows a large folder's names before its
// entries are looked at: FolderNamesRead reads the names and the kinds the folder records (one
// system call per 256 KiB of entries, the names copied once into room made up front); FolderLookUp
// then looks at every entry as ReadDirectory does (several threads for a large folder) and
// fills records. Heap-owned, freed by FolderNamesFree; the records are read only after
// FolderLookUp returned, by the thread that waited for it.
struct FolderNames {
  int fd = -1;  // the folder, open until freed: entries are looked up relative to it
  bool selfOk = false;
  u64 selfDev = 0;
  int count = 0;           // names (".." and "." are not among them)
  base::Vec<char> text;    // the names, each NUL-ended
  base::Vec<u32> offsets;  // where each name starts in text
  base::Vec<u8> types;     // d_type of each name (DT_UNKNOWN where the file system gives none)
  base::Vec<u32> inodes;   // the low 32 bits of each name's inode number, as the folder gives it
  const char* Name(int i) const { return text.els + offsets.els[i]; }
  // Made by FolderLookUp: records.els[i + 1] is name i's record (kind, size, time, flags; no
  // name), and gone.els[i] says it was removed before its look-up.
  base::Vec<ScanEntry> records;
  base::Vec<bool> gone;
  bool lookedUp = false;  // FolderLookUp ran to its end (not cancelled)
  // Room lent for the order of the look-ups (see FolderLookUpLendRoom); null when none was.
  u32* orderRoom = nullptr;
  size_t orderRoomBytes = 0;
};
// The folder's names, or null with *error set to the errno of the failure (ENOMEM included).
FolderNames* FolderNamesRead(base::Str path, int* error);
// The same, calling onBatch(ctx, folder, from, to) on the calling thread each time the names
// from .. to-1 were added, while a large folder's next entries are read on a thread of its own:
// the caller's work on the names runs beside the system's reading. Names are found by index:
// the text may move as more are added. A failed read after some batches still gives null.
using FolderNamesBatch = void (*)(void* ctx, const FolderNames* folder, int from, int to);
FolderNames* FolderNamesReadEach(base::Str path, int* error, FolderNamesBatch onBatch, void* ctx);
// The call the names are read with (getdents64's arguments), so tests can have a read fail part
// of the way through a folder. Installs fn (null: the system's own) and returns the one in use
// before. Not for use while other threads list.
using NamesReadCall = long (*)(int fd, void* buf, size_t bytes);
NamesReadCall FolderNamesSetReadCall(NamesReadCall fn);
// Looks at every entry; cancel (when given) is polled between entries. Does nothing once done.
void FolderLookUp(FolderNames* folder, volatile int* cancel);
// The bytes of the records and flags FolderLookUp writes, and of the order it looks in. A caller
// that keeps such room from one folder to the next lends it before the look-up (false, nothing
// lent, when it is too small or the records exist already): FolderLookUp then writes every
// record, flag and place there before any is read, and the room stays the caller's, to be given
// back after FolderNamesFree.
size_t FolderLookUpRoomBytes(const FolderNames* folder);
bool FolderLookUpLendRoom(FolderNames* folder, void* room, size_t bytes);
void FolderNamesFree(FolderNames* folder);

// Creates the temporary file beside path (".mvx-part", then "%s.mvx-part-%d" for 2 to 99,
// then ".mvx-part-" and 16 random hex digits; "mvx-part-" and the digits alone in the same
// folder when the name is too long for a suffix), opened write-only, new, close-on-exec, with
// mode & 0777 less the umask. The descriptor, with the name in *tempPath (temp arena), or -1
// with errno set.
int OpenPartFileTemp(base::Str path, base::Str* tempPath, u32 mode = 0666);

// A new file that takes its final name only when complete (the local write and the single-file
// copy). Where the folder's file system makes unnamed files (O_TMPFILE), the bytes go into one
// and a single link gives it the final name, refusing a name that is taken: one directory
// operation per file instead of a create and a rename, and no window between a test for the
// name and the rename. Where unnamed files are refused, or linking one is refused for another
// reason than a taken name, the named temporary of OpenPartFileTemp and RenameNoReplace take
// over. The descriptor is open for reading and writing; bytes, mode and times go in through it.
struct NewFile {
  int fd = -1;
  base::Str temp;  // the named temporary (temp arena); empty while the file has no name
};
// The same marks for named temporaries that other writers make beside a user's file (a text
// tab's save: "x.mvx-new", "x.mvx-new-2" ... "-99"; the archive writer's part file): Mark locks
// and marks a file just created, Unmark takes the mark off before it takes its final name (the
// lock ends with its descriptor), and Sweep removes the marked temporaries of either kind in the
// folder of path whose writer is gone, the first time this process writes there.
void OwnTemporaryMark(int fd);
void OwnTemporaryUnmark(int fd);
void OwnTemporariesSweep(base::Str path);

// Opens the new file for path, unnamed when asked and the file system makes one, else named
// (mode as OpenPartFileTemp's). A named one is locked and marked as ours while it is written, and
// the first named one of this process in a folder removes the marked part files there that no
// live writer holds (those a killed copy left). False with errno set (that of the named temporary's creation).
// These calls use the calling thread's temp arena: one scope around all of them.
bool NewFileOpen(base::Str path, u32 mode, bool unnamed, NewFile* out);
// Closes the complete file and gives it path, never replacing another file. False with errno
// set: EEXIST leaves the file for NewFileReplace or NewFileDrop, any other failure drops it.
bool NewFileCommit(NewFile* f, base::Str path);
// After NewFileCommit found path taken: the file replaces what is there (a rename from a named
// temporary). False with errno set, the file dropped.
bool NewFileReplace(NewFile* f, base::Str path);
// Closes the file and removes its named temporary; an unnamed file vanishes with its descriptor.
void NewFileDrop(NewFile* f);

// The two system calls of unnamed files, replaceable so that a test can stand in for a file
// system that refuses them: open of a folder with O_TMPFILE, and linkat (with AT_EMPTY_PATH, or
// through "/proc/self/fd/N" with AT_SYMLINK_FOLLOW where that is refused).
struct UnnamedFileCalls {
  int (*open)(const char* folder, int flags, unsigned mode);
  int (*linkat)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags);
};
// Installs calls (null: the system's own), forgets which link form was refused and which folders
// were swept of left-over part files, and returns the ones in use before. Not for use while other
// threads write.
UnnamedFileCalls NewFileSetCalls(const UnnamedFileCalls* calls);

// The two calls that make a named part file known as ours while it is written (flock, and fchmod
// for the mark), replaceable so that a test can stand in for a file system that refuses locks or
// keeps no such bit (FAT). Installs calls (null: the system's own) and returns the ones before.
// Not for use while other threads write.
struct PartFileCalls {
  int (*lock)(int fd, int operation);
  int (*chmod)(int fd, mode_t mode);
};
PartFileCalls PartFileSetCalls(const PartFileCalls* calls);
