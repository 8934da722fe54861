// The edit map of the markdown machine: splices queued by index (one record per index, found through
// an open-addressing table) and applied inside the event list itself in one pass that keeps event
// links valid. Inserted events live in segmented arena vectors that never move; a record's events
// added "before" go on a front list, so merging into a record is constant time however often it
// happens.

#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

u32 SlotOf(i32 index, int size) {
  u32 h = (u32)index * 0x9E3779B1u;
  h ^= h >> 15;
  return h & (u32)(size - 1);
}

// The record number at index, or -1; *slot receives the slot it has or would take.
int FindRecord(const EditMap* map, i32 index, int* slot) {
  int size = map->slots.len;
  u32 s = SlotOf(index, size);
  for (;;) {
    u32 v = map->slots[(int)s];
    if (v == 0) {
      *slot = (int)s;
      return -1;
    }
    if (map->edits[(int)v - 1].index == index) {
      *slot = (int)s;
      return (int)v - 1;
    }
    s = (s + 1) & (u32)(size - 1);
  }
}

bool GrowSlots(EditMap* map) {
  int size = map->slots.len == 0 ? 16 : map->slots.len * 2;
  base::Vec<u32> fresh;
  if (!fresh.Resize(size)) return false;
  map->slots = static_cast<base::Vec<u32>&&>(fresh);
  for (int r = 0; r < map->edits.len; r++) {
    int slot = 0;
    FindRecord(map, map->edits[r].index, &slot);
    map->slots[slot] = (u32)r + 1;
  }
  return true;
}

// Appends a group to the front list back to front (see EditRecord::front).
bool AppendFrontGroup(base::Arena* arena, EditRecord* rec, const Event* events, i32 count) {
  for (i32 i = count - 1; i >= 0; i--) {
    if (!rec->front.Append(arena, events[i])) return false;
  }
  return true;
}

// Writes a record's inserted events (front list reversed, then the borrowed ones, then the
// appended ones) at out.
void WriteInserted(const EditRecord& rec, Event* out) {
  int n = rec.front.count;
  int i = 0;
  for (const Event& e : rec.front) out[n - 1 - i++] = e;
  out += n;
  if (rec.borrowed_count > 0)
    std::memcpy((void*)out, (const void*)rec.borrowed, sizeof(Event) * (size_t)rec.borrowed_count);
  out += rec.borrowed_count;
  for (const Event& e : rec.insert) *out++ = e;
}

int InsertedCount(const EditRecord& rec) { return rec.front.count + rec.borrowed_count + rec.insert.count; }

// Before other events join a record, its borrowed events become its first appended ones.
bool OwnBorrowed(base::Arena* arena, EditRecord* rec) {
  if (rec->borrowed_count == 0) return true;
  if (!rec->insert.AppendMany(arena, rec->borrowed, rec->borrowed_count)) return false;
  rec->borrowed = nullptr;
  rec->borrowed_count = 0;
  return true;
}

// Stable bottom-up merge sort of the records by index.
void SortRecords(base::Vec<EditRecord>* edits) {
  int n = edits->len;
  if (n < 2) return;
  base::Vec<EditRecord> tmp;
  if (!tmp.Resize(n)) return;
  EditRecord* a = edits->els;
  EditRecord* b = tmp.els;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      int mid = lo + width < n ? lo + width : n;
      int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) b[k++] = a[j].index < a[i].index ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < hi) b[k++] = a[j++];
    }
    EditRecord* swap = a;
    a = b;
    b = swap;
  }
  if (a != edits->els) std::memcpy((void*)edits->els, (const void*)a, sizeof(EditRecord) * (size_t)n);
}

struct Jump {
  i32 index;
  i32 removed;  // running totals up to and including this record
  i32 inserted;
};

// The index an event will have once every record applies: old + inserted - removed of all records
// at or before it.
i32 NewIndex(const base::Vec<Jump>& jumps, i32 old) {
  int lo = 0, hi = jumps.len;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (jumps[mid].index <= old) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0) return old;
  return old + jumps[lo - 1].inserted - jumps[lo - 1].removed;
}

void RepointLinks(const base::Vec<Jump>& jumps, const base::Vec<EditRecord>& edits, base::Vec<Event>* events) {
  int r = 0;
  for (i32 i = 0; i < events->len; i++) {
    while (r < edits.len && edits[r].index + edits[r].remove <= i) r++;
    if (r < edits.len && edits[r].index <= i && i < edits[r].index + edits[r].remove) continue;  // removed
    Event& e = (*events)[i];
    if (!e.has_link || e.link.next < 0 || e.link.next >= events->len) continue;
    i32 next = e.link.next;
    (*events)[next].link.previous = NewIndex(jumps, i);
    e.link.next = NewIndex(jumps, next);
  }
}

// A run of kept events: from its old index to its new one.
struct Run {
  i32 from;
  i32 to;
  i32 count;
};

void MoveRun(Event* els, const Run& run) {
  std::memmove((void*)(els + run.to), (const void*)(els + run.from), sizeof(Event) * (size_t)run.count);
}

