// The archive index: a sorted table of every file and folder of one archive version (path,
// size, modification time), with implied folders added and folder sizes summed, so that a
// folder listing is two bisections and a later visit one text-file read. Indexes are shared,
// reference-counted, and cached in memory (the 8 most recently used) and on disk in the
// download cache ("archive-index.txt", keyed by the archive's path, size and time).
//
//   GetIndex(file) -> memory cache? -> index file valid? -> read the archive (OpenArchive)
//     -> cleaned member names and implied folders, within the size budget (archive_index_build.h)
//     -> sum folder sizes -> sort, drop duplicates
//     -> save the file (complete reads that left nothing out) -> into the cache
//
// Member names are cleaned the same way whether they come from the archive or from an index
// file: leading separators and a drive letter are dropped, control bytes become "_"; a name
// with a ".." part, with nothing left, with more than 128 parts or over the path-length cap
// is left out, and so is what would carry the index beyond its size budget. What was left out
// is counted and named in the index's warning.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct archive;
struct archive_entry;

struct ArchiveIndexItem {
  base::Str path;     // heap; parts joined by "/", no leading or trailing "/"
  base::Str dirPart;  // into path: before the last "/" (empty for a top-level item)
  base::Str name;     // into path: after the last "/"
  u64 size;           // a folder: the sum of the files below it
  u64 time;           // file time, 0 when none
  i32 entryNumber;    // header position in the archive, -1 for an implied folder
  bool isDir;
  bool standIn;  // the name is a stand-in: control bytes shown as "_", or an unreadable name
  // A stand-in file that another item's path would hide is listed as "path (N)": the header's
  // own (cleaned) name is the path's first listedLen bytes. 0: the path is the header's name.
  i32 listedLen;
};

// The name the member's header gives, cleaned as the index cleans it: what a read checks the
// header at the item's position against. A view into the item's path.
base::Str ArchiveItemHeaderName(const ArchiveIndexItem& item);

struct ArchiveIndex {
  base::Str filePath;  // heap
  u64 fileSize;
  u64 fileTimeNs;  // st_mtim as nanoseconds since 1970
  base::Vec<ArchiveIndexItem> items;
  int refCount;
  base::Str error;     // heap; set when the archive broke part-way and the items are incomplete
  base::Str warning;   // heap; for the listing: the damage and the members left out, or empty
  base::Arena* names;  // every item path; an implied folder's path is a prefix of a member's
  // Whether the compressed stream's own checks held when it was read to its end (guarded by
  // the index mutex): 0 not checked yet, 1 they held, -1 damaged (streamError says how).
  int streamState;
  base::Str streamError;  // heap
};

constexpr int kArchiveMaxParts = 128;
constexpr int kArchiveCacheSize = 8;
// A member path longer than Linux can name (PATH_MAX) could never be extracted.
constexpr int kArchiveMaxPathLen = 4096;
// What one index may cost: every item's path bytes plus 64 per item (about its record and its
// line in the index file). Crafted archives of long, deep, distinct paths would otherwise ask
// for gigabytes of implied folders; 32 MiB still holds some 250,000 members of ordinary paths.
constexpr u64 kArchiveMaxIndexBytes = 32ull << 20;
constexpr u64 kArchiveItemCost = 64;

// One reference for the caller (release with ReleaseIndex), or null with a message. *fresh:
// built or loaded from its file by this call rather than found in memory. An index read from
// an archive that broke part-way has its error text set; like one that left members out, it is
// kept in memory for this archive version but never saved as a file.
ArchiveIndex* GetIndex(base::Str filePath, bool* fresh, char* err, int errLen);
void ReleaseIndex(ArchiveIndex* index);
// Exact match of an inner path, by bisection; null when absent.
const ArchiveIndexItem* FindItem(const ArchiveIndex* index, base::Str innerPath);
// The first item whose dir part equals dirPart, or items.len when none.
int FirstChildIndex(const ArchiveIndex* index, base::Str dirPart);
int CmpItems(const ArchiveIndexItem& a, const ArchiveIndexItem& b);
void FreeIndex(ArchiveIndex* index);
// A read handle positioned before the first header, or null with a message. Only a regular
// file is opened (a FIFO would block); the descriptor closes with the handle.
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
// OpenArchive, or with raw true a handle that reads the file's decompressed stream whole.
archive* ArchiveOpenFile(base::Str filePath, bool raw, char* err, int errLen);
// The member's name as the archive holds it (bytes, as Linux names are), in the temp arena;
// a stand-in ("unreadable name " and the entry number) with *unreadable set when the library
// can give none.
base::Str ArchiveEntryNameTemp(archive_entry* e, i32 entryNumber, bool* unreadable);
// libarchive's text for the last failure of a (may be null), else fallback, into the buffer.
void ArchiveSetError(archive* a, const char* fallback, char* err, int errLen);
// Sets dirPart and name from path.
void ArchiveItemSplit(ArchiveIndexItem* item);
// Reads the archive into a finished table; false with a message when nothing could be read.
// *complete is false when it broke part-way (index->error then holds the reason).
bool ArchiveIndexReadArchive(ArchiveIndex* index, bool* complete, char* err, int errLen);
// Index file text of a finished index, and loading one back into a finished table (names
// cleaned and capped as in a fresh read).
base::Str ArchiveIndexTextDup(const ArchiveIndex* index);
bool ArchiveIndexLoadText(ArchiveIndex* index, base::Str text);
// Drops the cached index of this archive version and its index file, so that the next
// GetIndex reads the archive again (an index that no longer matches the file's members).
void ArchiveIndexDiscard(ArchiveIndex* index);
// Reads a compressed archive's stream to its end and checks what its compression format
// checks (gzip CRC and length, xz and zstd checksums); true when it held or the archive is
// not compressed. Remembered in the index for the archive version.
bool ArchiveStreamIntact(ArchiveIndex* index, char* err, int errLen);
// The check itself, on the file as it is now; no memory of earlier checks.
bool ArchiveCheckStream(base::Str filePath, char* err, int errLen);
