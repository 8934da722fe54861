// Link reference definitions and the three partials they share with resources in text: the label
// in brackets, the destination (enclosed or raw with balanced parentheses) and the title. The
// partials take their event names from the name slots name_1 to name_5, which every user sets
// before and resets to Data after; each partial clears its own scratch fields on both outcomes.

#include <cstdlib>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// A label holds at most this many bytes of text (line endings and the whitespace around them
// not counted): 999, as in the reference grammar's limit.
constexpr i32 kLabelLimit = 1000;

// What ends a run of a raw destination's bytes: controls, space, parentheses, the escape and DEL.
constexpr ByteClasses kDestinationRawStops = MakeByteClasses(
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B"
    "\x1C\x1D\x1E\x1F ()\\\x7F");

// What ends a run of a title's bytes, by its closing marker: the marker and the escape.
constexpr ByteClasses kTitleStopsDouble = MakeByteClasses("\"\\");
constexpr ByteClasses kTitleStopsSingle = MakeByteClasses("'\\");
constexpr ByteClasses kTitleStopsParen = MakeByteClasses(")\\");

// Enters a Data span of string content, linked to the previous span when connect is set.
void EnterStringData(Tokenizer* t) {
  EnterLink(t, Name::Data, ContentKind::String);
  // When connect is set, the last two events are the previous span's enter and exit, so its enter
  // sits two places before this one. The first span of a string has nothing to link to and only
  // sets connect for those that follow.
  i32 at = t->events.len - 1;
  if (t->connect && at >= 2) SubtokenizeLinkTo(&t->events, at - 2, at);
  else t->connect = 1;
}

// Takes a line ending inside a label or title. The current value of connect goes into the options,
// so a line ending that comes before any text does not ask to be joined to an earlier span.
State EolInString(Tokenizer* t, StateName ok, StateName nok) {
  TokenizerAttempt(t, Next(ok), Next(nok));
  return Retry(SpaceOrTabEolWithOptions(t, SpaceOrTabEolOptions{t->connect != 0, true, ContentKind::String}));
}

// Looks back past line endings and whitespace to the last event that matters. DefinitionStart uses
// it to let a definition follow another one directly even though interrupt is set.
bool LastIsDefinition(const Tokenizer* t) {
  static const Name kSkip[] = {Name::LineEnding, Name::SpaceOrTab};
  i32 at = SkipOptBack(t->events, t->events.len - 1, kSkip, 2);
  return at >= 0 && at < t->events.len && t->events[at].name == Name::Definition;
}

// The label's own bytes: its spans joined, without the container prefixes between its lines.
base::Str LabelText(Tokenizer* t, i32 exit) {
  const base::Vec<Event>& events = t->events;
  // exit is the index of the label string's exit event; the walk back stops at the enter of the
  // same name.
  i32 enter = exit - 1;
  while (enter > 0 && !(events[enter].kind == kEnter && events[enter].name == events[exit].name)) enter--;
  // The bytes are counted first so that one allocation is enough. Both loops rely on the spans
  // inside the label being flat: each enter is followed at once by its own exit, whose point is
  // the end of the span.
  i32 n = 0;
  for (i32 i = enter + 1; i < exit; i++) {
    if (events[i].kind == kEnter) n += events[i + 1].point.index - events[i].point.index;
  }
  char* p = n > 0 ? (char*)t->parse_state->scratch->Push((u64)n, 1, false) : nullptr;
  // An empty label and a failed allocation both give the empty Str.
  if (!p) return base::Str();
  i32 at = 0;
  for (i32 i = enter + 1; i < exit; i++) {
    if (events[i].kind != kEnter) continue;
    i32 from = events[i].point.index, to = events[i + 1].point.index;
    for (i32 b = from; b < to && at < n; b++) p[at++] = t->parse_state->bytes[b];
  }
  return base::Str(p, at);
}

bool IsNormalizedSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The slot of a title's closing byte in title_unclosed_from.
i32* UnclosedTitleFrom(Tokenizer* t, u8 closing) {
  return &t->title_unclosed_from[closing == '"' ? 0 : closing == '\'' ? 1 : 2];
}

}  // namespace

