// The markdown tokenizer machine: moving over bytes with tab columns and the three line-ending
// forms, entering and exiting events, attempts and checks with their roll-back, the feed loop, flushing
// with resolvers, and the top-level parse loop. Invariants: an event's index never sits between the
// CR and the LF of a CR LF pair, and a failed attempt or any check leaves events and stack as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// The event list of a parse starts at half the source length up to this many events and grows by
// doubling: a large source does not reserve millions of events before any are made.
constexpr i32 kInitialEventCap = 1 << 16;

// Event buffers that parses on this thread left behind, lent to the next parse: a parse of the same
// size writes into pages it already has instead of faulting in fresh ones and growing every list
// again. They are kept up to kRetainedEventBytes in all, as they are: pages offered back to the
// system with a lazy free cost as much to take back as fresh ones on some machines (a warm 10 MB
// parse took 4.0-4.7 s with its largest buffers offered, 2.4-2.7 s without).
constexpr i64 kRetainedEventBytes = 512ll << 20;

// The side lists' buffers are kept the same way, up to this many bytes in all.
constexpr i64 kRetainedListBytes = 128ll << 20;

// Buffers from this size on are made of whole large pages (see ReserveUnzeroedNT).
constexpr i64 kLargeBufferBytes = 2ll << 20;

// The allocator keeps blocks below this size in its heap, where a reallocation copies them, and
// remaps larger ones (glibc's largest dynamic threshold for mapping a block on its own).
constexpr i64 kRemappedBytes = 32ll << 20;

struct RetainedEvents {
  base::Vec<Event> buffers[kSpareEventBuffers];
  bool cold[kSpareEventBuffers] = {};  // as ParseState::spare_cold
  ListBuffer lists[kSpareListBuffers];
};
thread_local RetainedEvents g_retained;

// Puts the buffer in place of the smallest of the slots when it is larger and the slots then hold at
// most bound bytes; otherwise, or for the one it replaces, frees it. The buffer is empty afterwards.
void KeepListBuffer(ListBuffer* slots, ListBuffer* buffer, i64 bound) {
  int smallest = 0;
  i64 total = 0;
  for (int i = 0; i < kSpareListBuffers; i++) {
    total += slots[i].bytes;
    if (slots[i].bytes < slots[smallest].bytes) smallest = i;
  }
  if (buffer->bytes > slots[smallest].bytes && total - slots[smallest].bytes + buffer->bytes <= bound) {
    std::free(slots[smallest].els);
    slots[smallest].els = buffer->els;
    slots[smallest].bytes = buffer->bytes;
  } else {
    std::free(buffer->els);
  }
  buffer->els = nullptr;
  buffer->bytes = 0;
}

// The byte before is read first, and only past the source's first CR: it is rarely a CR.
bool IsCrLfGap(const Tokenizer* t, i32 index) {
  return index > t->first_cr && ByteAt(t, index - 1) == '\r' && index < t->length && ByteAt(t, index) == '\n';
}

template <typename T>
bool HasRoomForOne(const base::Vec<T>& v) {
  return v.len < RoomOf(v);
}

// The same for a list that owns its buffer, as the tokenizer's stack and attempts always do: a lent
// one (negative capacity) reads as full, and its caller's growth path, which asks HasRoomForOne,
// still finds its room. The test runs at every enter and attempt.
template <typename T>
bool HasOwnRoomForOne(const base::Vec<T>& v) {
  return v.len < v.cap;
}

// Moves on to the recorded content start of the point's line, when there is one.
void SkipToLineContent(Tokenizer* t) {
  i32 slot = t->line - t->first_line;
  if (slot < 0 || slot >= t->line_content_starts.len) return;
  LineStart target = t->line_content_starts[slot];
  Point goal = {0, target.index, target.virtual_spaces};
  while (t->point.index < t->length && PointBefore(t->point, goal)) MoveOne(t);
}

void MoveOverLineFeed(Tokenizer* t) {
  t->previous = '\n';
  t->point.index++;
  t->point.virtual_spaces = 0;
  t->line++;
  t->point.column = 1;
  i32 slot = t->line - t->first_line;
  if (slot > t->line_slots_passed) t->line_slots_passed = slot;
  t->line_start = t->point;
  SkipToLineContent(t);
}

void Restore(Tokenizer* t, const Attempt& a) {
  t->previous = a.previous;
  t->current = a.current;
  t->point = a.point;
  t->line = a.line;
  t->line_start = a.line_start;
  if (t->events.len > a.events_length) t->events.len = a.events_length;
  if (t->stack.len > a.stack_length) t->stack.len = a.stack_length;
}

