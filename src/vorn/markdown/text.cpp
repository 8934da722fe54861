// Text and string content: at each byte the inline constructs that may start there are tried in a
// fixed order, and whatever none of them takes is data. When the content ends, the whitespace
// resolver trims spaces and tabs at line edges into their own spans (and makes trailing hard breaks
// of two or more spaces before a line ending in text), so data never starts or ends a line with
// whitespace.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

State TryConstruct(Tokenizer* t, StateName construct, StateName ok, StateName nok) {
  TokenizerAttempt(t, Next(ok), Next(nok));
  return Retry(construct);
}

State TryInText(Tokenizer* t, StateName construct, StateName nok) {
  return TryConstruct(t, construct, StateName::TextBefore, nok);
}

State TryInString(Tokenizer* t, StateName construct) {
  return TryConstruct(t, construct, StateName::StringBefore, StateName::StringBeforeData);
}

State FinishContent(Tokenizer* t, ResolveName content) {
  RegisterResolver(t, ResolveName::Data);
  RegisterResolver(t, content);
  return kOk;
}

}  // namespace

// --- Text ---

State TextStart(Tokenizer* t) {
  t->inline_markers = &kTextMarkers;
  // A check box may open only the content; its failure is no failure of the text.
  TokenizerAttempt(t, Next(StateName::TextBefore), Next(StateName::TextBefore));
  return Retry(StateName::GfmTaskListItemCheckStart);
}

State TextBefore(Tokenizer* t) {
  switch (t->current) {
    case -1:
      return FinishContent(t, ResolveName::Text);
    case '!':
      return TryInText(t, StateName::LabelStartImageStart, StateName::TextBeforeData);
    case '$':
    case '`':
      return TryInText(t, StateName::RawTextStart, StateName::TextBeforeData);
    case '&':
      return TryInText(t, StateName::CharacterReferenceStart, StateName::TextBeforeData);
    case '*':
    case '_':
    case '~':
      return TryInText(t, StateName::AttentionStart, StateName::TextBeforeData);
    case '<':
      return TryInText(t, StateName::AutolinkStart, StateName::TextBeforeHtml);
    case 'H':
    case 'h':
      return TryInText(t, StateName::GfmAutolinkLiteralProtocolStart, StateName::TextBeforeData);
    case 'W':
    case 'w':
      return TryInText(t, StateName::GfmAutolinkLiteralWwwStart, StateName::TextBeforeData);
    case '[':
      return TryInText(t, StateName::GfmLabelStartFootnoteStart, StateName::TextBeforeLabelStartLink);
    case '\\':
      return TryInText(t, StateName::CharacterEscapeStart, StateName::TextBeforeHardBreakEscape);
    case ']':
      return TryInText(t, StateName::LabelEndStart, StateName::TextBeforeData);
    default:
      return Retry(StateName::TextBeforeData);
  }
}

State TextBeforeHtml(Tokenizer* t) { return TryInText(t, StateName::HtmlTextStart, StateName::TextBeforeData); }

State TextBeforeHardBreakEscape(Tokenizer* t) {
  return TryInText(t, StateName::HardBreakEscapeStart, StateName::TextBeforeData);
}

State TextBeforeLabelStartLink(Tokenizer* t) {
  return TryInText(t, StateName::LabelStartLinkStart, StateName::TextBeforeData);
}

State TextBeforeData(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::TextBefore), kNok);
  return Retry(StateName::DataStart);
}

// --- String ---

State StringStart(Tokenizer* t) {
  t->inline_markers = &kStringMarkers;
  return Retry(StateName::StringBefore);
}

State StringBefore(Tokenizer* t) {
  switch (t->current) {
    case -1:
      return FinishContent(t, ResolveName::String);
    case '\\':
      return TryInString(t, StateName::CharacterEscapeStart);
    case '&':
      return TryInString(t, StateName::CharacterReferenceStart);
    default:
      return Retry(StateName::StringBeforeData);
  }
}

State StringBeforeData(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::StringBefore), kNok);
  return Retry(StateName::DataStart);
}

// --- Whitespace at line edges ---

