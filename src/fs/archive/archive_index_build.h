// Building an archive index table, shared by the archive reader and the index-file loader: member
// names are cleaned and capped one way for both, implied folders are found through a hash table
// of the paths already present (so each folder is made once and its path points into the member
// that implied it), and the finished table is sorted, rid of duplicates and given folder sizes.
//
//   ArchiveBuilderBegin -> ArchiveBuilderAdd (per member) -> ArchiveBuilderFinish
#pragma once

#include "fs/archive/archive_index.h"
#include "vorn/base/fmt.h"

// What happened to one member name.
enum ArchiveNameFate : int {
  kNameKept = 0,
  kNameOutside,     // a ".." part, or nothing but separators or a drive: it would leave the root
  kNameTooDeep,     // more than kArchiveMaxParts parts
  kNameTooLong,     // longer than kArchiveMaxPathLen bytes after cleaning
  kNameOverBudget,  // the index has no room left for it and the folders it implies
  kNameRoot,        // the archive's own root ("." or "./", as a tar made of "." starts): nothing to list
  kNameFateCount,
};

// Open addressing over item numbers, keyed by (path bytes, isDir); grows at half load.
struct ArchivePathTable {
  struct Slot {
    u64 hash;
    i32 item;  // -1: empty
  };
  base::Vec<Slot> slots;
  int used = 0;
};

struct ArchiveIndexBuilder {
  ArchiveIndex* index = nullptr;
  ArchivePathTable table;  // the latest item of each (path, isDir)
  u64 cost = 0;            // spent of kArchiveMaxIndexBytes
  int fates[kNameFateCount] = {};
  int unnamed = 0;          // members without a readable name, listed under a stand-in
  int controlNames = 0;     // members whose names hold control bytes, shown as "_"
  int standIns = 0;         // file items under a stand-in name (either kind)
  int renamedStandIns = 0;  // stand-ins listed as "path (N)" as another item has their path
  int danglingLinks = 0;    // hard links whose target is not an earlier member
  base::StrBuilder clean;   // scratch for one cleaned name
};

void ArchiveBuilderBegin(ArchiveIndexBuilder* b, ArchiveIndex* index);
// Cleans raw into out (see ArchiveNameFate); the path is out's text when kept. *replaced (when
// given) tells whether control bytes were shown as "_".
ArchiveNameFate ArchiveCleanMemberPath(base::Str raw, base::StrBuilder* out, bool* replaced = nullptr);
// Adds one member under its raw name with the folders its path implies, counting its fate;
// unreadable: raw is the stand-in of a name the library could not give. The added item, or
// null when the member was left out.
const ArchiveIndexItem* ArchiveBuilderAdd(ArchiveIndexBuilder* b, base::Str raw, u64 size, u64 time, i32 entryNumber,
                                          bool isDir, bool unreadable);
// The latest file (not folder) item with this cleaned path, or null.
const ArchiveIndexItem* ArchiveBuilderFindFile(ArchiveIndexBuilder* b, base::Str cleanPath);
// Lists stand-in files apart from the items whose paths they share, sums folder sizes, sorts,
// drops later duplicates, writes index->warning, frees the builder.
void ArchiveBuilderFinish(ArchiveIndexBuilder* b);
// Frees the builder without finishing (the index keeps what was added).
void ArchiveBuilderFree(ArchiveIndexBuilder* b);