// The record is written in its slot: attempts are made at nearly every byte of text.
// The growth is out of line, so the common path makes no call and saves no registers.
[[gnu::noinline]] void PushAttemptGrowing(Tokenizer* t, State ok, State nok, bool check);

// Writes the record in the slot at the list's length; the caller has made sure of its room.
inline void WriteAttempt(Tokenizer* t, State ok, State nok, bool check) {
  Attempt& a = t->attempts.els[t->attempts.len++];
  a.ok = ok;
  a.nok = nok;
  a.is_check = check ? 1 : 0;
  a.has_progress = (check || nok != kNok) ? 1 : 0;
  a.events_length = t->events.len;
  a.stack_length = t->stack.len;
  a.previous = t->previous;
  a.current = t->current;
  a.point = t->point;
  a.line = t->line;
  a.line_start = t->line_start;
}

void PushAttempt(Tokenizer* t, State ok, State nok, bool check) {
  if (!HasOwnRoomForOne(t->attempts)) {
    PushAttemptGrowing(t, ok, nok, check);
    return;
  }
  WriteAttempt(t, ok, nok, check);
}

void PushAttemptGrowing(Tokenizer* t, State ok, State nok, bool check) {
  if (HasRoomForOne(t->attempts) || ReserveUnzeroed(&t->attempts, t->attempts.len + 1)) {
    WriteAttempt(t, ok, nok, check);
  }
}

// Reads the character at the point for a `Next` state; false when the push must stop here.
bool ReadCurrent(Tokenizer* t, const Point& to, bool flush) {
  for (;;) {
    if (!PointBefore(t->point, to)) {
      if (!flush) return false;
      t->current = -1;
      return true;
    }
    u8 b = ByteAt(t, t->point.index);
    if (b > '\r') {  // the common case first: no tab, CR or LF
      t->current = b;
    } else if (b == '\t') {
      t->current = t->point.virtual_spaces != 0 ? ' ' : '\t';
    } else if (b == '\r' && t->point.index + 1 < t->length && ByteAt(t, t->point.index + 1) == '\n') {
      MoveOne(t);
      continue;
    } else {
      t->current = b == '\r' ? '\n' : b;
    }
    return true;
  }
}

}  // namespace

void MoveToLineContent(Tokenizer* t) { SkipToLineContent(t); }

bool ReserveUnzeroedNT(base::VecNonTemplated* v, int elem, i32 count, bool exact) {
  if (count <= v->cap) return true;
  if (v->cap < 0) {  // a buffer the vector does not own: used while it has room, then copied out
    i32 room = -v->cap;
    if (count <= room) return true;
    // Into an owned buffer grown as any other (doubling, unzeroed): the copy-out of a lent event
    // list of millions would otherwise zero-fill all of its new room first.
    base::VecNonTemplated owned;
    i64 grown = exact ? count : 2 * (i64)room > count ? 2 * (i64)room : count;
    if (grown > 2147483647 / elem - 1) grown = count;
    if (!ReserveUnzeroedNT(&owned, elem, (i32)grown, exact)) return false;
    if (v->len > 0) std::memcpy(owned.els, v->els, (size_t)v->len * (size_t)elem);
    v->els = owned.els;
    v->cap = owned.cap;
    return true;
  }
  i64 want = exact ? count + (i64)count / 8 : v->cap < 16 ? 16 : 2 * (i64)v->cap;
  if (want < count) want = count;
  if ((want + 1) * elem > 2147483647) return false;
  char* grown = nullptr;
  i64 bytes = (want + 1) * elem;
  i64 old_bytes = v->cap > 0 ? ((i64)v->cap + 1) * elem : 0;
  if (bytes >= kLargeBufferBytes && (v->len == 0 || (old_bytes < kRemappedBytes && (i64)v->len * elem <= bytes / 8))) {
    // Whole large pages, so that the first touch of the room faults once per 2 MiB instead of once
    // per 4 KiB page (each costs tens of microseconds on some machines). A buffer with nothing to
    // keep goes first, so the two never hold memory at once; a smaller one, which a reallocation
    // would copy into fresh small pages anyway, is copied here.
    if (v->len == 0) {
      std::free(v->els);
      v->els = nullptr;
      v->cap = 0;
    }
    bytes = (bytes + kLargeBufferBytes - 1) / kLargeBufferBytes * kLargeBufferBytes;
    grown = (char*)std::aligned_alloc((size_t)kLargeBufferBytes, (size_t)bytes);
    if (!grown) return false;
    madvise(grown, (size_t)bytes, MADV_HUGEPAGE);  // a hint: refused, the pages are ordinary ones
    if (v->len > 0) {
      std::memcpy(grown, v->els, (size_t)v->len * (size_t)elem);
      std::free(v->els);
    }
  } else {
    // A reallocation moves a buffer this large by remapping its pages, without copying them.
    grown = (char*)std::realloc(v->els, (size_t)bytes);
  }
  if (!grown) return false;
  std::memset(grown + want * elem, 0, (size_t)elem);
  v->els = grown;
  v->cap = (int)want;
  return true;
}

