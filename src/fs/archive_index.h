// The archive index: a sorted table of every file and folder of one archive version (path,
// size, modification time), with implied folders added and folder sizes summed, so that a
// folder listing is two bisections and a later visit one text-file read. Indexes are shared,
// reference-counted, and cached in memory (the 8 most recently used) and on disk in the
// download cache ("archive-index.txt", keyed by the archive's path, size and time).
//
//   GetIndex(file) -> memory cache? -> index file valid? -> read the archive (OpenArchive)
//     -> safe member names -> implied folders -> sort, drop duplicates -> sum folder sizes
//     -> save the file (complete reads only) -> into the cache
//
// Member names are checked the same way whether they come from the archive or from an index
// file: no "..", no control bytes, at most 128 parts; leading separators are dropped.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct archive;

struct ArchiveIndexItem {
  base::Str path;     // heap; parts joined by "/", no leading or trailing "/"
  base::Str dirPart;  // into path: before the last "/" (empty for a top-level item)
  base::Str name;     // into path: after the last "/"
  u64 size;           // a folder: the sum of the files below it
  u64 time;           // file time, 0 when none
  i32 entryNumber;    // header position in the archive, -1 for an implied folder
  bool isDir;
};

struct ArchiveIndex {
  base::Str filePath;  // heap
  u64 fileSize;
  u64 fileTimeNs;  // st_mtim as nanoseconds since 1970
  base::Vec<ArchiveIndexItem> items;
  int refCount;
  base::Str error;  // heap; set when the archive broke part-way and the items are incomplete
};

constexpr int kArchiveMaxParts = 128;
constexpr int kArchiveCacheSize = 8;

// One reference for the caller (release with ReleaseIndex), or null with a message. *fresh:
// built or loaded from its file by this call rather than found in memory. An index read from
// an archive that broke part-way is returned with its error text set and is not saved.
ArchiveIndex* GetIndex(base::Str filePath, bool* fresh, char* err, int errLen);
void ReleaseIndex(ArchiveIndex* index);
// Exact match of an inner path, by bisection; null when absent.
const ArchiveIndexItem* FindItem(const ArchiveIndex* index, base::Str innerPath);
// The first item whose dir part equals dirPart, or items.len when none.
int FirstChildIndex(const ArchiveIndex* index, base::Str dirPart);
int CmpItems(const ArchiveIndexItem& a, const ArchiveIndexItem& b);
void FreeIndex(ArchiveIndex* index);
// A read handle positioned before the first header, or null with a message.
archive* OpenArchive(base::Str filePath, char* err, int errLen);
// How many times an archive was read to build an index.
int ArchiveIndexReads();
// Drops the cache's reference of every cached index and empties the cache.
void ArchiveForgetCached();
// The index file of an archive version (heap, freed with str::Free).
base::Str ArchiveIndexFilePathDup(base::Str filePath, u64 size, u64 timeNs);

// --- Shared by the archive files ---
// Byte order in which a text that is a prefix of another comes first.
int ArchiveCmpBytes(base::Str a, base::Str b);
// libarchive's text for the last failure of a (may be null), else fallback, into the buffer.
void ArchiveSetError(archive* a, const char* fallback, char* err, int errLen);
// The member name made safe: separators "/" and "\" split it, empty and "." parts are dropped,
// bytes below 0x20 become "_"; false (skip the member) for a ".." part, more than 128 parts or
// nothing left. The result is a heap copy.
bool ArchiveSafeMemberPathDup(base::Str raw, base::Str* out);
// Sets dirPart and name from path.
void ArchiveItemSplit(ArchiveIndexItem* item);
// Implied folders, sort, duplicate removal and folder sizes: the finished table.
bool ArchiveIndexFinish(ArchiveIndex* index);
// Sorts by CmpItems and keeps the first item of each path.
void ArchiveIndexSort(ArchiveIndex* index);
// Reads the archive into index->items; false with a message when nothing could be read.
// *complete is false when it broke part-way (index->error then holds the reason).
bool ArchiveIndexReadArchive(ArchiveIndex* index, bool* complete, char* err, int errLen);
// Index file text of a finished index, and loading one back (validated like a fresh read).
base::Str ArchiveIndexTextDup(const ArchiveIndex* index);
bool ArchiveIndexLoadText(ArchiveIndex* index, base::Str text);
