// The small state machines that constructs share: space-or-tab runs with bounds, whitespace with at
// most one line ending, data up to a marker byte (and the resolver that merges adjacent data), the
// blank-line and non-lazy-continuation tests, and the byte order mark. Each partial resets the
// scratch fields it used when it ends, on both outcomes.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

constexpr ByteClasses kTextMarkers = MakeByteClasses("!$&*<HW[\\]_`hw{~");
constexpr ByteClasses kStringMarkers = MakeByteClasses("&\\");
constexpr ByteClasses kLineBytes = MakeByteClasses("");

namespace {

bool IsMarker(const Tokenizer* t, i32 c) {
  return t->inline_markers && c >= 0 && c < 256 && (t->inline_markers->of[c] & kMarkerByte) != 0;
}

// Links the enter event just made with the enter two events before it (the previous span of the chain).
void ConnectToPrevious(Tokenizer* t) {
  i32 at = t->events.len - 1;
  if (at >= 2) SubtokenizeLinkTo(&t->events, at - 2, at);
}

void ResetRun(Tokenizer* t) {
  t->whitespace_min = 0;
  t->whitespace_max = 0;
  t->whitespace_name = Name::SpaceOrTab;
  t->whitespace_connect = 0;
  t->whitespace_content_present = 0;
  t->whitespace_size = 0;
}

void ClearEol(Tokenizer* t) {
  t->eol_content_present = 0;
  t->eol_connect = 0;
  t->eol_ok = 0;
}

// A run of at least one column, no bound, with the connect and content of the current eol use.
StateName EolRun(Tokenizer* t) {
  SpaceOrTabOptions o = {
      1, kNoBound, Name::SpaceOrTab, t->eol_connect != 0, t->eol_content_present != 0, t->eol_content};
  return SpaceOrTabWithOptions(t, o);
}

}  // namespace

// --- Space or tab ---

StateName SpaceOrTab(Tokenizer* t) { return SpaceOrTabMinMax(t, 1, kNoBound); }

StateName SpaceOrTabMinMax(Tokenizer* t, int min, int max) {
  return SpaceOrTabWithOptions(t, SpaceOrTabOptions{min, max, Name::SpaceOrTab, false, false, ContentKind::Flow});
}

StateName SpaceOrTabWithOptions(Tokenizer* t, const SpaceOrTabOptions& options) {
  t->whitespace_min = options.min;
  t->whitespace_max = options.max;
  t->whitespace_name = options.kind;
  t->whitespace_connect = options.connect ? 1 : 0;
  t->whitespace_content_present = options.has_content ? 1 : 0;
  t->whitespace_content = options.content;
  t->whitespace_size = 0;
  return StateName::SpaceOrTabStart;
}

StateName LeadingIndent(Tokenizer* t, int min) {
  return SpaceOrTabMinMax(t, min, Options(t).code_indented ? 3 : kNoBound);
}

State SpaceOrTabStart(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current) || t->whitespace_max <= 0) return SpaceOrTabAfter(t);
  if (t->whitespace_content_present) {
    EnterLink(t, t->whitespace_name, t->whitespace_content);
    if (t->whitespace_connect) ConnectToPrevious(t);
    else t->whitespace_connect = 1;
  } else {
    Enter(t, t->whitespace_name);
  }
  return SpaceOrTabInside(t);
}

// The run goes on over every column the push holds in one call, and ends in the same call.
State SpaceOrTabInside(Tokenizer* t) {
  while (IsSpaceOrTab(t->current) && t->whitespace_size < t->whitespace_max) {
    Consume(t);
    t->whitespace_size++;
    if (!PeekCurrent(t)) return Next(StateName::SpaceOrTabInside);
  }
  Exit(t, t->whitespace_name);
  return SpaceOrTabAfter(t);
}

State SpaceOrTabAfter(Tokenizer* t) {
  State result = t->whitespace_size < t->whitespace_min ? kNok : kOk;
  ResetRun(t);
  return result;
}

// --- Space or tab with one line ending ---

StateName SpaceOrTabEol(Tokenizer* t) {
  return SpaceOrTabEolWithOptions(t, SpaceOrTabEolOptions{false, false, ContentKind::Flow});
}

StateName SpaceOrTabEolWithOptions(Tokenizer* t, const SpaceOrTabEolOptions& options) {
  t->eol_connect = options.connect ? 1 : 0;
  t->eol_content_present = options.has_content ? 1 : 0;
  t->eol_content = options.content;
  t->eol_ok = 0;
  return StateName::SpaceOrTabEolStart;
}

State SpaceOrTabEolStart(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::SpaceOrTabEolAtEol);
  TokenizerAttempt(t, Next(StateName::SpaceOrTabEolAfterFirst), Next(StateName::SpaceOrTabEolAtEol));
  return Retry(EolRun(t));
}

State SpaceOrTabEolAfterFirst(Tokenizer* t) {
  t->eol_ok = 1;
  return Retry(StateName::SpaceOrTabEolAtEol);
}

