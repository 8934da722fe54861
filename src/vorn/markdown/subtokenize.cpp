// Subtokenizing: every chain of linked chunks (content, string, text) is tokenized as one input by a
// fresh tokenizer that skips the container prefixes between the chunks, and its events are divided
// back over the chunks they came from, with their links renumbered to their final indexes.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// A list item's first paragraph may open with a task-list check.
bool IsFirstParagraphOfItem(const base::Vec<Event>& events, i32 index) {
  if (index < 2 || events[index - 1].kind != kEnter || events[index - 1].name != Name::Paragraph) return false;
  static const Name kSkip[] = {Name::BlankLineEnding, Name::Definition, Name::LineEnding, Name::SpaceOrTab};
  i32 at = SkipOptBack(events, index - 2, kSkip, 4);
  return at >= 0 && events[at].kind == kExit && events[at].name == Name::ListItemPrefix;
}

StateName StartOf(ContentKind kind) {
  if (kind == ContentKind::Content) return StateName::ContentDefinitionBefore;
  if (kind == ContentKind::String) return StateName::StringStart;
  return StateName::TextStart;
}

// Feeds every chunk of the chain that starts at index and flushes; the events stay in the tokenizer.
Subresult TokenizeChain(Tokenizer* t, const base::Vec<Event>& events, i32 index) {
  State state = Next(StartOf(events[index].content));
  for (i32 at = index; at >= 0 && at + 1 < events.len;) {
    const Event& enter = events[at];
    const Point& end = events[at + 1].point;
    if (at != index) DefineSkip(t, enter.point);
    state = Push(t, enter.point.index, enter.point.virtual_spaces, end.index, end.virtual_spaces, state);
    at = enter.link.next;
  }
  return Flush(t, state, true);
}

// Splits the child events over the chain's chunks: a slice ends where an event lies past its chunk.
void MarkSlices(const base::Vec<Event>& parent, i32 first, const base::Vec<Event>& child, base::Vec<SliceMark>* slices,
                base::Vec<i32>* slice_of) {
  i32 chunk = first;
  i32 start = 0;
  for (i32 k = 0; k < child.len; k++) {
    while (parent[chunk].link.next >= 0 && PointBefore(parent[chunk + 1].point, child[k].point)) {
      slices->Append(SliceMark{chunk, start});
      start = k;
      chunk = parent[chunk].link.next;
    }
    AppendUnzeroed(slice_of, slices->len);
  }
  if (child.len == 0) return;
  slices->Append(SliceMark{chunk, start});
  // Chunks past the last event hold nothing of the child: they go too, so no link dangles.
  for (chunk = parent[chunk].link.next; chunk >= 0; chunk = parent[chunk].link.next) {
    slices->Append(SliceMark{chunk, child.len});
  }
}

// Room for the events of the chain that starts at index: two per byte of its chunks, which few texts
// pass (those that do move to a buffer of their own).
i32 ChainRoom(const base::Vec<Event>& events, i32 index) {
  i64 bytes = 0;
  for (i32 at = index; at >= 0 && at + 1 < events.len; at = events[at].link.next) {
    bytes += events[at + 1].point.index - events[at].point.index;
  }
  i64 room = 2 * bytes + 64;
  return room > (1 << 24) ? (1 << 24) : (i32)room;
}

// Whether the events hold the first chunk of a chain that is still to be tokenized.
bool HasChainStart(const base::Vec<Event>& events) {
  for (const Event& e : events) {
    if (e.kind == kEnter && e.has_link && e.link.previous == -1) return true;
  }
  return false;
}

}  // namespace