// Trims the ends, turns each run of whitespace into one space and uppercases ASCII letters,
// counting in a first pass and writing in a second. "  Foo \n bar " counts 3 for Foo, then 2 for
// the gap and b, then 2 more, and gives the 7 bytes "FOO BAR". The two passes must treat gaps
// alike, or the writing would overrun the count.
base::Str NormalizeIdentifier(base::Arena* arena, base::Str value) {
  i32 n = 0;
  bool gap = false;
  for (i32 i = 0; i < value.len; i++) {
    if (IsNormalizedSpace(value.s[i])) {
      // A gap is noted only after some text, which drops leading whitespace, and is paid for only
      // when more text follows, which drops trailing whitespace.
      gap = n > 0;
    } else {
      n += (gap ? 1 : 0) + 1;
      gap = false;
    }
  }
  // Without an arena the result comes from malloc and is the caller's to free. The extra byte
  // holds the terminator, which the returned length leaves out; it also keeps a value of
  // whitespace alone at a non-null pointer with length 0, apart from a failed allocation.
  char* p = arena ? (char*)arena->Push((u64)n + 1, 1, false) : (char*)std::malloc((size_t)n + 1);
  if (!p) return base::Str();
  i32 at = 0;
  gap = false;
  for (i32 i = 0; i < value.len; i++) {
    char c = value.s[i];
    if (IsNormalizedSpace(c)) {
      gap = at > 0;
      continue;
    }
    if (gap) p[at++] = ' ';
    gap = false;
    // Bytes outside a to z, those of multi-byte UTF-8 characters included, are kept unchanged.
    p[at++] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
  }
  p[at] = 0;
  return base::Str(p, at);
}

// --- Definition ---

State DefinitionStart(Tokenizer* t) {
  if (!Options(t).definition) return kNok;
  // A definition cannot interrupt a paragraph, but it may come right after another definition,
  // which leaves interrupt set.
  if (t->interrupt && !LastIsDefinition(t)) return kNok;
  // Tried at every paragraph: one that starts with neither "[" nor its indent fails at once.
  if (!IsSpaceOrTab(t->current) && t->current != '[') return kNok;
  Enter(t, Name::Definition);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::DefinitionBefore);
  TokenizerAttempt(t, Next(StateName::DefinitionBefore), kNok);
  return Retry(SpaceOrTab(t));
}

State DefinitionBefore(Tokenizer* t) {
  if (t->current != '[') return kNok;
  t->name_1 = Name::DefinitionLabel;
  t->name_2 = Name::DefinitionLabelMarker;
  t->name_3 = Name::DefinitionLabelString;
  TokenizerAttempt(t, Next(StateName::DefinitionLabelAfter), Next(StateName::DefinitionLabelNok));
  return Retry(StateName::LabelStart);
}

State DefinitionLabelAfter(Tokenizer* t) {
  ResetNameSlots(t);
  if (t->current != ':') return kNok;
  static const Name kString[] = {Name::DefinitionLabelString};
  // Keeps the index of the label string's exit event until DefinitionAfterWhitespace reads the
  // label through it. Events are only added behind it while the definition goes on, so the index
  // stays good; 0 stands for no label.
  t->range_end = SkipToBack(t->events, t->events.len - 1, kString, 1);
  Enter(t, Name::DefinitionMarker);
  Consume(t);
  Exit(t, Name::DefinitionMarker);
  return Next(StateName::DefinitionMarkerAfter);
}

State DefinitionLabelNok(Tokenizer* t) {
  ResetNameSlots(t);
  return kNok;
}

State DefinitionMarkerAfter(Tokenizer* t) {
  // Whitespace after the colon is optional, so both outcomes lead to the destination.
  TokenizerAttempt(t, Next(StateName::DefinitionDestinationBefore), Next(StateName::DefinitionDestinationBefore));
  return Retry(SpaceOrTabEol(t));
}

State DefinitionDestinationBefore(Tokenizer* t) {
  t->name_1 = Name::DefinitionDestination;
  t->name_2 = Name::DefinitionDestinationLiteral;
  t->name_3 = Name::DefinitionDestinationLiteralMarker;
  t->name_4 = Name::DefinitionDestinationRaw;
  t->name_5 = Name::DefinitionDestinationString;
  // count_b is the depth of parentheses that DestinationRaw accepts. At 0, the value put back
  // afterwards, the first "(" of a raw destination would fail.
  t->count_b = kNoBound;
  TokenizerAttempt(t, Next(StateName::DefinitionDestinationAfter), Next(StateName::DefinitionDestinationMissing));
  return Retry(StateName::DestinationStart);
}