i64 BufferBytes(const base::Vec<Event>& v) { return v.cap > 0 ? (i64)v.cap * (i64)sizeof(Event) : 0; }

namespace {

// Gives the whole large pages inside [start, start + bytes) back to the system, keeping the mapping:
// the allocator's own words around a block, and whatever shares its first and last large page,
// stay. The pages are hinted large afterwards: a block that grew by reallocation has no hint yet,
// and faulting its room back in page by page would cost more than the parse that writes it.
void ReleaseLargePages(char* start, i64 bytes) {
  constexpr uintptr_t kMask = ~(uintptr_t)(kLargeBufferBytes - 1);
  uintptr_t first = ((uintptr_t)start + kLargeBufferBytes - 1) & kMask;
  uintptr_t last = ((uintptr_t)start + (uintptr_t)bytes) & kMask;
  if (last <= first) return;
  madvise((void*)first, last - first, MADV_DONTNEED);
  madvise((void*)first, last - first, MADV_HUGEPAGE);
}

}  // namespace

base::Vec<Event> EventBufferTake(ParseState* state) {
  const base::Vec<Event>* spares = state->spare_events;
  int largest = 0;
  for (int i = 1; i < kSpareEventBuffers; i++) {
    if (spares[i].cap > spares[largest].cap) largest = i;
  }
  // A buffer whose pages are still in beats a larger one whose pages went back, while it holds at
  // least half as much: writing into it costs no page faults.
  int pick = largest;
  for (int i = 0; i < kSpareEventBuffers; i++) {
    if (!state->spare_cold[i] && spares[i].cap >= spares[largest].cap / 2 &&
        (state->spare_cold[pick] || spares[i].cap > spares[pick].cap)) {
      pick = i;
    }
  }
  base::Vec<Event> buffer = static_cast<base::Vec<Event>&&>(state->spare_events[pick]);
  state->spare_cold[pick] = false;
  buffer.len = 0;
  return buffer;
}

void EventBufferRetain(base::Vec<Event>* buffer, bool cold) {
  if (buffer->cap <= 0) {
    buffer->Free();
    return;
  }
  base::Vec<Event>* slots = g_retained.buffers;
  int smallest = 0;
  i64 total = 0;
  for (int i = 0; i < kSpareEventBuffers; i++) {
    total += BufferBytes(slots[i]);
    if (slots[i].cap < slots[smallest].cap) smallest = i;
  }
  i64 kept = total - BufferBytes(slots[smallest]) + BufferBytes(*buffer);
  if (buffer->cap > slots[smallest].cap && kept <= kRetainedEventBytes) {
    slots[smallest].Free();
    buffer->len = 0;
    slots[smallest] = static_cast<base::Vec<Event>&&>(*buffer);
    g_retained.cold[smallest] = cold;
  }
  buffer->Free();
}

void ListBufferTakeNT(ParseState* state, base::VecNonTemplated* v, int elem) {
  if (v->cap != 0 || v->len != 0) return;
  int largest = 0;
  for (int i = 1; i < kSpareListBuffers; i++) {
    if (state->spare_lists[i].bytes > state->spare_lists[largest].bytes) largest = i;
  }
  ListBuffer& spare = state->spare_lists[largest];
  i64 cap = spare.bytes / elem - 1;  // the last item's room stays for the zero slot past the capacity
  if (cap < 16 || cap > 2147483646) return;
  std::memset((char*)spare.els + cap * elem, 0, (size_t)elem);
  v->els = spare.els;
  v->cap = (int)cap;
  spare.els = nullptr;
  spare.bytes = 0;
}

void ListBufferGiveNT(ParseState* state, base::VecNonTemplated* v, int elem) {
  if (v->cap > 0) {
    ListBuffer buffer;
    buffer.els = v->els;
    buffer.bytes = ((i64)v->cap + 1) * elem;
    KeepListBuffer(state->spare_lists, &buffer, INT64_MAX);
    v->els = nullptr;
    v->cap = 0;
  }
  base::VecFreeElementsNT(v);
}

