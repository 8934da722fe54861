// The scan tree's records: allocation in the entries arena, ids and their checks, the queries
// of the file-system interface, paths rebuilt from the parent chain, name sharing with the
// previous scan, and the publication of children. Invariants: records sit at even positions
// (ids of entries set bit 0); an id is answered only when it lies below the highest record
// this object handed out; children are published count-last so readers see none or all.
#include "fs/local/local_scan.h"

#include <cstring>

#include "base/str_util.h"
#include "vorn/base/hash.h"
#include "vorn/base/platform.h"

namespace {

// Above the 3 GiB at which the workers stop, so a scan arena never needs a second block.
constexpr u64 kScanArenaReserve = 4ull << 30;
// A parent chain longer than this is not a tree (a corrupt or foreign id).
constexpr int kMaxParentChain = 4096;

const char kTooManyFiles[] = "Too many files to scan.";

// Raises the mark to end and never lowers it. A failed exchange reloads cur, so the loop also
// stops once another thread has stored a higher value. The release order pairs with the acquire
// loads in DirOf and EntryOf.
void NoteHigh(std::atomic<u64>& high, u64 end) {
  u64 cur = high.load(std::memory_order_relaxed);
  while (cur < end && !high.compare_exchange_weak(cur, end, std::memory_order_release)) {}
}

// Zeroed record memory in the entries arena; its position in *pos.
void* ScanAlloc(LocalScanFS* fs, u64 size, u32* pos) {
  *pos = 0;
  base::Arena* a = fs->Entries();
  // Sizes above 32 bits are refused because positions and the ids built on them are u32.
  if (!a || size == 0 || size > 0xFFFFFFFFull) return nullptr;
  // The lock covers the push, the offset lookup and the raise of the high mark, and is released on
  // return.
  base::ArenaLockScope lock(a);
  void* p = base::ArenaPushLocked(a, size, 8, true);
  if (!p) return nullptr;
  u32 at = base::ArenaOffsetOf(a, p);
  if (at == 0) return nullptr;  // beyond what 32-bit positions can name
  *pos = at;
  // The sum is taken in 64 bits so a record near the 4 GiB end cannot wrap to a small mark. Until
  // the mark covers a record, DirOf and EntryOf answer null for its id.
  NoteHigh(fs->entriesHigh, (u64)at + size);
  return p;
}

}  // namespace

base::Arena* ScanArenaNew() {
  base::ArenaParams params;
  params.reserveSize = kScanArenaReserve;
  params.commitStep = 1ull << 20;
  return base::ArenaAlloc(params);
}

// A negative length hashes like an empty name.
u32 ScanNameHash(base::Str name) {
  return base::Fnv1a32(base::kFnv32Offset, name.s, size_t(name.len > 0 ? name.len : 0));
}

void LocalScanInit(LocalScanFS* fs, base::Arena* entries, base::Arena* names, ScanListingDoneFn done, void* context) {
  fs->entries.store(entries, std::memory_order_release);
  fs->names.store(names, std::memory_order_release);
  fs->listingDone = done;
  fs->listingDoneContext = context;
  // The text is stored at the start so that its id is at hand later, when the names arena may have
  // no room left for an error message.
  fs->tooManyFiles.store(base::ArenaStrDup(names, kTooManyFiles), std::memory_order_release);
  AtomicBoolSet(&fs->quit, false);
  fs->workers = nullptr;
  base::ArenaLockScope lock(entries);
  // The mark starts at what the arena already uses, so ids of records pushed before this call pass
  // the range check too.
  fs->entriesHigh.store(base::ArenaUsed(entries), std::memory_order_release);
}

LocalScanFS::LocalScanFS() = default;

LocalScanFS::~LocalScanFS() = default;

// --- Record conversions ---

u32 LocalScanFS::PackDir(const ScanEntries* listing) {
  if (!listing) return 0;
  base::Arena* a = Entries();
  base::ArenaLockScope lock(a);
  return base::ArenaOffsetOf(a, listing);
}

