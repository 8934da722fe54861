// Window and application services over the window record: input-method coordinate invalidation,
// collecting frame timings from the 256-slot ring, the transparency flag, the system appearance
// as the platform backend reports it, and the open-external hook. Main thread only.
// A frame-timing cursor never reaches past the ring: frames older than 256 are gone.

#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

WindowAppearance gSystemAppearance = WindowAppearanceLight;
bool gAppearanceObserver = false;
OpenExternalHook gOpenExternalHook = nullptr;

}  // namespace

// --- Window ---

void WindowInvalidateCharacterCoordinates(Window* w) {
  if (!w) return;
  w->imeInvalidations++;
  WindowRequestAnimationFrame(w);
}

int WindowCollectFrames(Window* w, u64* cursor, FrameTiming* out, int max) {
  if (!w || !cursor || !out || max < 1) return 0;
  u64 end = w->frame;
  u64 begin = *cursor < end ? *cursor : end;
  if (end - begin > (u64)kFrameTimingSlots) begin = end - kFrameTimingSlots;
  if (end - begin > (u64)max) begin = end - (u64)max;
  int n = 0;
  for (u64 f = begin; f < end; f++) out[n++] = w->timings[f % kFrameTimingSlots];
  *cursor = end;
  return n;
}

bool WindowIsTransparent(const Window* w) { return w && w->transparent; }

// --- Appearance ---

WindowAppearance PlatWindowAppearance() { return gSystemAppearance; }

WindowAppearance AppWindowAppearance(App*) { return PlatWindowAppearance(); }

void AppOnWindowAppearanceChanged(App* app, AppearanceFn handler) {
  if (!app) return;
  bool hadHandler = app->appearanceChanged != nullptr;
  app->appearanceChanged = handler;
  app->lastAppearance = PlatWindowAppearance();
  if (handler && !hadHandler) PlatWatchWindowAppearance();
}

void AppWindowAppearanceChanged(App* app) {
  if (!app || !app->appearanceChanged) return;
  WindowAppearance now = PlatWindowAppearance();
  if ((int)now == app->lastAppearance) return;
  app->lastAppearance = now;
  app->appearanceChanged(app, now);
}

void PlatWatchWindowAppearance() { gAppearanceObserver = true; }

bool PlatWatchingWindowAppearance() { return gAppearanceObserver; }

void PlatSetSystemAppearance(App* app, WindowAppearance appearance) {
  gSystemAppearance = appearance == WindowAppearanceDark ? WindowAppearanceDark : WindowAppearanceLight;
  if (gAppearanceObserver) AppWindowAppearanceChanged(app);
}

// --- Opening files and URLs ---

void SetOpenExternalHook(OpenExternalHook hook) { gOpenExternalHook = hook; }

bool OpenExternalHooked(base::Str text, bool isPath) { return gOpenExternalHook && gOpenExternalHook(text, isPath); }

}  // namespace vorn