State DefinitionDestinationAfter(Tokenizer* t) {
  ResetNameSlots(t);
  t->count_b = 0;
  // The title is optional, and a failed one is given up as a whole. In [a]: b "c" d the rest of
  // the line then makes DefinitionAfter fail too; with "c" d on a line of its own, the definition
  // ends after b and that line is left for what follows.
  TokenizerAttempt(t, Next(StateName::DefinitionAfter), Next(StateName::DefinitionAfter));
  return Retry(StateName::DefinitionTitleBefore);
}

State DefinitionDestinationMissing(Tokenizer* t) {
  ResetNameSlots(t);
  t->count_b = 0;
  return kNok;
}

State DefinitionTitleBefore(Tokenizer* t) {
  // A title must be set apart from the destination: [a]: <b>"c" is not a definition.
  if (!IsSpaceOrTab(t->current) && t->current != '\n') return kNok;
  TokenizerAttempt(t, Next(StateName::DefinitionTitleBeforeMarker), kNok);
  return Retry(SpaceOrTabEol(t));
}

State DefinitionTitleBeforeMarker(Tokenizer* t) {
  t->name_1 = Name::DefinitionTitle;
  t->name_2 = Name::DefinitionTitleMarker;
  t->name_3 = Name::DefinitionTitleString;
  TokenizerAttempt(t, Next(StateName::DefinitionTitleAfter), kNok);
  return Retry(StateName::TitleStart);
}

State DefinitionTitleAfter(Tokenizer* t) {
  ResetNameSlots(t);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::DefinitionTitleAfterOptionalWhitespace);
  TokenizerAttempt(t, Next(StateName::DefinitionTitleAfterOptionalWhitespace), kNok);
  return Retry(SpaceOrTab(t));
}

// Checked inside the title's attempt, so that text after a title rejects the title first and not
// at once the whole definition.
State DefinitionTitleAfterOptionalWhitespace(Tokenizer* t) { return t->current < 0 || t->current == '\n' ? kOk : kNok; }

State DefinitionAfter(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::DefinitionAfterWhitespace);
  TokenizerAttempt(t, Next(StateName::DefinitionAfterWhitespace), kNok);
  return Retry(SpaceOrTab(t));
}

// Only the end of the line or of the input may follow. The line ending is looked at but not
// consumed, so it stays outside the definition.
State DefinitionAfterWhitespace(Tokenizer* t) {
  if (t->current >= 0 && t->current != '\n') {
    t->range_end = 0;
    return kNok;
  }
  Exit(t, Name::Definition);
  if (t->range_end > 0 && t->range_end < t->events.len) {
    base::Str id = IdentifierKey(t->parse_state->scratch, LabelText(t, t->range_end));
    // Keys are added in document order with no test for duplicates here.
    if (id.s) t->definitions.Append(id);
  }
  t->range_end = 0;
  // Makes the next DefinitionStart go through LastIsDefinition, which lets a run of definitions
  // continue.
  t->interrupt = 1;
  return kOk;
}

// --- Label ---

State LabelStart(Tokenizer* t) {
  // The first byte is consumed untested, so the caller must already stand at "[". The fields
  // connect, seen and count_a are expected to be clear on entry, which is why both outcomes clear
  // them.
  Enter(t, t->name_1);
  Enter(t, t->name_2);
  Consume(t);
  Exit(t, t->name_2);
  Enter(t, t->name_3);
  return Next(StateName::LabelAtBreak);
}

State LabelAtBreak(Tokenizer* t) {
  // The limit is tested before the closing bracket: after 999 counted bytes a "]" still closes the
  // label, after 1000 it fails even if "]" is next.
  if (t->count_a >= kLabelLimit || t->current < 0 || t->current == '[') return Retry(StateName::LabelNok);
  if (t->current == '\n') return EolInString(t, StateName::LabelEolAfter, StateName::LabelNok);
  if (t->current == ']') {
    // A label needs at least one byte that is not whitespace, so [] and [ ] fail.
    if (!t->seen) return Retry(StateName::LabelNok);
    Exit(t, t->name_3);
    Enter(t, t->name_2);
    Consume(t);
    Exit(t, t->name_2);
    Exit(t, t->name_1);
    t->connect = 0;
    t->seen = 0;
    t->count_a = 0;
    return kOk;
  }
  EnterStringData(t);
  return Retry(StateName::LabelInside);
}

