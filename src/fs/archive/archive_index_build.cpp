// Building an index table: cleaning member names, the size budget, implied folders made once
// each through a hash table of present paths, and the finished order with summed folder sizes.
// Invariants: every item path lives in index->names (an implied folder's is a prefix of the
// member that implied it, never a copy); the budget counts every item with its path bytes, so
// a crafted archive cannot ask for more memory, sorting time or index-file bytes than it holds.
#include "fs/archive/archive_index_build.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/str_util.h"
#include "fs/file_system.h"
#include "vorn/base/arena.h"
#include "vorn/base/hash.h"

namespace {

constexpr u64 kDirSalt = 0x9e3779b97f4a7c15ull;  // keeps a folder and a file of one path apart

bool IsSepByte(char c) { return c == '/' || c == '\\'; }
bool IsControlByte(char c) { return (unsigned char)c < 0x20 || c == 0x7f; }

bool IsDriveLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// What makes a name absolute: leading separators and a drive ("C:/", "C:\\", or "C:" alone),
// repeated, so a cleaned name never starts with one and cleaning it again changes nothing. A
// colon not followed by a separator is an ordinary name byte on Linux ("a:b" stays).
base::Str DropAbsolutePrefix(base::Str raw) {
  for (;;) {
    int i = 0;
    while (i < raw.len && IsSepByte(raw.s[i])) i++;
    raw = base::Str(raw.s + i, raw.len - i);
    bool drive = raw.len >= 2 && raw.s[1] == ':' && IsDriveLetter(raw.s[0]) && (raw.len == 2 || IsSepByte(raw.s[2]));
    if (!drive) return raw;
    raw = base::Str(raw.s + 2, raw.len - 2);
  }
}

// FNV's low bits depend only on the low bits of the bytes before them, and the table indexes by
// the low bits: the final mix spreads every bit over them, or deep paths of one repeated folder
// name would pile into few slots.
u64 HashKey(u64 bytesHash, bool isDir) {
  u64 x = bytesHash ^ (isDir ? kDirSalt : 0);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}

u64 HashBytes(base::Str s) { return base::Fnv1a64(base::kFnv64Offset, s.s, size_t(s.len > 0 ? s.len : 0)); }

// --- Path table ---

int FindSlot(const ArchivePathTable& t, const base::Vec<ArchiveIndexItem>& items, u64 hash, base::Str path,
             bool isDir) {
  int mask = t.slots.len - 1;
  for (int i = (int)(hash & (u64)mask);; i = (i + 1) & mask) {
    const ArchivePathTable::Slot& s = t.slots[i];
    if (s.item < 0) return i;
    const ArchiveIndexItem& it = items[s.item];
    if (s.hash == hash && it.isDir == isDir && str::Eq(it.path, path)) return i;
  }
}

bool Grow(ArchivePathTable* t) {
  int n = t->slots.len ? t->slots.len * 2 : 1024;
  base::Vec<ArchivePathTable::Slot> old = std::move(t->slots);
  if (!t->slots.Resize(n)) {
    t->slots = std::move(old);
    return false;
  }
  for (ArchivePathTable::Slot& s : t->slots) s = {0, -1};
  for (const ArchivePathTable::Slot& s : old) {
    if (s.item < 0) continue;
    int i = (int)(s.hash & (u64)(n - 1));
    while (t->slots[i].item >= 0) i = (i + 1) & (n - 1);
    t->slots[i] = s;
  }
  return true;
}

i32 TableGet(const ArchiveIndexBuilder* b, u64 hash, base::Str path, bool isDir) {
  if (b->table.slots.len == 0) return -1;
  return b->table.slots[FindSlot(b->table, b->index->items, hash, path, isDir)].item;
}

// Points (path, isDir) at item; false when the table cannot grow.
bool TablePut(ArchiveIndexBuilder* b, u64 hash, i32 item) {
  ArchivePathTable& t = b->table;
  if ((t.used + 1) * 2 > t.slots.len && !Grow(&t)) return false;
  const ArchiveIndexItem& it = b->index->items[item];
  int i = FindSlot(t, b->index->items, hash, it.path, it.isDir);
  if (t.slots[i].item < 0) {
    t.used++;
  } else if (CmpItems(b->index->items[t.slots[i].item], it) < 0) {
    return true;  // the present item wins (as sorting will decide): a later copy or a real folder
  }
  t.slots[i] = {hash, item};
  return true;
}

bool AppendItem(ArchiveIndexBuilder* b, base::Str path, u64 size, u64 time, i32 entryNumber, bool isDir) {
  ArchiveIndexItem item = {};
  item.path = path;
  item.size = size;
  item.time = time;
  item.entryNumber = entryNumber;
  item.isDir = isDir;
  if (!b->index->items.Append(item)) return false;
  ArchiveItemSplit(&b->index->items.Last());
  return TablePut(b, HashKey(HashBytes(path), isDir), b->index->items.len - 1);
}

// --- Implied folders ---

struct Prefixes {
  int ends[kArchiveMaxParts];  // byte length of each folder prefix, shortest first
  u64 hashes[kArchiveMaxParts];
  int count;
};

// The folder prefixes of path that are not in the table yet; they are always the longest ones,
// since a present folder was added with all of its own prefixes.
void MissingPrefixes(const ArchiveIndexBuilder* b, base::Str path, Prefixes* out) {
  Prefixes all = {};
  u64 h = base::kFnv64Offset;  // the hash of path's first `hashed` bytes, continued part by part
  int hashed = 0;
  for (int j = 0; j < path.len && all.count < kArchiveMaxParts; j++) {
    if (path.s[j] != '/') continue;
    h = base::Fnv1a64(h, path.s + hashed, size_t(j - hashed));
    hashed = j;
    all.ends[all.count] = j;
    all.hashes[all.count++] = HashKey(h, true);
  }
  int first = all.count;
  while (first > 0 && TableGet(b, all.hashes[first - 1], base::Str(path.s, all.ends[first - 1]), true) < 0) first--;
  out->count = 0;
  for (int k = first; k < all.count; k++) {
    out->ends[out->count] = all.ends[k];
    out->hashes[out->count++] = all.hashes[k];
  }
}

u64 PrefixesCost(const Prefixes& p) {
  u64 cost = 0;
  for (int k = 0; k < p.count; k++) cost += (u64)p.ends[k] + kArchiveItemCost;
  return cost;
}

void AddPrefixes(ArchiveIndexBuilder* b, base::Str path, const Prefixes& p) {
  for (int k = 0; k < p.count; k++) {
    ArchiveIndexItem item = {};
    item.path = base::Str(path.s, p.ends[k]);
    item.entryNumber = -1;
    item.isDir = true;
    if (!b->index->items.Append(item)) return;
    ArchiveItemSplit(&b->index->items.Last());
    if (!TablePut(b, p.hashes[k], b->index->items.len - 1)) return;
  }
}

// --- Finishing ---

void SortAndDropDuplicates(ArchiveIndex* index) {
  ArchiveIndexItem* items = index->items.els;
  if (!items) return;
  bool sorted = true;
  for (int i = 1; i < index->items.len && sorted; i++) sorted = CmpItems(items[i - 1], items[i]) < 0;
  if (!sorted) {
    std::sort(items, items + index->items.len,
              [](const ArchiveIndexItem& x, const ArchiveIndexItem& y) { return CmpItems(x, y) < 0; });
  }
  int kept = 0;
  for (int i = 0; i < index->items.len; i++) {
    if (kept > 0 && str::Eq(items[kept - 1].path, items[i].path)) continue;  // paths live in the arena
    items[kept++] = items[i];
  }
  index->items.Resize(kept);
}

// Every file's size added to each folder above it, before sorting, through the builder's table:
// each item's parent is the folder that wins its path, and only the file that wins its own
// path (no folder of that path, no later copy) counts.
void SumFolderSizes(ArchiveIndexBuilder* b) {
  base::Vec<ArchiveIndexItem>& items = b->index->items;
  base::Vec<i32> parent;
  if (!parent.Resize(items.len)) return;
  for (int i = 0; i < items.len; i++) {
    ArchiveIndexItem& it = items[i];
    if (it.isDir) it.size = 0;
    parent[i] = it.dirPart.len > 0 ? TableGet(b, HashKey(HashBytes(it.dirPart), true), it.dirPart, true) : -1;
  }
  for (int i = 0; i < items.len; i++) {
    const ArchiveIndexItem& it = items[i];
    if (it.isDir) continue;
    u64 h = HashBytes(it.path);
    if (TableGet(b, HashKey(h, false), it.path, false) != i || TableGet(b, HashKey(h, true), it.path, true) >= 0) {
      continue;
    }
    for (i32 p = parent[i]; p >= 0; p = parent[p]) items[p].size += it.size;
  }
}

// --- Stand-in names ---

void RebuildTable(ArchiveIndexBuilder* b) {
  for (ArchivePathTable::Slot& s : b->table.slots) s = {0, -1};
  b->table.used = 0;
  for (int i = 0; i < b->index->items.len; i++) {
    const ArchiveIndexItem& it = b->index->items[i];
    if (!TablePut(b, HashKey(HashBytes(it.path), it.isDir), i)) return;
  }
}

bool PathTaken(const ArchiveIndexBuilder* b, base::Str path) {
  u64 h = HashBytes(path);
  return TableGet(b, HashKey(h, false), path, false) >= 0 || TableGet(b, HashKey(h, true), path, true) >= 0;
}

// Gives a stand-in file the first free "path (N)", N from 2; false when none could be made.
bool RenameStandIn(ArchiveIndexBuilder* b, i32 i) {
  base::Str path = b->index->items[i].path;
  base::StrBuilder name;
  bool done = false;
  for (u64 n = 2; n < 1000000 && !done; n++) {
    name.len = 0;
    name.Append(path);
    name.Append(" (");
    FSAppendU64(name, n);
    name.AppendChar(')');
    if (PathTaken(b, name.AsStr())) continue;
    base::Str renamed = str::Dup(b->index->names, name.AsStr());
    if (!renamed.s) break;
    ArchiveIndexItem& it = b->index->items[i];
    it.listedLen = path.len;
    it.path = renamed;
    ArchiveItemSplit(&it);
    b->cost += (u64)(renamed.len - path.len);
    done = TablePut(b, HashKey(HashBytes(renamed), false), i);
  }
  name.Free();
  return done;
}

// A stand-in never hides a member, nor another stand-in, silently: where a stand-in file's path
// is also another item's, the member (a folder, or a file under its own name) keeps the path,
// or else the first of the stand-ins in archive order; every other stand-in of that path is
// listed as "path (N)" and counted for the listing's warning.
void SeparateStandIns(ArchiveIndexBuilder* b) {
  if (b->standIns == 0) return;
  base::Vec<ArchiveIndexItem>& items = b->index->items;
  std::vector<i32> order((size_t)items.len);
  for (int i = 0; i < items.len; i++) order[(size_t)i] = i;
  std::sort(order.begin(), order.end(), [&](i32 x, i32 y) {
    int c = ArchiveCmpBytes(items[x].path, items[y].path);
    return c != 0 ? c < 0 : x < y;
  });
  std::vector<i32> rename;
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() && str::Eq(items[order[j]].path, items[order[i]].path)) j++;
    bool member = false;
    for (size_t k = i; k < j; k++) member = member || items[order[k]].isDir || !items[order[k]].standIn;
    bool keepFirst = !member;
    for (size_t k = i; k < j && j - i > 1; k++) {
      const ArchiveIndexItem& it = items[order[k]];
      if (it.isDir || !it.standIn) continue;
      if (keepFirst) {
        keepFirst = false;
        continue;
      }
      rename.push_back(order[k]);
    }
    i = j;
  }
  if (rename.empty()) return;
  for (i32 i : rename) b->renamedStandIns += RenameStandIn(b, i) ? 1 : 0;
  RebuildTable(b);
}

