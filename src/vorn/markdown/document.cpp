// The document level of the markdown machine: containers (block quotes, list items, footnote
// definitions) line by line, the rest of every line handed to the flow tokenizer, lazy continuation,
// and where the exits of closed containers land: before the line ending of the line they closed
// after, or at the end of the document.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

State ContinuationOf(u8 kind) {
  if (kind == kContainerFootnote) return Retry(StateName::GfmFootnoteDefinitionContStart);
  if (kind == kContainerListItem) return Retry(StateName::ListItemContStart);
  return Retry(StateName::BlockQuoteContStart);
}

// Swaps the record at the end of the stack with the one at containers_continued.
void SwapNewRecord(Tokenizer* t) {
  i32 last = t->containers.len - 1;
  i32 at = t->containers_continued;
  if (at >= last) return;
  Container c = t->containers[at];
  t->containers[at] = t->containers[last];
  t->containers[last] = c;
}

State TryNewContainer(Tokenizer* t, u8 kind, StateName start, StateName nok) {
  t->containers[t->containers_continued].kind = kind;
  TokenizerAttempt(t, Next(StateName::DocumentContainerNewAfter), Next(nok));
  return Retry(start);
}

// Whether the flow tokenizer's line may be continued lazily by the next one.
bool FlowAllowsLazy(const Tokenizer* flow) {
  for (Name n : flow->stack) {
    if (n == Name::Content || n == Name::GfmTableHead) return true;
  }
  static const Name kLineEnding[] = {Name::LineEnding};
  i32 at = SkipOptBack(flow->events, flow->events.len - 1, kLineEnding, 1);
  if (at < 0 || at >= flow->events.len) return false;
  Name n = flow->events[at].name;
  return n == Name::Content || n == Name::HeadingSetextUnderline;
}

Name ContainerName(u8 kind) {
  if (kind == kContainerFootnote) return Name::GfmFootnoteDefinition;
  if (kind == kContainerListItem) return Name::ListItem;
  return Name::BlockQuote;
}

void DropOpenName(Tokenizer* t, Name name) {
  for (i32 i = t->stack.len - 1; i >= 0; i--) {
    if (t->stack[i] == name) {
      t->stack.RemoveAt(i);
      return;
    }
  }
}

// Where the exits of containers closed at the line ending whose exit is at index go: before the
// line ending, or, when flow constructs close right after it, after those, so spans stay nested.
i32 ExitInsertionIndex(const base::Vec<Event>& events, i32 index, Point* point) {
  i32 at = index - 1;
  *point = events[at].point;
  i32 next = index + 1;
  if (next >= events.len || events[next].kind != kExit) return at;
  while (next < events.len && events[next].kind == kExit) next++;
  *point = events[next - 1].point;
  return next;
}

// The exits of the containers closed at one line ending, and the flow index they go in front of.
struct LineExits {
  i32 at;
  i32 line;
  Point point;
};

// Where each line's pending exits go in the flow's events, in flow order; returns the slot that no
// line ending took (the last line's).
i32 PlaceLineExits(Tokenizer* t, const base::Vec<Event>& events, LineExits* places, i32* count) {
  i32 line = 0;
  *count = 0;
  for (i32 i = 0; i < events.len; i++) {
    const Event& e = events[i];
    if (e.kind != kExit || (e.name != Name::LineEnding && e.name != Name::BlankLineEnding)) continue;
    if (line < t->pending_container_exits.len && t->pending_container_exits[line].count > 0) {
      LineExits& place = places[(*count)++];
      place.line = line;
      place.at = ExitInsertionIndex(events, i, &place.point);
    }
    line++;
  }
  return line;
}

// The flow's events with every line's exits in place, read front to back without being written out.
struct FlowReader {
  const base::Vec<Event>* flow;
  base::ArenaVec<Event>* exits;  // by line
  const LineExits* places;
  i32 place_count;
  i32 index;     // next flow event
  i32 place;     // next place
  i32 in_place;  // next exit of that place

  bool Read(Event* out) {
    while (place < place_count && places[place].at <= index) {
      const LineExits& p = places[place];
      base::ArenaVec<Event>& line = exits[p.line];
      if (in_place < line.count) {
        *out = line[in_place++];
        out->point = p.point;
        return true;
      }
      place++;
      in_place = 0;
    }
    if (index >= flow->len) return false;
    *out = (*flow)[index++];
    return true;
  }

