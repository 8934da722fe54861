// Tables: a head row and a delimiter row recognised together (the delimiter row, with as many cells
// as the head and at least one pipe or colon, decides that the lines are a table), then body rows
// until a line is not one. Rows are tokenized as flat runs of dividers, data and whitespace; the
// resolver then groups them into table, head, body, row, cell and cell-text spans.

#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

void ClearTableCounts(Tokenizer* t) {
  t->seen = 0;
  t->count_a = 0;
  t->count_b = 0;
}

State TableTake(Tokenizer* t, StateName next) {
  Consume(t);
  return Next(next);
}

State TableRun(Tokenizer* t, StateName ok, State nok) {
  TokenizerAttempt(t, Next(ok), nok);
  return Retry(SpaceOrTab(t));
}

bool AtRowEnd(i32 c) { return c < 0 || c == '\n'; }

// Whether the source line after the one at the point may hold a delimiter row. A head row makes a
// table only with a delimiter row on the next line: pipes, colons, dashes (at least one) and spaces
// or tabs, after the prefixes of the containers it continues (">" and spaces or tabs; a line that
// starts a container or is lazy holds none). Nearly every line that reaches this construct is a
// paragraph's, followed by a line with some other byte: tokenizing it cell by cell as a head row,
// only to roll all of that back at the next line, cost more than the paragraph itself. The line
// after in the flow is a part of the next source line (its container prefix removed), or none.
bool NextLineMayBeDelimiterRow(const Tokenizer* t) {
  const u8* bytes = t->bytes;
  i32 length = t->length, at = t->point.index;
  if (t->first_cr >= length) {  // LF endings alone (the common case): one library scan to the line
    const u8* eol = (const u8*)std::memchr(bytes + at, '\n', (size_t)(length - at));
    if (!eol) return false;
    at = (i32)(eol - bytes);
  } else {
    while (at < length && bytes[at] != '\n' && bytes[at] != '\r') at++;
    if (at >= length) return false;
    if (bytes[at] == '\r' && at + 1 < length && bytes[at + 1] == '\n') at++;
  }
  bool dash = false;
  for (at++; at < length && bytes[at] != '\n' && bytes[at] != '\r'; at++) {
    u8 b = bytes[at];
    if (b == '-') dash = true;
    else if (b != '|' && b != ':' && b != ' ' && b != '\t' && b != '>') return false;
  }
  return dash;
}

// A head cell starts when its first byte comes after the row start or a divider.
void CountHeadByte(Tokenizer* t) {
  t->count_b++;
  if (!t->seen) return;
  t->seen = 0;
  t->count_a++;
}

// The last event before trailing line endings and whitespace ends a head or a row: this line may
// be a body row.
bool AfterTableRow(const Tokenizer* t) {
  for (i32 i = t->events.len - 1; i >= 0; i--) {
    Name n = t->events[i].name;
    if (n == Name::LineEnding || n == Name::SpaceOrTab) continue;
    return n == Name::GfmTableHead || n == Name::GfmTableRow;
  }
  return false;
}

// What ends cell data or asks for the escape state.
constexpr ByteClasses kRowDataStops = MakeByteClasses(" |\\");

State RowData(Tokenizer* t, StateName self, StateName escape, StateName row_break) {
  i32 c = t->current;
  if (AtRowEnd(c) || IsSpaceOrTab(c) || c == '|') {
    Exit(t, Name::Data);
    return Retry(row_break);
  }
  if (c == '\\') return TableTake(t, escape);
  Consume(t);
  ConsumeRun(t, kRowDataStops);
  return Next(self);
}

State RowEscape(Tokenizer* t, StateName data) {
  if (t->current == '\\' || t->current == '|') return TableTake(t, data);
  return Retry(data);
}

}  // namespace

