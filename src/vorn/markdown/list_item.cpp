// List items: the prefix of an item's first line (indent, bullet or number with its delimiter,
// the whitespace after it), the test that a later line continues an open item, and the resolver
// that wraps runs of neighbouring items with the same marker into ordered and unordered lists.
// The prefix's width in columns and whether the first line was blank live in the item's container
// record until the item closes.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool IsValueDigit(i32 c) { return c >= '0' && c <= '9'; }

Container& ItemRecord(Tokenizer* t) { return t->containers[t->containers_continued]; }

}  // namespace

// --- Item prefix ---

State ListItemStart(Tokenizer* t) {
  if (!Options(t).list_item || CannotStart(StateName::ListItemStart, t->current)) return kNok;
  Enter(t, Name::ListItem);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::ListItemBefore);
  TokenizerAttempt(t, Next(StateName::ListItemBefore), kNok);
  return Retry(LeadingIndent(t, 0));
}

State ListItemBefore(Tokenizer* t) {
  i32 c = t->current;
  if (c == '*' || c == '-') {
    // A line that is a thematic break is not a list item.
    TokenizerCheck(t, kNok, Next(StateName::ListItemBeforeUnordered));
    return Retry(StateName::ThematicBreakStart);
  }
  if (c == '+') return Retry(StateName::ListItemBeforeUnordered);
  // Only an item numbered 1 may interrupt a paragraph.
  if (c == '1' || (IsValueDigit(c) && !t->interrupt)) return Retry(StateName::ListItemBeforeOrdered);
  return kNok;
}

State ListItemBeforeUnordered(Tokenizer* t) {
  Enter(t, Name::ListItemPrefix);
  return Retry(StateName::ListItemMarker);
}

State ListItemBeforeOrdered(Tokenizer* t) {
  Enter(t, Name::ListItemPrefix);
  Enter(t, Name::ListItemValue);
  return Retry(StateName::ListItemValue);
}

// At most nine digits.
State ListItemValue(Tokenizer* t) {
  if (IsValueDigit(t->current) && t->count_a <= 8) {
    t->count_a++;
    Consume(t);
    return Next(StateName::ListItemValue);
  }
  if ((t->current == '.' || t->current == ')') && !(t->interrupt && t->count_a > 1)) {
    Exit(t, Name::ListItemValue);
    return Retry(StateName::ListItemMarker);
  }
  t->count_a = 0;
  return kNok;
}

State ListItemMarker(Tokenizer* t) {
  Enter(t, Name::ListItemMarker);
  Consume(t);
  Exit(t, Name::ListItemMarker);
  return Next(StateName::ListItemMarkerAfter);
}

State ListItemMarkerAfter(Tokenizer* t) {
  t->count_a = 1;
  TokenizerCheck(t, Next(StateName::ListItemAfter), Next(StateName::ListItemMarkerAfterFilled));
  return Retry(StateName::BlankLineStart);
}

State ListItemMarkerAfterFilled(Tokenizer* t) {
  t->count_a = 0;
  TokenizerAttempt(t, Next(StateName::ListItemAfter), Next(StateName::ListItemPrefixOther));
  return Retry(StateName::ListItemWhitespace);
}

State ListItemWhitespace(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::ListItemWhitespaceAfter), kNok);
  return Retry(SpaceOrTabMinMax(t, 1, 4));
}

// Five or more columns make indented code inside the item: the prefix then takes one column.
State ListItemWhitespaceAfter(Tokenizer* t) { return IsSpaceOrTab(t->current) ? kNok : kOk; }

State ListItemPrefixOther(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return kNok;
  Enter(t, Name::SpaceOrTab);
  Consume(t);
  Exit(t, Name::SpaceOrTab);
  return Next(StateName::ListItemAfter);
}

// The width is counted in columns, not bytes: a tab after the marker reaches the next tab stop,
// and later lines must be indented that far to stay in the item.
State ListItemAfter(Tokenizer* t) {
  bool blank = t->count_a == 1;
  t->count_a = 0;
  if (blank && t->interrupt) return kNok;
  static const Name kItem[] = {Name::ListItem};
  i32 enter = SkipToBack(t->events, t->events.len - 1, kItem, 1);
  if (enter < 0) return kNok;
  Container& record = ItemRecord(t);
  record.blank_initial = blank ? 1 : 0;
  record.size = ColumnsBetween(t->events[enter].point, t->point) + (blank ? 1 : 0);
  Exit(t, Name::ListItemPrefix);
  RegisterResolverBefore(t, ResolveName::ListItem);
  return kOk;
}