void EventsLendRoom(ParseState* state, Tokenizer* t, Event* room, i32 cap) {
  EventBufferGive(state, &t->events);
  t->events.els = room;
  t->events.len = 0;
  t->events.cap = -cap;
}

void EventBufferGive(ParseState* state, base::Vec<Event>* buffer, bool cold) {
  if (buffer->cap == 0) {  // no buffer: nothing to keep or free
    buffer->len = 0;
    buffer->els = nullptr;
    return;
  }
  int smallest = 0;
  for (int i = 1; i < kSpareEventBuffers; i++) {
    if (state->spare_events[i].cap < state->spare_events[smallest].cap) smallest = i;
  }
  if (buffer->cap > state->spare_events[smallest].cap) {
    state->spare_events[smallest] = static_cast<base::Vec<Event>&&>(*buffer);
    state->spare_cold[smallest] = cold;
  }
  buffer->Free();
}

void EventBufferReleaseFrom(base::Vec<Event>* buffer, i32 from) { EventBufferReleaseRange(buffer, from, buffer->cap); }

void EventBufferReleaseRange(base::Vec<Event>* buffer, i32 from, i32 to) {
  if (from < 0) from = 0;
  if (to > buffer->cap) to = buffer->cap;
  if (buffer->cap <= 0 || BufferBytes(*buffer) < kLargeBufferBytes || from >= to) return;
  ReleaseLargePages((char*)(buffer->els + from), (i64)(to - from) * (i64)sizeof(Event));
}

void EventBufferGiveReleased(ParseState* state, base::Vec<Event>* buffer) {
  EventBufferReleaseFrom(buffer, 0);
  EventBufferGive(state, buffer, BufferBytes(*buffer) >= kLargeBufferBytes);
}

namespace {

// Every field of a new tokenizer that does not start as zero.
void TokenizerStart(Tokenizer* t, Point start, ParseState* parse_state) {
  t->current = -1;
  t->previous = -1;
  t->last_flow_chunk = -1;
  t->break_failed_at = -1;
  t->line_slots_passed = -1;
  for (RawTextRuns& runs : t->raw_text_runs) runs.complete_from = -1;
  for (i32& from : t->title_unclosed_from) from = -1;
  for (i32& from : t->html_unclosed_from) from = -1;
  t->autolink.failed_domain_start = -1;
  t->autolink.failed_trail_start = -1;
  t->whitespace_name = Name::SpaceOrTab;
  t->name_1 = t->name_2 = t->name_3 = t->name_4 = t->name_5 = t->name_6 = Name::Data;
  t->point = start;
  t->line_start = start;
  t->first_line = 1;
  t->line = 1;
  t->parse_state = parse_state;
  t->bytes = (const u8*)parse_state->bytes;
  t->length = parse_state->length;
  if (parse_state->first_cr_of != parse_state->bytes || parse_state->first_cr_length != parse_state->length) {
    const void* cr =
        parse_state->length > 0 ? std::memchr(parse_state->bytes, '\r', (size_t)parse_state->length) : nullptr;
    parse_state->first_cr = cr ? (i32)((const char*)cr - parse_state->bytes) : parse_state->length;
    parse_state->first_cr_of = parse_state->bytes;
    parse_state->first_cr_length = parse_state->length;
  }
  t->first_cr = parse_state->first_cr;
  t->map.lender = parse_state;
}

}  // namespace

Tokenizer* TokenizerNew(Point start, ParseState* parse_state) {
  Tokenizer* t = new (std::nothrow) Tokenizer();
  if (!t) return nullptr;
  TokenizerStart(t, start, parse_state);
  t->events = EventBufferTake(parse_state);
  return t;
}

static_assert(std::is_standard_layout_v<Tokenizer>, "the reset zeroes the record from an offset");
// Every field from `bytes` on is no kept list, and the kept lists are all before it.
static_assert(offsetof(Tokenizer, raw_text_runs) + sizeof(Tokenizer::raw_text_runs) <= offsetof(Tokenizer, bytes),
              "the kept lists lie before the zeroed part");

