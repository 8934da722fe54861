// The abstract file system and byte source behind every file operation: listings named by
// 32-bit ids, error sentences written into the caller's buffer, and the small path tests that
// every kind shares. Concrete kinds: the local scan tree (fs/local/local_scan.h, fs/local/fs_posix.h), the
// remote listing tables (fs/remote/remote_listing.h) and the archive kind.
// The file systems call the application's foundation (src/base) and the kit's (vorn/base),
// nothing else of the application; the data root comes in through fs/data_root.h
// (src/layers.txt).
//
//   ListDir(path) -> listing id -> Error(listing) empty? -> ChildCount / ChildAt -> entry ids
//   entry id -> Name / Size / ModTime / IsDir / IsLink / StatKnown
//
// Ids are valid only on the object that issued them; 0 means none and every query answers 0,
// false or an empty text for it. The first child of every successful listing is "..".
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {
struct StrBuilder;
}

// Why a folder is listed: afresh for an operation, or for display (caches may answer).
enum FSListPurpose : int {
  FSListForOperation = 0,
  FSListForDisplay = 1,
};

// Called with the byte count of each chunk just transferred (an increment); false cancels.
using FSProgressFn = bool (*)(u64 bytes, void* context);

struct FSProgress {
  FSProgressFn fn = nullptr;
  void* context = nullptr;
};

// File times are 100-nanosecond ticks since 1 January 1601; 0 means none.
constexpr u64 kFileTimeUnixEpoch = 116444736000000000ull;
constexpr u64 kFileTimeTicksPerSecond = 10000000ull;

// A sequential byte source; whoever gets one from OpenRead destroys it.
struct FSReader {
  virtual ~FSReader();
  // Bytes placed in dst (1 to len), 0 at the end of the data, negative on failure with a
  // message in the buffer.
  virtual int Read(void* dst, int len, char* err, int errLen) = 0;
  // The permission bits (07777) a copy of this source should get; false when the source has
  // none to give (a store, an archive member).
  virtual bool PermissionBits(u32* mode);
};

struct FileSystem {
  bool dirsRenamable = true;      // folders can be renamed on this kind
  bool dirSizesListed = false;    // listings carry folder sizes
  base::Str kind;                 // static text: "posix", "s3", "putio", "pixeldrain", "sftp", "archive"
  bool copyAcrossDrives = false;  // a native copy may skip the same-drive test
  bool nativeCopy = true;         // CopyNative may copy (false: it always answers 2)
  bool caseSensitive = false;     // paths compare bytes exactly instead of ignoring ASCII case
  // A Write reaches the device (file and folder) before it answers true. Set for the copy half
  // of a move, whose source is deleted next; plain copies leave it to the system, as cp does.
  bool syncWrites = false;
  // Write is given the length the caller saw the source have: a local source is read no
  // further, and one that then holds more or fewer bytes fails the write with "The source
  // changed while it was copied.", so a file of /proc that claims 0 bytes cannot fill the disk.
  // Other sources keep their own ends (an archive's member may list no size).
  bool exactSize = false;
  // A local source whose size, modification or change time moved while it was copied fails the
  // write with the same message (the copy half of a move, whose source is deleted next).
  bool steadySource = false;

  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem();

  virtual base::Str Separator() = 0;
  virtual base::Str Name(u32 entry) = 0;
  virtual base::Str Error(u32 listing) = 0;
  virtual u64 Size(u32 entry) = 0;
  virtual bool IsDir(u32 id) = 0;
  virtual u64 ModTime(u32 entry) = 0;
  virtual int ChildCount(u32 listing) = 0;
  virtual u32 ChildAt(u32 listing, int index) = 0;
  virtual u32 ListDir(base::Str path, FSListPurpose purpose) = 0;
  // Ends the use of the object; the object is gone afterwards.
  virtual void Quit();
  // newName is a bare name in the same folder.
  virtual bool Rename(base::Str path, base::Str newName, char* err, int errLen) = 0;
  virtual bool CreateDir(base::Str path, char* err, int errLen);
  // A heap string (freed with str::Free) naming the drive or store of the path; empty when
  // it cannot be told.
  virtual base::Str DriveKey(base::Str path);
  virtual bool IsLink(u32 entry);
  // False for an entry listed by name whose look-up failed: its size and time are not known and
  // the zeros it answers are no file's.
  virtual bool StatKnown(u32 entry);
  virtual FSReader* OpenRead(base::Str path, char* err, int errLen);
  // Creates the file at path from everything source yields; size is the expected length and
  // fileTime 0 leaves the time to the file system.
  virtual bool Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
                     int errLen);
  // One file or one empty folder, never a tree.
  virtual bool Delete(base::Str path, bool isDir, char* err, int errLen);
  // 0 done, 1 failed (message written), 2 not possible natively (the caller copies instead).
  virtual int MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen);
  virtual int CopyNative(base::Str source, base::Str destination, const FSProgress* progress, char* err, int errLen);
};

// Copies msg into the buffer, cut to errLen - 1 bytes and NUL-terminated; an empty msg becomes
// "Could not connect.". Nothing for a null buffer or a size below 1.
void FSSetErr(char* err, int errLen, base::Str msg);
// The sentence for the user followed by the system's reason for the error number, as in
// "Could not write the file. No space left on device."; the sentence alone for 0.
void FSSetErrno(char* err, int errLen, base::Str sentence, int errnum);
// After a copy of the expected length: true when the source has nothing more; false with
// "The source changed while it was copied." when it has, or with the reader's own message.
bool FSReaderAtEnd(FSReader* reader, char* err, int errLen);
void FSAppendU64(base::StrBuilder& b, u64 value);
bool FSIsSep(FileSystem* fs, char c);
bool FSPathEq(FileSystem* fs, base::Str a, base::Str b);
// True when path is folder itself or lies below it.
bool FSPathIsAtOrBelow(FileSystem* fs, base::Str path, base::Str folder);
// Two path texts name the same place: store paths ignoring ASCII case, local paths exactly
// (Linux file systems tell names apart by case).
bool FSPathTextEq(base::Str a, base::Str b);