// --- Later lines ---

// Whether the rest of the line is blank, read from the bytes: the same answer as a check of a
// blank line, without walking the indentation again for each of the items open around it.
State ListItemContStart(Tokenizer* t) {
  i32 at = t->point.index;
  if (t->blank_run_end == 0 || at < t->blank_run_from || at > t->blank_run_end) {
    i32 end = at;
    while (end < t->length && IsSpaceOrTab(ByteAt(t, end))) end++;
    t->blank_run_from = at;
    t->blank_run_end = end;
  }
  i32 end = t->blank_run_end;
  bool blank = end >= t->length || ByteAt(t, end) == '\n' || ByteAt(t, end) == '\r';
  return Retry(blank ? StateName::ListItemContBlank : StateName::ListItemContFilled);
}

State ListItemContBlank(Tokenizer* t) {
  const Container& record = ItemRecord(t);
  if (record.blank_initial) return kNok;  // an item that began blank ends at its next blank line
  if (!IsSpaceOrTab(t->current)) return kOk;
  return Retry(SpaceOrTabMinMax(t, 0, record.size));
}

State ListItemContFilled(Tokenizer* t) {
  Container& record = ItemRecord(t);
  record.blank_initial = 0;
  if (!IsSpaceOrTab(t->current)) return kNok;
  return Retry(SpaceOrTabMinMax(t, record.size, record.size));
}

// --- Grouping items into lists ---

namespace {

// A list being built: the items so far, all with one marker byte at one nesting depth.
struct ListRecord {
  u8 marker;
  i32 balance;
  i32 first;  // the first item's enter
  i32 last;   // the last item's exit
  i32 below;  // the record under this one on its depth's stack, -1 for none
};

// A list item's enter and exit, and the number of items open around it.
struct ItemSpan {
  i32 enter;
  i32 exit;
  i32 balance;
};

// What four events in a row do to the depth, by their kinds (bit j set: the j-th is an exit): the
// depth they add, and the lowest depth an exit among them leaves, both relative to the depth before
// them (127 when none is an exit).
struct KindsEffect {
  i8 total;
  i8 lowest_exit;
};
struct KindsEffects {
  KindsEffect of[16];
};
constexpr KindsEffects MakeKindsEffects() {
  KindsEffects effects = {};
  for (int kinds = 0; kinds < 16; kinds++) {
    int depth = 0, lowest = 127;
    for (int j = 0; j < 4; j++) {
      bool exit = (kinds >> j) & 1;
      depth += exit ? -1 : 1;
      if (exit && depth < lowest) lowest = depth;
    }
    effects.of[kinds] = KindsEffect{(i8)depth, (i8)lowest};
  }
  return effects;
}
constexpr KindsEffects kKindsEffects = MakeKindsEffects();

// Moves over whole blocks of four events from i while none is a list item and none of their exits
// can matter: each leaves the depth at or above floor (1 above the innermost open item's depth,
// which an exit returning to would close it; 0 with none open, as an exit at depth 0 is passed
// over). The depth counts their enters less their exits. Returns where the walk goes on event by
// event.
i32 SkipBlocksWithoutItems(const Event* els, i32 i, i32 len, i32 floor, i32* depth) {
#if defined(__SSE2__)
  static_assert(offsetof(Event, kind) == 0 && offsetof(Event, name) == 1 && kEnter == 0 && kExit == 1,
                "an event's first word holds its kind and name in its two low bytes");
  const __m128i item = _mm_set1_epi32((i32)Name::ListItem << 8);
  for (; i + 4 <= len; i += 4) {
    const __m128i* p = (const __m128i*)(const void*)(els + i);
    // The first 32-bit word of each of the four events, side by side.
    __m128i words = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                       _mm_unpacklo_epi32(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(words, item)) & 0x2222) break;
    // The kind's low bit to the top of its byte; the four top bits gathered by one multiply (their
    // products land on distinct bits, so none carries).
    u32 tops = (u32)_mm_movemask_epi8(_mm_slli_epi32(words, 7)) & 0x1111;
    const KindsEffect& effect = kKindsEffects.of[(tops * 0x1248u >> 12) & 0xF];
    if (*depth + effect.lowest_exit < floor) break;
    *depth += effect.total;
  }
#else
  (void)els;
  (void)len;
  (void)floor;
  (void)depth;
#endif
  return i;
}