void AppendNote(base::StrBuilder* w, int count, const char* one, const char* many) {
  if (count <= 0) return;
  if (w->len > 0) w->AppendChar(' ');
  if (count == 1) {
    w->Append(base::Str(one));
    return;
  }
  FSAppendU64(*w, (u64)count);
  w->Append(base::Str(many));
}

void WriteWarning(ArchiveIndexBuilder* b) {
  base::StrBuilder w;
  if (b->index->error.len > 0) {
    w.Append("The archive is damaged; only the entries before the damage are listed (");
    w.Append(b->index->error);
    w.Append(").");
  }
  AppendNote(&w, b->fates[kNameOutside], "One entry is not listed: its name leads outside the archive.",
             " entries are not listed: their names lead outside the archive.");
  AppendNote(&w, b->fates[kNameTooDeep], "One entry is not listed: its path has more than 128 folders.",
             " entries are not listed: their paths have more than 128 folders.");
  AppendNote(&w, b->fates[kNameTooLong], "One entry is not listed: its path is longer than 4096 bytes.",
             " entries are not listed: their paths are longer than 4096 bytes.");
  AppendNote(&w, b->fates[kNameOverBudget], "One entry is not listed: the archive holds too many names to list.",
             " entries are not listed: the archive holds too many names to list.");
  AppendNote(&w, b->danglingLinks, "One hard link is not listed: its target is not in the archive.",
             " hard links are not listed: their targets are not in the archive.");
  AppendNote(&w, b->unnamed, "One entry has a name that cannot be read; it is listed as \"unreadable name\".",
             " entries have names that cannot be read; they are listed as \"unreadable name\".");
  AppendNote(&w, b->controlNames, "One entry's name holds control characters; they are shown as \"_\".",
             " entries' names hold control characters; they are shown as \"_\".");
  AppendNote(&w, b->renamedStandIns,
             "One entry is listed with a number after its name, as its shown name is another entry's.",
             " entries are listed with a number after their names, as their shown names are other entries'.");
  str::Free(b->index->warning);
  b->index->warning = w.len > 0 ? w.TakeStr() : base::Str();
  w.Free();
}

}  // namespace

