// The document level of the markdown machine: containers (block quotes, list items, footnote
// definitions) line by line, the rest of every line handed to the flow tokenizer, lazy continuation,
// and where the exits of closed containers land: before the line ending of the line they closed
// after, or at the end of the document.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  if (FailsAtOnce(t, start)) return Retry(nok);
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

// Events are copied whole: a member-wise copy of their bit fields costs several times more.
inline void CopyEvent(Event* to, const Event& from) { std::memcpy((void*)to, (const void*)&from, sizeof(Event)); }

// The record of a line's container exits, made when the line closes its first. Lines close
// containers in order: the line asked for is never before the last record's.
base::ArenaVec<Event>* ExitsOfLine(Tokenizer* t, i32 line) {
  base::Vec<LineExits>& lines = t->pending_container_exits;
  if (lines.len > 0 && lines[lines.len - 1].line == line) return &lines[lines.len - 1].exits;
  if (lines.len > 0 && lines[lines.len - 1].line > line) return nullptr;
  if (lines.cap == 0) ListBufferTake(t->parse_state, &lines);
  if (!AppendUnzeroed(&lines, LineExits{line, {}})) return nullptr;
  return &lines[lines.len - 1].exits;
}

bool IsLineEndingExit(const Event& e) {
  return e.kind == kExit && (e.name == Name::LineEnding || e.name == Name::BlankLineEnding);
}

// The flow's events with the exits of the containers that each line closed in place, read front to
// back. A line's exits go in front of its line ending or, when flow constructs close right after
// the line ending, after those closing exits, so spans stay nested; they take the point of the event
// they follow or precede there. Where each line's exits go is found as the reading passes, so the
// flow's list is read once.
struct FlowStream {
  const Event* events;
  i32 len;
  LineExits* exits;  // the lines that closed containers, in line order
  i32 exit_lines;
  i32 index = 0;           // next flow event
  i32 line = 0;            // line endings read so far
  i32 placed_before = -1;  // the flow index whose exits in front of it were read already
  i32 after_run_at = -1;   // where the exits of a line go after a run of closing exits; -1 none
  i32 after_run_line = 0;
  Point after_run_point = {};
  base::ArenaVec<Event>* placing = nullptr;  // the line whose exits are being read
  i32 placing_at = 0;
  Point placing_point = {};
  i32 exits_at = 0;  // the first record of exits whose line is not behind the reading

  // Lines are asked about in order, so the records are passed once.
  base::ArenaVec<Event>* ExitsOf(i32 l) {
    while (exits_at < exit_lines && exits[exits_at].line < l) exits_at++;
    if (exits_at < exit_lines && exits[exits_at].line == l && exits[exits_at].exits.count > 0) {
      return &exits[exits_at].exits;
    }
    return nullptr;
  }
  bool HasExits(i32 l) { return ExitsOf(l) != nullptr; }
  // The first line from l on that closes containers; past every line when none does.
  i32 NextExitLine(i32 l) {
    while (exits_at < exit_lines && exits[exits_at].line < l) exits_at++;
    for (i32 j = exits_at; j < exit_lines; j++) {
      if (exits[j].exits.count > 0) return exits[j].line;
    }
    return INT32_MAX;
  }

  // The next event; from is its flow index, -1 for a container's exit.
  bool Read(Event* out, i32* from) {
    for (;;) {
      if (placing) {
        if (placing_at < placing->count) {
          CopyEvent(out, (*placing)[placing_at++]);
          out->point = placing_point;
          *from = -1;
          return true;
        }
        placing = nullptr;
      }
      if (after_run_at == index) {
        Place(after_run_line, after_run_point);
        after_run_at = -1;
        continue;
      }
      if (index >= len) return false;
      // In front of a line ending that no closing exit follows.
      if (placed_before != index && index + 1 < len && IsLineEndingExit(events[index + 1]) && HasExits(line) &&
          !(index + 2 < len && events[index + 2].kind == kExit)) {
        placed_before = index;
        Place(line, events[index].point);
        continue;
      }
      CopyEvent(out, events[index]);
      *from = index;
      if (IsLineEndingExit(events[index])) {
        if (HasExits(line) && index + 1 < len && events[index + 1].kind == kExit) {
          i32 next = index + 1;
          while (next < len && events[next].kind == kExit) next++;
          after_run_at = next;
          after_run_line = line;
          after_run_point = events[next - 1].point;
        }
        line++;
      }
      index++;
      return true;
    }
  }