// Every list item that has an exit (paired with the enters by their depth), in the order of its
// enter. Only the open items are held; other enters and exits move a depth counter, and an item's
// span takes its slot at its enter, so the list comes out in enter order without a sort. An item
// left open keeps an exit of -1.
base::Vec<ItemSpan> ItemSpans(const base::Vec<Event>& events) {
  struct OpenItem {
    i32 span;   // its slot in the list
    i32 depth;  // the enters open around it
  };
  base::Vec<ItemSpan> items;
  base::Vec<OpenItem> open;
  i32 depth = 0;
  i32 balance = 0;
  i32 blocks_from = 0;  // a block that stopped the skipping is walked event by event first
  for (i32 i = 0; i < events.len; i++) {
    if (i >= blocks_from) {
      i32 floor = open.len > 0 ? open[open.len - 1].depth + 1 : 0;
      i = SkipBlocksWithoutItems(events.els, i, events.len, floor, &depth);
      if (i >= events.len) break;
      blocks_from = i + 4;
    }
    const Event& e = events[i];
    bool item = e.name == Name::ListItem;
    if (e.kind == kEnter) {
      if (item) {
        open.Append(OpenItem{items.len, depth});
        items.Append(ItemSpan{i, -1, balance});
        balance++;
      }
      depth++;
      continue;
    }
    if (item) balance--;
    if (depth == 0) continue;
    depth--;
    if (open.len > 0 && open[open.len - 1].depth == depth) {
      items[open[open.len - 1].span].exit = i;
      open.len--;
    }
  }
  return items;
}

u8 MarkerOf(const Tokenizer* t, i32 item, i32 exit) {
  const base::Vec<Event>& events = t->events;
  for (i32 i = item + 1; i < exit; i++) {
    if (events[i].name == Name::ListItemMarker) return ByteAt(t, events[i].point.index);
  }
  return 0;
}

// Whether only whitespace, line endings and block quote prefixes lie between after and item.
bool ContinuesAt(const base::Vec<Event>& events, i32 after, i32 item) {
  static const Name kBetween[] = {Name::SpaceOrTab, Name::LineEnding, Name::BlankLineEnding, Name::BlockQuotePrefix};
  return SkipOpt(events, after, kBetween, 4) == item;
}

Event ListEvent(const Event& item, bool ordered) {
  Event e = item;
  e.name = ordered ? Name::ListOrdered : Name::ListUnordered;
  e.has_link = 0;
  e.link = Link{-1};
  return e;
}

// Adds the item at index to a list of its depth: continues one that ends right before it with the
// same marker, or starts a new one. stacks[depth] is the top record of that depth.
void PlaceItem(base::Vec<ListRecord>* records, base::Vec<i32>* stacks, const Tokenizer* t, i32 index, i32 exit,
               i32 balance) {
  while (stacks->len <= balance) stacks->Append(-1);
  u8 marker = MarkerOf(t, index, exit);
  i32& top = (*stacks)[balance];
  for (i32 r = top; r >= 0; r = (*records)[r].below) {
    ListRecord& rec = (*records)[r];
    if (rec.marker == marker && ContinuesAt(t->events, rec.last + 1, index)) {
      rec.last = exit;
      top = r;  // the lists above it on this depth are finished
      return;
    }
  }
  while (top >= 0 && (*records)[top].last < index) top = (*records)[top].below;
  if (records->Append(ListRecord{marker, balance, index, exit, top})) top = records->len - 1;
}

}  // namespace

void ListItemResolve(Tokenizer* t) {
  base::Vec<Event>& events = t->events;
  base::Vec<ListRecord> records;
  base::Vec<i32> stacks;
  for (const ItemSpan& item : ItemSpans(events)) {
    if (item.exit >= 0) PlaceItem(&records, &stacks, t, item.enter, item.exit, item.balance);
  }
  for (const ListRecord& rec : records) {
    bool ordered = rec.marker == '.' || rec.marker == ')';
    Event open = ListEvent(events[rec.first], ordered);
    Event close = ListEvent(events[rec.last], ordered);
    EditMapAdd(&t->map, rec.first, 0, &open, 1);
    // An exit goes before an enter queued at the same index: a list closes before the next opens.
    EditMapAddBefore(&t->map, rec.last + 1, 0, &close, 1);
  }
}

}  // namespace markdown