  // The same events from the back: start with index at the flow's length, place at place_count - 1
  // and in_place at that place's count of exits.
  bool ReadBack(Event* out) {
    while (place >= 0 && places[place].at >= index) {
      const LineExits& p = places[place];
      if (in_place > 0) {
        *out = exits[p.line][--in_place];
        out->point = p.point;
        return true;
      }
      place--;
      in_place = place >= 0 ? exits[places[place].line].count : 0;
    }
    if (index <= 0) return false;
    *out = (*flow)[--index];
    return true;
  }
};

// The number of exits placed in front of flow index at or before it (counts are cumulative).
i32 ExitsBefore(const LineExits* places, const i32* placed_total, i32 place_count, i32 index) {
  i32 lo = 0, hi = place_count;
  while (lo < hi) {
    i32 mid = lo + (hi - lo) / 2;
    if (places[mid].at <= index) lo = mid + 1;
    else hi = mid;
  }
  return lo == 0 ? 0 : placed_total[lo - 1];
}

// The largest slice starting at or before position k of the flow with its exits, searched around a
// hint: links mostly reach the chunks next to their own.
i32 SliceOf(const i32* slice_start, i32 slices, i32 k, i32 hint) {
  i32 lo = 0, hi = slices;
  if (hint >= 0 && hint < slices && slice_start[hint] <= k) lo = hint;
  else if (hint >= 0 && hint < slices) hi = hint;
  while (hi - lo > 1) {
    i32 mid = lo + (hi - lo) / 2;
    if (slice_start[mid] <= k) lo = mid;
    else hi = mid;
  }
  return lo;
}