  void Place(i32 l, Point point) {
    placing = ExitsOf(l);
    placing_at = 0;
    placing_point = point;
  }

  // Whether the flow's events ahead, up to the current line's line ending, can be written as they
  // are: no container exits are being placed or wait to be, and the line closes none.
  bool Plain() { return !placing && after_run_at < 0 && !HasExits(line); }
};

// A link to an event ahead in one of the lists being written: the event's index there and the
// final index of the event that links to it.
struct ForwardLink {
  i32 target;
  i32 linker;
};

// The links ahead that one source list's written events left open, as a heap whose top is the
// nearest target. A list is written in its own order, so its targets are met in heap order; few are
// open at once (one per chain that crosses the writing), so a link costs a few steps at most.
struct OpenLinks {
  const Event* source = nullptr;
  base::Vec<ForwardLink> heap;

  static bool Later(const ForwardLink& a, const ForwardLink& b) { return a.target > b.target; }
  void Push(ForwardLink link) {
    if (!AppendUnzeroed(&heap, link)) return;  // without memory the linker's next stays as it was
    std::push_heap(heap.els, heap.els + heap.len, Later);
  }
  // Points every linker of the event at index (of this list) at its final index; links to events
  // before it were to events never written, whose linkers keep their next as it was.
  void Settle(Event* out, i32 index, i32 final_index) {
    while (heap.len > 0 && heap.els[0].target <= index) {
      if (heap.els[0].target == index) out[heap.els[0].linker].link.next = final_index;
      std::pop_heap(heap.els, heap.els + heap.len, Later);
      heap.len--;
    }
  }
};

// The document's final list, written front to back: links to events ahead are settled when those
// are written. An event that links to one ahead leaves its own final index with that list's open
// links; writing that event then points the linker's next at it.
struct FinalList {
  Event* out;
  i32 len = 0;
  OpenLinks open[2];  // one per source list: the document's and the flow's

  OpenLinks* OpenOf(const Event* source) {
    for (OpenLinks& o : open) {
      if (o.source == source) return &o;
    }
    for (OpenLinks& o : open) {
      if (!o.source) {
        o.source = source;
        return &o;
      }
    }
    return nullptr;
  }

  // Writes an event of the list at source (the document's or the flow's), at index there.
  void Write(const Event& e, const Event* source, i32 source_len, i32 index) {
    if (e.has_link && source) WriteLinked(e, source, source_len, index);
    else CopyEvent(&out[len++], e);
  }

  void WriteLinked(const Event& e, const Event* source, i32 source_len, i32 index) {
    i32 o = len;
    OpenLinks* links = OpenOf(source);
    if (links) {
      links->Settle(out, index, o);
      if (e.link.next > index && e.link.next < source_len) links->Push(ForwardLink{e.link.next, o});
    }
    CopyEvent(&out[len++], e);
  }

  void Free() {
    for (OpenLinks& o : open) o.heap.Free();
  }
};

// The room a list kept past what it would have had had it grown to its final length alone: a list
// that grew only to hold the document's events next to the final ones gives the rest back. Large
// event buffers are kept between parses up to a bound, and one that grew past its use would push
// another out of the kept set.
void GiveBackRoom(base::Vec<Event>* list, i32 cap_before) {
  i64 want = cap_before >= list->len ? (i64)cap_before : (i64)list->len + list->len / 8;
  if (want < 16) want = 16;
  if (list->cap <= 0 || want >= list->cap) return;
  Event* kept = (Event*)std::realloc(list->els, (size_t)(want + 1) * sizeof(Event));
  if (!kept) return;
  std::memset((void*)(kept + want), 0, sizeof(Event));
  list->els = kept;
  list->cap = (i32)want;
}