void ArchiveBuilderBegin(ArchiveIndexBuilder* b, ArchiveIndex* index) {
  b->index = index;
  b->table.slots.Free();
  b->table.used = 0;
  b->cost = 0;
  for (int& n : b->fates) n = 0;
  b->unnamed = 0;
  b->controlNames = 0;
  b->standIns = 0;
  b->renamedStandIns = 0;
  b->danglingLinks = 0;
  b->clean.len = 0;
  if (!index->names) index->names = base::ArenaNew();
}

ArchiveNameFate ArchiveCleanMemberPath(base::Str raw, base::StrBuilder* out, bool* replaced) {
  out->len = 0;
  if (replaced) *replaced = false;
  bool dots = false;  // a "." part: the name is relative to the archive's root
  raw = DropAbsolutePrefix(raw);
  int parts = 0;
  for (int i = 0; i < raw.len;) {
    int j = i;
    while (j < raw.len && !IsSepByte(raw.s[j])) j++;
    base::Str part(raw.s + i, j - i);
    i = j + 1;
    if (str::Eq(part, ".")) dots = true;
    if (part.len == 0 || str::Eq(part, ".")) continue;
    if (str::Eq(part, "..")) return kNameOutside;
    if (++parts > kArchiveMaxParts) return kNameTooDeep;
    if (out->len + (out->len > 0 ? 1 : 0) + part.len > kArchiveMaxPathLen) return kNameTooLong;
    if (out->len > 0) out->AppendChar('/');
    int at = out->len;
    out->Append(part);
    for (int k = at; k < out->len; k++) {
      if (!IsControlByte(out->els[k])) continue;
      out->els[k] = '_';
      if (replaced) *replaced = true;
    }
  }
  if (out->len > 0) return kNameKept;
  return dots ? kNameRoot : kNameOutside;
}

