#pragma once
// A code editor's own scrollbar and gutter placement: the editor paddings, the gutter's side and
// column order, the scrollbar placement and the application's scrollbar renderer, the hook that
// builds the renderer's element over the editor with a context describing the scrollable area,
// and the context's accessors. The overview ruler's painter is InputPaintOverviewRuler
// (vorn/text/input_view.h), which fills the marks of mark_layout.h.
//
//   code editor element ── layout hook EditorScrollbarPrePaint ── area from paddings, gutter and
//   placement ── renderer(context) ── its element laid out there as the editor's last child

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;
struct Ctx;
struct El;
struct InputState;
struct PaintCtx;
struct Window;

// The scrollable area handed to a scrollbar renderer for one call.
struct EditorScrollbarContext {
  InputState* state = nullptr;
  f32 x = 0, y = 0;                             // top-left of the area, window points
  f32 width = 0, height = 0;                    // the area (height: the editor's full height)
  f32 viewport_width = 0, viewport_height = 0;  // what shows text: no top and bottom paddings
  f32 content_width = 0, content_height = 0;    // the text content, less the gutter part
  u8 axes = 0;                                  // bit 1: a horizontal bar applies (no soft wrap)
  u8 placement = 0;                             // ScrollbarPlacement bits

  // (-scroll x, -scroll y); (0, 0) without a state.
  base::PointF Offset() const;
  // Scrolls to (-offset.x, -offset.y), clamped to the scroll range; values that are not finite
  // are ignored. No redraw: the scrollbar's owner redraws.
  void SetOffset(base::PointF offset);
  f64 ScrollYF64() const;
  // The content height plus the top and bottom paddings; 0 without a state.
  f64 ContentHeightF64() const;
  base::SizeF ContentSize() const;
};

using EditorScrollbarRenderFn = El* (*)(void* user_data, EditorScrollbarContext* context, Ctx* ctx);
using EditorScrollbarDropFn = void (*)(void* user_data);

// The gutter's columns by id, listed from the text outward.
enum GutterColumn : u8 { GutterColumnFolds = 0, GutterColumnNumbers = 1, GutterColumnIcons = 2, GutterColumnMarks = 3 };

// Stores left, right, top and bottom (the rectangle's x, y, width and height) and marks them set.
void InputSetEditorPaddings(InputState* state, base::RectF paddings);
// side: 0 left, 1 right.
void InputSetGutterSide(InputState* state, u8 side, App* app, Window* window);
void InputSetScrollbarPlacement(InputState* state, u8 placement, App* app, Window* window);
// The given columns in order while fewer than four are taken (unknown and repeated ones skipped),
// then the missing ones in id order; null gives 0, 1, 2, 3.
void InputSetGutterOrder(InputState* state, const GutterColumn* columns, int count, App* app, Window* window);
// Drops the old user data when it differs from the new one; user data and drop are kept only
// with a render function.
void SetScrollbarRenderer(InputState* state, EditorScrollbarRenderFn render, void* user_data,
                          EditorScrollbarDropFn drop);

// The code editor's layout hook: builds the renderer's element over the editor. data is not read.
void EditorScrollbarPrePaint(PaintCtx* paint, El* el, void* data);
// The context the hook hands the renderer for an editor laid out at bounds (x, y, w, h).
EditorScrollbarContext EditorScrollbarContextFor(InputState* state, f32 x, f32 y, f32 w, f32 h);

}  // namespace vorn
