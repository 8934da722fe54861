// The one place that picks a file system for a path, and the operation wrappers built on it.
// Code outside the file systems never names a file-system class: it passes a path to
// CreateFSForPath, or to a wrapper that builds the file system, performs one operation through
// the FileSystem interface, ends it with Quit and returns the result. So copies, compares,
// deletes and stats work the same on local folders, archives and online stores.
//
//   path -> RemoteStoreKindOf -> store factory | ArchiveIsPath -> CreateFSArchive | CreateFSPosix
//
// Wrappers keep no state and may run on any thread. Those marked "temp" place names and
// listings in the calling thread's temp arena (restored before they return), so what they hand
// to callbacks must not outlive the call; the others use the heap. Errors go to the usual
// (char* err, int errLen) buffer.
#pragma once

#include "fs/file_system.h"
#include "vorn/base/arena.h"

// --- The factory ---
// The file system for path; its names and listings live in arena (the heap when null).
FileSystem* CreateFSForPath(base::Arena* arena, base::Str path);
FileSystem* FsxCreateForPath(base::Str path);  // the factory with the heap
// Same kind, and the first path's drive key is not empty and equals the second's.
bool SameDrive(FileSystem* fa, base::Str a, FileSystem* fb, base::Str b);

// --- Readers of this layer ---
// Passes another reader (not owned) on while it stays within the bytes still allowed; past them
// it fails with tooLarge.
struct LimitReader : FSReader {
  FSReader* inner;
  u64 remaining;
  const char* tooLarge;
  LimitReader(FSReader* r, u64 allowed, const char* message = "The file is too large to view.")
      : inner(r), remaining(allowed), tooLarge(message) {}
  int Read(void* dst, int len, char* err, int errLen) override;
};

// Yields no data; the source of an empty file.
struct EmptyReader : FSReader {
  int Read(void* dst, int len, char* err, int errLen) override;
};

// An in-memory source for checking the comparison: counts reads, bytes delivered and the
// largest request; may deliver at most chunk bytes per read and fail at a position.
struct TestCompareReader : FSReader {
  const u8* data = nullptr;
  u64 size = 0;
  u64 pos = 0;
  int chunk = 0;    // largest delivery per read; 0 means no limit
  i64 failAt = -1;  // reads fail once pos reaches this; -1 never
  int reads = 0;
  u64 delivered = 0;
  int largestRequest = 0;
  int Read(void* dst, int len, char* err, int errLen) override;
};

// --- Comparison ---
// 1 equal, 0 different (*diffOut = offset of the first differing byte), -1 on a read error or
// when progress stopped it. Reads start at 16 KiB per side and double up to 1 MiB.
int FsxCompareReaders(FSReader* ra, FSReader* rb, u64* diffOut, char* err, int errLen, FSProgressFn progress,
                      void* ctx);
// A self-check of FsxCompareReaders over two 5 MiB patterns; logs the first failed
// expectation and answers false then.
bool TestFsxCompare();

// --- Wrappers ---
using FsxChunkFn = bool (*)(const void* data, int n, void* ctx);                                  // false stops
using RemoteDirVisitFn = bool (*)(base::Str name, bool isDir, u64 size, u64 modTime, void* ctx);  // false stops

struct FsChild {
  base::Str name;
  bool isDir;
  bool isLink;
  u64 size;     // 0 for folders
  u64 modTime;  // file time
};
using FsChildVisitFn = void (*)(const FsChild* child, void* ctx);

// Reads the whole file in 256 KiB chunks; true only when it was read to its end.
bool FsxReadChunks(base::Str path, FsxChunkFn chunk, void* ctx, char* err, int errLen);
bool FsxWriteLocalFile(base::Str path, base::Str data);
// FNV-1a 64 over the first n bytes (64 KiB reads); *hashOut always gets the hash so far.
bool FsxHashHead(base::Str path, i64 n, u64* hashOut, char* err, int errLen);
// FsxCompareReaders over two files; -1 when either cannot be opened.
int FsxCompareFiles(base::Str a, base::Str b, u64* diffOut, char* err, int errLen, FSProgressFn progress, void* ctx);
bool RemoteRename(base::Str path, base::Str newName, char* err, int errLen);  // temp
bool RemoteCreateDir(base::Str path, char* err, int errLen);                  // temp
bool FsxCreateDir(base::Str path, char* err, int errLen);                     // temp
// An empty file; refuses a store root and an existing name.  temp
bool RemoteCreateFile(base::Str path, char* err, int errLen);
// Whether path exists, found by listing its parent; listFailedOut tells that the parent could
// not be listed. Outputs may be null.
bool RemoteStat(base::Str path, bool* isDirOut, u64* sizeOut, u64* timeOut, bool* listFailedOut);
// Copies a file of any file system to a new local path (parents created), at most 256 MiB.
bool RemoteDownload(base::Str src, base::Str dst, char* err, int errLen);
bool FsxSameDrive(base::Str a, base::Str b);
// 0 moved, 1 failed, 2 not possible natively.
int FsxMoveNative(base::Str src, base::Str dst, bool isDir, char* err, int errLen);
// What FsxCopyFile asks of the written file (the FileSystem flags of the same names).
enum FsxCopyFlags : u32 {
  FsxCopySyncWrites = 1,    // on the device, file and folder, before the call answers true
  FsxCopyExactSize = 2,     // size is the source's length: a local source is read no further
  FsxCopySteadySource = 4,  // a local source that changed while it was copied fails the copy
};
// A native copy when the two sides allow one, else read and write. progress may be null.
bool FsxCopyFile(base::Str src, base::Str dst, u64 size, u64 modTime, FSProgressFn progress, void* ctx, char* err,
                 int errLen, u32 flags = 0);
bool FsxDelete(base::Str path, bool isDir, char* err, int errLen);  // one file or one empty folder
// The copy-and-delete half of a move that cannot be made natively (another file system): the
// copy reaches the device, file and folder, before the source file is deleted, so a power cut
// never leaves an empty file and no source. The source stays whenever the copy fails.
bool FsxMoveByCopy(base::Str src, base::Str dst, u64 size, u64 modTime, FSProgressFn progress, void* ctx, char* err,
                   int errLen);
// Lists afresh and visits every child but ".."; false when the listing failed.  temp
bool RemoteForEachDir(base::Str path, RemoteDirVisitFn visit, void* ctx);
// Lists afresh and visits every child but "", "." and ".."; the listing's error goes to err.  temp
bool FsForEachChild(base::Str path, FsChildVisitFn visit, void* ctx, char* err, int errLen);
void FsForgetCachedAttributes(base::Str path);
