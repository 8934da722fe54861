// The table resolver: one walk over the flat rows that groups them into table, head, body, row,
// cell and cell-text spans. A row's first cell starts at the row (a leading divider belongs to it),
// every later divider starts a cell, and a trailing divider with nothing after it makes no cell.
// Head and body cell text becomes one data span for the text tokenizer, escapes included.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// The table's own names lie in one stretch of the numbering: both walks pass over every other
// event (all but data) with one range test.
constexpr u32 kTableFirst = (u32)Name::GfmTable;
constexpr u32 kTableSpan = (u32)Name::GfmTableRow - kTableFirst;
constexpr bool InTableNames(Name n) { return (u32)n - kTableFirst <= kTableSpan; }
static_assert(InTableNames(Name::GfmTableHead) && InTableNames(Name::GfmTableRow) &&
                  InTableNames(Name::GfmTableDelimiterRow) && InTableNames(Name::GfmTableCellDivider) &&
                  InTableNames(Name::GfmTableDelimiterMarker) && InTableNames(Name::GfmTableDelimiterFiller) &&
                  !InTableNames(Name::Data),
              "the table resolver's names are one stretch of the numbering, data outside it");

bool IsDataLike(Name n) {
  return n == Name::Data || n == Name::GfmTableDelimiterMarker || n == Name::GfmTableDelimiterFiller;
}

void InsertAt(Tokenizer* t, i32 index, u8 kind, Name name, i32 point_of) {
  Event e = MakeEvent(kind, name, t->events[point_of].point);
  EditMapAdd(&t->map, index, 0, &e, 1);
}

struct TableWalk {
  CellRange cell;
  CellRange pending;
  bool in_delimiter_row;
  bool in_row;
  bool first_divider_awaited;
  bool body_awaited;
  i32 table_end;  // 0 none
  bool has_body;
};

bool IsSet(const CellRange& r) { return r.start != 0; }

void CloseTable(Tokenizer* t, TableWalk* w) {
  if (w->has_body) InsertAt(t, w->table_end + 1, kExit, Name::GfmTableBody, w->table_end);
  InsertAt(t, w->table_end + 1, kExit, Name::GfmTable, w->table_end);
  w->table_end = 0;
  w->has_body = false;
}

// The pending cell is complete once the current one is known to be a cell of its own.
void FlushPending(Tokenizer* t, TableWalk* w, i32 row_end) {
  w->cell.previous_end = w->cell.start;
  FlushCell(t, w->pending, w->in_delimiter_row, row_end);
}

void OnRowEnter(Tokenizer* t, TableWalk* w, i32 i) {
  w->in_delimiter_row = t->events[i].name == Name::GfmTableDelimiterRow;
  w->in_row = true;
  w->first_divider_awaited = true;
  w->pending = CellRange{};
  w->cell = CellRange{0, i + 1, 0, 0};
  if (!w->body_awaited) return;
  w->body_awaited = false;
  w->has_body = true;
  InsertAt(t, i, kEnter, Name::GfmTableBody, i);
}

void OnDivider(Tokenizer* t, TableWalk* w, i32 i) {
  if (w->first_divider_awaited) {
    w->first_divider_awaited = false;
    return;
  }
  if (IsSet(w->pending)) FlushPending(t, w, -1);
  w->pending = w->cell;
  w->cell = CellRange{w->pending.start, i, 0, 0};
}

void OnDataEnter(Tokenizer* t, TableWalk* w, i32 i) {
  w->first_divider_awaited = false;
  if (w->cell.first_data != 0) return;
  if (IsSet(w->pending)) {
    FlushPending(t, w, -1);
    w->pending = CellRange{};
  }
  w->cell.first_data = i;
}

void OnRowExit(Tokenizer* t, TableWalk* w, i32 i) {
  w->in_row = false;
  w->table_end = i;
  if (IsSet(w->pending)) FlushPending(t, w, i);
  else if (IsSet(w->cell)) FlushCell(t, w->cell, w->in_delimiter_row, i);
}

// An upper bound of the groups the walk queues: a cell queues at most five single events and one
// removal, and every cell starts at a row or a divider and holds data.
i32 TableEditsBound(const base::Vec<Event>& events) {
  i32 marks = 0;
  for (const Event& e : events) {
    Name n = e.name;
    if (!InTableNames(n) || e.kind != kEnter) continue;
    if (n == Name::GfmTableRow || n == Name::GfmTableDelimiterRow || n == Name::GfmTableCellDivider ||
        n == Name::GfmTableHead)
      marks++;
  }
  return marks > 0x0FFFFFFF ? 0x7FFFFFFF : 6 * marks + 8;
}

}  // namespace

void FlushCell(Tokenizer* t, const CellRange& range, bool in_delimiter_row, i32 row_end) {
  Name group = in_delimiter_row ? Name::GfmTableDelimiterCell : Name::GfmTableCell;
  Name value = in_delimiter_row ? Name::GfmTableDelimiterCellValue : Name::GfmTableCellText;
  if (range.previous_end != 0) InsertAt(t, range.previous_end, kExit, group, range.previous_end);
  InsertAt(t, range.start, kEnter, group, range.start);
  if (range.first_data != 0) {
    InsertAt(t, range.first_data, kEnter, value, range.first_data);
    if (!in_delimiter_row) {
      Event& data = t->events[range.first_data];
      data.has_link = 1;
      data.link = Link{-1};
      data.content = ContentKind::Text;
      i32 between = range.last_data - range.first_data - 1;
      if (between > 0) EditMapAdd(&t->map, range.first_data + 1, between, nullptr, 0);
    }
    InsertAt(t, range.last_data + 1, kExit, value, range.last_data);
  }
  if (row_end != -1) InsertAt(t, row_end, kExit, group, row_end);
}

void GfmTableResolve(Tokenizer* t) {
  i32 bound = TableEditsBound(t->events);
  EditMapReserve(&t->map, bound, bound);
  TableWalk w = {};
  // The walk marks data and queues edits but never resizes the list: its buffer and length are
  // read once.
  const Event* events = t->events.els;
  const i32 count = t->events.len;
  for (i32 i = 0; i < count; i++) {
    const Event& e = events[i];
    Name n = e.name;
    if (!InTableNames(n) && (n != Name::Data || !w.in_row)) continue;
    bool enter = e.kind == kEnter;
    if (n == Name::GfmTableHead) {
      if (enter) {
        w.body_awaited = false;
        if (w.table_end != 0) CloseTable(t, &w);
        InsertAt(t, i, kEnter, Name::GfmTable, i);
      } else {
        w.body_awaited = true;
        w.table_end = i;
      }
    } else if (n == Name::GfmTableRow || n == Name::GfmTableDelimiterRow) {
      if (enter) OnRowEnter(t, &w, i);
      else OnRowExit(t, &w, i);
    } else if (w.in_row && n == Name::GfmTableCellDivider && enter) {
      OnDivider(t, &w, i);
    } else if (w.in_row && IsDataLike(n)) {
      if (enter) OnDataEnter(t, &w, i);
      else w.cell.last_data = i;
    }
  }
  if (w.table_end != 0) CloseTable(t, &w);
}

}  // namespace markdown