u32 LocalScanFS::PackEntry(const ScanEntry* entry) {
  if (!entry) return 0;
  base::Arena* a = Entries();
  base::ArenaLockScope lock(a);
  u32 pos = base::ArenaOffsetOf(a, entry);
  // Position 64 becomes id 65. Position 0 must stay 0, since setting the bit would turn "no
  // record" into id 1.
  return pos ? pos | 1 : 0;
}

ScanEntries* LocalScanFS::DirOf(u32 id) {
  if (id == 0 || (id & 1)) return nullptr;
  // The whole record must lie below the mark, not just its first byte. The u64 cast keeps an id
  // near the top of the u32 range from wrapping past the check.
  if ((u64)id + sizeof(ScanEntries) > entriesHigh.load(std::memory_order_acquire)) return nullptr;
  return (ScanEntries*)base::ArenaPtrFromPos(Entries(), id);
}

ScanEntry* LocalScanFS::EntryOf(u32 id) {
  if (!(id & 1)) return nullptr;
  // Id 65 gives position 64 again, and id 1 gives 0, which is refused.
  u32 pos = id & ~1u;
  if (pos == 0 || (u64)pos + sizeof(ScanEntry) > entriesHigh.load(std::memory_order_acquire)) return nullptr;
  return (ScanEntry*)base::ArenaPtrFromPos(Entries(), pos);
}

const ScanEntry* LocalScanFS::ScanChildren(const ScanEntries* listing, int* count) {
  *count = 0;
  if (!listing) return nullptr;
  // The count is read before the position, the reverse of the order in which ScanSetEls stores
  // them, so a count above zero means a position was stored before it.
  int n = __atomic_load_n(&listing->count, __ATOMIC_SEQ_CST);
  if (n <= 0) return nullptr;
  u32 at = __atomic_load_n(&listing->children, __ATOMIC_SEQ_CST);
  if (at == 0) return nullptr;
  *count = n;
  return (const ScanEntry*)base::ArenaPtrFromPos(Entries(), at);
}

// --- FileSystem queries ---

base::Str LocalScanFS::Separator() { return "/"; }

base::Str LocalScanFS::Name(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e ? base::ArenaStrGet(Names(), e->name) : base::Str();
}

base::Str LocalScanFS::Error(u32 listing) {
  ScanEntries* d = DirOf(listing);
  return d ? base::ArenaStrGet(Names(), ScanLoad(&d->error)) : base::Str();
}

u64 LocalScanFS::Size(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e ? __atomic_load_n(&e->size, __ATOMIC_RELAXED) : 0;
}

// Bit 0 tells which record to ask: an entry answers from its kind, while a listing id is a
// directory whenever it resolves.
bool LocalScanFS::IsDir(u32 id) {
  if (id & 1) {
    ScanEntry* e = EntryOf(id);
    return e && ScanIsDir(ScanLoad(&e->kind));
  }
  return DirOf(id) != nullptr;
}

u64 LocalScanFS::ModTime(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e ? ScanExpandTime(e->time) : 0;
}

int LocalScanFS::ChildCount(u32 listing) {
  int n = 0;
  ScanChildren(DirOf(listing), &n);
  return n;
}

u32 LocalScanFS::ChildAt(u32 listing, int index) {
  int n = 0;
  const ScanEntry* ch = ScanChildren(DirOf(listing), &n);
  if (!ch || index < 0 || index >= n) return 0;
  return PackEntry(ch + index);
}

bool LocalScanFS::IsLink(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e && (e->flags & kScanFlagLink);
}

bool LocalScanFS::StatKnown(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e && !(e->flags & kScanFlagNoStat);
}

// The new listing has no parent, so its name holds the full path. The id is returned whatever came
// of the reading; 0 means only that no listing record could be made.
u32 LocalScanFS::ListDir(base::Str path, FSListPurpose) {
  ScanEntries* listing = ScanAllocEntries(path, nullptr);
  if (!listing) return 0;
  ReadDirectory(listing, nullptr, nullptr);
  return PackDir(listing);
}

