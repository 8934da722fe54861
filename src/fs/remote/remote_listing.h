// The base of the online-store file systems: directory listings kept as tables in one arena,
// so every store answers the file-system queries the same way. A store's ListDir makes a
// listing with NewListing, then AllocateChildren and SetChild for each item, or
// SetListingError; ".." is always the first child. Allocation failures never pass silently:
// the listing's error becomes "Out of memory.".
#pragma once

#include "fs/file_system.h"
#include "vorn/base/arena.h"

struct RemoteListing {
  u32 children;     // position of the first child record, 0 when none
  u32 count;        // children including the leading ".."
  base::Str error;  // empty when the listing succeeded
  // What the listing does not show as the server gave it (names left out as unsafe); empty when
  // it shows everything.
  base::Str warning;
};

struct RemoteChild {
  u64 size;
  u64 time;  // file time
  u32 name;  // string id in the arena
  bool isDir;
};

struct RemoteListingFS : FileSystem {
  base::Arena* arena = nullptr;  // records and names; the caller's, or our own when none was given
  bool ownsArena = false;

  // A null arena gives the object an arena of its own, freed with it.
  explicit RemoteListingFS(base::Arena* a);
  ~RemoteListingFS() override;

  RemoteListing* ListingAt(u32 listing);
  RemoteChild* EntryAt(u32 entry);
  u32 NewListing();
  void SetListingError(u32 listing, base::Str text);
  // Notes on the listing that leftOut names the server gave were left out, as no file could be
  // named so here (".." or a name holding "/", say); nothing when there are none.
  void SetListingLeftOut(u32 listing, int leftOut);
  base::Str Warning(u32 listing);
  bool AllocateChildren(u32 listing, i64 n);
  void SetChild(u32 listing, int i, base::Str name, u64 size, u64 time, bool isDir);

  base::Str Separator() override;
  base::Str Name(u32 entry) override;
  base::Str Error(u32 listing) override;
  u64 Size(u32 entry) override;
  bool IsDir(u32 id) override;
  u64 ModTime(u32 entry) override;
  int ChildCount(u32 listing) override;
  u32 ChildAt(u32 listing, int index) override;

 private:
  void* At(u32 pos, u64 size);
};
