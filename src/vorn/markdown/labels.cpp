// Links, images, references and footnote calls. A "[", "![" or "[^" is recorded as a label start;
// a later "]" pairs with the newest start and succeeds when a resource follows, when a full or
// collapsed reference names a definition, or when the label text itself does. A closed link makes
// every earlier link start inactive (links do not nest) through one stack mark. The resolver wraps
// each label in its group and turns every start that never paired into data.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// A label names a definition only when its text fits a definition's label: at most 999 bytes,
// counted without line endings and the indentation after them.
constexpr i32 kLabelTextMax = 999;
// A resource destination nests parentheses this deep at most.
constexpr i32 kResourceParenthesisLimit = 32;
// Label start records: kind values.
constexpr u8 kImage = 0;
constexpr u8 kFootnoteCall = 2;
constexpr u8 kFootnoteCallAsLink = 3;

void PushLabelStart(Tokenizer* t, u8 kind, i32 enter, i32 exit) {
  // The start's exit was made on the line the tokenizer is on.
  t->label_starts.Append(LabelRecord{kind, enter, exit, 0, 0, t->line});
  RegisterResolverBefore(t, ResolveName::LabelEnd);
}

LabelRecord PopLabelStart(Tokenizer* t) {
  LabelRecord start = t->label_starts[t->label_starts.len - 1];
  t->label_starts.len--;
  if (t->label_inactive_below > t->label_starts.len) t->label_inactive_below = t->label_starts.len;
  return start;
}

bool LastStartInactive(const Tokenizer* t) {
  i32 last = t->label_starts.len - 1;
  return t->label_starts[last].kind != kImage && last < t->label_inactive_below;
}

// Where the indentation of a line's content ends (the first byte that is not a space or tab).
// Remembered per line: nested labels over the same lines skip each line's indentation once.
i32 IndentEnd(Tokenizer* t, i32 slot, i32 content) {
  base::Vec<i32>& ends = t->line_indent_ends;
  if (slot >= ends.len) {
    i32 old = ends.len;
    if (!ends.Resize(slot + 1)) return content;
    for (i32 i = old; i < ends.len; i++) ends[i] = -1;
  }
  if (ends[slot] < 0) {
    i32 at = content;
    while (at < t->parse_state->length && IsSpaceOrTab((u8)t->parse_state->bytes[at])) at++;
    ends[slot] = at;
  }
  return ends[slot];
}

// The source bytes from one index to another as the text reads them: the container prefixes that
// the document took at the start of each later line are skipped, and so is the indentation after
// each line ending (a label's normalised text has one space there anyway). False when the text is
// longer than a definition's label can be.
// from_line is the line of from, as the tokenizer counts lines.
bool GatherLabelText(Tokenizer* t, i32 from, i32 from_line, i32 to) {
  base::Vec<char>& out = t->label_identifier;
  out.len = 0;
  const char* bytes = t->parse_state->bytes;
  i32 counted = 0, line = from_line;
  for (i32 i = from; i < to; i++) {
    char c = bytes[i];
    if (!out.Append(c)) return false;
    if (c == '\r' && i + 1 < to && bytes[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      line++;
      i32 slot = line - t->first_line;
      i32 content = i + 1;
      if (slot >= 0 && slot < t->line_content_starts.len && t->line_content_starts[slot].index > content)
        content = t->line_content_starts[slot].index;
      i32 end = slot >= 0 ? IndentEnd(t, slot, content) : content;
      i = (end < to ? end : to) - 1;
      continue;
    }
    if (++counted > kLabelTextMax) return false;
  }
  return true;
}

// Whether the gathered text, normalised (after a caret when asked), is a definition's identifier.
bool NamesDefinition(Tokenizer* t, bool footnotes, bool caret) {
  base::Arena* scratch = t->parse_state->scratch;
  u64 mark = base::ArenaUsed(scratch);
  base::Str id = IdentifierKey(scratch, base::Str(t->label_identifier.els, t->label_identifier.len));
  bool found = false;
  if (id.s && caret) {
    char* p = (char*)scratch->Push((u64)id.len + 1, 1, false);
    if (p) {
      p[0] = '^';
      for (i32 i = 0; i < id.len; i++) p[i + 1] = id.s[i];
      found = ParseStateHasDefinition(t->parse_state, base::Str(p, id.len + 1));
    }
  } else if (id.s) {
    found =
        footnotes ? ParseStateHasFootnoteDefinition(t->parse_state, id) : ParseStateHasDefinition(t->parse_state, id);
  }
  scratch->PopTo(mark);
  return found;
}

State TryReference(Tokenizer* t, StateName construct, StateName ok, StateName nok) {
  TokenizerAttempt(t, Next(ok), Next(nok));
  return Retry(construct);
}

}  // namespace

