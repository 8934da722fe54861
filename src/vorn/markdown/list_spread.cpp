// Whether lists and list items are spread (loose), decided as the events go by with a stack of the
// open lists and items (the tree compiler walks them so in its own pass; ListSpreads walks a range
// for its own sake), and the column alignments of a table's delimiter row. A deeply nested list is
// walked once, not once per level.

#include "vorn/markdown/compile.h"

namespace markdown {

namespace {

bool IsList(Name name) { return name == Name::ListOrdered || name == Name::ListUnordered; }

// Spans that a blank line may stand between without separating two blocks of an item.
bool IsLineFiller(Name name) {
  return name == Name::LineEnding || name == Name::BlankLineEnding || name == Name::SpaceOrTab ||
         name == Name::BlockQuotePrefix;
}

// The exit before index, skipping one SpaceOrTab span.
i32 BeforeSkippingWhitespace(const base::Vec<Event>& events, i32 index) {
  i32 at = index - 1;
  if (at >= 1 && events[at].kind == kExit && events[at].name == Name::SpaceOrTab) at -= 2;
  return at;
}

bool IsExitOf(const base::Vec<Event>& events, i32 at, Name name) {
  return at >= 0 && events[at].kind == kExit && events[at].name == name;
}

// The blank line at index is the rest of the item's own first line, not a blank line inside it.
bool FollowsItemPrefix(const base::Vec<Event>& events, i32 index) {
  return IsExitOf(events, BeforeSkippingWhitespace(events, index), Name::ListItemPrefix);
}

// The blank line at index follows an item that holds nothing (or only an empty block quote).
bool FollowsEmptyItem(const base::Vec<Event>& events, i32 index) {
  if (!IsExitOf(events, index - 1, Name::ListItem)) return false;
  i32 at = BeforeSkippingWhitespace(events, index - 1);
  if (IsExitOf(events, at, Name::ListItemPrefix)) return true;
  return IsExitOf(events, at, Name::BlockQuote) && IsExitOf(events, at - 1, Name::BlockQuotePrefix);
}

void NoteChildOf(const base::Vec<Event>& events, i32 index, SpreadSpan* parent) {
  Name parent_name = events[parent->enter].name;
  Name name = events[index].name;
  if (parent_name == Name::ListItem) {
    if (name == Name::BlankLineEnding) {
      if (!FollowsItemPrefix(events, index)) parent->blank_pending = 1;
    } else if (!IsLineFiller(name) && parent->blank_pending) {
      parent->spread = 1;  // blank lines only at an item's end do not spread it
    }
  } else if (IsList(parent_name) && name == Name::BlankLineEnding && !FollowsEmptyItem(events, index)) {
    parent->spread = 1;
  }
}

}  // namespace

// Only lists and items are kept on the stack: every other span is counted in depth alone, and an
// event's parent is the newest kept span exactly when that span is one level further out.
void SpreadWalk::NoteChild(const base::Vec<Event>& events, i32 index) {
  NoteChildOf(events, index, &open[open.len - 1]);
}

void SpreadWalk::Open(i32 index) {
  if (open.Append(SpreadSpan{index, depth, 0, 0})) top_depth = depth;
}

void SpreadWalk::Close(const base::Vec<Event>& events, bool include_items, SpreadSpan* closed) {
  *closed = open[open.len - 1];
  open.len--;
  top_depth = open.len > 0 ? open[open.len - 1].depth : -2;
  if (include_items && closed->spread && events[closed->enter].name == Name::ListItem && open.len > 0 &&
      open[open.len - 1].depth + 1 == depth && IsList(events[open[open.len - 1].enter].name)) {
    open[open.len - 1].spread = 1;
  }
}

void ListSpreads(const base::Vec<Event>& events, i32 from, bool include_items, base::Vec<u8>* out) {
  SpreadWalk walk;
  for (i32 i = from; i < events.len; i++) {
    if (events[i].kind == kEnter) {
      walk.Enter(events, i);
      continue;
    }
    SpreadSpan closed;
    if (walk.Exit(events, include_items, &closed) && closed.enter < out->len) (*out)[closed.enter] = closed.spread;
    if (walk.depth == 0 && from > 0) return;  // the span at from is closed
  }
}

bool ListLoose(const base::Vec<Event>& events, i32 index, bool include_items) {
  base::Vec<u8> spread;
  if (index < 0 || index >= events.len || !spread.Resize(events.len)) return false;
  ListSpreads(events, index, include_items, &spread);
  return spread[index] != 0;
}

bool ListItemLoose(const base::Vec<Event>& events, i32 index) { return ListLoose(events, index, false); }

// --- Table column alignment ---

u32 GfmTableAlign(const base::Vec<Event>& events, i32 index, base::Arena* arena) {
  static const Name kRow[] = {Name::GfmTableDelimiterRow};
  i32 row = SkipTo(events, index, kRow, 1);
  i32 columns = 0, end = row;
  for (; end < events.len && !(events[end].kind == kExit && events[end].name == Name::GfmTableDelimiterRow); end++) {
    if (events[end].kind == kEnter && events[end].name == Name::GfmTableDelimiterCellValue) columns++;
  }
  if (columns == 0) return 0;
  u32 pos = ArenaAlignNew(arena, columns);
  i32 column = 0;
  for (i32 i = row; i < end; i++) {
    if (events[i].name != Name::GfmTableDelimiterCellValue) continue;
    bool marker_next = i + 1 < events.len && events[i + 1].name == Name::GfmTableDelimiterMarker;
    bool marker_before = events[i - 1].name == Name::GfmTableDelimiterMarker;
    if (events[i].kind == kEnter) {
      ArenaAlignSet(arena, pos, column++, marker_next ? AlignKind::Left : AlignKind::None);
    } else if (marker_before) {
      AlignKind left = ArenaAlignAt(arena, pos, column - 1);
      ArenaAlignSet(arena, pos, column - 1, left == AlignKind::Left ? AlignKind::Center : AlignKind::Right);
    }
  }
  return pos;
}

}  // namespace markdown
