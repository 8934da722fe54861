// The read-only archive file system (kind "archive") over paths "archive://" + archive file +
// "!/" + inner path. Listings come from the shared archive index (fs/archive_index.h); member
// bytes stream through libarchive after skipping the headers in front of the member. Records
// live in one table numbered from 1, a listing being a record itself; names point into the
// indexes the object holds until it is destroyed.
//
//   ListDir(path) -> GetIndex(file) -> folder item? -> listing record, "..", one record per child
//   OpenRead(path) -> GetIndex -> FindItem -> OpenArchive -> headers up to the entry -> reader
#pragma once

#include "fs/archive_index.h"
#include "fs/archive_path.h"
#include "fs/file_system.h"

struct FSArchiveEntry {
  base::Str name;   // into an index item's path, or static text
  base::Str error;  // heap; set only on a failed listing
  u64 size;
  u64 time;
  bool isDir;
  i32 firstChild;  // 0-based record index of the listing's first child
  i32 childCount;  // ".." included
  base::Str warning;  // into a held index: why a listing shows only part of a broken archive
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

  // The text of an archive that broke part-way, for a listing that shows only what was read
  // before the break; empty otherwise.
  base::Str Warning(u32 listing);

 private:
  FSArchiveEntry* At(u32 id);
  u32 Fail(base::Str text);
};

struct ArchiveReader : FSReader {
  archive* handle = nullptr;
  explicit ArchiveReader(archive* a) : handle(a) {}
  ~ArchiveReader() override;
  int Read(void* dst, int len, char* err, int errLen) override;
};

FSArchive* CreateFSArchive();

// --- Paths (temp arena) ---
base::Str ArchiveFilePathTemp(base::Str path);
base::Str ArchiveRootPathTemp(base::Str filePath);
base::Str ArchiveParentTemp(base::Str path);
// A local file path ending in one of the 22 archive extensions (any case), longer than the
// extension, holding no "!/", and neither a store nor an archive path.
bool ArchiveCanOpen(base::Str path);