// The number of bits set in each 4-bit mask.
constexpr u8 kBitsInFour[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Whether none of the four events from at has a link and, when bounded, each lies before
// end_index; if so, *line_endings counts the line endings' exits among them. Such a block is copied
// with the run it lies in, and only moves the line count: the flow's events are passed four at a
// time where nothing happens.
bool PlainFour(const Event* at, bool bounded, i32 end_index, i32* line_endings) {
#if defined(__SSE2__)
  static_assert(offsetof(Event, kind) == 0 && offsetof(Event, name) == 1 && offsetof(Event, has_link) == 2 &&
                    offsetof(Event, point) + offsetof(Point, index) == 8,
                "an event's first word holds its kind, name and link bits; its third the point's index");
  const __m128i* p = (const __m128i*)(const void*)at;
  __m128i e0 = _mm_loadu_si128(p), e1 = _mm_loadu_si128(p + 1), e2 = _mm_loadu_si128(p + 2);
  __m128i e3 = _mm_loadu_si128(p + 3);
  __m128i heads = _mm_unpacklo_epi64(_mm_unpacklo_epi32(e0, e1), _mm_unpacklo_epi32(e2, e3));
  if ((_mm_movemask_epi8(_mm_cmpeq_epi8(heads, _mm_setzero_si128())) & 0x4444) != 0x4444) return false;
  if (bounded) {
    __m128i indexes = _mm_unpacklo_epi64(_mm_unpackhi_epi32(e0, e1), _mm_unpackhi_epi32(e2, e3));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(indexes, _mm_set1_epi32(end_index))) != 0xFFFF) return false;
  }
  __m128i kind_and_name = _mm_and_si128(heads, _mm_set1_epi32(0xFFFF));
  __m128i line_ending = _mm_set1_epi32(kExit | (i32)Name::LineEnding << 8);
  __m128i blank_line_ending = _mm_set1_epi32(kExit | (i32)Name::BlankLineEnding << 8);
  __m128i ends =
      _mm_or_si128(_mm_cmpeq_epi32(kind_and_name, line_ending), _mm_cmpeq_epi32(kind_and_name, blank_line_ending));
  *line_endings = kBitsInFour[_mm_movemask_ps(_mm_castsi128_ps(ends))];
  return true;
#else
  (void)at;
  (void)bounded;
  (void)end_index;
  (void)line_endings;
  return false;
#endif
}

i32 CountLineEndings(const base::Vec<Event>& events) {
  i32 n = 0;
  for (const Event& e : events) n += IsLineEndingExit(e) ? 1 : 0;
  return n;
}