void TokenizerReset(Tokenizer* t, Point start) {
  ParseState* state = t->parse_state;
  if (t->flow_child) TokenizerFree(t->flow_child);
  // The buffers lent by the parse go back, for whichever list asks next.
  EditMapFree(&t->map);
  ListBufferGive(state, &t->line_content_starts);
  ListBufferGive(state, &t->pending_container_exits);
  if (t->definitions.cap != 0) t->definitions.Free();
  if (t->footnote_definitions.cap != 0) t->footnote_definitions.Free();
  // Every other list is kept, emptied, and every field after them starts as zero again in one go,
  // as TokenizerNew's value-initialisation leaves it: a destroyed and rebuilt record cost a call per
  // list, and tokenizers are reset once per chain.
  base::VecNonTemplated* lists[] = {t->events.NT(),
                                    t->attempts.NT(),
                                    t->stack.NT(),
                                    t->resolvers.NT(),
                                    t->containers.NT(),
                                    t->label_starts.NT(),
                                    t->loose_label_starts.NT(),
                                    t->labels.NT(),
                                    t->label_identifier.NT(),
                                    t->line_indent_ends.NT(),
                                    t->raw_text_runs[0].last.NT(),
                                    t->raw_text_runs[1].last.NT()};
  for (base::VecNonTemplated* list : lists) list->len = 0;
  t->raw_text_runs[0].complete_from = t->raw_text_runs[1].complete_from = 0;
  std::memset((void*)&t->bytes, 0, sizeof(Tokenizer) - offsetof(Tokenizer, bytes));
  TokenizerStart(t, start, state);
}

void TokenizerFree(Tokenizer* t) {
  if (!t) return;
  TokenizerFree(t->flow_child);
  EditMapFree(&t->map);
  ListBufferGive(t->parse_state, &t->line_content_starts);
  ListBufferGive(t->parse_state, &t->pending_container_exits);
  EventBufferGive(t->parse_state, &t->events);
  delete t;  // the vectors free their heap buffers; identifiers live in the scratch arena
}

void MoveOne(Tokenizer* t) {
  if (t->point.index >= t->length) return;
  u8 b = ByteAt(t, t->point.index);
  if (b == '\t') {
    t->previous = t->point.virtual_spaces != 0 ? ' ' : '\t';
    if ((t->point.column & 3) != 0) {
      t->point.column++;
      t->point.virtual_spaces++;
    } else {
      t->point.index++;
      t->point.virtual_spaces = 0;
      t->point.column++;
    }
  } else if (b == '\r' && t->point.index + 1 < t->length && ByteAt(t, t->point.index + 1) == '\n') {
    t->point.index++;
  } else if (b == '\r' || b == '\n') {
    MoveOverLineFeed(t);
  } else {
    t->previous = b;
    t->point.index++;
    t->point.column++;
    t->point.virtual_spaces = 0;
  }
}

void ConsumeOther(Tokenizer* t) {
  // A plain byte moves one column; tabs and line endings take MoveOne.
  i32 index = t->point.index;
  u8 b = index < t->length ? ByteAt(t, index) : '\n';
  if (b > '\r' || (b != '\t' && b != '\n' && b != '\r')) {
    t->point.index = index + 1;
    t->point.column++;
    t->point.virtual_spaces = 0;
  } else if (b == '\n' && index < t->length) {
    MoveOverLineFeed(t);  // as MoveOne would, without reading the byte again
  } else {
    MoveOne(t);
  }
  t->previous = t->current;
  t->current = -1;
}

// Whole lines of flow and document bytes are passed over this way, so it compares 16 bytes a step.
// Lines are short, so most runs end within their last sixteen bytes: those are compared in one step
// too while sixteen bytes of the source remain from there (length), the stops past end ignored.
i32 LineBytesEnd(const u8* bytes, i32 at, i32 end, i32 length) {
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; at < end && at + 16 <= length; at += 16) {
    __m128i v = _mm_loadu_si128((const __m128i*)(bytes + at));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
    int mask = _mm_movemask_epi8(stops);
    if (mask != 0) {
      i32 stop = at + __builtin_ctz((unsigned)mask);
      return stop < end ? stop : end;
    }
  }
  if (at >= end) return end;
#else
  (void)length;
#endif
  while (at < end && bytes[at] != '\t' && bytes[at] != '\r' && bytes[at] != '\n') at++;
  return at;
}

namespace {

// The same for a class with markers, four bytes a step; a marker whose construct cannot start
// after the byte before it is passed over.
i32 MarkedRunEnd(const Tokenizer* t, const ByteClasses& classes, i32 start, i32 end) {
  const u8* bytes = t->bytes;
  i32 at = start;
  for (;;) {
    // Four bytes a step while four remain, one bound check for them.
    for (; at + 4 <= end; at += 4) {
      u8 stops =
          (classes.of[bytes[at]] | classes.of[bytes[at + 1]] | classes.of[bytes[at + 2]] | classes.of[bytes[at + 3]]) &
          kRunStop;
      if (stops) break;
    }
    while (at < end && (classes.of[bytes[at]] & kRunStop) == 0) at++;
    if (at >= end) break;
    // A marker whose construct cannot start after the byte before it is passed over.
    u8 of = classes.of[bytes[at]];
    i32 before = at > start ? bytes[at - 1] : t->previous;
    bool passed = ((of & kStartsAfterNonLetter) != 0 && IsAsciiAlpha(before)) ||
                  ((of & kStartsAtWwwBoundary) != 0 && !IsWwwBoundary(before));
    if (!passed) break;
    at++;
  }
  return at;
}

}  // namespace