State GfmTableStart(Tokenizer* t) {
  if (!Options(t).gfm_table) return kNok;
  if (!t->pierce && AfterTableRow(t)) return Retry(StateName::GfmTableBodyRowStart);
  // The head row's start below, decided before its events are made: an unindented line goes there
  // directly.
  if (!IsSpaceOrTab(t->current) && !t->lazy && !NextLineMayBeDelimiterRow(t)) {
    ClearTableCounts(t);
    return kNok;
  }
  return Retry(StateName::GfmTableHeadRowBefore);
}

// --- Head row ---

State GfmTableHeadRowBefore(Tokenizer* t) {
  Enter(t, Name::GfmTableHead);
  Enter(t, Name::GfmTableRow);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::GfmTableHeadRowStart);
  TokenizerAttempt(t, Next(StateName::GfmTableHeadRowStart), kNok);
  return Retry(LeadingIndent(t, 0));
}

State GfmTableHeadRowStart(Tokenizer* t) {
  i32 c = t->current;
  if (IsSpaceOrTab(c)) return kNok;  // indented too far
  // On a lazy line the head row is tried all the same: the containers that line leaves close after
  // it, which clears the flow's interrupt flag, and a head row still open then is rolled back and
  // tokenized as content again in the next line's push, which sets the flag anew.
  if (!t->lazy && !NextLineMayBeDelimiterRow(t)) {
    ClearTableCounts(t);  // as every other way out of the head row leaves them
    return kNok;
  }
  if (c != '|') {
    // A first byte that is no divider counts twice: a lone "|" is no row, a lone letter is.
    t->seen = 1;
    t->count_b++;
  }
  return Retry(StateName::GfmTableHeadRowBreak);
}

State GfmTableHeadRowBreak(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || (c == '\n' && t->count_b < 2)) {
    ClearTableCounts(t);
    return kNok;
  }
  if (c == '\n') {
    t->count_b = 0;
    t->interrupt = 1;
    Exit(t, Name::GfmTableRow);
    EnterConsumeExit(t, Name::LineEnding);
    return Next(StateName::GfmTableHeadDelimiterStart);
  }
  if (IsSpaceOrTab(c)) return TableRun(t, StateName::GfmTableHeadRowBreak, kNok);
  CountHeadByte(t);
  if (c == '|') {
    EnterConsumeExit(t, Name::GfmTableCellDivider);
    t->seen = 1;
    return Next(StateName::GfmTableHeadRowBreak);
  }
  Enter(t, Name::Data);
  return Retry(StateName::GfmTableHeadRowData);
}

State GfmTableHeadRowData(Tokenizer* t) {
  return RowData(t, StateName::GfmTableHeadRowData, StateName::GfmTableHeadRowEscape, StateName::GfmTableHeadRowBreak);
}

State GfmTableHeadRowEscape(Tokenizer* t) { return RowEscape(t, StateName::GfmTableHeadRowData); }

// --- Delimiter row ---

State GfmTableHeadDelimiterStart(Tokenizer* t) {
  t->interrupt = 0;
  // A lazy or pierced line is no delimiter row. Every count goes, not only the cells: a head row
  // ending in a divider leaves `seen` set, and the next table's head would count a cell too many.
  if (t->lazy || t->pierce) return Retry(StateName::GfmTableHeadDelimiterNok);
  Enter(t, Name::GfmTableDelimiterRow);
  t->seen = 0;
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::GfmTableHeadDelimiterBefore);
  TokenizerAttempt(t, Next(StateName::GfmTableHeadDelimiterBefore), Next(StateName::GfmTableHeadDelimiterNok));
  return Retry(LeadingIndent(t, 0));
}

State GfmTableHeadDelimiterBefore(Tokenizer* t) {
  i32 c = t->current;
  if (c == '-' || c == ':') return Retry(StateName::GfmTableHeadDelimiterValueBefore);
  if (c != '|') return Retry(StateName::GfmTableHeadDelimiterNok);
  t->seen = 1;
  EnterConsumeExit(t, Name::GfmTableCellDivider);
  return Next(StateName::GfmTableHeadDelimiterCellBefore);
}

State GfmTableHeadDelimiterCellBefore(Tokenizer* t) {
  if (IsSpaceOrTab(t->current)) return TableRun(t, StateName::GfmTableHeadDelimiterValueBefore, kNok);
  return Retry(StateName::GfmTableHeadDelimiterValueBefore);
}

