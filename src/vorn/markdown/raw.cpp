// Fenced code and math blocks (raw flow) and code spans and inline math (raw text): two machines,
// each serving a backtick/tilde form and a dollar form that differ only in the marker and in the
// event names chosen through the name slots at the start. Inside both, nothing is markdown.
// Raw text remembers, per text, the runs a scan to the end has seen, so a second opener with no
// closer after it fails at once instead of scanning to the end again.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

void ResetFlow(Tokenizer* t) {
  t->marker = 0;
  t->count_a = 0;
  t->count_b = 0;
  t->count_c = 0;
  ResetNameSlots(t);
}

bool IsFenceMarker(const Tokenizer* t, i32 c) {
  if (c == '`' || c == '~') return Options(t).code_fenced;
  return c == '$' && Options(t).math_flow;
}

void SetFlowNames(Tokenizer* t, bool math) {
  if (math) {
    t->name_1 = Name::MathFlow;
    t->name_2 = Name::MathFlowFence;
    t->name_3 = Name::MathFlowFenceSequence;
    t->name_4 = Name::Data;  // a math fence has no info
    t->name_5 = Name::MathFlowFenceMeta;
    t->name_6 = Name::MathFlowChunk;
    return;
  }
  t->name_1 = Name::CodeFenced;
  t->name_2 = Name::CodeFencedFence;
  t->name_3 = Name::CodeFencedFenceSequence;
  t->name_4 = Name::CodeFencedFenceInfo;
  t->name_5 = Name::CodeFencedFenceMeta;
  t->name_6 = Name::CodeFlowChunk;
}

// The width of the indentation just read: the last event when it is a whitespace run.
i32 IndentWidth(const Tokenizer* t) {
  if (t->events.len == 0) return 0;
  const Event& last = t->events[t->events.len - 1];
  if (last.kind != kExit || last.name != Name::SpaceOrTab || t->events.len < 2) return 0;
  base::Str source(t->parse_state->bytes, t->parse_state->length);
  Slice slice = SliceFromPosition(source, Position{t->events[t->events.len - 2].point, last.point});
  return slice.bytes.len + slice.before + slice.after;
}

State AfterRun(Tokenizer* t, StateName next) {
  if (!IsSpaceOrTab(t->current)) return Retry(next);
  TokenizerAttempt(t, Next(next), kNok);
  return Retry(SpaceOrTab(t));
}

State EnterStringSpan(Tokenizer* t, Name name, StateName next) {
  Enter(t, name);
  EnterLink(t, Name::Data, ContentKind::String);
  return Retry(next);
}

// Every line of a code block ends here: the check's first state is called at once, not through a
// round of the feed loop. Where the push holds the next line too (the document hands a code block's
// lines over together when none of them can be lazy), the check would pass and roll back to the
// line feed: its outcome is taken at once (through the feed loop, as the break state ends in this
// one again).
State CheckNonLazy(Tokenizer* t) {
  i32 at = t->point.index;
  if (!t->lazy && at + 1 < t->push_end && at < t->length && t->bytes[at] == '\n') {
    return Retry(StateName::RawFlowAtNonLazyBreak);
  }
  TokenizerCheck(t, Next(StateName::RawFlowAtNonLazyBreak), Next(StateName::RawFlowAfter));
  return NonLazyContinuationStart(t);
}

bool AtLineEnd(const Tokenizer* t) { return t->current < 0 || t->current == '\n'; }

// On the line feed before a content line: whether the next line's first byte after its spaces is
// read plainly within the push and is neither the fence's marker nor a tab, so that no closing
// fence can start there.
bool NextLineHoldsNoFence(const Tokenizer* t) {
  i32 at = ContentStartAfterLineFeed(t);
  if (at < 0) return false;
  i32 end = t->push_end < t->length ? t->push_end : t->length;
  while (at < end && t->bytes[at] == ' ') at++;
  if (at >= end) return false;
  u8 b = t->bytes[at];
  return b != t->marker && b != '\t' && b != '\r';
}

// One event as Enter and Exit write them for a point with no CR before it.
void PutEvent(Event* at, u8 kind, Name name, Point point) {
  at->kind = kind;
  at->name = name;
  at->has_link = 0;
  at->content = ContentKind::Flow;
  at->point = point;
  at->link = Link{-1};
}