// --- Scanner helpers over ids ---

base::Str LocalScanFS::Path(u32 listing) { return ScanEntriesPath(DirOf(listing)); }

bool LocalScanFS::IsScanned(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  return e && ScanIsScanned(ScanLoad(&e->kind));
}

u32 LocalScanFS::ChildDir(u32 entry) {
  ScanEntry* e = EntryOf(entry);
  if (!e) return 0;
  u32 kind = ScanLoad(&e->kind);
  // The kind field does double duty: once the entry is scanned, its value is the id of the child
  // listing.
  return ScanIsScanned(kind) ? kind : 0;
}

void LocalScanFS::SetChildDir(u32 entry, u32 listing) {
  ScanEntry* e = EntryOf(entry);
  // DirOf refuses odd ids and ids beyond the mark, so neither can end up in kind as a child
  // listing.
  if (e && DirOf(listing)) ScanStore(&e->kind, listing);
}

void LocalScanFS::SetSize(u32 entry, u64 size) {
  ScanEntry* e = EntryOf(entry);
  if (e) __atomic_store_n(&e->size, size, __ATOMIC_RELAXED);
}

// --- Tree building ---

base::Str LocalScanFS::ScanEntriesPath(const ScanEntries* listing) {
  if (!listing) return base::Str();
  base::Arena* names = Names();
  if (!listing->parent) return base::ArenaStrGet(names, listing->name);
  // Measure: every name below the root with one separator before it.
  u64 total = 0;
  const ScanEntries* d = listing;
  int steps = 0;
  for (; d && d->parent; d = (const ScanEntries*)base::ArenaPtrFromPos(Entries(), d->parent)) {
    // Bounds the walk, so a chain that loops back on itself ends with an empty path.
    if (++steps > kMaxParentChain) return base::Str();
    total += (u64)base::ArenaStrLen(names, d->name) + 1;
  }
  if (!d) return base::Str();
  // Trailing separators of the root are dropped because each name brings its own: "/" with "usr"
  // gives "/usr", not "//usr".
  base::Str root = base::ArenaStrGet(names, d->name);
  while (root.len > 0 && root.s[root.len - 1] == sep) root.len--;
  // For root "/mnt/" with "a" and "bc" below it: 2 + 3 for the names, 4 for "/mnt", so 9 for
  // "/mnt/a/bc".
  total += (u64)root.len;
  if (total > 0x7FFFFFFFull) return base::Str();
  base::Str out = base::AllocStrTemp((int)total);
  if (!out.s) return base::Str();
  int at = out.len;
  // Parents are reached from the leaf upwards, so the text is filled from its end. In the
  // nine-byte example "bc" lands at 7, its separator at 6, "a" at 5 and its separator at 4,
  // leaving exactly the root's four bytes.
  for (d = listing; d->parent; d = (const ScanEntries*)base::ArenaPtrFromPos(Entries(), d->parent)) {
    base::Str name = base::ArenaStrGet(names, d->name);
    at -= name.len;
    if (name.len > 0) std::memcpy(out.s + at, name.s, (size_t)name.len);
    out.s[--at] = sep;
  }
  if (root.len > 0) std::memcpy(out.s, root.s, (size_t)root.len);
  return out;
}

ScanEntries* LocalScanFS::ScanAllocEntries(base::Str path, const ScanEntries* previous) {
  u32 pos = 0;
  auto* listing = (ScanEntries*)ScanAlloc(this, sizeof(ScanEntries), &pos);
  if (!listing) return nullptr;
  base::Arena* names = Names();
  // Only a previous root with the same path lends its name id, which spares the names arena
  // another copy on each rescan. The parent stays 0 from the zeroed memory, which marks this
  // listing as a root.
  if (previous && !previous->parent && str::Eq(base::ArenaStrGet(names, previous->name), path)) {
    listing->name = previous->name;
  } else {
    listing->name = base::ArenaStrDup(names, path);
  }
  return listing;
}

