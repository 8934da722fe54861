#pragma once
// What one build of a text area hands from its skeleton (textarea.cpp) to the elements of its
// lines and rows (textarea_rows.cpp). Lives on the stack for the build; everything it points to
// is in the frame arena or the state.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/editor_view/editor_gutter.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/text/input_view.h"

namespace vorn {

struct TextareaBuild {
  Ctx* ctx = nullptr;
  InputState* s = nullptr;
  InputRenderRecord r;
  Selection sel;  // what is drawn selected (start <= end); empty unless focus is within
  int caret = 0;
  int caretLine = -1;
  int activeLine = -1;
  bool caretHidden = false;  // inside a folded range: drawn at the start of the fold's line
  bool folding = false;
  bool folded = false;
  bool wrapActive = false;
  EditorGutterGeometry gutter;
  f32 E = 0, P = 0, I = 0;  // gutter room, text offset, horizontal room the text loses
  const TextSpan* spans = nullptr;
  int spanCount = 0;
  int spanCursor = 0, matchCursor = 0;
  InputLastPaint* lastPaint = nullptr;
  int rowCapacity = 0;
  EditorUnderlay* underlay = nullptr;
  InputLineStartsTable table;
  base::Str text;
  int lineCount = 0;
  int first = 0, last = 0;
  f64 scroll = 0;    // the document y at the viewport's top
  f32 viewport = 0;  // the viewport's height
  bool spacers = false;
  // The row entry that drew the caret, and its line (for the inline completion's box).
  const RangeDecorationRow* caretRow = nullptr;
  int caretRowLine = -1;
};

template <class T>
T* TextareaArray(base::Arena* arena, int n) {
  if (!arena || n <= 0) return nullptr;
  return static_cast<T*>(arena->Push(u64(sizeof(T)) * u64(n), alignof(T), true));
}

// The line's byte range without its line break.
Selection TextareaLineRange(const TextareaBuild* b, int line);
// The rows [lo, hi) of a line that are built: all of them, except for a soft-wrapped line of
// many rows, of which only those in view (two more either side) are; fillers stand for the rest,
// so a line of megabytes costs what a screenful does.
void TextareaRowWindow(const TextareaBuild* b, int line, int rows, int* lo, int* hi);
// The entries of the last-paint record line `line` may take: its rows in view, or the most slices
// a long line without soft wrap is built as.
int TextareaLineEntries(const TextareaBuild* b, int line);
// The content clipped to the text area (clear of the gutter) when the build has an underlay.
El* TextareaClipToText(TextareaBuild* b, El* content);
// Builds line `line` (not hidden by a fold) with its spacers and appends it to the root.
void TextareaAppendLine(TextareaBuild* b, El* root, int line);

}  // namespace vorn