// On the line feed after a code line: takes the next line as the break state's plain path would
// (its line ending, then its bytes as one value span up to its own line feed) when that line lies
// whole in the push, is no line a fence could close, starts with a byte that is no space, tab or
// line ending, holds no tab, needs no skip of a container prefix, and the source holds no CR; its
// four events are written at once and the tokenizer is left at its line feed as those steps leave
// it. False, with nothing done, for any other line.
bool TakePlainCodeLine(Tokenizer* t) {
  const i32 at = t->point.index;
  const i32 end = t->push_end < t->length ? t->push_end : t->length;
  const i32 from = at + 1;
  if (t->lazy || t->first_cr < t->length || from >= end || t->bytes[at] != '\n') return false;
  if (t->line + 1 - t->first_line < t->line_content_starts.len) return false;
  const u8 lead = t->bytes[from];
  if (lead == ' ' || lead == '\t' || lead == '\n' || lead == t->marker) return false;
  const i32 eol = LineBytesEnd(t->bytes, from, end, t->length);
  if (eol >= end || t->bytes[eol] != '\n') return false;
  base::Vec<Event>& events = t->events;
  if (events.len + 4 > RoomOf(events)) return false;
  const Point line_start(1, from, 0);
  Event* e = events.els + events.len;
  PutEvent(e, kEnter, Name::LineEnding, t->point);
  PutEvent(e + 1, kExit, Name::LineEnding, line_start);
  PutEvent(e + 2, kEnter, t->name_6, line_start);
  PutEvent(e + 3, kExit, t->name_6, Point(1 + (eol - from), eol, 0));
  events.len += 4;
  t->line++;
  const i32 slot = t->line - t->first_line;
  if (slot > t->line_slots_passed) t->line_slots_passed = slot;
  t->line_start = line_start;
  t->point = Point(1 + (eol - from), eol, 0);
  t->previous = t->bytes[eol - 1];
  t->current = '\n';
  return true;
}

}  // namespace

// --- Raw flow: the opening fence ---

// What ends a run of an info string's bytes: a space (tab, CR and LF end every run), and in a
// backtick fence a backtick, which no info string of one may hold.
constexpr ByteClasses kInfoStops = MakeByteClasses(" ");
constexpr ByteClasses kInfoStopsBacktick = MakeByteClasses(" `");

State RawFlowStart(Tokenizer* t) {
  if (!Options(t).code_fenced && !Options(t).math_flow) return kNok;
  i32 c = t->current;
  if (IsSpaceOrTab(c)) {
    TokenizerAttempt(t, Next(StateName::RawFlowBeforeSequenceOpen), kNok);
    return Retry(LeadingIndent(t, 0));
  }
  return MayStartWith(StateName::RawFlowStart, c) ? Retry(StateName::RawFlowBeforeSequenceOpen) : kNok;
}

State RawFlowBeforeSequenceOpen(Tokenizer* t) {
  if (!IsFenceMarker(t, t->current)) return kNok;
  t->count_c = IndentWidth(t);
  t->marker = (u8)t->current;
  SetFlowNames(t, t->marker == '$');
  Enter(t, t->name_1);
  Enter(t, t->name_2);
  Enter(t, t->name_3);
  return Retry(StateName::RawFlowSequenceOpen);
}

State RawFlowSequenceOpen(Tokenizer* t) {
  if (t->current == t->marker) {
    Consume(t);
    t->count_a += 1 + ConsumeSame(t, t->marker);
    return Next(StateName::RawFlowSequenceOpen);
  }
  bool math = t->marker == '$';
  if (t->count_a < (math ? 2 : 3)) {
    ResetFlow(t);
    return kNok;
  }
  Exit(t, t->name_3);
  return AfterRun(t, math ? StateName::RawFlowMetaBefore : StateName::RawFlowInfoBefore);
}

State RawFlowInfoBefore(Tokenizer* t) {
  if (AtLineEnd(t)) {
    Exit(t, t->name_2);
    t->concrete = 1;
    return CheckNonLazy(t);
  }
  return EnterStringSpan(t, t->name_4, StateName::RawFlowInfo);
}

State RawFlowInfo(Tokenizer* t) {
  i32 c = t->current;
  if (AtLineEnd(t) || IsSpaceOrTab(c)) {
    Exit(t, Name::Data);
    Exit(t, t->name_4);
    if (!IsSpaceOrTab(c)) return Retry(StateName::RawFlowInfoBefore);
    TokenizerAttempt(t, Next(StateName::RawFlowMetaBefore), kNok);
    return Retry(SpaceOrTab(t));
  }
  if (c == '`' && t->marker == '`') {
    t->concrete = 0;
    ResetFlow(t);
    return kNok;
  }
  Consume(t);
  ConsumeRun(t, t->marker == '`' ? kInfoStopsBacktick : kInfoStops);
  return Next(StateName::RawFlowInfo);
}

State RawFlowMetaBefore(Tokenizer* t) {
  if (AtLineEnd(t)) return Retry(StateName::RawFlowInfoBefore);
  return EnterStringSpan(t, t->name_5, StateName::RawFlowMeta);
}