ScanEntries* LocalScanFS::ScanAllocChildListing(u32 nameId, const ScanEntries* parent) {
  u32 pos = 0;
  auto* listing = (ScanEntries*)ScanAlloc(this, sizeof(ScanEntries), &pos);
  if (!listing) return nullptr;
  // The id is stored as given, so it must already name a string in this object's names arena.
  listing->name = nameId;
  // A null parent packs to 0, and the listing would then be taken for a root.
  listing->parent = PackDir(parent);
  return listing;
}

// Builds an open-addressing table over the previous children's names for ScanReuseOrDupName. It
// lives in the temp arena, so out must not be used after that memory is reset.
void LocalScanFS::ScanPrevNamesInit(ScanPrevNames* out, const ScanEntries* previous) {
  *out = ScanPrevNames();
  out->names = Names();
  int n = 0;
  const ScanEntry* ch = ScanChildren(previous, &n);
  if (!ch) return;
  // The table is kept at most half full, so a probe meets an empty slot: 20 children need 40, and
  // 16 doubles to 64.
  u32 slots = 16;
  while (slots < 2u * (u32)n && slots < (1u << 30)) slots <<= 1;
  int* table = (int*)base::GetTempArena()->Push((u64)slots * sizeof(int), 8, true);
  if (!table) return;
  u32 mask = slots - 1;
  for (int i = 0; i < n; i++) {
    u32 h = ScanNameHash(base::ArenaStrGet(out->names, ch[i].name)) & mask;
    while (table[h]) h = (h + 1) & mask;
    // Slots hold the index plus one, because 0 marks an empty slot.
    table[h] = i + 1;
  }
  // The fields are filled only once the table is complete; after an early return, names are simply
  // duplicated.
  out->children = ch;
  out->count = n;
  out->table = table;
  out->mask = mask;
}

u32 LocalScanFS::ScanReuseOrDupName(const ScanPrevNames* prev, base::Str name) {
  base::Arena* names = Names();
  if (prev && prev->table) {
    u32 h = ScanNameHash(name) & prev->mask;
    for (int slot; (slot = prev->table[h]) != 0; h = (h + 1) & prev->mask) {
      u32 id = prev->children[slot - 1].name;
      // Different names can share a slot or a probe run, so the text itself is compared before an
      // id is reused.
      if (str::Eq(base::ArenaStrGet(names, id), name)) return id;
    }
  }
  return base::ArenaStrDup(names, name);
}

void LocalScanFS::ScanSetError(ScanEntries* listing, base::Str text) {
  if (!listing) return;
  u32 id = base::ArenaStrDup(Names(), text);
  // When the names arena cannot take the text, the message stored by LocalScanInit stands in, so
  // the listing still shows an error.
  ScanStore(&listing->error, id ? id : tooManyFiles.load(std::memory_order_acquire));
}

void LocalScanFS::ScanSetErrorId(ScanEntries* listing, u32 textId) {
  if (listing) ScanStore(&listing->error, textId);
}

void LocalScanFS::ScanSetEls(ScanEntries* listing, const ScanEntry* children, int count) {
  if (!listing) return;
  u32 pos = 0;
  void* copy = count > 0 ? ScanAlloc(this, (u64)count * sizeof(ScanEntry), &pos) : nullptr;
  if (!copy) {
    ScanSetErrorId(listing, tooManyFiles.load(std::memory_order_acquire));
    return;
  }
  // The copy is filled before any field points to it, so readers cannot reach half-written
  // entries.
  std::memcpy(copy, children, (size_t)count * sizeof(ScanEntry));
  // The count drops to 0 before the position changes and rises last, so a reader that loads it in
  // between gets no children.
  __atomic_store_n(&listing->count, 0, __ATOMIC_SEQ_CST);
  __atomic_store_n(&listing->children, pos, __ATOMIC_SEQ_CST);
  __atomic_store_n(&listing->count, count, __ATOMIC_SEQ_CST);
}