// Applies the sorted records inside the event buffer itself (the caller has made room for the
// inserted events), so a splice over a long list touches no fresh copy of it. Runs that move towards
// the front go first, front to back, then those that move towards the end, back to front: neither
// overwrites a run that has still to move. The inserted events fill the gaps last.
void SpliceInPlace(const base::Vec<EditRecord>& edits, base::Vec<Run>* runs, base::Vec<i32>* insert_at,
                   base::Vec<Event>* events) {
  i32 len = events->len;
  i32 from = 0, at = 0;
  for (i32 r = 0; r < edits.len; r++) {
    i32 stop = edits[r].index < len ? edits[r].index : len;
    if (stop > from) {
      runs->Append(Run{from, at, stop - from});
      at += stop - from;
      from = stop;
    }
    (*insert_at)[r] = at;
    at += InsertedCount(edits[r]);
    from += edits[r].remove;
  }
  if (from < len) {
    runs->Append(Run{from, at, len - from});
    at += len - from;
  }
  Event* els = events->els;
  for (const Run& run : *runs) {
    if (run.to < run.from) MoveRun(els, run);
  }
  for (i32 k = runs->len - 1; k >= 0; k--) {
    if ((*runs)[k].to > (*runs)[k].from) MoveRun(els, (*runs)[k]);
  }
  for (i32 r = 0; r < edits.len; r++) WriteInserted(edits[r], els + (*insert_at)[r]);
  // Past the new end the buffer reads as zero again, as every vector's spare room does.
  if (at < len) std::memset((void*)(els + at), 0, sizeof(Event) * (size_t)(len - at));
  events->len = at;
}

}  // namespace

namespace {

void Queue(EditMap* map, i32 index, i32 remove, const Event* events, i32 count, bool before, bool borrow) {
  if (remove == 0 && count == 0) return;
  if ((map->edits.len + 1) * 4 >= 3 * map->slots.len && !GrowSlots(map)) return;
  int slot = 0;
  int found = FindRecord(map, index, &slot);
  if (found >= 0) {
    EditRecord& rec = map->edits[found];
    if (count > 0 && !OwnBorrowed(map->arena, &rec)) return;
    rec.remove += remove;
    if (before) AppendFrontGroup(map->arena, &rec, events, count);
    else if (count > 0) rec.insert.AppendMany(map->arena, events, count);
    return;
  }
  EditRecord rec = {};
  rec.index = index;
  rec.remove = remove;
  if (borrow) {
    rec.borrowed = events;
    rec.borrowed_count = count;
  } else if (count > 0 && !rec.insert.AppendMany(map->arena, events, count)) {
    return;
  }
  if (!map->edits.Append(rec)) return;
  map->slots[slot] = (u32)map->edits.len;
}

}  // namespace

void AddImpl(EditMap* map, i32 index, i32 remove, const Event* events, i32 count, bool before) {
  Queue(map, index, remove, events, count, before, false);
}

void EditMapAddBorrowed(EditMap* map, i32 index, i32 remove, const Event* events, i32 count) {
  Queue(map, index, remove, events, count, false, true);
}

void EditMapAdd(EditMap* map, i32 index, i32 remove, const Event* events, i32 count) {
  AddImpl(map, index, remove, events, count, false);
}

void EditMapAddBefore(EditMap* map, i32 index, i32 remove, const Event* events, i32 count) {
  AddImpl(map, index, remove, events, count, true);
}

void EditMapConsume(EditMap* map, base::Vec<Event>* events) {
  if (map->edits.len == 0) return;
  SortRecords(&map->edits);
  base::Vec<Jump> jumps;
  i32 removed = 0, inserted = 0;
  for (const EditRecord& rec : map->edits) {
    removed += rec.remove;
    inserted += InsertedCount(rec);
    jumps.Append(Jump{rec.index, removed, inserted});
  }
  // Every allocation comes before the first event changes: a failed one leaves the list as it was.
  base::Vec<Run> runs;
  base::Vec<i32> insert_at;  // each record's new index
  if (!ReserveUnzeroed(events, events->len + inserted) || !runs.Reserve(map->edits.len + 1) ||
      !insert_at.Resize(map->edits.len)) {
    return;
  }
  RepointLinks(jumps, map->edits, events);
  SpliceInPlace(map->edits, &runs, &insert_at, events);
  map->edits.len = 0;
  if (map->slots.len > 0) std::memset((void*)map->slots.els, 0, sizeof(u32) * (size_t)map->slots.len);
}

void EditMapFree(EditMap* map) {
  map->edits.Free();
  map->slots.Free();
}

// --- Resolvers ---

void RegisterResolver(Tokenizer* t, ResolveName name) {
  for (ResolveName n : t->resolvers) {
    if (n == name) return;
  }
  t->resolvers.Append(name);
}

void RegisterResolverBefore(Tokenizer* t, ResolveName name) {
  for (ResolveName n : t->resolvers) {
    if (n == name) return;
  }
  t->resolvers.InsertAt(0, name);
}

bool ResolveCall(Tokenizer* t, ResolveName name, Subresult* out) {
  switch (name) {
    case ResolveName::LabelEnd:
      LabelEndResolve(t);
      return false;
    case ResolveName::Attention:
      AttentionResolve(t);
      return false;
    case ResolveName::GfmTable:
      GfmTableResolve(t);
      return false;
    case ResolveName::HeadingAtx:
      HeadingAtxResolve(t);
      return false;
    case ResolveName::HeadingSetext:
      HeadingSetextResolve(t);
      return false;
    case ResolveName::ListItem:
      ListItemResolve(t);
      return false;
    case ResolveName::Content:
      return ContentResolve(t, out);
    case ResolveName::Data:
      DataResolve(t);
      return false;
    case ResolveName::String:
      ResolveWhitespace(t, false, false);
      return false;
    case ResolveName::Text:
      ResolveWhitespace(t, Options(t).hard_break_trailing != 0, true);
      if (Options(t).gfm_autolink_literal) GfmAutolinkLiteralResolve(t);
      EditMapConsume(&t->map, &t->events);
      return false;
  }
  return false;
}

}  // namespace markdown
