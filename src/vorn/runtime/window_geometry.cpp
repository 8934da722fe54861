// Content geometry of a window: sizes in points and pixels, the rem size, insets and the visual
// viewport, screen-rectangle placement helpers, autoscroll requests, and the native frame and
// size limits. Every change that affects the frame marks the window for redraw; visible bounds
// never have a negative size, however large the insets.

#include <cmath>

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Near and far edge on one axis: insets are the larger of the safe-area and keyboard amounts.
void VisibleAxis(float size, float nearA, float nearB, float farA, float farB, float* nearOut, float* farOut) {
  float nearEdge = ClampF(nearA > nearB ? nearA : nearB, 0, size > 0 ? size : 0);
  float farInset = farA > farB ? farA : farB;
  float farEdge = size - farInset;
  *nearOut = nearEdge;
  *farOut = farEdge < nearEdge ? nearEdge : farEdge;
}

void IntersectAxis(float* nearEdge, float* farEdge, float otherNear, float otherFar) {
  if (otherNear > *nearEdge) *nearEdge = otherNear;
  if (otherFar < *farEdge) *farEdge = otherFar;
  if (*farEdge < *nearEdge) *farEdge = *nearEdge;
}

int ShiftAxis(int pos, int size, int areaPos, int areaSize, bool partial) {
  int areaEnd = areaPos + areaSize;
  if (pos + size <= areaPos) return areaPos;
  if (partial && pos < areaPos) return areaPos;
  if (pos >= areaEnd || (partial && pos + size > areaEnd)) return areaEnd - size;
  return pos;
}

}  // namespace

int DipToPx(const PaintCtx* pc, float dip) {
  float dpi = pc && pc->dpi > 0 ? pc->dpi : 96;
  return (int)std::lround(dip * dpi / 96.0f);
}

WindowSizeInfo WindowSize(Window* w) {
  if (!w) return WindowSizeInfo{0, 0, 0, 0};
  const PaintCtx& pc = w->paint;
  return WindowSizeInfo{pc.viewportW, pc.viewportH, DipToPx(&pc, pc.viewportW), DipToPx(&pc, pc.viewportH)};
}

float WindowRemSize(const Window* w) { return w && w->remSize > 0 ? w->remSize : 16; }

void WindowSetRemSize(Window* w, float rem) {
  if (!w || !(rem > 0) || rem == w->remSize) return;
  w->remSize = rem;
  AppInvalidate(w);
}

void WindowSetInsets(Window* w, base::RectF safeArea, base::RectF keyboard) {
  if (!w) return;
  w->safeAreaInsets = safeArea;
  w->keyboardInsets = keyboard;
  AppInvalidate(w);
}

void WindowSetVisualViewport(Window* w, Bounds viewport) {
  if (!w) return;
  w->visualViewportSet = true;
  w->visualViewport = viewport;
  AppInvalidate(w);
}

void WindowClearVisualViewport(Window* w) {
  if (!w) return;
  w->visualViewportSet = false;
  w->visualViewport = Bounds{};
  AppInvalidate(w);
}

Bounds WindowFullyVisibleBounds(const Window* w) {
  if (!w) return Bounds{};
  // Insets are four floats read in order as left, right, top, bottom.
  const base::RectF& s = w->safeAreaInsets;
  const base::RectF& k = w->keyboardInsets;
  float left, right, top, bottom;
  VisibleAxis(w->paint.viewportW, s.x, k.x, s.y, k.y, &left, &right);
  VisibleAxis(w->paint.viewportH, s.w, k.w, s.h, k.h, &top, &bottom);
  if (w->visualViewportSet) {
    const Bounds& v = w->visualViewport;
    IntersectAxis(&left, &right, v.x, v.x + v.w);
    IntersectAxis(&top, &bottom, v.y, v.y + v.h);
  }
  return Bounds{left, top, right - left, bottom - top};
}

base::PointF ScreenBoundsShiftInto(ScreenBounds rect, ScreenBounds area, bool partial) {
  if (area.w < 1 || area.h < 1) return base::PointF{(float)rect.x, (float)rect.y};
  return base::PointF{(float)ShiftAxis(rect.x, rect.w, area.x, area.w, partial),
                      (float)ShiftAxis(rect.y, rect.h, area.y, area.h, partial)};
}

base::PointF ScreenBoundsCentered(ScreenBounds rect, ScreenBounds area) {
  // Integer division truncates towards zero, as the halves must.
  return base::PointF{(float)(area.x + (area.w - rect.w) / 2), (float)(area.y + (area.h - rect.h) / 2)};
}

void WindowSetFrameBounds(Window* w, ScreenBounds frame) {
  if (!w || !w->plat || frame.w <= 0 || frame.h <= 0) return;
  Plat()->windowSetFrame(w, frame);
}

void WindowSetMaxSize(Window* w, base::SizeF size) {
  if (!w) return;
  w->opts.maxSize = size;
  if (w->plat) Plat()->windowSetMaxSize(w, size.w, size.h);
}

void WindowRequestAutoscroll(Window* w, Bounds rect) {
  if (!w) return;
  w->autoscrollPending = true;
  w->autoscroll = rect;
}

bool WindowTakeAutoscroll(Window* w, Bounds* out) {
  if (!w || !w->autoscrollPending) return false;
  w->autoscrollPending = false;
  if (out) *out = w->autoscroll;
  return true;
}

void WindowRequestVirtualKeyboard(Window* w) {
  if (w) w->virtualKeyboardRequests++;
}

}  // namespace vorn
