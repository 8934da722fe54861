#pragma once
// The gutter of a text area or code editor: the band of columns (fold chevrons, line numbers,
// decoration icons, the gutter-mark strip) beside the text and the gap that separates it from the
// text. The columns are not built yet: every column is 0 wide, so no line gets a gutter cell; the
// gap between gutter and text is kept, since a code editor's text keeps its distance from the
// edge with or without columns.

#include "vorn/base/types.h"

namespace vorn {

struct Ctx;
struct El;
struct InputEditorStyle;
struct InputState;

constexpr f32 kEditorGutterPadding = 6;

struct EditorGutterGeometry {
  f32 column_width[4] = {};  // by column id: fold chevrons, line numbers, icons, mark strip
  f32 column_x[4] = {};      // from the gutter's left edge
  f32 width = 0;             // the sum of the columns
  f32 padding = 0;           // the gap between gutter and text
  u8 on_right = 0;
};

// The geometry of one build, stored into the state (gutter width and padding).
EditorGutterGeometry EditorGutterMeasure(Ctx* ctx, InputState* state, const InputEditorStyle& style, bool lineNumbers,
                                         f32 lineHeight);
// The gutter cell of a line (null when the gutter has no columns).
El* EditorGutterCell(Ctx* ctx, InputState* state, const EditorGutterGeometry& gutter, int line, bool active,
                     f32 lineHeight);

}  // namespace vorn