void DivideEvents(EditMap* map, const base::Vec<Event>& parent, i32 first, base::Vec<Event>* child, i32* removed,
                  i32* added, i32 pooled_at, DivideScratch* scratch) {
  base::Vec<SliceMark>& slices = scratch->slices;
  base::Vec<i32>& new_index = scratch->new_index;  // the slice of each child event first, then its index
  slices.len = 0;
  new_index.len = 0;
  MarkSlices(parent, first, *child, &slices, &new_index);
  if (slices.len == 0 || new_index.len != child->len) return;
  i32 shift = *added - *removed;
  for (i32 k = 0; k < child->len; k++) {
    i32 j = new_index[k];
    new_index[k] = k + slices[j].chunk - 2 * j + shift;
  }
  for (Event& e : *child) {
    if (!e.has_link) continue;
    if (e.link.previous >= 0 && e.link.previous < child->len) e.link.previous = new_index[e.link.previous];
    if (e.link.next >= 0 && e.link.next < child->len) e.link.next = new_index[e.link.next];
  }
  for (i32 j = 0; j < slices.len; j++) {
    i32 end = j + 1 < slices.len ? slices[j + 1].first : child->len;
    const Event* part = child->els + slices[j].first;
    if (pooled_at >= 0) EditMapAddPooled(map, slices[j].chunk, 2, pooled_at + slices[j].first, end - slices[j].first);
    else EditMapAdd(map, slices[j].chunk, 2, part, end - slices[j].first);
  }
  *removed += 2 * slices.len;
  *added += child->len;
}

Subresult Subtokenize(base::Vec<Event>* events, ParseState* state, bool filter, ContentKind content) {
  Subresult result = {};
  result.done = 1;
  EditMap map = {};
  map.lender = state;
  // The pool that every chain's events are copied into takes the largest spare before the chains'
  // tokenizers take theirs.
  map.pool = EventBufferTake(state);
  i32 removed = 0, added = 0;
  DivideScratch divide = {};
  Tokenizer* t = nullptr;
  for (i32 index = 0; index < events->len; index++) {
    const Event& e = (*events)[index];
    if (e.kind != kEnter || !e.has_link || e.link.previous != -1) continue;
    if (filter && e.content != content) continue;
    // One tokenizer serves every chain of the pass, its lists keeping their buffers.
    if (t) TokenizerReset(t, e.point);
    else t = TokenizerNew(e.point, state);
    if (!t) continue;
    if (state->options->gfm_task_list_item && IsFirstParagraphOfItem(*events, index)) t->first_paragraph_of_item = 1;
    // The child writes its events straight into the room at the end of the map's pool, so they are
    // not copied there afterwards; one that outgrows the room moves to a buffer of its own.
    i32 at = map.pool.len;
    bool lent = ReserveUnzeroed(&map.pool, at + ChainRoom(*events, index));
    if (lent) {
      EventBufferGive(state, &t->events);
      t->events.els = map.pool.els + at;
      t->events.len = 0;
      t->events.cap = -(map.pool.cap - at);
    }
    Subresult sub = TokenizeChain(t, *events, index);
    // The strings of a text (the destinations and titles of its links) are tokenized in the text's
    // own short list while it is at hand, instead of by one more pass over the whole document.
    // A content chain keeps its texts for the pass over the whole list: whether a paragraph opens
    // a list item is read from the events around it.
    if (e.content == ContentKind::Text || e.content == ContentKind::String) {
      while (HasChainStart(t->events)) {
        Subresult inner = Subtokenize(&t->events, state, false, ContentKind::Flow);
        SubresultAppend(&sub, &inner);
        if (inner.done || !inner.chains_made) break;
      }
    }
    SubresultAppend(&result, &sub);
    bool in_pool = lent && t->events.els == map.pool.els + at;
    // A chain that produced nothing stays as it is; only one that changed asks for another pass,
    // which has work only when the chain's events start chains of their own.
    // Otherwise the map copies the child's events, so its buffer goes back for the next chain at once.
    if (t->events.len > 0) {
      result.done = 0;
      if (HasChainStart(t->events)) result.chains_made = 1;
      DivideEvents(&map, *events, index, &t->events, &removed, &added, in_pool ? at : -1, &divide);
    }
    if (in_pool) {
      map.pool.len = at + t->events.len;
      t->events.els = nullptr;
      t->events.len = t->events.cap = 0;
    }
  }
  TokenizerFree(t);
  divide.Free();
  EditMapConsume(&map, events);
  EditMapFree(&map);
  return result;
}

}  // namespace markdown
