#pragma once
// A display pipeline in character columns for a text that lives outside any input state: the map
// keeps its own copy of the text, a fold map and a table of display rows made by column-based soft
// wrapping (a fixed number of columns per row, tabs expanded to tab stops measured from the row's
// start), and converts points between buffer and display coordinates. Callers that lay monospaced
// text out themselves use it; the input elements use the pixel-based wrap map instead.
//
// Invariants: rows hold the rows of every visible line in order; a visible line has at least one
// row (an empty line one row {line, 0, 0}), the rows of a wrapped line tile it, and a line a fold
// hides has none. Every setter that changes something leaves the rows current.
//
//   SetText / setters / fold calls ── Rebuild ── FoldMapRebuild ── DisplayAdvanceColumns per row
//   AdjustFoldsForEdit (old text) ── FoldMapAdjustForEdit, then OnTextChanged (new text)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/measured_wrap.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/rope.h"

namespace vorn {

struct DisplayMapRow {
  i32 line = 0;
  i32 start = 0;  // byte offsets from the start of the line: the row's first byte
  i32 end = 0;    // and the byte after its last
};

struct DisplayMap {
  char* text = nullptr;  // heap copy with a terminating zero byte; null for an empty text
  i32 text_len = 0;
  i32 wrap_columns = 0;  // 0: no wrapping
  WrappingIndent wrapping_indent = kWrappingIndentSame;
  TabSize tab_size;  // size at least 1; hard_tabs takes part only in change detection
  FoldMap fold_map;
  base::Vec<DisplayMapRow> rows;

  explicit DisplayMap(int wrap_columns);
  ~DisplayMap();
  DisplayMap(const DisplayMap&) = delete;
  DisplayMap& operator=(const DisplayMap&) = delete;

  // Replace the text copy and rebuild. A null pointer, a negative length, a length the 32-bit
  // offsets cannot hold or a failed copy leaves the text empty. Folds are not moved here:
  // AdjustFoldsForEdit does that with the old text first.
  void SetText(base::Str text);
  void OnTextChanged(base::Str text);
  void SetWrapColumns(int columns);
  void SetWrappingIndent(WrappingIndent indent);
  void SetTabSize(TabSize size);

  void SetFoldCandidates(const FoldRange* ranges, int count);
  void SetFoldedLines(const int* lines, int count);
  void SetFolded(int line, bool folded);
  void ToggleFold(int line);
  void ClearFolds();
  bool IsFoldedAt(int line) const;
  bool IsFoldCandidate(int line) const;
  // The bytes range of old_text were replaced by new_text: moves the folds; no rebuild.
  void AdjustFoldsForEdit(base::Str old_text, Selection range, base::Str new_text);

  int BufferLineCount() const;
  // Rows with every line visible (folds ignored).
  int WrapRowCount() const;
  BufferPoint ClipBufferPoint(BufferPoint point) const;
  DisplayPoint BufferPosToDisplayPos(BufferPoint point) const;
  BufferPoint DisplayPosToBufferPos(DisplayPoint point) const;
  // 0 when the row is out of range.
  int DisplayRowToBufferLine(int row) const;
  // The line's first row; for a hidden line the first row of the nearest visible line above.
  int BufferLineToDisplayRow(int line) const;
  // {first row, last row + 1}; {-1, -1} for a line without rows.
  Selection BufferLineToDisplayRowRange(int line) const;
  bool IsBufferLineHidden(int line) const;

 private:
  base::Str Text() const { return base::Str(text, text_len); }
  void Rebuild();
  int FirstRowOfLine(int line) const;
};

// The bytes of a line without its '\n', pointing into text; {null, 0} for a negative line or one
// at or past the line count (1 + newlines).
base::Str RopeSliceLine(base::Str text, int line);
// Where a row starting at byte pos of the line ends when it may hold `columns` columns with tab
// stops every `tab` columns (from the row's start); a row holds at least one code point.
int DisplayAdvanceColumns(base::Str line, int pos, int columns, int tab);

}  // namespace vorn
