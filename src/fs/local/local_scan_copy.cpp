// Copying finished scan trees into other arenas (the scanner's snapshot) and switching the
// arenas the scan continues in. A child whose path is the root of a tree copied earlier in the
// same call links to that copy instead of copying it twice; copies stop at depth 256.
#include <cstring>

#include "base/str_util.h"
#include "fs/local/local_scan.h"
#include "vorn/base/vec.h"

namespace {

// The root is depth 0, so a listing at depth 256 is still copied, but its scanned children become
// kScanDir: folders that look not yet scanned.
constexpr int kMaxCopyDepth = 256;

struct CopiedRoot {
  base::Str path;  // the root's name in the destination names arena
  u32 id;
};

struct ScanTreeCopier {
  LocalScanFS* fs;
  base::Arena* srcNames;
  base::Arena* destEntries;
  base::Arena* destNames;
  char sep;
  bool caseSensitive;
  volatile int* cancel;
  base::Vec<CopiedRoot> roots;
  base::Vec<char> path;  // the path of the listing being copied
};

// Position 0 means "none" throughout the tree, so a block at that position counts as a failure
// too. CopyDir's early returns leave error, count and children unset, so the block has to come
// zeroed.
void* DestAlloc(ScanTreeCopier* c, u64 size, u32* pos) {
  base::ArenaLockScope lock(c->destEntries);
  void* p = base::ArenaPushLocked(c->destEntries, size, 8, true);
  *pos = p ? base::ArenaOffsetOf(c->destEntries, p) : 0;
  return *pos ? p : nullptr;
}

u32 CopyName(ScanTreeCopier* c, u32 id) { return base::ArenaStrDup(c->destNames, base::ArenaStrGet(c->srcNames, id)); }

// Only roots finished earlier in the call are found, so the order of ids matters: with /a/b before
// /a, the copy of /a links to the first tree; with /a first, /a/b is copied twice. A linked copy
// keeps parent 0 and its full path as name.
u32 FindCopiedRoot(ScanTreeCopier* c) {
  base::Str p(c->path.els, c->path.len);
  for (const CopiedRoot& r : c->roots) {
    bool eq = c->caseSensitive ? str::Eq(r.path, p) : str::EqI(r.path, p);
    if (eq) return r.id;
  }
  return 0;
}

bool PathAppend(ScanTreeCopier* c, base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (!c->path.Append(s.s[i])) return false;
  }
  return true;
}

u32 CopyDir(ScanTreeCopier* c, const ScanEntries* src, u32 parent, u32 nameId, int depth);

// The kind of a copied child that has a listing of its own.
u32 CopyChildListing(ScanTreeCopier* c, u32 kind, u32 parent, u32 nameId, base::Str name, int depth) {
  int mark = c->path.len;
  // A root such as "/" already ends in the separator: "/" and "usr" must give "/usr", or the
  // comparison with the copied roots would miss.
  if (mark == 0 || c->path.els[mark - 1] != c->sep) c->path.Append(c->sep);
  PathAppend(c, name);
  u32 out = FindCopiedRoot(c);
  if (!out) {
    const ScanEntries* child = c->fs->DirOf(kind);
    if (depth >= kMaxCopyDepth || !child) {
      out = kScanDir;
    } else {
      out = CopyDir(c, child, parent, nameId, depth + 1);
      if (!out) out = kScanDir;
    }
  }
  // Cuts the shared buffer back to the parent's path, from which the next sibling starts.
  c->path.Resize(mark);
  return out;
}

// Returns 0 only when the listing record itself can't be allocated. Unpublished children, a cancel
// or a full arena give a valid listing with count 0.
u32 CopyDir(ScanTreeCopier* c, const ScanEntries* src, u32 parent, u32 nameId, int depth) {
  u32 pos = 0;
  auto* dst = (ScanEntries*)DestAlloc(c, sizeof(ScanEntries), &pos);
  if (!dst) return 0;
  dst->name = nameId;
  dst->parent = parent;
  u32 err = ScanLoad(&src->error);
  if (err) dst->error = CopyName(c, err);
  int n = 0;
  const ScanEntry* ch = c->fs->ScanChildren(src, &n);
  if (!ch || (c->cancel && AtomicBoolGet(c->cancel))) return pos;
  u32 chPos = 0;
  auto* out = (ScanEntry*)DestAlloc(c, (u64)n * sizeof(ScanEntry), &chPos);
  if (!out) return pos;
  for (int i = 0; i < n; i++) {
    out[i].size = __atomic_load_n(&ch[i].size, __ATOMIC_RELAXED);
    out[i].time = ch[i].time;
    out[i].flags = ch[i].flags;
    out[i].name = CopyName(c, ch[i].name);
    // Loaded once, because a worker may replace kScanDir with a listing position meanwhile; the
    // test and the copy must use the same value.
    u32 kind = ScanLoad(&ch[i].kind);
    if (ScanIsScanned(kind)) {
      base::Str name = base::ArenaStrGet(c->srcNames, ch[i].name);
      kind = CopyChildListing(c, kind, pos, out[i].name, name, depth);
    }
    out[i].kind = kind;
  }
  dst->children = chPos;
  dst->count = n;
  return pos;
}

u32 CopyRoot(ScanTreeCopier* c, const ScanEntries* root) {
  c->path.Clear();
  base::Str full = c->fs->ScanEntriesPath(root);
  PathAppend(c, full);
  u32 id = CopyDir(c, root, 0, base::ArenaStrDup(c->destNames, full), 0);
  if (id) {
    auto* copy = (ScanEntries*)base::ArenaPtrFromPos(c->destEntries, id);
    // Reads the path back from the destination names, since full lies in the temp arena that
    // CopyTrees pops after each root.
    c->roots.Append(CopiedRoot{base::ArenaStrGet(c->destNames, copy->name), id});
  }
  return id;
}

}  // namespace

// Rewrites ids in place from source to destination positions; an id that names no listing, or
// whose copy fails, becomes 0.
void LocalScanFS::CopyTrees(u32* ids, int n, base::Arena* destEntries, base::Arena* destNames, volatile int* cancel) {
  if (!ids || n <= 0 || !destEntries || !destNames) return;
  ScanTreeCopier c{this, Names(), destEntries, destNames, sep, caseSensitive, cancel, {}, {}};
  base::Arena* temp = base::GetTempArena();
  for (int i = 0; i < n; i++) {
    u64 mark = base::ArenaUsed(temp);
    const ScanEntries* root = DirOf(ids[i]);
    ids[i] = root ? CopyRoot(&c, root) : 0;
    temp->PopTo(mark);
  }
}

void LocalScanFS::UseArenas(base::Arena* newEntries, base::Arena* newNames) {
  if (!newEntries || !newNames) return;
  mutex.Lock();
  entries.store(newEntries, std::memory_order_release);
  names.store(newNames, std::memory_order_release);
  // String ids are positions in one names arena, so the old id would be meaningless in the new
  // one.
  tooManyFiles.store(base::ArenaStrDup(newNames, "Too many files to scan."), std::memory_order_release);
  {
    base::ArenaLockScope lock(newEntries);
    // Starts past the records already in the new arena, such as those CopyTrees wrote.
    entriesHigh.store(base::ArenaUsed(newEntries), std::memory_order_release);
  }
  mutex.Unlock();
}
