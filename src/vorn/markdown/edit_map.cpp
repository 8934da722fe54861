// The edit map of the markdown machine: splices queued by index and applied inside the event list
// itself in one linear pass that keeps event links valid. Queued groups are small fixed entries
// whose events sit in one flat pool; one sort by index orders them, so queueing is constant time
// however many groups meet at one index.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// The lower half of an entry's key: groups added before come first, newest first; the others
// follow in the order they were added.
constexpr u64 kAfterBit = 0x80000000u;

u64 KeyOf(i32 index, u32 order, bool before) {
  u64 place = before ? (u64)(0x7FFFFFFFu - order) : (kAfterBit | order);
  return ((u64)(u32)index << 32) | place;
}

i32 IndexOf(const EditEntry& e) { return (i32)(e.key >> 32); }

// Groups the sorted entries by index with running totals; false when memory runs out.
bool BuildGroups(EditMap* map) {
  map->groups.len = 0;
  i32 removed = 0, inserted = 0;
  for (i32 k = 0; k < map->edits.len; k++) {
    const EditEntry& e = map->edits[k];
    i32 index = IndexOf(e);
    if (map->groups.len == 0 || map->groups.Last().index != index) {
      if (!AppendUnzeroed(&map->groups, EditGroup{index, 0, k, removed, inserted})) return false;
    }
    EditGroup& g = map->groups.Last();
    g.remove += e.remove;
    removed += e.remove;
    inserted += e.count;
    g.removed_total = removed;
    g.inserted_total = inserted;
  }
  return true;
}

i32 InsertedIn(const base::Vec<EditGroup>& groups, i32 g) {
  return groups[g].inserted_total - (g > 0 ? groups[g - 1].inserted_total : 0);
}

}  // namespace

