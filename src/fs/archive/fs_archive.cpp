// The archive file system: the record table of listings and entries, listing a folder from
// the shared index, and refusing every change (members open in fs_archive_read.cpp).
// Invariants: record id k is records[k - 1]; every successful listing starts with ".."; every index a
// record points into is held (one reference) until the object is destroyed.
#include "fs/archive/fs_archive.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"

namespace {

constexpr int kMessageSize = 512;
const base::Str kReadOnly("Archives are read-only.");

}  // namespace

FSArchive::FSArchive() {
  kind = base::Str("archive");
  dirsRenamable = false;
  dirSizesListed = true;
}

FSArchive::~FSArchive() {
  // Only error text is owned by a record. Names and warnings are views, many of them into the
  // indexes, so the records go first and the index references after them.
  for (FSArchiveEntry& r : records) str::Free(r.error);
  records.Free();
  for (ArchiveIndex* x : indexes) ReleaseIndex(x);
  indexes.Free();
}

FSArchive* CreateFSArchive() { return new FSArchive(); }

// The id is the table's length after the append, so the first record gets 1 and 0 is left to mean
// that the append failed.
u32 FSArchive::Add(const FSArchiveEntry& entry) {
  if (!records.Append(entry)) return 0;
  return (u32)records.len;
}

FSArchiveEntry* FSArchive::At(u32 id) {
  if (id == 0 || id > (u32)records.len) return nullptr;
  return &records[(int)id - 1];
}

// A failed listing is itself a record, so the caller gets an id to pass to Error. The text is
// copied because it may sit in a caller's stack buffer, as in ListDir. If even this record cannot
// be added, the result is 0, which Error reports as out of memory.
u32 FSArchive::Fail(base::Str text) {
  FSArchiveEntry r = {};
  r.error = str::Dup(text);
  u32 id = Add(r);
  if (id == 0) str::Free(r.error);
  return id;
}

base::Str FSArchive::Separator() { return base::Str("/"); }

base::Str FSArchive::Name(u32 entry) {
  FSArchiveEntry* r = At(entry);
  return r ? r->name : base::Str();
}

base::Str FSArchive::Error(u32 listing) {
  FSArchiveEntry* r = At(listing);
  return r ? r->error : base::Str("Out of memory.");
}

base::Str FSArchive::Warning(u32 listing) {
  FSArchiveEntry* r = At(listing);
  return r ? r->warning : base::Str();
}

u64 FSArchive::Size(u32 entry) {
  FSArchiveEntry* r = At(entry);
  return r ? r->size : 0;
}

bool FSArchive::IsDir(u32 id) {
  FSArchiveEntry* r = At(id);
  return r && r->isDir;
}

u64 FSArchive::ModTime(u32 entry) {
  FSArchiveEntry* r = At(entry);
  return r ? r->time : 0;
}

int FSArchive::ChildCount(u32 listing) {
  FSArchiveEntry* r = At(listing);
  return r && r->error.len == 0 ? r->childCount : 0;
}

u32 FSArchive::ChildAt(u32 listing, int i) {
  FSArchiveEntry* r = At(listing);
  if (!r || r->error.len > 0 || i < 0 || i >= r->childCount) return 0;
  // With listing id 5, firstChild is 5, so child 0 is records[5], which has id 6.
  return (u32)(r->firstChild + i + 1);
}

u32 FSArchive::ListDir(base::Str path, FSListPurpose) {
  TempArenaScope scope;
  base::Str file, inner;
  if (!SplitArchive(path, &file, &inner)) return Fail("Not an archive path.");
  char msg[kMessageSize] = {};
  bool fresh = false;
  ArchiveIndex* index = GetIndex(file, &fresh, msg, kMessageSize);
  if (!index) return Fail(msg[0] ? base::Str(msg) : base::Str("Could not read the archive."));
  // From here the object owns the reference, so later failures return without releasing it. Each
  // listing adds its own reference, even for an archive listed before.
  if (!indexes.Append(index)) {
    ReleaseIndex(index);
    return Fail("Out of memory.");
  }
  // The root has no item to look up; an empty inner path goes straight to listing.
  if (inner.len > 0) {
    const ArchiveIndexItem* folder = FindItem(index, inner);
    if (!folder || !folder->isDir) return Fail("The directory is not in the archive.");
  }
  FSArchiveEntry listing = {};
  listing.isDir = true;
  listing.warning = index->warning;
  // Added before its children so that they follow it without gaps; ChildAt reaches them by offset
  // alone.
  u32 id = Add(listing);
  FSArchiveEntry up = {};
  up.name = base::Str("..");
  up.isDir = true;
  if (id == 0 || Add(up) == 0) return Fail("Out of memory.");
  int count = 1;
  // Relies on items of one folder standing together in the index: the first item with another
  // dirPart ends the listing. If that is the very first one looked at, only ".." is listed.
  for (int i = FirstChildIndex(index, inner); i < index->items.len; i++) {
    const ArchiveIndexItem& it = index->items[i];
    if (!str::Eq(it.dirPart, inner)) break;
    FSArchiveEntry child = {};
    child.name = it.name;
    child.size = it.size;
    child.time = it.time;
    child.isDir = it.isDir;
    if (Add(child) == 0) return Fail("Out of memory.");
    count++;
  }
  // Looked up only now, since appending children may have moved the table. Until these fields are
  // set the listing counts no children, so a failure part-way exposes none.
  FSArchiveEntry* r = At(id);
  r->firstChild = (i32)id;  // ".." is the record right after the listing
  r->childCount = count;
  return id;
}

// Like the other changes below, this refuses without looking at the path.
bool FSArchive::Rename(base::Str, base::Str, char* err, int errLen) {
  FSSetErr(err, errLen, kReadOnly);
  return false;
}

bool FSArchive::CreateDir(base::Str, char* err, int errLen) {
  FSSetErr(err, errLen, kReadOnly);
  return false;
}

bool FSArchive::Write(base::Str, u64, u64, FSReader*, const FSProgress*, char* err, int errLen) {
  FSSetErr(err, errLen, kReadOnly);
  return false;
}

bool FSArchive::Delete(base::Str, bool, char* err, int errLen) {
  FSSetErr(err, errLen, kReadOnly);
  return false;
}

int FSArchive::MoveNative(base::Str, base::Str, bool, char* err, int errLen) {
  FSSetErr(err, errLen, kReadOnly);
  return 1;
}