State LabelEolAfter(Tokenizer* t) {
  // Needed when the label opens with a line ending: no Data span has set connect yet, and the text
  // after it must still link back.
  t->connect = 1;
  return Retry(StateName::LabelAtBreak);
}

State LabelNok(Tokenizer* t) {
  t->connect = 0;
  t->seen = 0;
  t->count_a = 0;
  return kNok;
}

State LabelInside(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\n' || c == '[' || c == ']' || t->count_a >= kLabelLimit) {
    Exit(t, Name::Data);
    return Retry(StateName::LabelAtBreak);
  }
  Consume(t);
  // Bytes are taken one at a time here, not in runs as in destinations and titles, because each
  // one counts towards the limit.
  t->count_a++;
  if (!IsSpaceOrTab(c)) t->seen = 1;
  return Next(c == '\\' ? StateName::LabelEscape : StateName::LabelInside);
}

// Only brackets and the backslash are taken as escaped, so in [a\]b] the first "]" does not close.
// Any other byte, a line ending or the end of input among them, goes back to LabelInside to be
// judged as usual.
State LabelEscape(Tokenizer* t) {
  if (t->current == '[' || t->current == '\\' || t->current == ']') {
    Consume(t);
    t->count_a++;
    return Next(StateName::LabelInside);
  }
  return Retry(StateName::LabelInside);
}

// --- Destination ---

State DestinationStart(Tokenizer* t) {
  i32 c = t->current;
  if (c == '<') {
    Enter(t, t->name_1);
    Enter(t, t->name_2);
    Enter(t, t->name_3);
    Consume(t);
    Exit(t, t->name_3);
    return Next(StateName::DestinationEnclosedBefore);
  }
  // A raw destination cannot be empty, so a byte that would end it at once fails here, before any
  // span is entered.
  if (c < 0 || (c >= 0x01 && c <= 0x20) || c == ')' || c == 0x7F) return kNok;
  Enter(t, t->name_1);
  Enter(t, t->name_4);
  Enter(t, t->name_5);
  EnterLink(t, Name::Data, ContentKind::String);
  return Retry(StateName::DestinationRaw);
}

// Reached twice: after "<", where an immediate ">" gives the empty destination <> with no string
// span, and again from DestinationEnclosed, which closes its string and leaves the ">" to be
// consumed here.
State DestinationEnclosedBefore(Tokenizer* t) {
  if (t->current == '>') {
    Enter(t, t->name_3);
    Consume(t);
    Exit(t, t->name_3);
    Exit(t, t->name_2);
    Exit(t, t->name_1);
    return kOk;
  }
  Enter(t, t->name_5);
  EnterLink(t, Name::Data, ContentKind::String);
  return Retry(StateName::DestinationEnclosed);
}

State DestinationEnclosed(Tokenizer* t) {
  i32 c = t->current;
  // An enclosed destination stays on one line and holds no unescaped "<"; spaces and parentheses
  // are ordinary bytes in it.
  if (c < 0 || c == '\n' || c == '<') return kNok;
  if (c == '>') {
    Exit(t, Name::Data);
    Exit(t, t->name_5);
    return Retry(StateName::DestinationEnclosedBefore);
  }
  Consume(t);
  return Next(c == '\\' ? StateName::DestinationEnclosedEscape : StateName::DestinationEnclosed);
}

State DestinationEnclosedEscape(Tokenizer* t) {
  if (t->current == '<' || t->current == '>' || t->current == '\\') {
    Consume(t);
    return Next(StateName::DestinationEnclosed);
  }
  return Retry(StateName::DestinationEnclosed);
}