// The document's final events in one pass: the flow's events, with the exits of the containers
// that each line closed placed at its line ending, take the places of the document's flow chunks,
// each chunk receiving the events that lie inside it (a chunk ends where an event lies past it; the
// last takes the rest); links on both sides are renumbered to their final indexes as they are
// written.
void ResolveDocument(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  ParseState* state = t->parse_state;
  base::Vec<Event>& doc = t->events;
  base::Vec<Event>& events = flow->events;
  i32 lines = t->pending_lines;
  i64 exits = 0;
  for (const LineExits& line : t->pending_container_exits) exits += line.exits.count;

  // The chain of flow chunks in the document.
  i32 first = -1;
  for (i32 i = 0; i < doc.len; i++) {
    const Event& e = doc[i];
    if (e.kind == kEnter && e.name == Name::Data && e.has_link && e.content == ContentKind::Flow) {
      first = i;
      break;
    }
  }
  // The flow's room past its list may hold pages an earlier, longer list left in: the final list is
  // written beside it, and they would count with it.
  EventBufferReleaseFrom(&events, events.len + 1);
  // The final list is written into the document's own buffer: its events move to the end of the
  // room first, and the writing, which never gets ahead of the reading, follows them.
  i64 room = (i64)doc.len + events.len + exits;
  i32 cap_before = doc.cap;
  bool divide =
      first >= 0 && first + 1 < doc.len && events.len > 0 && room < (1 << 30) && ReserveUnzeroedExact(&doc, (i32)room);
  i32 last = 0;
  if (divide) {
    i32 doc_len = doc.len;
    Event* from_doc = doc.els + (room - doc_len);
    std::memmove((void*)from_doc, (const void*)doc.els, sizeof(Event) * (size_t)doc_len);
    FinalList list = {doc.els};
    FlowStream stream = {events.els, events.len, t->pending_container_exits.els, t->pending_container_exits.len};
    Event e;
    i32 from = -1;
    bool have = stream.Read(&e, &from);
    auto write_flow = [&] {
      if (from >= 0) list.Write(e, events.els, events.len, from);
      else list.Write(e, nullptr, 0, 0);
      have = stream.Read(&e, &from);
    };
    // Writes flow events while they lie at or before end (all of them when unbounded). Most lines
    // close no container: their events are read plainly up to the line ending's exit.
    auto write_flow_up_to = [&](bool bounded, Point end) {
      while (have && (!bounded || !PointBefore(end, e.point))) {
        if (from < 0 || !stream.Plain()) {
          write_flow();
          continue;
        }
        // None of Read's tests can fire on a line that closes no container: the flow's events are
        // written from its list as they are, line after line, up to the bound or to the line ending
        // after which a line that closes containers starts, counting lines at line endings' exits as
        // Read counts them.
        Event* flow_events = events.els;
        const i32 flow_len = events.len;
        i32 k = from;
        list.Write(e, flow_events, flow_len, k);
        // The runs of unlinked events between linked ones are copied whole once their end is found:
        // the scan only reads, and the line that stops it is known before it starts.
        Event* out = list.out;
        i32 len = list.len;
        i32 line = stream.line;
        const i32 stop_line = stream.NextExitLine(line + 1);
        i32 run = k + 1;  // the first flow event not written yet
        auto copy_run = [&](i32 to) {
          std::memcpy((void*)(out + len), (const void*)(flow_events + run), sizeof(Event) * (size_t)(to - run));
          len += to - run;
        };
        i32 blocks_from = 0;  // a block of four that was not plain is read event by event first
        for (k++; k < flow_len; k++) {
          if (k >= blocks_from) {
            i32 endings = 0;
            if (k + 4 <= flow_len && PlainFour(flow_events + k, bounded, end.index, &endings) &&
                line + endings < stop_line) {
              line += endings;
              k += 3;
              continue;
            }
            blocks_from = k + 4;
          }
          const Event& x = flow_events[k];
          if (bounded && PointBefore(end, x.point)) break;
          if (x.has_link) {
            copy_run(k);
            list.len = len;
            list.WriteLinked(x, flow_events, flow_len, k);
            len = list.len;
            run = k + 1;
          }
          line += IsLineEndingExit(x) ? 1 : 0;
          if (line == stop_line) {
            k++;
            break;
          }
        }
        copy_run(k);
        stream.line = line;
        list.len = len;
        stream.index = k;
        have = stream.Read(&e, &from);
      }
    };
    for (i32 i = 0, chunk = first; i < doc_len; i++) {
      if (i != chunk) {
        list.Write(from_doc[i], from_doc, doc_len, i);
        continue;
      }
      // Chunks come in the order of the list.
      i32 next = from_doc[i].link.next;
      bool last_chunk = next < i + 2 || next + 1 >= doc_len;
      write_flow_up_to(!last_chunk, from_doc[i + 1].point);
      chunk = last_chunk ? -1 : next;
      i++;  // the chunk's exit
    }
    write_flow_up_to(false, Point());
    list.Free();
    doc.len = list.len;
    GiveBackRoom(&doc, cap_before);
    last = stream.line;
    EventBufferGive(state, &events);
  } else {
    last = CountLineEndings(events);
  }
  if (last < lines) {
    for (i32 i = t->pending_container_exits.len - 1; i >= 0 && t->pending_container_exits[i].line >= last; i--) {
      if (t->pending_container_exits[i].line != last) continue;
      for (Event ex : t->pending_container_exits[i].exits) {
        ex.point = t->point;
        AppendEvent(&doc, ex);
      }
    }
  }
  base::VecAppendVec(t->resolvers, flow->resolvers);
  base::VecAppendVec(t->definitions, flow->definitions);
  base::VecAppendVec(t->footnote_definitions, flow->footnote_definitions);
  // The per-line lists are done with once the document is resolved: the passes that follow (the
  // document's resolvers among them) take their buffers instead of holding others beside them.
  ListBufferGive(state, &flow->line_content_starts);
  ListBufferGive(state, &t->line_content_starts);
  ListBufferGive(state, &t->pending_container_exits);
}

}  // namespace

