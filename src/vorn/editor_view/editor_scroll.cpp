// Scroll accessors and device-pixel rounding of inputs. Scroll y is kept in 64 bits so long
// documents scroll exactly; what the laid-out rows see is relative to the scroll origin. Every
// setter drops NaN and infinite values and clamps at 0, so no caller can store an offset that
// the build would have to repair.

#include "vorn/editor_view/editor_scroll.h"

#include <algorithm>
#include <cmath>

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

f64 DeviceScale(f32 resolution) { return resolution > 0 ? f64(resolution) / 96.0 : 1.0; }

bool Fits(f64 content, f64 viewport, f32 resolution) {
  f64 s = DeviceScale(resolution);
  return std::round(content * s) <= std::round(viewport * s);  // std::round rounds half away from zero
}

void Redraw(Window* window) {
  if (window) AppInvalidate(window);
}

void StorePending(InputState* s, f64 x, f64 y, Window* window) {
  s->scrollRequestX = std::max(x, 0.0);
  s->scrollRequestY = std::max(y, 0.0);
  s->scrollRequested = 1;
  Redraw(window);
}

// Applies a scroll to y at once, clamped to the content; true when x or y changed.
bool ApplyScrollOffset(InputState* s, f64 y) {
  f64 maxY = std::max(s->contentH - f64(s->viewportH), 0.0);
  f64 slackX = s->align != 0 ? 1.0 : 0.0;
  f64 maxX = std::max(s->contentW - f64(s->viewportW), 0.0) + slackX;
  f64 ny = std::clamp(y, 0.0, maxY);
  f64 nx = std::clamp(s->offsetX, 0.0, maxX);
  if (ny == s->scrollOffsetY && nx == s->offsetX) return false;
  s->scrollOffsetY = ny;
  s->offsetX = nx;
  return true;
}

}  // namespace

f32 InputCeilToDevicePixel(f32 value, f32 resolution) {
  f64 s = DeviceScale(resolution);
  return f32(std::ceil(f64(value) * s) / s);
}

f32 InputFitContentHeight(f32 contentHeight, f32 viewportHeight, f32 resolution) {
  return Fits(contentHeight, viewportHeight, resolution) ? viewportHeight : contentHeight;
}

f64 InputFitContentHeightF64(f64 contentHeight, f32 viewportHeight, f32 resolution) {
  return Fits(contentHeight, viewportHeight, resolution) ? f64(viewportHeight) : contentHeight;
}

f32 InputLayoutScrollY(const InputState* s) { return s ? f32(std::max(s->scrollOffsetY - s->scrollOrigin, 0.0)) : 0; }

base::PointF InputScrollOffset(const InputState* s) {
  return s ? base::PointF{f32(s->offsetX), f32(s->scrollOffsetY)} : base::PointF{0, 0};
}

f64 InputScrollYF64(const InputState* s) { return s ? s->scrollOffsetY : 0; }
f64 InputContentHeightF64(const InputState* s) { return s ? s->contentH : 0; }

void InputSetScrollOffset(InputState* s, App*, Window* window, base::PointF p) {
  if (!s || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  StorePending(s, p.x, InputIsMultiLine(s) ? f64(p.y) : 0.0, window);
}

void InputSetScrollYF64(InputState* s, App*, Window* window, f64 y) {
  if (!s || !InputIsMultiLine(s) || !std::isfinite(y)) return;
  StorePending(s, s->scrollRequested ? s->scrollRequestX : s->offsetX, y, window);
}

void InputScrollByYF64(InputState* s, App*, Window* window, f64 delta) {
  if (!s || !InputIsMultiLine(s) || !std::isfinite(delta)) return;
  if (!s->scrollRequested && s->viewportH > 0 && s->contentH > 0) {
    if (ApplyScrollOffset(s, s->scrollOffsetY + delta)) Redraw(window);
    return;
  }
  f64 sum = (s->scrollRequested ? s->scrollRequestY : s->scrollOffsetY) + delta;
  if (!std::isfinite(sum)) return;
  StorePending(s, s->scrollRequested ? s->scrollRequestX : s->offsetX, sum, window);
}

}  // namespace vorn