State RawFlowMeta(Tokenizer* t) {
  if (AtLineEnd(t)) {
    Exit(t, Name::Data);
    Exit(t, t->name_5);
    return Retry(StateName::RawFlowInfoBefore);
  }
  if (t->current == t->marker && (t->marker == '`' || t->marker == '$')) {
    t->concrete = 0;
    ResetFlow(t);
    return kNok;
  }
  Consume(t);
  return Next(StateName::RawFlowMeta);
}

// --- Raw flow: content lines and the closing fence ---

State RawFlowAtNonLazyBreak(Tokenizer* t) {
  // Runs of plain code lines are taken a line a step, and the line feed after the last one is
  // where the end of a code line always goes.
  if (TakePlainCodeLine(t)) {
    while (TakePlainCodeLine(t)) {}
    return CheckNonLazy(t);
  }
  // A closing fence is the marker after at most an indent of spaces or tabs: a next line whose
  // first byte after its spaces is any other is content, and its line ending is taken here instead
  // of by an attempt at a fence that fails there and is rolled back. Nearly every line of a code
  // block is one.
  if (NextLineHoldsNoFence(t)) {
    Enter(t, Name::LineEnding);
    Consume(t);
    Exit(t, Name::LineEnding);
    // The line is taken here too, as the content states would take it, up to the check at its end:
    // most code lines are one run of bytes. An indent goes to those states, which remove the
    // fence's own.
    if (!PeekCurrent(t)) return Next(StateName::RawFlowContentStart);
    if (AtLineEnd(t)) return CheckNonLazy(t);
    if (IsSpaceOrTab(t->current)) return Retry(StateName::RawFlowContentStart);
    Enter(t, t->name_6);
    Consume(t);
    ConsumeRun(t, kLineBytes);
    if (!PeekCurrent(t)) return Next(StateName::RawFlowContentChunk);
    if (!AtLineEnd(t)) return Retry(StateName::RawFlowContentChunk);
    Exit(t, t->name_6);
    return CheckNonLazy(t);
  }
  TokenizerAttempt(t, Next(StateName::RawFlowAfter), Next(StateName::RawFlowContentBefore));
  Enter(t, Name::LineEnding);
  Consume(t);
  Exit(t, Name::LineEnding);
  return Next(StateName::RawFlowCloseStart);
}

State RawFlowCloseStart(Tokenizer* t) {
  Enter(t, t->name_2);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::RawFlowBeforeSequenceClose);
  TokenizerAttempt(t, Next(StateName::RawFlowBeforeSequenceClose), kNok);
  return Retry(LeadingIndent(t, 0));
}

State RawFlowBeforeSequenceClose(Tokenizer* t) {
  if (t->current != t->marker) return kNok;
  Enter(t, t->name_3);
  return Retry(StateName::RawFlowSequenceClose);
}

State RawFlowSequenceClose(Tokenizer* t) {
  if (t->current == t->marker) {
    Consume(t);
    t->count_b += 1 + ConsumeSame(t, t->marker);
    return Next(StateName::RawFlowSequenceClose);
  }
  bool closes = t->count_b >= t->count_a;
  t->count_b = 0;
  if (!closes) return kNok;
  Exit(t, t->name_3);
  return AfterRun(t, StateName::RawFlowAfterSequenceClose);
}

State RawFlowAfterSequenceClose(Tokenizer* t) {
  if (!AtLineEnd(t)) return kNok;
  Exit(t, t->name_2);
  return kOk;
}

State RawFlowContentBefore(Tokenizer* t) {
  Enter(t, Name::LineEnding);
  Consume(t);
  Exit(t, Name::LineEnding);
  return Next(StateName::RawFlowContentStart);
}

// Each content line loses up to the opening fence's indentation.
State RawFlowContentStart(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::RawFlowBeforeContentChunk);
  TokenizerAttempt(t, Next(StateName::RawFlowBeforeContentChunk), kNok);
  return Retry(SpaceOrTabMinMax(t, 0, t->count_c));
}

State RawFlowBeforeContentChunk(Tokenizer* t) {
  if (AtLineEnd(t)) return CheckNonLazy(t);
  Enter(t, t->name_6);
  return Retry(StateName::RawFlowContentChunk);
}

State RawFlowContentChunk(Tokenizer* t) {
  if (AtLineEnd(t)) {
    Exit(t, t->name_6);
    return Retry(StateName::RawFlowBeforeContentChunk);
  }
  Consume(t);
  ConsumeRun(t, kLineBytes);
  return Next(StateName::RawFlowContentChunk);
}

State RawFlowAfter(Tokenizer* t) {
  Exit(t, t->name_1);
  ResetFlow(t);
  t->interrupt = 0;
  t->concrete = 0;
  return kOk;
}

