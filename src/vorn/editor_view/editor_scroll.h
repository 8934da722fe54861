#pragma once
// The scroll position of an input as its owners read and request it, and the device-pixel rules
// for heights. A request is stored as pending and taken over (and clamped) by the next build;
// a scroll by a delta is applied at once when nothing is pending and the sizes are known.
// Setters ignore coordinates that are not finite and never store a negative offset.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

// ceil(value × s) ÷ s with s = resolution ÷ 96 (1 when the resolution is not positive).
f32 InputCeilToDevicePixel(f32 value, f32 resolution);
// The viewport height when the content rounds to no more device pixels than the viewport, else
// the content height.
f32 InputFitContentHeight(f32 contentHeight, f32 viewportHeight, f32 resolution);
f64 InputFitContentHeightF64(f64 contentHeight, f32 viewportHeight, f32 resolution);

// The offset the laid-out rows are scrolled by: scroll y minus the scroll origin, at least 0.
f32 InputLayoutScrollY(const InputState* state);
base::PointF InputScrollOffset(const InputState* state);
f64 InputScrollYF64(const InputState* state);
f64 InputContentHeightF64(const InputState* state);

void InputSetScrollOffset(InputState* state, App* app, Window* window, base::PointF point);
void InputSetScrollYF64(InputState* state, App* app, Window* window, f64 y);
void InputScrollByYF64(InputState* state, App* app, Window* window, f64 delta);

}  // namespace vorn