// The document's final events in one pass: the flow's events, with the exits of the containers
// that each line closed placed at its line ending, take the places of the document's flow chunks,
// each chunk receiving the events that lie inside it; links on both sides are renumbered to their
// final indexes. The same result as queueing the exits and the chunks' slices in edit maps and
// applying them, without the copies of both lists and the maps' records.
void ResolveDocument(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  ParseState* state = t->parse_state;
  base::Arena* scratch = state->scratch;
  base::Vec<Event>& doc = t->events;
  base::Vec<Event>& events = flow->events;
  i32 lines = t->pending_container_exits.len;
  i32 lines_with_exits = 0;
  for (const base::ArenaVec<Event>& exits : t->pending_container_exits) lines_with_exits += exits.count > 0 ? 1 : 0;
  u64 room = (u64)lines_with_exits + 1;
  LineExits* places = (LineExits*)scratch->Push(room * sizeof(LineExits), alignof(LineExits), false);
  i32* placed_total = (i32*)scratch->Push(room * sizeof(i32), alignof(i32), false);
  i32 place_count = 0;
  i32 last = places && placed_total ? PlaceLineExits(t, events, places, &place_count) : lines;
  i64 placed = 0;
  for (i32 p = 0; p < place_count; p++) {
    placed += t->pending_container_exits[places[p].line].count;
    placed_total[p] = (i32)placed;
  }
  i32 child_len = events.len + (i32)placed;

  // The chain of flow chunks in the document.
  i32 first = -1;
  for (i32 i = 0; i < doc.len; i++) {
    const Event& e = doc[i];
    if (e.kind == kEnter && e.name == Name::Data && e.has_link && e.content == ContentKind::Flow) {
      first = i;
      break;
    }
  }
  i32 chunks = 0;
  for (i32 at = first; at >= 0 && at + 1 < doc.len && chunks <= doc.len; at = doc[at].link.next) chunks++;

  i32* chunk_at = chunks > 0 ? (i32*)scratch->Push((u64)(chunks + 1) * sizeof(i32), alignof(i32), false) : nullptr;
  i32* slice_start = chunks > 0 ? (i32*)scratch->Push((u64)(chunks + 1) * sizeof(i32), alignof(i32), false) : nullptr;
  bool divide = child_len > 0 && chunk_at && slice_start && places;
  if (divide) {
    // Each chunk's slice: it ends where an event lies past the chunk.
    FlowReader reader = {&events, t->pending_container_exits.els, places, place_count, 0, 0, 0};
    i32 chunk = first, slices = 0, start = 0, k = 0;
    Event e;
    while (reader.Read(&e)) {
      while (doc[chunk].link.next >= 0 && slices + 1 < chunks && PointBefore(doc[chunk + 1].point, e.point)) {
        chunk_at[slices] = chunk;
        slice_start[slices++] = start;
        start = k;
        chunk = doc[chunk].link.next;
      }
      k++;
    }
    chunk_at[slices] = chunk;
    slice_start[slices++] = start;
    // Chunks past the last event hold nothing of the flow: they go too, so no link dangles.
    for (chunk = doc[chunk].link.next; chunk >= 0 && slices < chunks; chunk = doc[chunk].link.next) {
      chunk_at[slices] = chunk;
      slice_start[slices++] = child_len;
    }
    bool ordered = true;
    for (i32 j = 1; j < slices; j++) ordered = ordered && chunk_at[j] >= chunk_at[j - 1] + 2;
    chunks = slices;
    chunk_at[chunks] = doc.len;
    slice_start[chunks] = child_len;
    // Chunks come in the order of the list; were they not, the document keeps them undivided.
    divide = ordered;
  }
  // Written inside the document's own buffer, from the back, when no event has to move towards the
  // front (every chunk so far gave way to at least as many events as it held); otherwise into a
  // spare buffer, from the front.
  i64 new_len = (i64)doc.len - 2 * (i64)chunks + child_len;
  bool in_place = child_len >= 2 * chunks;
  for (i32 c = 0; in_place && c < chunks; c++) in_place = slice_start[c] >= 2 * c;
  base::Vec<Event> out;
  if (divide) {
    divide = new_len < (1 << 30);
    if (in_place) {
      divide = divide && ReserveUnzeroedExact(&doc, (i32)new_len);
    } else if (divide) {
      out = EventBufferTake(state);
      divide = ReserveUnzeroed(&out, (i32)new_len);
      if (!divide) EventBufferGive(state, &out);
    }
  }

  if (divide) {
    // The flow's links, renumbered for the exits placed among its events.
    i32 r = 0;
    for (i32 i = 0; i < events.len; i++) {
      while (r < place_count && places[r].at <= i) r++;
      Event& e = events[i];
      if (!e.has_link || e.link.next < 0 || e.link.next >= events.len) continue;
      i32 next = e.link.next;
      events[next].link.previous = i + (r > 0 ? placed_total[r - 1] : 0);
      e.link.next = next + ExitsBefore(places, placed_total, place_count, next);
    }

    // The document's own links, renumbered for the chunks that go and the slices that come.
    auto new_doc_index = [&](i32 x) {
      i32 lo = 0, hi = chunks;
      while (lo < hi) {
        i32 mid = lo + (hi - lo) / 2;
        if (chunk_at[mid] <= x) lo = mid + 1;
        else hi = mid;
      }
      return x + slice_start[lo] - 2 * lo;
    };
    for (i32 i = 0, c = 0; i < doc.len; i++) {
      while (c < chunks && chunk_at[c] + 2 <= i) c++;
      if (c < chunks && chunk_at[c] <= i) continue;  // a chunk, replaced
      Event& d = doc[i];
      if (!d.has_link || d.link.next < 0 || d.link.next >= doc.len) continue;
      i32 next = d.link.next;
      doc[next].link.previous = new_doc_index(i);
      d.link.next = new_doc_index(next);
    }

    // The final list: the document's events with each chunk replaced by its slice.
    i32 hint = 0;
    auto renumbered = [&](Event e) {
      if (!e.has_link) return e;
      for (i32* v : {&e.link.previous, &e.link.next}) {
        if (*v < 0 || *v >= child_len) continue;
        hint = SliceOf(slice_start, chunks, *v, hint);
        *v += chunk_at[hint] - 2 * hint;
      }
      return e;
    };
    FlowReader reader = {&events, t->pending_container_exits.els, places, place_count, 0, 0, 0};
    Event e;
    if (in_place) {
      reader.index = events.len;
      reader.place = place_count - 1;
      reader.in_place = place_count > 0 ? t->pending_container_exits[places[place_count - 1].line].count : 0;
      i32 o = (i32)new_len, c = chunks - 1, k = child_len;
      for (i32 i = doc.len - 1; i >= 0; i--) {
        if (c >= 0 && i == chunk_at[c] + 1) {
          for (; k > slice_start[c] && reader.ReadBack(&e); k--) doc.els[--o] = renumbered(e);
          c--;
          i--;  // the chunk's enter
          continue;
        }
        doc.els[--o] = doc.els[i];
      }
      doc.len = (i32)new_len;
    } else {
      i32 o = 0, c = 0, k = 0;
      for (i32 i = 0; i < doc.len; i++) {
        if (c < chunks && i == chunk_at[c]) {
          for (; k < slice_start[c + 1] && reader.Read(&e); k++) out.els[o++] = renumbered(e);
          c++;
          i++;  // the chunk's exit
          continue;
        }
        out.els[o++] = doc[i];
      }
      out.len = o;
      EventBufferGive(state, &doc);
      doc = static_cast<base::Vec<Event>&&>(out);
    }
    EventBufferGive(state, &events);
  }
  if (last < lines) {
    for (Event ex : t->pending_container_exits[last]) {
      ex.point = t->point;
      AppendEvent(&doc, ex);
    }
  }
  base::VecAppendVec(t->resolvers, flow->resolvers);
  base::VecAppendVec(t->definitions, flow->definitions);
  base::VecAppendVec(t->footnote_definitions, flow->footnote_definitions);
}

}  // namespace