// --- Label starts ---

State LabelStartLinkStart(Tokenizer* t) {
  if (t->current != '[' || !Options(t).label_start_link) return kNok;
  i32 enter = t->events.len;
  Enter(t, Name::LabelLink);
  EnterConsumeExit(t, Name::LabelMarker);
  Exit(t, Name::LabelLink);
  PushLabelStart(t, 1, enter, t->events.len - 1);
  return kOk;
}

State LabelStartImageStart(Tokenizer* t) {
  if (t->current != '!' || !Options(t).label_start_image) return kNok;
  Enter(t, Name::LabelImage);
  EnterConsumeExit(t, Name::LabelImageMarker);
  return Next(StateName::LabelStartImageOpen);
}

State LabelStartImageOpen(Tokenizer* t) {
  if (t->current != '[') return kNok;
  EnterConsumeExit(t, Name::LabelMarker);
  Exit(t, Name::LabelImage);
  return Next(StateName::LabelStartImageAfter);
}

// "![^" is never an image start while footnote calls are on: the "[^" is tried as a call.
State LabelStartImageAfter(Tokenizer* t) {
  if (t->current == '^' && Options(t).gfm_label_start_footnote) return kNok;
  PushLabelStart(t, kImage, t->events.len - 6, t->events.len - 1);
  return kOk;
}

State GfmLabelStartFootnoteStart(Tokenizer* t) {
  if (t->current != '[' || !Options(t).gfm_label_start_footnote) return kNok;
  Enter(t, Name::GfmFootnoteCallLabel);
  EnterConsumeExit(t, Name::LabelMarker);
  return Next(StateName::GfmLabelStartFootnoteOpen);
}

State GfmLabelStartFootnoteOpen(Tokenizer* t) {
  if (t->current != '^') return kNok;
  EnterConsumeExit(t, Name::GfmFootnoteCallMarker);
  Exit(t, Name::GfmFootnoteCallLabel);
  PushLabelStart(t, kFootnoteCall, t->events.len - 6, t->events.len - 1);
  return kOk;
}

// --- Label end ---

State LabelEndStart(Tokenizer* t) {
  if (t->current != ']' || !Options(t).label_end || t->label_starts.len == 0) return kNok;
  t->range_end = t->events.len;
  if (LastStartInactive(t)) return Retry(StateName::LabelEndNok);
  Enter(t, Name::LabelEnd);
  EnterConsumeExit(t, Name::LabelMarker);
  Exit(t, Name::LabelEnd);
  return Next(StateName::LabelEndAfter);
}

namespace {

// Whether the label text of the newest start names a definition (a footnote call's label with
// its caret): the text is gathered only when the answer is needed.
bool LabelNamesDefinition(Tokenizer* t, bool caret) {
  const LabelRecord& start = t->label_starts[t->label_starts.len - 1];
  return GatherLabelText(t, t->events[start.start_exit].point.index, start.start_line,
                         t->events[t->range_end].point.index) &&
         NamesDefinition(t, false, caret);
}

}  // namespace

State LabelEndAfter(Tokenizer* t) {
  LabelRecord& start = t->label_starts[t->label_starts.len - 1];
  if (start.kind == kFootnoteCall) {
    bool fits = GatherLabelText(t, t->events[start.start_exit].point.index, start.start_line,
                                t->events[t->range_end].point.index);
    if (fits && NamesDefinition(t, true, false)) return Retry(StateName::LabelEndOk);
    start.kind = kFootnoteCallAsLink;
  }
  // A resource needs no definition: images nested in descriptions each end in one, and gathering
  // each label's text first would read the text of every label inside it again.
  if (t->current == '(') {
    return TryReference(t, StateName::LabelEndResourceStart, StateName::LabelEndOk, StateName::LabelEndResourceFailed);
  }
  bool defined = LabelNamesDefinition(t, start.kind == kFootnoteCallAsLink);
  StateName fallback = defined ? StateName::LabelEndOk : StateName::LabelEndNok;
  if (t->current == '[') {
    StateName nok = defined ? StateName::LabelEndReferenceNotFull : StateName::LabelEndNok;
    return TryReference(t, StateName::LabelEndReferenceFull, StateName::LabelEndOk, nok);
  }
  return Retry(fallback);
}