State DocumentStart(Tokenizer* t) {
  if (!t->flow_child) {
    t->flow_child = TokenizerNew(t->point, t->parse_state);
    if (!t->flow_child) return kNok;
    // The flow's list holds nearly every event of the document, the document's own few until it is
    // resolved: the buffer taken first, the parse's best spare (the previous parse's final list,
    // with its pages in), goes to the flow.
    base::Vec<Event>& flow_events = t->flow_child->events;
    if (t->events.len == 0 && flow_events.len == 0 && t->events.cap > 0 && flow_events.cap >= 0) {
      base::Vec<Event> larger = static_cast<base::Vec<Event>&&>(t->events);
      t->events = static_cast<base::Vec<Event>&&>(flow_events);
      flow_events = static_cast<base::Vec<Event>&&>(larger);
    }
  }
  TokenizerAttempt(t, Next(StateName::DocumentBeforeFrontmatter), Next(StateName::DocumentBeforeFrontmatter));
  return Retry(StateName::BomStart);
}

State DocumentBeforeFrontmatter(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::DocumentContainerNewBefore), Next(StateName::DocumentContainerNewBefore));
  return Retry(StateName::FrontmatterStart);
}

// Every line passes the states from here to the flow's push: each calls the next one itself where
// the feed loop would only call it for it, which spares a round of the loop a state a line.
State DocumentContainerExistingBefore(Tokenizer* t) {
  if (t->containers_continued < t->containers.len) {
    TokenizerAttempt(t, Next(StateName::DocumentContainerExistingAfter), Next(StateName::DocumentContainerNewBefore));
    return ContinuationOf(t->containers[t->containers_continued].kind);
  }
  return DocumentContainerNewBefore(t);
}

State DocumentContainerExistingAfter(Tokenizer* t) {
  t->containers_continued++;
  return Retry(StateName::DocumentContainerExistingBefore);
}

