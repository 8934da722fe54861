#pragma once
// The gutter of a text area or code editor: the band of columns beside the text (fold chevrons,
// line numbers, decoration icons, the gutter-mark strip) and the gap between it and the text. Its
// geometry is computed once per build; every built line gets a gutter cell; the gutter marks of
// the visible rows are added after the lines as absolute bars, which the underlay painter keeps in
// the mark strip while the text scrolls sideways.
//
//   Textarea::New ── EditorGutterMeasure ── EditorGutterHover
//     per line: EditorGutterCell (chevron, number, icon and strip cells in slot order)
//     after the lines: EditorGutterMarks ── InputLayoutGutterMarks

#include <cstddef>

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/text/input_folds.h"

namespace vorn {

struct Ctx;
struct El;
struct EditorUnderlay;
struct InputRenderRecord;
struct InputState;

constexpr f32 kEditorGutterPadding = 6;
constexpr f32 kEditorFoldColumn = 18;   // the chevron column
constexpr f32 kEditorFoldButton = 14;   // the chevron's button and icon
constexpr f32 kEditorIconShare = 0.6f;  // of the line height: a decoration icon's size
constexpr f32 kEditorIconGap = 0.2f;    // of the line height: the gap beside the icon

enum EditorGutterColumn : u8 {
  kGutterFolds = 0,
  kGutterNumbers = 1,
  kGutterIcons = 2,
  kGutterMarks = 3,
};

struct EditorGutterGeometry {
  f32 column_width[4] = {};          // by column id
  f32 column_x[4] = {};              // from the gutter's left edge
  u8 slot_column[4] = {0, 1, 2, 3};  // the column at each slot, left to right
  f32 width = 0;                     // the sum of the columns
  f32 padding = 0;                   // the gap between gutter and text
  u8 on_right = 0;
  bool line_numbers = false;
  bool folding = false;
  bool hover = false;  // the pointer is over the gutter: every candidate shows its chevron
  EditorLineNumberLayout numbers;
};

// The rectangle of a fold hit entry, for an element to write its painted bounds into.
inline Bounds* FoldHitBounds(FoldHitRect* r) {
  static_assert(offsetof(FoldHitRect, height) - offsetof(FoldHitRect, x) == offsetof(Bounds, h) - offsetof(Bounds, x));
  static_assert(offsetof(FoldHitRect, width) - offsetof(FoldHitRect, x) == offsetof(Bounds, w) - offsetof(Bounds, x));
  return reinterpret_cast<Bounds*>(&r->x);
}

// The geometry of one build, stored into the state (gutter width and padding).
EditorGutterGeometry EditorGutterMeasure(Ctx* ctx, InputState* state, const InputRenderRecord& r, bool lineNumbers);
// Whether the pointer lies over the gutter painted last (only with folding on).
void EditorGutterHover(Ctx* ctx, const InputState* state, EditorGutterGeometry* gutter);
// The gutter cell of a built line (null when the gutter has no columns). With an underlay the
// cell joins its list; without one the first line's cell records the gutter's bounds.
El* EditorGutterCell(Ctx* ctx, InputState* state, const EditorGutterGeometry& gutter, const InputRenderRecord& r,
                     int line, bool active, EditorUnderlay* underlay, bool firstLine);
// The gutter marks of the visible rows as absolute bars appended to the root.
void EditorGutterMarks(Ctx* ctx, InputState* state, El* root, EditorUnderlay* underlay, f32 lineHeight, f32 viewport);

}  // namespace vorn