State GfmTableHeadDelimiterValueBefore(Tokenizer* t) {
  i32 c = t->current;
  if (AtRowEnd(c)) return Retry(StateName::GfmTableHeadDelimiterCellAfter);
  if (c == '-') {
    t->count_b++;
    return Retry(StateName::GfmTableHeadDelimiterLeftAlignmentAfter);
  }
  if (c != ':') return Retry(StateName::GfmTableHeadDelimiterNok);
  t->count_b++;
  t->seen = 1;
  EnterConsumeExit(t, Name::GfmTableDelimiterMarker);
  return Next(StateName::GfmTableHeadDelimiterLeftAlignmentAfter);
}

State GfmTableHeadDelimiterLeftAlignmentAfter(Tokenizer* t) {
  if (t->current != '-') return Retry(StateName::GfmTableHeadDelimiterNok);
  Enter(t, Name::GfmTableDelimiterFiller);
  return Retry(StateName::GfmTableHeadDelimiterFiller);
}

State GfmTableHeadDelimiterFiller(Tokenizer* t) {
  if (t->current == '-') return TableTake(t, StateName::GfmTableHeadDelimiterFiller);
  Exit(t, Name::GfmTableDelimiterFiller);
  if (t->current != ':') return Retry(StateName::GfmTableHeadDelimiterRightAlignmentAfter);
  t->seen = 1;
  EnterConsumeExit(t, Name::GfmTableDelimiterMarker);
  return Next(StateName::GfmTableHeadDelimiterRightAlignmentAfter);
}

State GfmTableHeadDelimiterRightAlignmentAfter(Tokenizer* t) {
  if (IsSpaceOrTab(t->current)) return TableRun(t, StateName::GfmTableHeadDelimiterCellAfter, kNok);
  return Retry(StateName::GfmTableHeadDelimiterCellAfter);
}

State GfmTableHeadDelimiterCellAfter(Tokenizer* t) {
  i32 c = t->current;
  if (c == '|') return Retry(StateName::GfmTableHeadDelimiterBefore);
  if (!AtRowEnd(c) || !t->seen || t->count_b != t->count_a) return Retry(StateName::GfmTableHeadDelimiterNok);
  ClearTableCounts(t);
  Exit(t, Name::GfmTableDelimiterRow);
  Exit(t, Name::GfmTableHead);
  RegisterResolver(t, ResolveName::GfmTable);
  return kOk;
}

State GfmTableHeadDelimiterNok(Tokenizer* t) {
  ClearTableCounts(t);
  return kNok;
}

// --- Body rows ---

State GfmTableBodyRowStart(Tokenizer* t) {
  if (t->lazy) return kNok;
  Enter(t, Name::GfmTableRow);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::GfmTableBodyRowBreak);
  TokenizerAttempt(t, Next(StateName::GfmTableBodyRowBreak), kNok);
  return Retry(SpaceOrTabMinMax(t, 0, kNoBound));
}

State GfmTableBodyRowBreak(Tokenizer* t) {
  i32 c = t->current;
  if (AtRowEnd(c)) {
    Exit(t, Name::GfmTableRow);
    return kOk;
  }
  if (IsSpaceOrTab(c)) return TableRun(t, StateName::GfmTableBodyRowBreak, kNok);
  if (c == '|') {
    EnterConsumeExit(t, Name::GfmTableCellDivider);
    return Next(StateName::GfmTableBodyRowBreak);
  }
  Enter(t, Name::Data);
  return Retry(StateName::GfmTableBodyRowData);
}

State GfmTableBodyRowData(Tokenizer* t) {
  return RowData(t, StateName::GfmTableBodyRowData, StateName::GfmTableBodyRowEscape, StateName::GfmTableBodyRowBreak);
}

State GfmTableBodyRowEscape(Tokenizer* t) { return RowEscape(t, StateName::GfmTableBodyRowData); }

}  // namespace markdown