// A "(" that opened no resource: the label may still be a shortcut reference.
State LabelEndResourceFailed(Tokenizer* t) {
  bool caret = t->label_starts[t->label_starts.len - 1].kind == kFootnoteCallAsLink;
  return Retry(LabelNamesDefinition(t, caret) ? StateName::LabelEndOk : StateName::LabelEndNok);
}

State LabelEndReferenceNotFull(Tokenizer* t) {
  return TryReference(t, StateName::LabelEndReferenceCollapsed, StateName::LabelEndOk, StateName::LabelEndNok);
}

State LabelEndOk(Tokenizer* t) {
  LabelRecord start = PopLabelStart(t);
  // Links and footnote calls do not nest: every start still open below is inactive from now on.
  if (start.kind != kImage) t->label_inactive_below = t->label_starts.len;
  start.end_enter = t->range_end;
  start.end_last = t->events.len - 1;
  t->labels.Append(start);
  t->range_end = 0;
  RegisterResolverBefore(t, ResolveName::LabelEnd);
  return kOk;
}

State LabelEndNok(Tokenizer* t) {
  t->loose_label_starts.Append(PopLabelStart(t));
  t->range_end = 0;
  return kNok;
}

// --- Resource ---

State LabelEndResourceStart(Tokenizer* t) {
  Enter(t, Name::Resource);
  EnterConsumeExit(t, Name::ResourceMarker);
  return Next(StateName::LabelEndResourceBefore);
}

namespace {

// Whitespace with at most one line ending, then ok (nok when it fails); other without whitespace.
State OptionalWhitespace(Tokenizer* t, StateName ok, StateName nok, StateName other) {
  if (!IsSpaceOrTab(t->current) && t->current != '\n') return Retry(other);
  TokenizerAttempt(t, Next(ok), Next(nok));
  return Retry(SpaceOrTabEol(t));
}

}  // namespace

State LabelEndResourceBefore(Tokenizer* t) {
  StateName open = StateName::LabelEndResourceOpen;
  return OptionalWhitespace(t, open, open, open);
}

State LabelEndResourceOpen(Tokenizer* t) {
  if (t->current == ')') return Retry(StateName::LabelEndResourceEnd);
  t->name_1 = Name::ResourceDestination;
  t->name_2 = Name::ResourceDestinationLiteral;
  t->name_3 = Name::ResourceDestinationLiteralMarker;
  t->name_4 = Name::ResourceDestinationRaw;
  t->name_5 = Name::ResourceDestinationString;
  t->count_b = kResourceParenthesisLimit;
  return TryReference(t, StateName::DestinationStart, StateName::LabelEndResourceDestinationAfter,
                      StateName::LabelEndResourceDestinationMissing);
}

State LabelEndResourceDestinationAfter(Tokenizer* t) {
  ResetNameSlots(t);
  t->count_b = 0;
  return OptionalWhitespace(t, StateName::LabelEndResourceBetween, StateName::LabelEndResourceEnd,
                            StateName::LabelEndResourceEnd);
}

State LabelEndResourceDestinationMissing(Tokenizer* t) {
  ResetNameSlots(t);
  t->count_b = 0;
  return kNok;
}

State LabelEndResourceBetween(Tokenizer* t) {
  i32 c = t->current;
  if (c != '"' && c != '\'' && c != '(') return Retry(StateName::LabelEndResourceEnd);
  t->name_1 = Name::ResourceTitle;
  t->name_2 = Name::ResourceTitleMarker;
  t->name_3 = Name::ResourceTitleString;
  TokenizerAttempt(t, Next(StateName::LabelEndResourceTitleAfter), kNok);
  return Retry(StateName::TitleStart);
}

State LabelEndResourceTitleAfter(Tokenizer* t) {
  ResetNameSlots(t);
  StateName end = StateName::LabelEndResourceEnd;
  return OptionalWhitespace(t, end, end, end);
}

State LabelEndResourceEnd(Tokenizer* t) {
  if (t->current != ')') return kNok;
  EnterConsumeExit(t, Name::ResourceMarker);
  Exit(t, Name::Resource);
  return kOk;
}

// --- Reference ---

State LabelEndReferenceFull(Tokenizer* t) {
  if (t->current != '[') return kNok;
  t->name_1 = Name::Reference;
  t->name_2 = Name::ReferenceMarker;
  t->name_3 = Name::ReferenceString;
  return TryReference(t, StateName::LabelStart, StateName::LabelEndReferenceFullAfter,
                      StateName::LabelEndReferenceFullMissing);
}

