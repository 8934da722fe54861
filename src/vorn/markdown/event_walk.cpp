// Walking the event list the way resolvers do (skipping whole spans by name, forwards and backwards,
// finding a span's position from its exit) and cutting source slices whose ends may lie inside a tab.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool HasName(Name name, const Name* names, int count) {
  for (int i = 0; i < count; i++) {
    if (names[i] == name) return true;
  }
  return false;
}

}  // namespace

// Zeroing the event first leaves has_link at 0, so it starts without linked content; a caller that
// wants its bytes tokenized sets has_link, link and content afterwards.
Event MakeEvent(u8 kind, Name name, Point point) {
  Event e = {};
  e.kind = kind;
  e.name = name;
  e.point = point;
  e.link = Link{-1};
  return e;
}

// Index of the first event in [from, to) with the name, enter or exit alike, so callers check kind
// themselves. Without a match the result is to, which ends their loops.
i32 NextNamedEvent(const Event* els, i32 from, i32 to, Name name) {
  i32 i = from < 0 ? 0 : from;
#if defined(__SSE2__)
  // An event is one 16-byte vector: the byte compare of four events, folded into one, shows a match
  // at the name's byte when any of the four has the name.
  const __m128i want = _mm_set1_epi8((char)name);
  // The movemask has one bit per byte of an event. Testing just the name's bit ignores other bytes
  // that happen to equal the wanted value.
  constexpr int kNameBit = 1 << offsetof(Event, name);
  for (; i + 4 <= to; i += 4) {
    const __m128i* p = (const __m128i*)(const void*)(els + i);
    __m128i a = _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(p), want), _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), want));
    __m128i b =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(p + 2), want), _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), want));
    // The match is somewhere in these four events; i stays on the first, and the scalar loop below
    // finds which one. That loop also takes the last events when fewer than four remain.
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) & kNameBit) break;
  }
#endif
  while (i < to && els[i].name != name) i++;
  return i;
}

i32 SkipTo(const base::Vec<Event>& events, i32 index, const Name* names, int count) {
  for (i32 i = index < 0 ? 0 : index; i < events.len; i++) {
    if (HasName(events[i].name, names, count)) return i;
  }
  return events.len;
}

// An index past the end is clamped to the last event; an empty list or a negative index gives -1.
i32 SkipToBack(const base::Vec<Event>& events, i32 index, const Name* names, int count) {
  for (i32 i = index < events.len ? index : events.len - 1; i >= 0; i--) {
    if (HasName(events[i].name, names, count)) return i;
  }
  return -1;
}

// Steps over consecutive listed spans and returns the index just after the last. An exit event or
// an unlisted name stops it where it stands.
i32 SkipOpt(const base::Vec<Event>& events, i32 index, const Name* names, int count) {
  while (index >= 0 && index < events.len && events[index].kind == kEnter &&
         HasName(events[index].name, names, count)) {
    Name name = events[index].name;
    i32 depth = 0;
    for (; index < events.len; index++) {
      // Only events of the span's own name count towards depth, so a nested span of the same name
      // does not end it early.
      if (events[index].name != name) continue;
      depth += events[index].kind == kEnter ? 1 : -1;
      if (depth == 0) break;
    }
    index++;
  }
  return index;
}

i32 SkipOptBack(const base::Vec<Event>& events, i32 index, const Name* names, int count) {
  if (index >= events.len || count == 0) return index;
  while (index >= 0 && HasName(events[index].name, names, count)) {
    // Walking back, an enter met here belongs to a span still open around the starting point, so
    // it is not skipped.
    if (events[index].kind == kEnter) return index;
    Name name = events[index].name;
    i32 depth = 0;
    for (; index >= 0; index--) {
      if (events[index].name != name) continue;
      depth += events[index].kind == kExit ? 1 : -1;
      if (depth == 0) break;
    }
    index--;
  }
  return index;
}

// With enters at 2 and 3 and exits at 5 and 6, index 6 counts 1, 2, 1, 0 and takes its start from
// 2. If no enter matches, start equals end.
Position PositionFromExitEvent(const base::Vec<Event>& events, i32 index) {
  Position p = {events[index].point, events[index].point};
  Name name = events[index].name;
  i32 depth = 0;
  for (i32 i = index; i >= 0; i--) {
    if (events[i].name != name) continue;
    depth += events[i].kind == kExit ? 1 : -1;
    if (depth == 0) {
      p.start = events[i].point;
      break;
    }
  }
  return p;
}

Slice SliceFromPosition(base::Str source, const Position& position) {
  i32 start = position.start.index;
  i32 end = position.end.index;
  Slice s = {};
  // A start inside a tab drops the tab byte and keeps its remaining columns in before: index 5
  // with 1 virtual space gives bytes from 6 and before 3.
  if (position.start.virtual_spaces > 0) {
    start++;
    s.before = 4 - position.start.virtual_spaces;
  }
  // An end inside a tab takes the whole tab byte in, so 3 virtual spaces give after 2.
  if (position.end.virtual_spaces > 0) {
    end++;
    s.after = position.end.virtual_spaces - 1;
  }
  if (start > source.len) start = source.len;
  if (end > source.len) end = source.len;
  if (end < start) end = start;
  s.bytes = base::Str(source.s + start, end - start);
  return s;
}

Slice SliceFromIndices(base::Str source, i32 start, i32 end) {
  if (start < 0) start = 0;
  if (end > source.len) end = source.len;
  if (end < start) end = start;
  return Slice{base::Str(source.s + start, end - start), 0, 0};
}

Point PointShiftTo(Point point, base::Str source, i32 index) {
  for (i32 i = point.index; i < index && i < source.len; i++) {
    if (source.s[i] == '\t') {
      i32 rem = point.column & 3;
      // Columns count from 1 with tab stops every four: a tab at column 1, 3 or 4 leads to column
      // 5 (adding 4, 2 or 1).
      point.column += rem != 0 ? 5 - rem : 1;
    } else {
      point.column++;
    }
  }
  point.index = index;
  return point;
}

}  // namespace markdown