State DocumentContainerNewBefore(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  if (t->containers_continued == t->containers.len) {
    t->interrupt = flow->interrupt;
    if (flow->concrete) return DocumentContainersAfter(t);
  }
  // A line whose first byte is neither an indent nor one a container may start with opens none:
  // each of the three tries below would fail on that byte and leave the records as they were.
  if (FailsAtOnce(t, StateName::BlockQuoteStart) && FailsAtOnce(t, StateName::ListItemStart) &&
      FailsAtOnce(t, StateName::GfmFootnoteDefinitionStart)) {
    return DocumentContainersAfter(t);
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
  // The new container ends whatever paragraph the flow had open. The flow's flag goes too, not only
  // the document's: the next container tried on this line copies it from the flow again.
  t->flow_child->interrupt = 0;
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
  // A line whose chunk would follow the previous line's with no container event between them
  // continues that chunk: the final list holds the flow's events in place of the chunks, read in
  // the same order either way, and most lines of a document stand in no container. A chunk per
  // line cost two events a line and a division step each.
  if (t->last_flow_chunk >= 0 && t->events.len == t->last_flow_chunk + 2 && t->attempts.len == 0 &&
      t->stack.Append(Name::Data)) {
    t->events.len--;  // the previous chunk's exit, made again where this line ends
    return DocumentFlowInside(t);
  }
  EnterLink(t, Name::Data, ContentKind::Flow, t->last_flow_chunk);
  i32 at = t->events.len - 1;
  if (t->last_flow_chunk >= 0) t->events[t->last_flow_chunk].link.next = at;
  t->last_flow_chunk = at;
  return DocumentFlowInside(t);
}

// Whether a line of a fenced code block, from its start at from, is content that no closing fence
// can end: its first byte after spaces is neither the fence's marker nor a tab.
bool PlainCodeLine(const Tokenizer* t, i32 from, u8 marker) {
  i32 at = from;
  while (at < t->length && t->bytes[at] == ' ') at++;
  return at < t->length && t->bytes[at] != marker && t->bytes[at] != '\t';
}

// Whether the flow takes the next line in the push of the line that just ended (which started at
// line_from): inside a fenced code block that stands in no container (the flow waits at the end of
// a content line, where no container can open and no line is lazy), a plain content line is
// followed by the next one when that is plain too, as the flow would take it in a push of its own.
// Without CRs, and where the flow has no line content starts to define (none of these lines would
// get one), nothing of the document's per-line work changes what the flow does. Most lines of a
// code block go so.
bool TakesNextCodeLine(const Tokenizer* t, i32 line_from) {
  const Tokenizer* flow = t->flow_child;
  // Within a run of lines taken together the flow has not moved, and the line that just ended was
  // found plain as the next line before.
  if (t->bulk_lines > 0) return PlainCodeLine(t, t->point.index, flow->marker);
  if (t->containers.len != 0 || t->first_cr < t->length || !flow->concrete || !t->has_flow_child_state ||
      t->flow_child_state != Next(StateName::NonLazyContinuationAfter) || flow->attempts.len == 0) {
    return false;
  }
  const Attempt& waiting = flow->attempts.els[flow->attempts.len - 1];
  if (!waiting.is_check || waiting.ok != Next(StateName::RawFlowAtNonLazyBreak)) return false;
  if (flow->line_content_starts.len > flow->line - flow->first_line) return false;
  return PlainCodeLine(t, line_from, flow->marker) && PlainCodeLine(t, t->point.index, flow->marker);
}

State DocumentFlowInside(Tokenizer* t) {
  // The byte after a run (its tab or line ending) is read here, where the read is a plain one,
  // instead of in a round through the feed loop: every line of the document passes this state.
  for (;;) {
    if (t->current < 0) {
      Exit(t, Name::Data);
      return Retry(StateName::DocumentFlowEnd);
    }
    if (t->current == '\n') {
      i32 line_from = t->line_start.index;
      Consume(t);
      if (TakesNextCodeLine(t, line_from) && PeekCurrent(t)) {
        t->bulk_lines++;
        continue;
      }
      Exit(t, Name::Data);
      return Next(StateName::DocumentFlowEnd);
    }
    Consume(t);
    ConsumeRun(t, kLineBytes);
    if (!PeekCurrent(t)) return Next(StateName::DocumentFlowInside);
  }
}

State DocumentFlowEnd(Tokenizer* t) {
  Tokenizer* flow = t->flow_child;
  State resume = t->has_flow_child_state ? t->flow_child_state : Next(StateName::FlowStart);
  t->has_flow_child_state = 0;
  t->pending_lines += 1 + t->bulk_lines;
  t->bulk_lines = 0;
  t->flow_child_state =
      Push(flow, flow->point.index, flow->point.virtual_spaces, t->point.index, t->point.virtual_spaces, resume);
  t->has_flow_child_state = 1;
  // Whether the flow's line may be continued lazily is read on a lazy line, and kept for the next
  // line only where a container stays open: a line that starts with none cannot be lazy. Most lines
  // stand in no container, and the walk back over the flow's events is left out for them.
  const bool lazy_now = flow->lazy && t->lazy_allowed;
  const bool lazy_ok = lazy_now && FlowAllowsLazy(flow);
  // On the last line the flow is not done with the line yet: a construct still trying at the end of
  // the bytes (a thematic break, a fence, a table row) is settled by the closing flush below, and
  // it must still see the line as one that opened a container, or a table row would be taken into
  // a table that lies outside the new container.
  if (t->current >= 0) flow->pierce = 0;
  if (lazy_ok) t->containers_continued = t->containers.len;
  if (t->containers_continued != t->containers.len) ExitContainers(t, Phase::After);
  t->containers_continued = 0;
  if (t->current < 0) {
    ExitContainers(t, Phase::End);
    flow->pierce = 0;
    ResolveDocument(t);
    return kOk;
  }
  t->lazy_allowed = t->containers.len > 0 && (lazy_now ? lazy_ok : FlowAllowsLazy(flow)) ? 1 : 0;
  t->interrupt = 0;
  return DocumentContainerExistingBefore(t);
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
    i32 line = t->pending_lines - (phase == Phase::After ? 2 : 1);
    base::ArenaVec<Event>* target = line >= 0 ? ExitsOfLine(t, line) : nullptr;
    for (i32 i = t->containers.len - 1; i >= keep; i--) {
      Event e = {};
      e.kind = kExit;
      e.name = ContainerName(t->containers[i].kind);
      e.point = t->point;
      e.link = Link{-1};
      if (target) target->Append(t->parse_state->scratch, e);
      DropOpenName(t, e.name);
    }
    t->containers.len = keep;
  }
  // Flushing ended the flow's constructs, so nothing is left to interrupt. After a lazy line the
  // flow has already taken the line: the paragraph it opened goes on outside the closed
  // containers, and an indented line or a list item not numbered 1 must not interrupt it.
  if (phase != Phase::After) flow->interrupt = 0;
}

}  // namespace markdown