// The number of groups at or before old, searched from a count known not to exceed it: first by
// doubling steps, then by halving, so a target near the known count costs a few probes.
i32 GroupsAtOrBefore(const base::Vec<EditGroup>& groups, i32 known, i32 old) {
  i32 lo = known, hi = known, step = 1;
  while (hi < groups.len && groups[hi].index <= old) {
    lo = hi + 1;
    hi = lo + step;
    step *= 2;
  }
  if (hi > groups.len) hi = groups.len;
  while (lo < hi) {
    i32 mid = lo + (hi - lo) / 2;
    if (groups[mid].index <= old) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

i32 NewIndex(const base::Vec<EditGroup>& groups, i32 count, i32 old) {
  if (count == 0) return old;
  return old + groups[count - 1].inserted_total - groups[count - 1].removed_total;
}

namespace {

// For a kept event, the groups passed by r are exactly those at or before it; a link forwards is
// searched from there, one backwards from the start. The list is walked a stretch at a time: a
// removed stretch is skipped whole, and a kept one, where r cannot change, is only read for links.
void RepointLinks(const base::Vec<EditGroup>& groups, base::Vec<Event>* events) {
  Event* els = events->els;
  i32 len = events->len;
  int r = 0;
  for (i32 i = 0; i < len;) {
    while (r < groups.len && groups[r].index + groups[r].remove <= i) r++;
    if (r < groups.len && groups[r].index <= i) {  // removed up to the group's end
      i = groups[r].index + groups[r].remove;
      continue;
    }
    i32 stop = r < groups.len && groups[r].index < len ? groups[r].index : len;
    for (i = NextLinkedEvent(els, i, stop); i < stop; i = NextLinkedEvent(els, i + 1, stop)) {
      Event& e = els[i];
      if (e.link.next < 0 || e.link.next >= len) continue;
      i32 next = e.link.next;
      e.link.next = NewIndex(groups, GroupsAtOrBefore(groups, next >= i ? r : 0, next), next);
    }
  }
}

// Writes the events of every group's entries, in key order, at the group's place in els. The
// entries are sorted, so one walk over them meets the groups in turn.
void WriteInserted(const EditMap& map, Event* els) {
  const EditEntry* entries = map.edits.els;
  const Event* pool = map.pool.els;
  i32 k = 0;
  for (i32 g = 0; g < map.groups.len; g++) {
    i32 end = g + 1 < map.groups.len ? map.groups.els[g + 1].first_entry : map.edits.len;
    Event* out = els + map.insert_at.els[g];
    for (; k < end; k++) {
      const EditEntry& e = entries[k];
      if (e.count == 1) std::memcpy((void*)out, (const void*)(pool + e.pool_at), sizeof(Event));
      else if (e.count > 1) std::memcpy((void*)out, (const void*)(pool + e.pool_at), sizeof(Event) * (size_t)e.count);
      out += e.count;
    }
  }
}

void MoveRun(Event* els, const EditRun& run) {
  std::memmove((void*)(els + run.to), (const void*)(els + run.from), sizeof(Event) * (size_t)run.count);
}

// The kept runs and where each group's inserted events go (the caller has made room for both);
// returns the new length.
i32 PlanRuns(EditMap* map, i32 len) {
  map->runs.len = 0;
  i32 from = 0, at = 0;
  for (i32 g = 0; g < map->groups.len; g++) {
    const EditGroup& group = map->groups[g];
    i32 stop = group.index < len ? group.index : len;
    if (stop > from) {
      map->runs.els[map->runs.len++] = EditRun{from, at, stop - from};
      at += stop - from;
      from = stop;
    }
    map->insert_at[g] = at;
    at += InsertedIn(map->groups, g);
    from += group.remove;
  }
  if (from < len) {
    map->runs.els[map->runs.len++] = EditRun{from, at, len - from};
    at += len - from;
  }
  return at;
}

// Applies the groups inside the event buffer itself when it has room for the new length, so a
// splice over a long list touches no fresh copy of it. Runs that move towards the front go first,
// front to back, then those that move towards the end, back to front: neither overwrites a run
// that has still to move. The inserted events fill the gaps last.
void SpliceInPlace(const EditMap& map, base::Vec<Event>* events, i32 new_len) {
  i32 len = events->len;
  Event* els = events->els;
  for (const EditRun& run : map.runs) {
    if (run.to < run.from) MoveRun(els, run);
  }
  for (i32 k = map.runs.len - 1; k >= 0; k--) {
    if (map.runs[k].to > map.runs[k].from) MoveRun(els, map.runs[k]);
  }
  WriteInserted(map, els);
  // Past the new end the buffer reads as zero again, as every vector's spare room does.
  if (new_len < len) std::memset((void*)(els + new_len), 0, sizeof(Event) * (size_t)(len - new_len));
  events->len = new_len;
}

// A list that grows is written once into a spare buffer of the parse that has room for it, instead
// of being grown and then moved inside itself. Growing in place stays for when no spare is large
// enough: a spare would be fresh memory, while growth in place touches only the added tail.
bool TakeSpareOutput(EditMap* map, i32 new_len, base::Vec<Event>* out) {
  if (!map->lender) return false;
  *out = EventBufferTake(map->lender);
  if (out->cap >= new_len) return true;
  EventBufferGive(map->lender, out);
  return false;
}

void SpliceInto(const EditMap& map, const base::Vec<Event>& from, base::Vec<Event>* to, i32 new_len) {
  for (const EditRun& run : map.runs) {
    std::memcpy((void*)(to->els + run.to), (const void*)(from.els + run.from), sizeof(Event) * (size_t)run.count);
  }
  WriteInserted(map, to->els);
  to->len = new_len;
}

void Queue(EditMap* map, i32 index, i32 remove, const Event* events, i32 count, bool before) {
  if (remove == 0 && count == 0) return;
  EditEntry e = {KeyOf(index, map->added, before), remove, count, map->pool.len};
  ListBufferTake(map->lender, &map->edits);
  if (count > 0) {
    if (map->pool.cap == 0 && map->lender) map->pool = EventBufferTake(map->lender);
    // Most groups are a single event, queued into a pool with room for it: no call for either.
    if (map->pool.len + count > RoomOf(map->pool) && !ReserveUnzeroed(&map->pool, map->pool.len + count)) return;
    Event* to = map->pool.els + map->pool.len;
    if (count == 1) std::memcpy((void*)to, (const void*)events, sizeof(Event));
    else std::memcpy((void*)to, (const void*)events, sizeof(Event) * (size_t)count);
  }
  if (!AppendUnzeroed(&map->edits, e)) return;
  map->pool.len += count;
  map->added++;
}

// The pool goes back to the parse once applied: a map that queued a whole document's edits would
// otherwise hold a large buffer through every pass after it, and the pass that needs one would take
// fresh memory instead.
bool ByKey(const EditEntry& a, const EditEntry& b) { return a.key < b.key; }

// Orders many entries in linear time: a stable counting sort by index, eleven bits a pass (a
// count table that fits in the first-level cache), leaves the entries of one index in the order
// they were queued, and each such group, nearly always one or two entries, is then put in key
// order. False when there is no memory for the copy the passes move through.
bool SortEntriesByIndex(EditEntry* els, i32 len) {
  constexpr int kDigitBits = 11;
  constexpr u32 kDigits = 1u << kDigitBits;
  u32 largest = 0;
  for (i32 i = 0; i < len; i++) largest |= (u32)IndexOf(els[i]);
  EditEntry* other = (EditEntry*)std::malloc(sizeof(EditEntry) * (size_t)len);
  if (!other) return false;
  EditEntry* from = els;
  EditEntry* to = other;
  for (int shift = 0; shift == 0 || (largest >> shift) != 0; shift += kDigitBits) {
    i32 counts[kDigits] = {};
    for (i32 i = 0; i < len; i++) counts[((u32)IndexOf(from[i]) >> shift) & (kDigits - 1)]++;
    i32 at = 0;
    for (u32 d = 0; d < kDigits; d++) {
      i32 n = counts[d];
      counts[d] = at;
      at += n;
    }
    for (i32 i = 0; i < len; i++) to[counts[((u32)IndexOf(from[i]) >> shift) & (kDigits - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != els) std::memcpy((void*)els, (const void*)from, sizeof(EditEntry) * (size_t)len);
  std::free(other);
  // A group of many entries at one index (a hostile input's) is sorted as a whole instead.
  constexpr i32 kInsertedGroup = 16;
  for (i32 first = 0, end; first < len; first = end) {
    for (end = first + 1; end < len && IndexOf(els[end]) == IndexOf(els[first]);) end++;
    if (end - first > kInsertedGroup) {
      std::sort(els + first, els + end, ByKey);
      continue;
    }
    for (i32 i = first + 1; i < end; i++) {
      EditEntry e = els[i];
      i32 j = i;
      for (; j > first && els[j - 1].key > e.key; j--) els[j] = els[j - 1];
      els[j] = e;
    }
  }
  return true;
}

// Entries come as a few sorted runs, one per resolver that queued them in walking order: a handful
// of runs merge in linear passes. More than that (nested labels queue theirs inside out, a run
// each) sort, in linear time when they are many.
void SortEntries(base::Vec<EditEntry>* edits) {
  constexpr int kMergedRuns = 8;
  // Below this a comparison sort is as quick as the count table's passes.
  constexpr i32 kLinearSortFrom = 1024;
  EditEntry* els = edits->els;
  i32 ends[kMergedRuns];
  int runs = 0;
  for (i32 i = 1; i <= edits->len; i++) {
    if (i < edits->len && els[i - 1].key <= els[i].key) continue;
    if (runs == kMergedRuns) {
      if (edits->len < kLinearSortFrom || !SortEntriesByIndex(els, edits->len)) {
        std::sort(els, els + edits->len, ByKey);
      }
      return;
    }
    ends[runs++] = i;
  }
  for (int r = 1; r < runs; r++) std::inplace_merge(els, els + ends[r - 1], els + ends[r], ByKey);
}

void ClearMap(EditMap* map) {
  map->edits.len = 0;
  map->pool.len = 0;
  if (map->lender) EventBufferGive(map->lender, &map->pool);
  map->added = 0;
}

}  // namespace

void EditMapAddPooled(EditMap* map, i32 index, i32 remove, i32 pool_at, i32 count) {
  if (remove == 0 && count == 0) return;
  EditEntry e = {KeyOf(index, map->added, false), remove, count, pool_at};
  ListBufferTake(map->lender, &map->edits);
  if (AppendUnzeroed(&map->edits, e)) map->added++;
}

void EditMapAdd(EditMap* map, i32 index, i32 remove, const Event* events, i32 count) {
  Queue(map, index, remove, events, count, false);
}

void EditMapAddBefore(EditMap* map, i32 index, i32 remove, const Event* events, i32 count) {
  Queue(map, index, remove, events, count, true);
}

void EditMapReserve(EditMap* map, i32 groups, i32 events) {
  if (map->pool.cap == 0 && map->lender) map->pool = EventBufferTake(map->lender);
  ListBufferTake(map->lender, &map->edits);
  ReserveUnzeroed(&map->edits, map->edits.len + groups);
  ReserveUnzeroed(&map->pool, map->pool.len + events);
}

void EditMapConsume(EditMap* map, base::Vec<Event>* events) {
  if (map->edits.len == 0) return;
  SortEntries(&map->edits);
  ListBufferTake(map->lender, &map->groups);
  ListBufferTake(map->lender, &map->runs);
  ListBufferTake(map->lender, &map->insert_at);
  // There are at most as many groups as entries: room for them is made once, and the old items of
  // the three lists are dropped first, so a list that must grow is not copied.
  map->groups.len = map->runs.len = map->insert_at.len = 0;
  // Every allocation comes before the first event changes: a failed one leaves the list as it was.
  if (!ReserveUnzeroed(&map->groups, map->edits.len) || !BuildGroups(map) ||
      !ReserveUnzeroed(&map->runs, map->groups.len + 1) || !ReserveUnzeroed(&map->insert_at, map->groups.len)) {
    return;
  }
  i32 new_len = PlanRuns(map, events->len);
  base::Vec<Event> output;
  if (new_len > RoomOf(*events) && !TakeSpareOutput(map, new_len, &output) && !ReserveUnzeroedExact(events, new_len)) {
    return;
  }
  RepointLinks(map->groups, events);
  if (output.cap > 0) {
    SpliceInto(*map, *events, &output, new_len);
    if (map->lender) EventBufferGive(map->lender, events);
    *events = static_cast<base::Vec<Event>&&>(output);
  } else {
    SpliceInPlace(*map, events, new_len);
  }
  ClearMap(map);
}

bool EditMapPlanInserts(EditMap* map) {
  if (map->edits.len == 0) return true;
  SortEntries(&map->edits);
  ListBufferTake(map->lender, &map->groups);
  map->groups.len = 0;
  if (!ReserveUnzeroed(&map->groups, map->edits.len) || !BuildGroups(map)) return false;
  for (const EditGroup& g : map->groups) {
    if (g.remove != 0) return false;
  }
  if (NextLinkedEvent(map->pool.els, 0, map->pool.len) != map->pool.len) return false;
  // The pool took the parse's largest spare buffer, which the pass that writes these inserts wants
  // for its list: the few inserted events move to a buffer of their own size and the spare goes
  // back, or the pass would take fresh memory for the whole list.
  if (map->lender && map->pool.cap > 2 * map->pool.len + 1024) {
    base::Vec<Event> own;
    if (!ReserveUnzeroedExact(&own, map->pool.len)) return false;
    std::memcpy((void*)own.els, (const void*)map->pool.els, sizeof(Event) * (size_t)map->pool.len);
    own.len = map->pool.len;
    map->pool.len = 0;
    EventBufferGive(map->lender, &map->pool);
    map->pool = static_cast<base::Vec<Event>&&>(own);
  }
  return true;
}

void EditMapClear(EditMap* map) {
  // A pool that EditMapPlanInserts cut to its inserts is freed: kept as a spare, it would take a
  // slot of the parse's kept buffers and push a large one out of the set kept for the next parse.
  if (map->pool.cap <= 2 * map->pool.len + 1024) map->pool.Free();
  ClearMap(map);
  map->groups.len = 0;
}

void EditMapFree(EditMap* map) {
  // Most tokenizers of a pass queue nothing: a map that never took a buffer has none to give back.
  if (map->edits.cap == 0 && map->pool.cap == 0 && map->groups.cap == 0 && map->runs.cap == 0 &&
      map->insert_at.cap == 0) {
    map->edits.len = map->pool.len = map->groups.len = map->runs.len = map->insert_at.len = 0;
    map->added = 0;
    return;
  }
  ListBufferGive(map->lender, &map->edits);
  if (map->lender) EventBufferGive(map->lender, &map->pool);
  map->pool.Free();
  ListBufferGive(map->lender, &map->groups);
  ListBufferGive(map->lender, &map->runs);
  ListBufferGive(map->lender, &map->insert_at);
  map->added = 0;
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