namespace {

// Spaces and tabs at the end of bytes; *spaces_only turns false at a tab.
i32 TrailingWhitespace(base::Str bytes, bool* spaces_only) {
  i32 at = bytes.len;
  while (at > 0 && IsSpaceOrTab((u8)bytes.s[at - 1])) {
    if (bytes.s[at - 1] == '\t') *spaces_only = false;
    at--;
  }
  return bytes.len - at;
}

i32 LeadingWhitespace(base::Str bytes) {
  i32 n = 0;
  while (n < bytes.len && IsSpaceOrTab((u8)bytes.s[n])) n++;
  return n;
}

void RenameSpan(base::Vec<Event>& events, i32 exit, Name name) {
  events[exit - 1].name = name;
  events[exit].name = name;
}

// Trims the end of the data span whose exit is at exit; true when the whole span was whitespace.
bool TrimSpanEnd(Tokenizer* t, i32 exit, bool hard_break, Slice* slice) {
  base::Vec<Event>& events = t->events;
  bool spaces_only = slice->after == 0;
  i32 diff = TrailingWhitespace(slice->bytes, &spaces_only);
  bool is_break = hard_break && spaces_only && diff >= 2 && exit + 1 < events.len;
  Name name = is_break ? Name::HardBreakTrailing : Name::SpaceOrTab;
  if (diff == slice->bytes.len) {
    RenameSpan(events, exit, name);
    return true;
  }
  if (diff > 0 || slice->after > 0) {
    Point end = events[exit].point;
    Point moved = end;
    moved.index = end.index + (end.virtual_spaces > 0 ? 1 : 0) - diff;
    moved.column = end.column - diff;
    moved.virtual_spaces = 0;
    Event pair[2] = {MakeEvent(kEnter, name, moved), MakeEvent(kExit, name, end)};
    EditMapAdd(&t->map, exit + 1, 0, pair, 2);
    events[exit].point = moved;
    slice->bytes.len -= diff;
    slice->after = 0;
  }
  return false;
}

void TrimSpanStart(Tokenizer* t, i32 exit, const Slice& slice) {
  base::Vec<Event>& events = t->events;
  i32 count = LeadingWhitespace(slice.bytes);
  if (count == slice.bytes.len) {
    RenameSpan(events, exit, Name::SpaceOrTab);
    return;
  }
  if (count == 0 && slice.before == 0) return;
  Point start = events[exit - 1].point;
  Point moved = start;
  moved.index = (i32)(slice.bytes.s - t->parse_state->bytes);
  moved.column = start.column + slice.before;
  moved.virtual_spaces = 0;
  moved = PointShiftTo(moved, base::Str(t->parse_state->bytes, t->parse_state->length), moved.index + count);
  Event pair[2] = {MakeEvent(kEnter, Name::SpaceOrTab, start), MakeEvent(kExit, Name::SpaceOrTab, moved)};
  EditMapAdd(&t->map, exit - 1, 0, pair, 2);
  events[exit - 1].point = moved;
}

}  // namespace

void ResolveWhitespace(Tokenizer* t, bool hard_break, bool trim_whole) {
  base::Vec<Event>& events = t->events;
  base::Str source(t->parse_state->bytes, t->parse_state->length);
  for (i32 x = 1; x < events.len; x++) {
    if (events[x].kind != kExit || events[x].name != Name::Data) continue;
    // A chunk of a string inside the text (a resource's destination or title) is no data of the
    // text: the string's own pass trims it, and a hard break never ends a line of a title.
    if (events[x - 1].has_link) continue;
    bool trim_start = (trim_whole && x == 1) || (x >= 2 && events[x - 2].name == Name::LineEnding);
    bool trim_end =
        (trim_whole && x == events.len - 1) || (x + 1 < events.len && events[x + 1].name == Name::LineEnding);
    if (!trim_start && !trim_end) continue;  // data inside a line: nothing to trim
    Slice slice = SliceFromPosition(source, Position{events[x - 1].point, events[x].point});
    if (trim_end && TrimSpanEnd(t, x, hard_break, &slice)) continue;
    if (trim_start) TrimSpanStart(t, x, slice);
  }
  EditMapConsume(&t->map, &events);
}

}  // namespace markdown