// The bytes passed are plain ones (no tab, CR or LF): each moves one column, as MoveOne moves it.
void ConsumeRun(Tokenizer* t, const ByteClasses& classes) {
  const u8* bytes = t->bytes;
  i32 end = t->push_end < t->length ? t->push_end : t->length;
  i32 start = t->point.index;
  i32 at = classes.no_markers ? LineBytesEnd(bytes, start, end, t->length) : MarkedRunEnd(t, classes, start, end);
  if (at <= start) return;
  t->point.index = at;
  t->point.column += at - start;
  t->point.virtual_spaces = 0;
  t->previous = bytes[at - 1];
}

i32 ConsumeSame(Tokenizer* t, u8 byte) {
  const u8* bytes = t->bytes;
  i32 end = t->push_end < t->length ? t->push_end : t->length;
  i32 start = t->point.index;
  i32 at = start;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight bytes a step: fences open and close with runs of dozens of markers. The first byte that
  // differs is the lowest one set in the difference of the words.
  const u64 same = 0x0101010101010101ull * byte;
  for (; at + 8 <= end; at += 8) {
    u64 word;
    std::memcpy(&word, bytes + at, 8);
    if (u64 differ = word ^ same) {
      at += __builtin_ctzll(differ) >> 3;
      break;
    }
  }
#endif
  while (at < end && bytes[at] == byte) at++;
  if (at <= start) return 0;
  t->point.index = at;
  t->point.column += at - start;
  t->point.virtual_spaces = 0;
  t->previous = byte;
  return at - start;
}

namespace {

// The event is written in its slot, after room is made in both lists: a failure leaves both as
// they were.
// The growth is out of line, so the common path makes no call and saves no registers.
[[gnu::noinline]] void EnterGrowing(Tokenizer* t, Name name, bool has_link, ContentKind content, i32 previous);

// With room_made, the growth path has made room in both lists already.
template <bool room_made = false>
void EnterWith(Tokenizer* t, Name name, bool has_link, ContentKind content, i32 previous) {
  base::Vec<Name>& stack = t->stack;
  base::Vec<Event>& events = t->events;
  if (!room_made && (!HasOwnRoomForOne(stack) || !HasRoomForOne(events))) {
    EnterGrowing(t, name, has_link, content, previous);
    return;
  }
  stack.els[stack.len++] = name;
  Event& e = events.els[events.len++];
  e.kind = kEnter;
  e.name = name;
  e.has_link = !has_link ? 0 : previous >= 0 ? kLinked | kLinkContinued : kLinked;
  e.content = content;
  e.point = t->point;
  if (IsCrLfGap(t, e.point.index)) e.point.index--;
  e.link = Link{-1};
}

void EnterGrowing(Tokenizer* t, Name name, bool has_link, ContentKind content, i32 previous) {
  if ((HasRoomForOne(t->stack) || ReserveUnzeroed(&t->stack, t->stack.len + 1)) &&
      (HasRoomForOne(t->events) || ReserveUnzeroed(&t->events, t->events.len + 1))) {
    EnterWith<true>(t, name, has_link, content, previous);
  }
}

[[gnu::noinline]] void ExitGrowing(Tokenizer* t, Name name) {
  if (ReserveUnzeroed(&t->events, t->events.len + 1)) Exit(t, name);
  else if (t->stack.len > 0) t->stack.len--;
}

}  // namespace

void Enter(Tokenizer* t, Name name) { EnterWith(t, name, false, ContentKind::Flow, -1); }

void EnterLink(Tokenizer* t, Name name, ContentKind content, i32 previous) {
  EnterWith(t, name, true, content, previous);
}

void Exit(Tokenizer* t, Name name) {
  base::Vec<Event>& events = t->events;
  if (!HasRoomForOne(events)) {
    ExitGrowing(t, name);
    return;
  }
  if (t->stack.len > 0) t->stack.len--;
  Event& e = events.els[events.len++];
  e.kind = kExit;
  e.name = name;
  e.has_link = 0;
  e.content = ContentKind::Flow;
  if (t->previous == '\n') {
    e.point = t->line_start;
  } else {
    e.point = t->point;
    if (IsCrLfGap(t, e.point.index)) e.point.index--;
  }
  e.link = Link{-1};
}

