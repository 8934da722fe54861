#pragma once
// The row policy of a multi-line input (fixed rows, rows that grow with the content between a
// minimum and a maximum, code editor) and the editor switches the code editor element reads.
// Embedded in every input state.

#include "vorn/base/types.h"

namespace vorn {

struct InputState;

enum LayoutModeKind : u8 { LayoutModeFixedRows = 0, LayoutModeAutoGrow = 1, LayoutModeCodeEditor = 2 };

struct LayoutMode {
  u8 kind = LayoutModeFixedRows;
  i32 rows = 1;     // visible text rows the element asks for
  i32 minRows = 1;  // auto-grow lower bound; below 1 counts as 1
  i32 maxRows = 0;  // auto-grow upper bound; 0 or less: unbounded
  i32 tabSize = 2;  // columns per tab stop
  bool lineNumbers = true;
  bool folding = false;
  bool activeLineOnlyWhenFocused = false;
};

// In auto-grow clamps rows to [max(minRows, 1), maxRows] (the upper bound only when maxRows > 0;
// the lower bound wins when they cross); other kinds store rows as given.
void LayoutModeSetRows(LayoutMode* mode, int rows);
// max(rows, 1).
int LayoutModeRows(const LayoutMode* mode);
// minRows in auto-grow when above 1, else 1.
int LayoutModeMinRows(const LayoutMode* mode);

// Auto-grow between the two bounds (the maximum is the larger of them); a multi-line input's rows
// follow its current content at once.
void TextareaSetAutoGrow(InputState* state, int minRows, int maxRows);
// A fixed row count; in auto-grow it is also the maximum.
void TextareaSetRows(InputState* state, int rows);
// The rows the content fills: the wrap map's total when it is current for the text (soft wrap
// on, a positive wrap width, built at the text's version), else the buffer line count.
int TextareaContentRows(const InputState* state);

}  // namespace vorn