// --- Raw text ---

namespace {

// What ends a run of a code or math span's data: its marker (tab, CR and LF end every run).
constexpr ByteClasses kRawTextStopsBacktick = MakeByteClasses("`");
constexpr ByteClasses kRawTextStopsDollar = MakeByteClasses("$");

RawTextRuns* RunsOf(Tokenizer* t) { return &t->raw_text_runs[t->marker == '$' ? 1 : 0]; }

void ResetText(Tokenizer* t) {
  t->marker = 0;
  t->count_a = 0;
  t->count_b = 0;
  ResetNameSlots(t);
}

// True when an earlier scan to the end saw no run of the opener's length after the opener.
bool KnownUnclosed(Tokenizer* t) {
  RawTextRuns* runs = RunsOf(t);
  if (runs->complete_from < 0 || t->point.index < runs->complete_from) return false;
  return t->count_a >= runs->last.len || runs->last[t->count_a] < t->point.index;
}

void RecordRun(Tokenizer* t, i32 length, i32 start) {
  RawTextRuns* runs = RunsOf(t);
  if (length >= runs->last.len) {
    i32 old = runs->last.len;
    if (!runs->last.Resize(length + 1)) return;
    for (i32 i = old; i < runs->last.len; i++) runs->last[i] = -1;
  }
  if (runs->last[length] < start) runs->last[length] = start;
}

// A scan that reached the end saw every run after its opener.
void RecordScanToEnd(Tokenizer* t, i32 opener_end) {
  RawTextRuns* runs = RunsOf(t);
  if (runs->complete_from < 0 || opener_end < runs->complete_from) runs->complete_from = opener_end;
}

}  // namespace

State RawTextStart(Tokenizer* t) {
  i32 c = t->current;
  bool on = (c == '`' && Options(t).code_text) || (c == '$' && Options(t).math_text);
  if (!on) return kNok;
  bool after_escape = t->events.len > 0 && t->events[t->events.len - 1].name == Name::CharacterEscape;
  if (t->previous == c && !after_escape) return kNok;
  bool math = c == '$';
  t->name_1 = math ? Name::MathText : Name::CodeText;
  t->name_2 = math ? Name::MathTextSequence : Name::CodeTextSequence;
  t->name_3 = math ? Name::MathTextData : Name::CodeTextData;
  t->marker = (u8)c;
  Enter(t, t->name_1);
  Enter(t, t->name_2);
  return Retry(StateName::RawTextSequenceOpen);
}

State RawTextSequenceOpen(Tokenizer* t) {
  if (t->current == t->marker) {
    t->count_a++;
    Consume(t);
    return Next(StateName::RawTextSequenceOpen);
  }
  bool lone_dollar = t->marker == '$' && t->count_a == 1 && !Options(t).math_text_single_dollar;
  if (lone_dollar || KnownUnclosed(t)) {
    ResetText(t);
    return kNok;
  }
  Exit(t, t->name_2);
  t->range_start = t->point.index;
  return Retry(StateName::RawTextBetween);
}

State RawTextBetween(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0) {
    RecordScanToEnd(t, t->range_start);
    t->range_start = 0;
    ResetText(t);
    return kNok;
  }
  if (c == '\n') {
    Enter(t, Name::LineEnding);
    Consume(t);
    Exit(t, Name::LineEnding);
    return Next(StateName::RawTextBetween);
  }
  if (c == t->marker) {
    Enter(t, t->name_2);
    return Retry(StateName::RawTextSequenceClose);
  }
  Enter(t, t->name_3);
  return Retry(StateName::RawTextData);
}

State RawTextData(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\n' || c == t->marker) {
    Exit(t, t->name_3);
    return Retry(StateName::RawTextBetween);
  }
  Consume(t);
  ConsumeRun(t, t->marker == '`' ? kRawTextStopsBacktick : kRawTextStopsDollar);
  return Next(StateName::RawTextData);
}

State RawTextSequenceClose(Tokenizer* t) {
  if (t->current == t->marker) {
    t->count_b++;
    Consume(t);
    return Next(StateName::RawTextSequenceClose);
  }
  Exit(t, t->name_2);
  if (t->count_b == t->count_a) {
    Exit(t, t->name_1);
    t->range_start = 0;
    ResetText(t);
    return kOk;
  }
  // A run of another length is data of the span.
  i32 exit = t->events.len - 1;
  t->events[exit - 1].name = t->name_3;
  t->events[exit].name = t->name_3;
  RecordRun(t, t->count_b, t->events[exit - 1].point.index);
  t->count_b = 0;
  return Retry(StateName::RawTextBetween);
}

}  // namespace markdown
