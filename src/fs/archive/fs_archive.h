// The read-only archive file system (kind "archive") over paths "archive://" + archive file +
// "!/" + inner path. Listings come from the shared archive index (fs/archive/archive_index.h); member
// bytes stream through libarchive after skipping the headers in front of the member. Records
// live in one table numbered from 1, a listing being a record itself; names point into the
// indexes the object holds until it is destroyed.
//
//   ListDir(path) -> GetIndex(file) -> folder item? -> listing record, "..", one record per child
//   OpenRead(path) -> GetIndex -> FindItem -> OpenArchive -> headers up to the entry
//     -> the header's name is the item's? (else the index is stale: discard, rebuild, again)
//     -> a hard link: headers up to its target's entry -> reader
#pragma once

#include "fs/archive/archive_index.h"
#include "fs/archive/archive_path.h"
#include "fs/file_system.h"

struct FSArchiveEntry {
  base::Str name;   // into an index item's path, or static text
  base::Str error;  // heap; set only on a failed listing
  u64 size;
  u64 time;
  bool isDir;
  i32 firstChild;     // 0-based record index of the listing's first child
  i32 childCount;     // ".." included
  base::Str warning;  // into a held index: damage, and members left out or renamed
};

struct FSArchive : FileSystem {
  base::Vec<FSArchiveEntry> records;
  base::Vec<ArchiveIndex*> indexes;  // one reference each

  FSArchive();
  ~FSArchive() override;

  u32 Add(const FSArchiveEntry& entry);

  base::Str Separator() override;
  base::Str Name(u32 entry) override;
  base::Str Error(u32 listing) override;
  u64 Size(u32 entry) override;
  bool IsDir(u32 id) override;
  u64 ModTime(u32 entry) override;
  int ChildCount(u32 listing) override;
  u32 ChildAt(u32 listing, int index) override;
  u32 ListDir(base::Str path, FSListPurpose purpose) override;
  bool Rename(base::Str path, base::Str newName, char* err, int errLen) override;
  bool CreateDir(base::Str path, char* err, int errLen) override;
  FSReader* OpenRead(base::Str path, char* err, int errLen) override;
  bool Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
             int errLen) override;
  bool Delete(base::Str path, bool isDir, char* err, int errLen) override;
  int MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen) override;

  // What a listing does not show as the archive holds it: the damage of an archive that broke
  // part-way, members left out (unsafe or over-long names, too many names) or listed under a
  // stand-in name; empty otherwise.
  base::Str Warning(u32 listing);

 private:
  FSArchiveEntry* At(u32 id);
  u32 Fail(base::Str text);
};

// Streams one member. When the member's last byte has been read, a compressed archive's stream
// is checked to its end before that byte is handed on, so damage the member's own data does not
// reveal still fails the read.
struct ArchiveReader : FSReader {
  archive* handle = nullptr;
  ArchiveIndex* index = nullptr;  // one reference: the archive version the member belongs to
  i64 expected = -1;              // the member's size from its header, -1 when not given
  u64 delivered = 0;
  bool streamChecked = false;
  u32 mode = 0;  // the member's permission bits from its header; 0 when it gives none
  ArchiveReader(archive* a, ArchiveIndex* x, i64 size) : handle(a), index(x), expected(size) {}
  ~ArchiveReader() override;
  int Read(void* dst, int len, char* err, int errLen) override;
  bool PermissionBits(u32* bits) override;
};

FSArchive* CreateFSArchive();

// --- Paths (temp arena) ---
base::Str ArchiveFilePathTemp(base::Str path);
base::Str ArchiveRootPathTemp(base::Str filePath);
base::Str ArchiveParentTemp(base::Str path);
// A local file path ending in one of the 22 archive extensions (any case), longer than the
// extension, holding no "!/", and neither a store nor an archive path.
bool ArchiveCanOpen(base::Str path);
