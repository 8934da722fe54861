#pragma once
// The per-frame record of a text area's root element that its underlay painter consumes: what
// the build put under the text (gutter cells and marks, line slots, folded lines, the active
// line) and what painting leaves for the last-paint queries (the text mask, the line
// backgrounds). Made zeroed in the frame arena by base::ArenaNew.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct InputState;

// A line-decoration icon to draw in the gutter.
struct UnderlayIcon {
  base::Str source;
  f32 y = 0;
  Rgba color{};
};

constexpr int kFoldBackgroundsMax = 64;

struct EditorUnderlay {
  InputState* state = nullptr;
  RangeDecorationPaint* decoration_paint = nullptr;
  El* active_line_el = nullptr;
  Rgba active_line_color{0, 0, 0, 255};
  f32 active_line_extend = 0;
  Ctx ctx;
  InputEditorStyle style;
  f32 viewport_height = 0;
  u8 line_numbers = 0;
  f32 text_offset = 0;
  base::ArenaVec<El*> gutter_cells;
  base::ArenaVec<El*> mark_elements;
  f32 mark_strip_width = 0;
  f32 mark_strip_x = 0;
  f32 icon_x = 0;
  f32 icon_size = 0;
  f32 icon_inset = 0;
  u8 marks_mirrored = 0;
  f32 gutter_offset = 0;
  f32 gutter_padding = 0;
  f32 column_x[4] = {};
  f32 column_width[4] = {};
  f32 gutter_x = 0;
  f32 gutter_rect[4] = {};
  f64 painted_scroll_y = 0;
  f32 text_mask[4] = {};  // x, y, width, height
  El** line_slots = nullptr;
  i32 first_line = 0, last_line = 0;
  base::ArenaVec<LineDecorationBackground> line_backgrounds;
  base::ArenaVec<UnderlayIcon> icons;
  El* fold_background_elements[kFoldBackgroundsMax] = {};
  i32 fold_background_count = 0;
  Rgba fold_background_color{0, 0, 0, 255};
};

// The paint hook of a text area's root, run before its rows: it pins the gutter cells and marks
// while the text scrolls sideways, keeps the text origin and the text mask, and paints line
// decoration backgrounds, fold backgrounds, the active-line band, decoration icons and range
// decorations. Nothing happens without a record or a state in it.
void PaintEditorUnderlay(PaintCtx* pc, El* root, void* underlay);

}  // namespace vorn
