// Native window operations (window_native.h): the kit-side rules (clamps, the frame-for-content
// arithmetic, visibility of windows never shown, stored size limits) around the backend's
// native calls. Every operation checks the window and its platform record first.

#include "vorn/runtime/window_native.h"

namespace vorn {

namespace {

bool HasNative(Window* w) { return w && w->plat && w->plat->native; }

ScreenBounds FrameOrContent(Window* w, bool frame) {
  ScreenBounds f, c;
  if (!HasNative(w) || !Plat()->windowBounds(w, &f, &c)) return ScreenBounds{};
  return frame ? f : c;
}

ScreenBounds ScreenArea(Window* w, bool visible) {
  ScreenBounds full, work;
  u32 display = 0;
  if (!HasNative(w) || !Plat()->windowScreen(w, &full, &work, &display)) return ScreenBounds{};
  return visible ? work : full;
}

}  // namespace

float WindowScaleFactor(Window* w) {
  float s = HasNative(w) ? Plat()->windowScale(w) : 1;
  return s > 0 ? s : 1;
}

ScreenBounds WindowFrameBounds(Window* w) { return FrameOrContent(w, true); }
ScreenBounds WindowContentBounds(Window* w) { return FrameOrContent(w, false); }

ScreenBounds WindowFrameForContent(Window* w, const WinOpts& opts, ScreenBounds content) {
  if (!HasNative(w)) return ScreenBounds{};
  bool titled = !(opts.kind == kWindowPopup || opts.borderlessPanel || opts.frameless);
  int dw = 0, dh = 0;
  Plat()->frameDecoration(titled, &dw, &dh);
  return ScreenBounds{content.x - dw / 2, content.y - dh, content.w + dw, content.h + dh};
}

ScreenBounds WindowDisplayBounds(Window* w) { return ScreenArea(w, false); }
ScreenBounds WindowDisplayVisibleBounds(Window* w) { return ScreenArea(w, true); }

Window* WindowAtPoint(Window* w, base::PointF point, base::PointF* out) {
  if (!HasNative(w)) return nullptr;
  ScreenBounds c = WindowContentBounds(w);
  int sx = c.x + (int)point.x, sy = c.y + (int)point.y;
  Window* found = Plat()->windowAtScreenPoint(w->app, sx, sy);
  if (found && out) {
    ScreenBounds fc = WindowContentBounds(found);
    *out = base::PointF{point.x + (float)(c.x - fc.x), point.y + (float)(c.y - fc.y)};
  }
  return found;
}

bool WindowIsVisible(Window* w) {
  if (!HasNative(w)) return false;
  if (Plat()->windowIsVisible(w)) return true;
  if (w->plat->orderedFrontOnce) return false;
  return !w->plat->hidden;
}

void WindowSetMinSize(Window* w, base::SizeF size) {
  if (!w) return;
  w->opts.minSize = size;
  if (HasNative(w) && size.w > 0 && size.h > 0) Plat()->windowSetMinSize(w, size.w, size.h);
}

void WindowSetFrameAppearance(Window* w, FrameAppearance appearance) {
  if (HasNative(w)) Plat()->windowSetAppearance(w, appearance <= kFrameAppearanceDark ? appearance : 0);
}

void WindowSetFullScreen(Window* w, bool on) {
  if (HasNative(w) && Plat()->windowIsFullScreen(w) != on) Plat()->windowSetFullScreen(w, on);
}

bool WindowFullScreen(Window* w) { return HasNative(w) && Plat()->windowIsFullScreen(w); }

f32 WindowOpacityAlpha(int percent) {
  int p = percent < 20 ? 20 : (percent > 100 ? 100 : percent);
  return (f32)p / 100.0f;
}

void AppWindowSetOpacity(Window* w, int percent) {
  if (HasNative(w)) Plat()->windowSetOpacity(w, WindowOpacityAlpha(percent));
}

void AppWindowSetClickThrough(Window* w, bool on) {
  if (HasNative(w)) Plat()->windowSetClickThrough(w, on);
}

void AppDrag(Window* w) {
  if (HasNative(w)) Plat()->windowBeginDrag(w);
}

void AppSetTitle(Window* w, base::Str title) {
  if (HasNative(w)) Plat()->windowSetTitle(w, title);
}

void AppMinimize(Window* w) {
  if (HasNative(w)) Plat()->windowMiniaturize(w);
}

void AppToggleMaximize(Window* w) {
  if (!HasNative(w)) return;
  Plat()->windowToggleZoom(w);
  w->zoomed = Plat()->windowIsZoomed(w);
}

void PlatSetMouseCapture(Window*, bool) {}

u32 PlatWindowDisplay(Window* w) {
  ScreenBounds full, work;
  u32 display = 0;
  if (!HasNative(w) || !Plat()->windowScreen(w, &full, &work, &display)) return 0;
  return display;
}

double PlatDisplayRefreshPeriod(u64 display) {
  if (display == 0) return 0;
  double hz = Plat()->displayRefreshRate(display);
  return hz > 1 ? 1.0 / hz : 0;
}

void WindowSendNativeKey(Window* w, int nativeKey) {
  if (HasNative(w)) Plat()->windowSendKey(w, nativeKey);
}

}  // namespace vorn