State SpaceOrTabEolAtEol(Tokenizer* t) {
  if (t->current != '\n') {
    State result = t->eol_ok ? kOk : kNok;
    ClearEol(t);
    return result;
  }
  if (t->eol_content_present) {
    EnterLink(t, Name::LineEnding, t->eol_content);
    if (t->eol_connect) ConnectToPrevious(t);
    else t->eol_connect = 1;
  } else {
    Enter(t, Name::LineEnding);
  }
  Consume(t);
  Exit(t, Name::LineEnding);
  return Next(StateName::SpaceOrTabEolAfterEol);
}

State SpaceOrTabEolAfterEol(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::SpaceOrTabEolAfterMore);
  TokenizerAttempt(t, Next(StateName::SpaceOrTabEolAfterMore), kNok);
  return Retry(EolRun(t));
}

State SpaceOrTabEolAfterMore(Tokenizer* t) {
  ClearEol(t);
  return kOk;
}

// --- Data ---

namespace {

// DataAtBreak (inside false) and DataInside as one loop: each goes on to the other in the same
// call, and past a consumed byte while the next read is a plain one (PeekCurrent), so that a run of
// data ends, and the break after it is taken, without a round through the feed loop.
State DataFrom(Tokenizer* t, bool inside) {
  const ByteClasses& run = t->inline_markers ? *t->inline_markers : kLineBytes;
  for (;;) {
    i32 c = t->current;
    if (!inside) {
      if (c < 0 || IsMarker(t, c)) return kOk;
      if (c == '\n') {
        Enter(t, Name::LineEnding);
        Consume(t);
        Exit(t, Name::LineEnding);
        if (!PeekCurrent(t)) return Next(StateName::DataAtBreak);
        continue;
      }
      Enter(t, Name::Data);
      inside = true;
    }
    if (c < 0 || c == '\n' || IsMarker(t, c)) {
      Exit(t, Name::Data);
      inside = false;
      continue;
    }
    Consume(t);
    ConsumeRun(t, run);
    if (!PeekCurrent(t)) return Next(StateName::DataInside);
  }
}

}  // namespace

State DataStart(Tokenizer* t) {
  if (t->current >= 0 && IsMarker(t, t->current)) {
    Enter(t, Name::Data);
    Consume(t);
    if (!PeekCurrent(t)) return Next(StateName::DataInside);
    return DataFrom(t, true);
  }
  return DataFrom(t, false);
}

State DataAtBreak(Tokenizer* t) { return DataFrom(t, false); }

State DataInside(Tokenizer* t) { return DataFrom(t, true); }

void DataResolve(Tokenizer* t) {
  base::Vec<Event>& events = t->events;
  // A run of data spans becomes one: its first enter and last exit stay. Without links to renumber
  // and with nothing else queued, the list is closed up in place as it is walked (from the first
  // run on, out trails index); the edit map would sort, group and splice for one forward copy, in
  // every text of a document.
  const bool in_place = t->map.edits.len == 0 && NextLinkedEvent(events.els, 0, events.len) == events.len;
  i32 out = 0;
  for (i32 index = 0; index < events.len; index++) {
    if (events[index].kind == kEnter && events[index].name == Name::Data) {
      i32 exit = index + 1;
      while (exit + 2 < events.len && events[exit + 1].kind == kEnter && events[exit + 1].name == Name::Data) {
        exit += 2;
      }
      if (exit > index + 1) {
        if (in_place) {
          if (out != index) events.els[out] = events.els[index];
          events.els[out + 1] = events.els[exit];
          out += 2;
        } else {
          EditMapAdd(&t->map, index + 1, exit - index - 1, nullptr, 0);
        }
        index = exit;
        continue;
      }
    }
    if (in_place && out != index) events.els[out] = events.els[index];
    out++;
  }
  if (in_place) events.len = out;
  else EditMapConsume(&t->map, &events);
}

// --- Blank line, non-lazy continuation, byte order mark ---

// Tried at every flow line: its next states are called here, as the feed loop would call them.
State BlankLineStart(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return BlankLineAfter(t);
  TokenizerAttempt(t, Next(StateName::BlankLineAfter), kNok);
  SpaceOrTab(t);
  return SpaceOrTabStart(t);
}

State BlankLineAfter(Tokenizer* t) {
  return t->current < 0 || MayStartWith(StateName::BlankLineStart, t->current) ? kOk : kNok;
}

// Only ever tried as a check, which drops whatever events it made: the line ending is consumed
// without any, so that the push stops on the next line for the document to say whether it is lazy.
State NonLazyContinuationStart(Tokenizer* t) {
  if (t->current != '\n') return kNok;
  Consume(t);
  return Next(StateName::NonLazyContinuationAfter);
}

State NonLazyContinuationAfter(Tokenizer* t) { return t->lazy ? kNok : kOk; }

State BomStart(Tokenizer* t) {
  if (t->current != 0xEF) return kNok;
  Enter(t, Name::ByteOrderMark);
  return Retry(StateName::BomInside);
}

State BomInside(Tokenizer* t) {
  static const u8 kBom[3] = {0xEF, 0xBB, 0xBF};
  if (t->current != kBom[t->count_a]) {
    t->count_a = 0;
    return kNok;
  }
  Consume(t);
  t->count_a++;
  if (t->count_a < 3) return Next(StateName::BomInside);
  Exit(t, Name::ByteOrderMark);
  t->count_a = 0;
  return kOk;
}

}  // namespace markdown
