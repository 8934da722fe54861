// The column display map: its own text copy, fold map and row table, rebuilt whole by every
// setter that changes something. Columns are summed in 64 bits, so a long run of wide tabs never
// wraps a sum around; byte offsets stay 32-bit, which is why a text of INT32_MAX bytes or more
// (its line count or terminator would no longer fit) is refused rather than copied.

#include "vorn/editor_view/display_map.h"

#include <cstdint>
#include <cstring>

namespace vorn {

namespace {

// Columns a code point takes when c columns of its row are already used.
i64 ColumnWidth(u32 cp, i64 c, i64 tab) { return cp == '\t' ? tab - c % tab : 1; }

int CountNewlines(base::Str s) {
  if (!s.s || s.len <= 0) return 0;
  int n = 0;
  for (const char* p = s.s; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(s.s + s.len - p)))); p++) n++;
  return n;
}

// Newlines before an offset moved back to a character start and clamped into the text.
int NewlinesBefore(base::Str text, int offset) {
  if (!text.s || offset <= 0) return 0;
  if (offset > text.len) offset = text.len;
  while (offset > 0 && offset < text.len && base::Utf8IsCont(text.s[offset])) offset--;
  return CountNewlines(base::Str(text.s, offset));
}

// Columns of the line's leading run of spaces and tabs (the whole line when it is all blanks).
i64 LeadingIndentColumns(base::Str line, i64 tab) {
  i64 c = 0;
  for (int i = 0; i < line.len && (line.s[i] == ' ' || line.s[i] == '\t'); i++) c += ColumnWidth(u8(line.s[i]), c, tab);
  return c;
}

// The rows of one line appended to out (or only counted when out is null); returns the count.
int LineRows(base::Str line, int index, int wrap_columns, WrappingIndent indentMode, int tab,
             base::Vec<DisplayMapRow>* out) {
  if (wrap_columns <= 0 || line.len == 0) {
    if (out) out->Append(DisplayMapRow{index, 0, line.len});
    return 1;
  }
  i64 indent = indentMode == kWrappingIndentSame ? LeadingIndentColumns(line, tab) : 0;
  i64 rest = i64(wrap_columns) - indent;
  int continuation = rest < 1 ? 1 : int(rest);
  int end = DisplayAdvanceColumns(line, 0, wrap_columns, tab);
  if (out) out->Append(DisplayMapRow{index, 0, end});
  int count = 1;
  while (end < line.len) {
    int next = DisplayAdvanceColumns(line, end, continuation, tab);
    if (out) out->Append(DisplayMapRow{index, end, next});
    end = next;
    count++;
  }
  return count;
}

// Calls f(index, line) for every line of the text in order, in one pass over it.
template <typename F>
void EachLine(base::Str text, F f) {
  int start = 0, index = 0;
  while (true) {
    const void* nl = text.s && start < text.len ? std::memchr(text.s + start, '\n', size_t(text.len - start)) : nullptr;
    int end = nl ? int(static_cast<const char*>(nl) - text.s) : text.len;
    f(index++, base::Str(text.s ? text.s + start : nullptr, end - start));
    if (!nl) return;
    start = end + 1;
  }
}

}  // namespace

// --- Free functions ---

base::Str RopeSliceLine(base::Str text, int line) {
  if (line < 0 || text.len < 0) return base::Str(nullptr, 0);
  int start = 0;
  for (int i = 0; i < line; i++) {
    const void* nl = text.s ? std::memchr(text.s + start, '\n', size_t(text.len - start)) : nullptr;
    if (!nl) return base::Str(nullptr, 0);
    start = int(static_cast<const char*>(nl) - text.s) + 1;
  }
  if (!text.s) return base::Str(nullptr, 0);
  const void* nl = std::memchr(text.s + start, '\n', size_t(text.len - start));
  int end = nl ? int(static_cast<const char*>(nl) - text.s) : text.len;
  return base::Str(text.s + start, end - start);
}

int DisplayAdvanceColumns(base::Str line, int pos, int columns, int tab) {
  if (!line.s || line.len <= 0) return 0;
  if (pos < 0) pos = 0;
  if (pos >= line.len) return line.len;
  i64 t = tab < 1 ? 1 : tab;
  i64 c = 0;
  int i = pos;
  while (i < line.len) {
    u32 cp = 0;
    int n = base::Utf8At(line, i, &cp);
    i64 w = ColumnWidth(cp, c, t);
    // The first code point of a row is always taken, however wide, so every row holds one.
    if (c > 0 && c + w > columns) break;
    i += n;
    if (c + w >= columns) break;
    c += w;
  }
  return i < line.len ? i : line.len;
}

// --- Construction and settings ---

DisplayMap::DisplayMap(int columns) {
  wrap_columns = columns < 0 ? 0 : columns;
  tab_size.size = 2;
  fold_map.dirty = true;
  Rebuild();
}

DisplayMap::~DisplayMap() { std::free(text); }

void DisplayMap::SetText(base::Str t) {
  std::free(text);
  text = nullptr;
  text_len = 0;
  if (t.s && t.len > 0 && t.len < INT32_MAX) {
    base::Str copy = base::StrDup(t);
    text = copy.s;
    text_len = copy.s ? copy.len : 0;
  }
  Rebuild();
}

void DisplayMap::OnTextChanged(base::Str t) { SetText(t); }

void DisplayMap::SetWrapColumns(int columns) {
  if (columns < 0) columns = 0;
  if (columns == wrap_columns) return;
  wrap_columns = columns;
  Rebuild();
}

void DisplayMap::SetWrappingIndent(WrappingIndent indent) {
  if (indent == wrapping_indent) return;
  wrapping_indent = indent;
  Rebuild();
}