State DocumentStart(Tokenizer* t) {
  if (!t->flow_child) {
    t->flow_child = TokenizerNew(t->point, t->parse_state);
    if (!t->flow_child) return kNok;
  }
  TokenizerAttempt(t, Next(StateName::DocumentBeforeFrontmatter), Next(StateName::DocumentBeforeFrontmatter));
  return Retry(StateName::BomStart);
}

State DocumentBeforeFrontmatter(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::DocumentContainerNewBefore), Next(StateName::DocumentContainerNewBefore));
  return Retry(StateName::FrontmatterStart);
}

State DocumentContainerExistingBefore(Tokenizer* t) {
  if (t->containers_continued < t->containers.len) {
    TokenizerAttempt(t, Next(StateName::DocumentContainerExistingAfter), Next(StateName::DocumentContainerNewBefore));
    return ContinuationOf(t->containers[t->containers_continued].kind);
  }
  return Retry(StateName::DocumentContainerNewBefore);
}

State DocumentContainerExistingAfter(Tokenizer* t) {
  t->containers_continued++;
  return Retry(StateName::DocumentContainerExistingBefore);
}

State DocumentContainerNewBefore(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  if (t->containers_continued == t->containers.len) {
    t->interrupt = flow->interrupt;
    if (flow->concrete) return Retry(StateName::DocumentContainersAfter);
  }
  if (!t->containers.Append(Container{kContainerBlockQuote, 0, 0})) return Retry(StateName::DocumentContainersAfter);
  SwapNewRecord(t);
  return TryNewContainer(t, kContainerBlockQuote, StateName::BlockQuoteStart,
                         StateName::DocumentContainerNewBeforeNotBlockQuote);
}

State DocumentContainerNewBeforeNotBlockQuote(Tokenizer* t) {
  return TryNewContainer(t, kContainerListItem, StateName::ListItemStart, StateName::DocumentContainerNewBeforeNotList);
}

State DocumentContainerNewBeforeNotList(Tokenizer* t) {
  return TryNewContainer(t, kContainerFootnote, StateName::GfmFootnoteDefinitionStart,
                         StateName::DocumentContainerNewBeforeNotGfmFootnoteDefinition);
}

State DocumentContainerNewBeforeNotGfmFootnoteDefinition(Tokenizer* t) {
  SwapNewRecord(t);
  t->containers.len--;
  return Retry(StateName::DocumentContainersAfter);
}

State DocumentContainerNewAfter(Tokenizer* t) {
  Container record = t->containers[t->containers_continued];
  SwapNewRecord(t);
  t->containers.len--;
  if (t->containers_continued < t->containers.len) ExitContainers(t, Phase::Prefix);
  t->flow_child->pierce = 1;
  t->containers.Append(record);
  t->containers_continued++;
  t->interrupt = 0;
  return Retry(StateName::DocumentContainerNewBefore);
}