i32 LineEndingsBetween(const Tokenizer* t, i32 from, i32 to) {
  if (to < from) return -LineEndingsBetween(t, to, from);
  const u8* bytes = t->bytes;
  if (to > t->length) to = t->length;
  i32 count = 0;
  for (i32 i = from; i < to; i++) {
    u8 b = bytes[i];
    if (b > '\r') continue;
    if (b == '\n' || (b == '\r' && (i + 1 >= t->length || bytes[i + 1] != '\n'))) count++;
  }
  return count;
}

void DefineSkipAhead(Tokenizer* t, Point point) {
  if (IsCrLfGap(t, point.index)) point.index--;
  i32 line = t->line + LineEndingsBetween(t, t->point.index, point.index);
  i32 slot = line - t->first_line;
  if (slot < 0) return;
  ListBufferTake(t->parse_state, &t->line_content_starts);
  while (t->line_content_starts.len <= slot) {
    // A line already passed without a skip of its own starts its content where it starts; the
    // lines ahead take this skip, as they always have.
    LineStart fill = t->line_content_starts.len <= t->line_slots_passed
                         ? LineStart{-1, 0}
                         : LineStart{point.index, (i32)point.virtual_spaces};
    if (!t->line_content_starts.Append(fill)) return;
  }
  t->line_content_starts[slot] = LineStart{point.index, (i32)point.virtual_spaces};
  if (t->point.column == 1 && t->line == line) SkipToLineContent(t);
}

void TokenizerAttempt(Tokenizer* t, State ok, State nok) { PushAttempt(t, ok, nok, false); }

void TokenizerCheck(Tokenizer* t, State ok, State nok) { PushAttempt(t, ok, nok, true); }

State Call(Tokenizer* t, StateName name) { return kStateFns[(int)name](t); }

State PushImpl(Tokenizer* t, i32 from_index, i32 from_vs, i32 to_index, i32 to_vs, State state, bool flush) {
  Point from = {0, from_index, from_vs};
  Point to = {0, to_index, to_vs};
  t->push_end = to_index;
  while (t->point.index < t->length && PointBefore(t->point, from)) MoveOne(t);
  for (;;) {
    StateKind kind = KindOf(state);
    if (kind == StateKind::Ok || kind == StateKind::Nok) {
      if (t->attempts.len == 0) break;
      // Read in its slot, which nothing overwrites before the next attempt is pushed.
      const Attempt& a = t->attempts.els[--t->attempts.len];
      if ((kind == StateKind::Nok || a.is_check) && a.has_progress) Restore(t, a);
      state = kind == StateKind::Ok ? a.ok : a.nok;
    } else if (kind == StateKind::Next) {
      if (!ReadCurrent(t, to, flush)) break;
      state = Call(t, NameOf(state));
    } else {
      state = Call(t, NameOf(state));
    }
  }
  return state;
}

State Push(Tokenizer* t, i32 from_index, i32 from_vs, i32 to_index, i32 to_vs, State state) {
  return PushImpl(t, from_index, from_vs, to_index, to_vs, state, false);
}

namespace {

// A list that holds nothing (no items, no buffer) is passed over without a call: nearly every chain
// flushed and resolved defines nothing.
bool HoldsNothing(const base::Vec<base::Str>& list) { return list.len == 0 && list.cap == 0 && !list.els; }

void AppendAndFree(base::Vec<base::Str>* target, base::Vec<base::Str>* source) {
  if (HoldsNothing(*source)) return;
  base::VecAppendVec(*target, *source);
  source->Free();
}

// Into an empty target.
void MoveInto(base::Vec<base::Str>* target, base::Vec<base::Str>* source) {
  if (!HoldsNothing(*source)) *target = static_cast<base::Vec<base::Str>&&>(*source);
}

}  // namespace

void SubresultAppend(Subresult* target, Subresult* source) {
  AppendAndFree(&target->footnote_definitions, &source->footnote_definitions);
  AppendAndFree(&target->definitions, &source->definitions);
}