State LabelEndReferenceFullAfter(Tokenizer* t) {
  ResetNameSlots(t);
  // The reference string's exit comes before the closing marker's two events and the reference's exit.
  i32 exit = t->events.len - 4;
  i32 enter = exit - 1;
  while (enter > 0 && !(t->events[enter].kind == kEnter && t->events[enter].name == Name::ReferenceString)) enter--;
  // The reference string lies a label's length at most before the point: its line is counted back.
  i32 from = t->events[enter].point.index;
  bool fits =
      GatherLabelText(t, from, t->line - LineEndingsBetween(t, from, t->point.index), t->events[exit].point.index);
  return fits && NamesDefinition(t, false, false) ? kOk : kNok;
}

State LabelEndReferenceFullMissing(Tokenizer* t) {
  ResetNameSlots(t);
  return kNok;
}

State LabelEndReferenceCollapsed(Tokenizer* t) {
  if (t->current != '[') return kNok;
  Enter(t, Name::Reference);
  EnterConsumeExit(t, Name::ReferenceMarker);
  return Next(StateName::LabelEndReferenceCollapsedOpen);
}

State LabelEndReferenceCollapsedOpen(Tokenizer* t) {
  if (t->current != ']') return kNok;
  EnterConsumeExit(t, Name::ReferenceMarker);
  Exit(t, Name::Reference);
  return kOk;
}

// --- Resolver ---

namespace {

Name GroupOf(u8 kind) {
  if (kind == kFootnoteCall) return Name::GfmFootnoteCall;
  return kind == kImage ? Name::Image : Name::Link;
}

void WrapLabel(Tokenizer* t, const LabelRecord& label) {
  base::Vec<Event>& events = t->events;
  Name group = GroupOf(label.kind);
  i32 se = label.start_enter, sx = label.start_exit, ee = label.end_enter, el = label.end_last;
  Event text_start[3];
  i32 text_start_count = 1;
  if (label.kind == kFootnoteCallAsLink) {
    // The caret becomes text; the link start covers only the "[".
    Point caret = events[sx - 2].point, caret_end = events[sx - 1].point;
    EditMapAdd(&t->map, sx - 2, 2, nullptr, 0);
    events[se].name = Name::LabelLink;
    events[sx].name = Name::LabelLink;
    events[sx].point = caret;
    text_start[1] = MakeEvent(kEnter, Name::Data, caret);
    text_start[2] = MakeEvent(kExit, Name::Data, caret_end);
    text_start_count = 3;
  }
  Event open[2] = {MakeEvent(kEnter, group, events[se].point), MakeEvent(kEnter, Name::Label, events[se].point)};
  EditMapAdd(&t->map, se, 0, open, 2);
  text_start[0] = MakeEvent(kEnter, Name::LabelText, events[sx].point);
  EditMapAddBefore(&t->map, sx + 1, 0, text_start, text_start_count);
  Event text_end = MakeEvent(kExit, Name::LabelText, events[ee].point);
  EditMapAdd(&t->map, ee, 0, &text_end, 1);
  Event label_end = MakeEvent(kExit, Name::Label, events[ee + 3].point);
  EditMapAdd(&t->map, ee + 4, 0, &label_end, 1);
  Event group_end = MakeEvent(kExit, group, events[el].point);
  EditMapAdd(&t->map, el + 1, 0, &group_end, 1);
}

void StartToData(Tokenizer* t, const LabelRecord& start) {
  Event data[2] = {MakeEvent(kEnter, Name::Data, t->events[start.start_enter].point),
                   MakeEvent(kExit, Name::Data, t->events[start.start_exit].point)};
  EditMapAdd(&t->map, start.start_enter, start.start_exit - start.start_enter + 1, data, 2);
}

}  // namespace

void LabelEndResolve(Tokenizer* t) {
  for (const LabelRecord& label : t->labels) WrapLabel(t, label);
  for (const LabelRecord& start : t->label_starts) StartToData(t, start);
  for (const LabelRecord& start : t->loose_label_starts) StartToData(t, start);
  t->labels.len = 0;
  t->label_starts.len = 0;
  t->loose_label_starts.len = 0;
  t->label_inactive_below = 0;
  EditMapConsume(&t->map, &t->events);
}

}  // namespace markdown
