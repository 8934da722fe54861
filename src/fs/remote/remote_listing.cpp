// Listing tables of the online stores in one arena: a listing record (even id) and its child
// records (odd ids), with names as arena strings. An id answers only when its record lies
// wholly inside what the arena has handed out; id 0, a wrong parity or a stranger answers
// 0, false, empty, or "Out of memory." for Error.
#include "fs/remote/remote_listing.h"

#include <cstring>

#include "base/str_util.h"
#include "vorn/base/fmt.h"

namespace {

const char kOutOfMemory[] = "Out of memory.";
// Child tables of 2 GiB or more are refused before anything is allocated.
constexpr u64 kMaxChildBytes = 2147483648ull;

}  // namespace

RemoteListingFS::RemoteListingFS(base::Arena* a) : arena(a) {
  // Without a caller's arena the table makes its own, and only that one is deleted with it. If
  // making it fails, arena stays null: NewListing answers 0 and At refuses each position.
  if (!arena) {
    arena = base::ArenaNew();
    ownsArena = arena != nullptr;
  }
}

RemoteListingFS::~RemoteListingFS() {
  if (ownsArena) base::ArenaDelete(arena);
}

// The sum is taken in 64 bits, so a position near the top of u32 cannot wrap round and pass the
// test. Positions inside the arena's own header are refused as well.
void* RemoteListingFS::At(u32 pos, u64 size) {
  if (!arena || pos < base::kArenaHeaderSize) return nullptr;
  base::ArenaLockScope lock(arena);
  if ((u64)pos + size > base::ArenaUsed(arena)) return nullptr;
  return base::ArenaPtrFromPos(arena, pos);
}

RemoteListing* RemoteListingFS::ListingAt(u32 listing) {
  if (listing == 0 || (listing & 1)) return nullptr;
  return (RemoteListing*)At(listing, sizeof(RemoteListing));
}

RemoteChild* RemoteListingFS::EntryAt(u32 entry) {
  // A child's id is its record's arena position with the lowest bit set, so clearing that bit
  // gives the position back: id 4097 means the record at 4096. Records are pushed with 8-byte
  // alignment, which keeps the bit free.
  if (!(entry & 1)) return nullptr;
  return (RemoteChild*)At(entry & ~1u, sizeof(RemoteChild));
}

u32 RemoteListingFS::NewListing() {
  if (!arena) return 0;
  base::ArenaLockScope lock(arena);
  void* p = base::ArenaPushLocked(arena, sizeof(RemoteListing), 8, true);
  return p ? base::ArenaOffsetOf(arena, p) : 0;
}

void RemoteListingFS::SetListingError(u32 listing, base::Str text) {
  RemoteListing* l = ListingAt(listing);
  if (!l) return;
  if (text.len <= 0) text = "Could not list the directory.";
  base::Str copy = base::StrDup(arena, text);
  l->error = copy.s ? copy : base::Str(kOutOfMemory);
}

void RemoteListingFS::SetListingLeftOut(u32 listing, int leftOut) {
  RemoteListing* l = ListingAt(listing);
  // The text goes into warning and leaves error alone, so a listing with left-out names still
  // counts as listed.
  if (!l || leftOut <= 0) return;
  base::Str text =
      leftOut == 1 ? base::Str("One entry is not listed: its name is not safe to use as a file name.")
                   : base::fmt("%d entries are not listed: their names are not safe to use as file names.", leftOut);
  base::Str copy = base::StrDup(arena, text);
  l->warning = copy.s ? copy : base::Str(kOutOfMemory);
}

base::Str RemoteListingFS::Warning(u32 listing) {
  RemoteListing* l = ListingAt(listing);
  return l ? l->warning : base::Str();
}

bool RemoteListingFS::AllocateChildren(u32 listing, i64 n) {
  RemoteListing* l = ListingAt(listing);
  if (!l) return false;
  // One row more than n, because row 0 is the ".." entry: n = 3 makes 4 rows.
  u64 count = n < 0 ? 0 : (u64)n + 1;
  u64 bytes = count * sizeof(RemoteChild);
  void* p = nullptr;
  // The limit on count also stops an n so large that the multiplication above wrapped to a small
  // byte size.
  if (bytes < kMaxChildBytes && count <= 0xFFFFFFFFull) {
    base::ArenaLockScope lock(arena);
    p = base::ArenaPushLocked(arena, bytes, 8, true);
  }
  u32 pos = p ? base::ArenaOffsetOf(arena, p) : 0;
  if (!pos) {
    l->error = base::Str(kOutOfMemory);
    return false;
  }
  auto* dotdot = (RemoteChild*)p;
  dotdot->name = base::ArenaStrDup(arena, "..");
  dotdot->isDir = true;
  l->children = pos;
  l->count = (u32)count;
  return true;
}

void RemoteListingFS::SetChild(u32 listing, int i, base::Str name, u64 size, u64 time, bool isDir) {
  RemoteListing* l = ListingAt(listing);
  // Here i counts without the ".." row, so child i is stored in row i + 1. With 4 rows, i may be 0
  // to 2; 3 is refused.
  if (!l || i < 0 || (u64)i + 1 >= l->count) return;
  auto* c = (RemoteChild*)base::ArenaPtrFromPos(arena, l->children + (u64)(i + 1) * sizeof(RemoteChild));
  c->size = size;
  c->time = time;
  c->isDir = isDir;
  c->name = base::ArenaStrDup(arena, name);
  // The row keeps its size and time when its name could not be copied, and the listing reports the
  // failure.
  if (name.len > 0 && !c->name) l->error = base::Str(kOutOfMemory);
}

base::Str RemoteListingFS::Separator() { return "/"; }

base::Str RemoteListingFS::Name(u32 entry) {
  RemoteChild* c = EntryAt(entry);
  return c ? base::ArenaStrGet(arena, c->name) : base::Str();
}

base::Str RemoteListingFS::Error(u32 listing) {
  RemoteListing* l = ListingAt(listing);
  // NewListing answers 0 when it gets no memory, so passing that 0 on to here yields the fitting
  // text.
  return l ? l->error : base::Str(kOutOfMemory);
}

u64 RemoteListingFS::Size(u32 entry) {
  RemoteChild* c = EntryAt(entry);
  return c ? c->size : 0;
}

bool RemoteListingFS::IsDir(u32 id) {
  if (id & 1) {
    RemoteChild* c = EntryAt(id);
    return c && c->isDir;
  }
  // A listing stands for the folder it lists.
  return ListingAt(id) != nullptr;
}

u64 RemoteListingFS::ModTime(u32 entry) {
  RemoteChild* c = EntryAt(entry);
  return c ? c->time : 0;
}

int RemoteListingFS::ChildCount(u32 listing) {
  RemoteListing* l = ListingAt(listing);
  // Includes the ".." row, so an empty folder allocated with n = 0 answers 1.
  return l ? (int)l->count : 0;
}

u32 RemoteListingFS::ChildAt(u32 listing, int index) {
  RemoteListing* l = ListingAt(listing);
  if (!l || index < 0 || (u32)index >= l->count) return 0;
  // The 32-bit product cannot wrap, since AllocateChildren keeps the whole table below 2 GiB.
  return (l->children + (u32)index * (u32)sizeof(RemoteChild)) | 1u;
}