Subresult Flush(Tokenizer* t, State state, bool resolve, EditMap* inserts_out) {
  PushImpl(t, t->point.index, t->point.virtual_spaces, t->point.index, t->point.virtual_spaces, state, true);
  Subresult result = {};
  MoveInto(&result.footnote_definitions, &t->footnote_definitions);
  MoveInto(&result.definitions, &t->definitions);
  if (!resolve) return result;
  // The names are copied out and the list emptied with its buffer kept: the tokenizer is reset for
  // the next chain, which registers its resolvers again. Registration keeps names distinct, so they
  // fit the copy.
  ResolveName names[kResolveNameCount];
  int count = 0;
  for (ResolveName name : t->resolvers) {
    if (count < kResolveNameCount) names[count++] = name;
  }
  t->resolvers.len = 0;
  Subresult sub = {};  // emptied by every append, so one serves every resolver
  for (int i = 0; i < count; i++) {
    if (ResolveCall(t, names[i], &sub)) SubresultAppend(&result, &sub);
  }
  if (inserts_out && t->map.edits.len > 0 && EditMapPlanInserts(&t->map)) {
    // Handed over whole, buffers and lender with it; the tokenizer's map starts empty again.
    ParseState* lender = t->map.lender;
    *inserts_out = static_cast<EditMap&&>(t->map);
    t->map = EditMap{};
    t->map.lender = lender;
    return result;
  }
  EditMapConsume(&t->map, &t->events);
  return result;
}

void EnterConsumeExit(Tokenizer* t, Name name) {
  Enter(t, name);
  Consume(t);
  Exit(t, name);
}

void ResetNameSlots(Tokenizer* t) {
  t->name_1 = t->name_2 = t->name_3 = t->name_4 = t->name_5 = t->name_6 = Name::Data;
}

void SubtokenizeLinkTo(base::Vec<Event>* events, i32 a, i32 b) {
  (*events)[a].link.next = b;
  (*events)[b].has_link |= kLinkContinued;
}

base::Vec<Event> Parse(ParseState* state) {
  base::Vec<Event> events;
  for (int i = 0; i < kSpareEventBuffers; i++) EventBufferGive(state, &g_retained.buffers[i], g_retained.cold[i]);
  for (ListBuffer& kept : g_retained.lists) KeepListBuffer(state->spare_lists, &kept, INT64_MAX);
  Tokenizer* t = TokenizerNew(Point{1, 0, 0}, state);
  if (!t) return events;
  i32 reserve = state->length / 2;
  ReserveUnzeroed(&t->events, reserve < kInitialEventCap ? reserve : kInitialEventCap);
  State s = Push(t, 0, 0, state->length, 0, Next(StateName::DocumentStart));
  // The document's resolvers' last edits (setext headings' spans, for one) are inserts, written by
  // the first pass over the list as it writes the list anew, instead of by moving the whole list.
  EditMap inserts = {};
  Subresult result = Flush(t, s, true, &inserts);
  events = static_cast<base::Vec<Event>&&>(t->events);
  TokenizerFree(t);
  for (;;) {
    base::VecAppendVec(state->footnote_definitions, result.footnote_definitions);
    base::VecAppendVec(state->definitions, result.definitions);
    result.footnote_definitions.Free();
    result.definitions.Free();
    if (result.done) break;
    result = SubtokenizeWhole(&events, state, false, ContentKind::Flow, true, &inserts);
    // The strings inside texts are tokenized with their texts, so a pass that started no chain leaves
    // none for another: the pass that would only confirm it is skipped.
    if (!result.chains_made) result.done = 1;
  }
  // No pass ran (nothing to tokenize): the inserts are applied here.
  EditMapConsume(&inserts, &events);
  EditMapFree(&inserts);
  for (int i = 0; i < kSpareEventBuffers; i++) EventBufferRetain(&state->spare_events[i], state->spare_cold[i]);
  // The side lists are dead once the passes are done: their large pages go back before the tree is
  // built beside the final list, and the next parse faults in what it uses of them, a large page at
  // a time. (Released when each list is given back instead, a buffer lent for every chain's few
  // items would be faulted in again for every chain.)
  for (ListBuffer& spare : state->spare_lists) {
    if (spare.bytes >= kLargeBufferBytes) ReleaseLargePages((char*)spare.els, spare.bytes);
    KeepListBuffer(g_retained.lists, &spare, kRetainedListBytes);
  }
  return events;
}

void ParseStateFree(ParseState* state) {
  state->definitions.Free();
  state->footnote_definitions.Free();
  state->definition_index.slots.Free();
  state->footnote_index.slots.Free();
  for (int i = 0; i < kSpareEventBuffers; i++) EventBufferRetain(&state->spare_events[i], state->spare_cold[i]);
  for (ListBuffer& spare : state->spare_lists) KeepListBuffer(g_retained.lists, &spare, kRetainedListBytes);
}

}  // namespace markdown