State DocumentContainersAfter(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  flow->lazy = t->containers_continued != t->containers.len ? 1 : 0;
  // Frontmatter belongs to the document alone: the flow starts where the first content does,
  // which after frontmatter is some lines on.
  if (t->last_flow_chunk < 0) {
    while (flow->point.index < t->parse_state->length && PointBefore(flow->point, t->point)) MoveOne(flow);
  }
  DefineSkip(flow, t->point);
  if (t->current < 0) return Retry(StateName::DocumentFlowEnd);
  EnterLink(t, Name::Data, ContentKind::Flow, t->last_flow_chunk);
  i32 at = t->events.len - 1;
  if (t->last_flow_chunk >= 0) t->events[t->last_flow_chunk].link.next = at;
  t->last_flow_chunk = at;
  return Retry(StateName::DocumentFlowInside);
}

State DocumentFlowInside(Tokenizer* t) {
  if (t->current < 0) {
    Exit(t, Name::Data);
    return Retry(StateName::DocumentFlowEnd);
  }
  if (t->current == '\n') {
    Consume(t);
    Exit(t, Name::Data);
    return Next(StateName::DocumentFlowEnd);
  }
  Consume(t);
  ConsumeRun(t, kLineBytes);
  return Next(StateName::DocumentFlowInside);
}

State DocumentFlowEnd(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  State resume = t->has_flow_child_state ? t->flow_child_state : Next(StateName::FlowStart);
  t->has_flow_child_state = 0;
  ListBufferTake(t->parse_state, &t->pending_container_exits);
  AppendUnzeroed(&t->pending_container_exits, base::ArenaVec<Event>{});
  t->flow_child_state =
      Push(flow, flow->point.index, flow->point.virtual_spaces, t->point.index, t->point.virtual_spaces, resume);
  t->has_flow_child_state = 1;
  bool lazy_ok = FlowAllowsLazy(flow);
  // On the last line the flow is not done with the line yet: a construct still trying at the end of
  // the bytes (a thematic break, a fence, a table row) is settled by the closing flush below, and
  // it must still see the line as one that opened a container, or a table row would be taken into
  // a table that lies outside the new container.
  if (t->current >= 0) flow->pierce = 0;
  if (flow->lazy && t->lazy_allowed && lazy_ok) t->containers_continued = t->containers.len;
  if (t->containers_continued != t->containers.len) ExitContainers(t, Phase::After);
  t->containers_continued = 0;
  if (t->current < 0) {
    ExitContainers(t, Phase::End);
    flow->pierce = 0;
    ResolveDocument(t);
    return kOk;
  }
  t->lazy_allowed = lazy_ok ? 1 : 0;
  t->interrupt = 0;
  return Retry(StateName::DocumentContainerExistingBefore);
}

void ExitContainers(Tokenizer* t, Phase phase) {
  Tokenizer* flow = t->flow_child;
  i32 keep = t->containers_continued;
  if (phase != Phase::After) {
    State state = t->has_flow_child_state ? t->flow_child_state : Next(StateName::FlowStart);
    t->has_flow_child_state = 0;
    Subresult ended = Flush(flow, state, false);
    base::VecAppendVec(flow->definitions, ended.definitions);
    base::VecAppendVec(flow->footnote_definitions, ended.footnote_definitions);
  }
  if (keep < t->containers.len) {
    i32 slot = t->pending_container_exits.len - (phase == Phase::After ? 2 : 1);
    base::ArenaVec<Event>* target = slot >= 0 ? &t->pending_container_exits[slot] : nullptr;
    for (i32 i = t->containers.len - 1; i >= keep; i--) {
      Event e = {};
      e.kind = kExit;
      e.name = ContainerName(t->containers[i].kind);
      e.point = t->point;
      e.link = Link{-1, -1};
      if (target) target->Append(t->parse_state->scratch, e);
      DropOpenName(t, e.name);
    }
    t->containers.len = keep;
  }
  flow->interrupt = 0;
}

}  // namespace markdown