State DestinationRaw(Tokenizer* t) {
  i32 c = t->current;
  // count_a is the number of parentheses open. In a(b)c) it goes to 1 and back to 0, and the last
  // ")" ends the destination without being consumed. This test must stay ahead of the one for ")"
  // below, or the count would drop below zero.
  if (t->count_a == 0 && (c < 0 || c == ' ' || c == '\t' || c == '\n' || c == ')')) {
    Exit(t, Name::Data);
    Exit(t, t->name_5);
    Exit(t, t->name_4);
    Exit(t, t->name_1);
    return kOk;
  }
  if (c == '(' && t->count_a < t->count_b) {
    Consume(t);
    t->count_a++;
    return Next(StateName::DestinationRaw);
  }
  if (c == ')') {
    Consume(t);
    t->count_a--;
    return Next(StateName::DestinationRaw);
  }
  if (c < 0 || (c >= 0x01 && c <= 0x20) || c == '(' || c == 0x7F) {
    // Fails on a control byte, on whitespace or the end of input inside open parentheses, as in
    // a(b c, and on a "(" past the bound. The depth is cleared because the next label or
    // destination counts from it; on success it is 0 already.
    t->count_a = 0;
    return kNok;
  }
  Consume(t);
  // The escape must be handled before a run is taken, since the run would carry on past the
  // escaped byte.
  if (c == '\\') return Next(StateName::DestinationRawEscape);
  ConsumeRun(t, kDestinationRawStops);
  return Next(StateName::DestinationRaw);
}

State DestinationRawEscape(Tokenizer* t) {
  if (t->current == '(' || t->current == ')' || t->current == '\\') {
    Consume(t);
    return Next(StateName::DestinationRaw);
  }
  return Retry(StateName::DestinationRaw);
}

// --- Title ---

State TitleStart(Tokenizer* t) {
  i32 c = t->current;
  if (c != '"' && c != '\'' && c != '(') return kNok;
  u8 closing = c == '(' ? ')' : (u8)c;
  // An earlier title with this closing byte ran to the end without one: so would this one.
  i32 unclosed = *UnclosedTitleFrom(t, closing);
  if (unclosed >= 0 && t->point.index + 1 >= unclosed) return kNok;
  t->marker = closing;
  // The index just after the opening marker, the same measure that the test above compares with
  // the remembered one.
  t->range_start = t->point.index + 1;
  Enter(t, t->name_1);
  Enter(t, t->name_2);
  Consume(t);
  Exit(t, t->name_2);
  return Next(StateName::TitleBegin);
}

State TitleBegin(Tokenizer* t) {
  // As with enclosed destinations, this serves both the empty title, which gets no string span,
  // and the closing marker that TitleAtBreak hands back.
  if (t->current == t->marker) {
    Enter(t, t->name_2);
    Consume(t);
    Exit(t, t->name_2);
    Exit(t, t->name_1);
    t->connect = 0;
    t->marker = 0;
    return kOk;
  }
  Enter(t, t->name_3);
  return Retry(StateName::TitleAtBreak);
}

State TitleAtBreak(Tokenizer* t) {
  if (t->current < 0) {
    i32* unclosed = UnclosedTitleFrom(t, t->marker);
    // The smallest start is kept since it rules out the most: with 12 stored, a title starting at
    // 40 is refused at once and one starting at 10 is still tried.
    if (*unclosed < 0 || t->range_start < *unclosed) *unclosed = t->range_start;
    return Retry(StateName::TitleNok);
  }
  if (t->current == t->marker) {
    Exit(t, t->name_3);
    return Retry(StateName::TitleBegin);
  }
  if (t->current == '\n') return EolInString(t, StateName::TitleAfterEol, StateName::TitleNok);
  EnterStringData(t);
  return Retry(StateName::TitleInside);
}

State TitleAfterEol(Tokenizer* t) {
  // Lets text link to a line ending that came first in the title, as in LabelEolAfter.
  t->connect = 1;
  return Retry(StateName::TitleAtBreak);
}

State TitleNok(Tokenizer* t) {
  t->connect = 0;
  t->marker = 0;
  return kNok;
}

State TitleInside(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\n' || c == t->marker) {
    Exit(t, Name::Data);
    return Retry(StateName::TitleAtBreak);
  }
  Consume(t);
  if (c == '\\') return Next(StateName::TitleEscape);
  u8 marker = t->marker;
  ConsumeRun(t, marker == '"' ? kTitleStopsDouble : marker == '\'' ? kTitleStopsSingle : kTitleStopsParen);
  return Next(StateName::TitleInside);
}

State TitleEscape(Tokenizer* t) {
  i32 c = t->current;
  // The same bytes count as escapable whatever the title's own marker is; after any other byte the
  // backslash is plain text.
  if (c == '"' || c == '\'' || c == ')' || c == '\\') {
    Consume(t);
    return Next(StateName::TitleInside);
  }
  return Retry(StateName::TitleInside);
}

}  // namespace markdown
