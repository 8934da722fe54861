#pragma once
// The styled resize handle: a themed divider line with a grip that grows and shows while the
// handle is hovered, pressed or dragged, over the headless resizable panel group and handles.
//
//   Resizable::New ── vorn::ResizablePanelGroup with RenderResizeHandle as its handle look
//   RenderResizeHandleWith ── ResizeHandleIndicator(phase) ── length and opacity animated (theme
//       timing) ── 1-point line ── grip pill once the length passes 0.5

#include "vorn/base/types.h"
#include "vorn/headless_components/resizable.h"
#include "vorn/headless_components/resizable_group.h"
#include "vorn/headless_components/resize_handle.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// The grip of a handle in one state: its length in points and its opacity.
struct ResizeGrip {
  f32 length;
  f32 opacity;
};

// Hovered 20 at 0.35, pressed 28 at 0.6, dragging 44 at 0.9; idle (and anything else) none.
ResizeGrip ResizeHandleIndicator(u8 state);

// The handle element: a line across the axis (the theme's border colour when `line` is on) and,
// while its animated length exceeds 0.5, the grip centred on it.
El* RenderResizeHandleWith(Ctx* ctx, const ResizeHandleContext* handle, bool line);
// The handle look of a styled group: RenderResizeHandleWith with the line on.
El* RenderResizeHandle(void* data, const ResizeHandleContext* handle, Ctx* ctx);

struct Resizable {
  // A headless panel group whose handles have the styled look. Null without an arena.
  static ResizablePanelGroup* New(Ctx* ctx, base::Str id, Entity<ResizableState> state, u8 axis);
};

}  // namespace vorn::component