void DisplayMap::SetTabSize(TabSize size) {
  if (size.size < 2) size.size = 1;
  if (size.size == tab_size.size && size.hard_tabs == tab_size.hard_tabs) return;
  tab_size = size;
  Rebuild();
}

// --- Folds ---

void DisplayMap::SetFoldCandidates(const FoldRange* ranges, int count) {
  FoldMapSetCandidates(&fold_map, ranges, count);
  Rebuild();
}

void DisplayMap::SetFoldedLines(const int* lines, int count) {
  FoldMapSetFoldedLines(&fold_map, lines, count);
  Rebuild();
}

void DisplayMap::SetFolded(int line, bool folded) {
  FoldMapSetFolded(&fold_map, line, folded);
  Rebuild();
}

void DisplayMap::ToggleFold(int line) {
  FoldMapToggle(&fold_map, line);
  Rebuild();
}

void DisplayMap::ClearFolds() {
  FoldMapClearFolds(&fold_map);
  Rebuild();
}

bool DisplayMap::IsFoldedAt(int line) const { return FoldMapIsFolded(&fold_map, line); }
bool DisplayMap::IsFoldCandidate(int line) const { return FoldMapIsCandidate(&fold_map, line); }

void DisplayMap::AdjustFoldsForEdit(base::Str old_text, Selection range, base::Str new_text) {
  // A range given end first is the same edit.
  int lo = range.start < range.end ? range.start : range.end;
  int hi = range.start < range.end ? range.end : range.start;
  int start_line = NewlinesBefore(old_text, lo);
  int old_end_line = NewlinesBefore(old_text, hi);
  i64 delta = i64(start_line) + CountNewlines(new_text) - old_end_line;
  FoldMapAdjustForEdit(&fold_map, start_line, old_end_line, int(delta));
}

// --- Rebuild ---

void DisplayMap::Rebuild() {
  rows.Clear();
  FoldMapRebuild(&fold_map, BufferLineCount());
  bool folds = !fold_map.folded.IsEmpty();
  EachLine(Text(), [&](int index, base::Str line) {
    if (folds && FoldMapLineHidden(&fold_map, index)) return;
    LineRows(line, index, wrap_columns, wrapping_indent, tab_size.size, &rows);
  });
}

// --- Queries ---

int DisplayMap::BufferLineCount() const { return 1 + CountNewlines(Text()); }

int DisplayMap::WrapRowCount() const {
  i64 total = 0;
  EachLine(Text(), [&](int index, base::Str line) {
    total += LineRows(line, index, wrap_columns, wrapping_indent, tab_size.size, nullptr);
  });
  return total > INT32_MAX ? INT32_MAX : int(total);
}

BufferPoint DisplayMap::ClipBufferPoint(BufferPoint point) const {
  if (!text) return BufferPoint{0, 0};
  int last = BufferLineCount() - 1;
  int line = point.line < 0 ? 0 : point.line > last ? last : point.line;
  if (point.column <= 0) return BufferPoint{line, 0};
  base::Str s = RopeSliceLine(Text(), line);
  int column = point.column < s.len ? point.column : s.len;
  while (column > 0 && column < s.len && base::Utf8IsCont(s.s[column])) column--;
  return BufferPoint{line, column};
}

// Rows are ordered by line, so the first row of a line is found by bisection; -1 without one.
int DisplayMap::FirstRowOfLine(int line) const {
  int lo = 0, hi = rows.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (rows[mid].line < line) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < rows.len && rows[lo].line == line ? lo : -1;
}

DisplayPoint DisplayMap::BufferPosToDisplayPos(BufferPoint point) const {
  BufferPoint p = ClipBufferPoint(point);
  if (rows.len == 0) return DisplayPoint{0, 0};
  int first = FirstRowOfLine(p.line);
  if (first < 0) {
    int shown = FirstRowOfLine(FoldMapNearestVisibleLine(&fold_map, p.line));
    return DisplayPoint{shown < 0 ? 0 : shown, 0};
  }
  for (int r = first; r < rows.len && rows[r].line == p.line; r++) {
    const DisplayMapRow& row = rows[r];
    bool lastOfLine = r + 1 == rows.len || rows[r + 1].line != p.line;
    // A column on the boundary of two rows belongs to the later row; the line's end to its last.
    if (p.column < row.end || (p.column == row.end && lastOfLine)) return DisplayPoint{r, p.column - row.start};
  }
  return DisplayPoint{first, 0};
}

BufferPoint DisplayMap::DisplayPosToBufferPos(DisplayPoint point) const {
  if (rows.len == 0) return BufferPoint{0, 0};
  int r = point.row < 0 ? 0 : point.row >= rows.len ? rows.len - 1 : point.row;
  const DisplayMapRow& row = rows[r];
  int width = row.end - row.start > 0 ? row.end - row.start : 0;
  int column = point.column < 0 ? 0 : point.column > width ? width : point.column;
  return BufferPoint{row.line, row.start + column};
}

int DisplayMap::DisplayRowToBufferLine(int row) const { return row >= 0 && row < rows.len ? rows[row].line : 0; }

int DisplayMap::BufferLineToDisplayRow(int line) const {
  int first = FirstRowOfLine(line);
  return first >= 0 ? first : BufferPosToDisplayPos(BufferPoint{line, 0}).row;
}

Selection DisplayMap::BufferLineToDisplayRowRange(int line) const {
  int first = FirstRowOfLine(line);
  if (first < 0) return Selection{-1, -1};
  int end = first;
  while (end < rows.len && rows[end].line == line) end++;
  return Selection{first, end};
}

bool DisplayMap::IsBufferLineHidden(int line) const { return FirstRowOfLine(line) < 0; }

}  // namespace vorn