const ArchiveIndexItem* ArchiveBuilderAdd(ArchiveIndexBuilder* b, base::Str raw, u64 size, u64 time, i32 entryNumber,
                                          bool isDir, bool unreadable) {
  bool replaced = false;
  ArchiveNameFate fate = ArchiveCleanMemberPath(raw, &b->clean, &replaced);
  // Only a folder can be the root; a file named so has nowhere to be listed, and says so.
  if (fate == kNameRoot && !isDir) fate = kNameOutside;
  base::Str clean = b->clean.AsStr();
  Prefixes missing;
  if (fate == kNameKept && b->cost + (u64)clean.len + kArchiveItemCost > kArchiveMaxIndexBytes) {
    fate = kNameOverBudget;  // no room even for the member alone: its folders need not be looked up
  }
  if (fate == kNameKept) {
    MissingPrefixes(b, clean, &missing);
    u64 cost = (u64)clean.len + kArchiveItemCost + PrefixesCost(missing);
    if (b->cost + cost > kArchiveMaxIndexBytes) {
      fate = kNameOverBudget;
    } else {
      b->cost += cost;
    }
  }
  b->fates[fate]++;
  if (fate != kNameKept) return nullptr;
  base::Str path = str::Dup(b->index->names, clean);
  if (!path.s || !AppendItem(b, path, size, time, entryNumber, isDir)) return nullptr;
  int added = b->index->items.len - 1;
  if (replaced) b->controlNames++;
  if ((replaced || unreadable) && !isDir) {
    b->index->items[added].standIn = true;
    b->standIns++;
  }
  AddPrefixes(b, path, missing);
  return &b->index->items[added];
}

const ArchiveIndexItem* ArchiveBuilderFindFile(ArchiveIndexBuilder* b, base::Str cleanPath) {
  i32 i = TableGet(b, HashKey(HashBytes(cleanPath), false), cleanPath, false);
  return i >= 0 ? &b->index->items[i] : nullptr;
}

void ArchiveBuilderFinish(ArchiveIndexBuilder* b) {
  SeparateStandIns(b);
  SumFolderSizes(b);
  SortAndDropDuplicates(b->index);
  WriteWarning(b);
  ArchiveBuilderFree(b);
}

void ArchiveBuilderFree(ArchiveIndexBuilder* b) {
  b->table.slots.Free();
  b->table.used = 0;
  b->clean.Free();
}
