// Click counting and the propagation switches of the press being dispatched. A press continues
// the count when it uses the same button, comes within the double-click interval and lies at
// most 4 points from the previous press; the interval is the platform's setting, fed by the
// backend (the gtk backend reads gtk-double-click-time) and 400 ms until it says otherwise.

#include <atomic>

#include "vorn/base/kit_clock.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr int kDefaultDoubleClickMs = 400;  // the desktop's usual default
constexpr f32 kClickSlopSquared = 16;       // 4 points

std::atomic<int> gDoubleClickMs{kDefaultDoubleClickMs};

}  // namespace

int PlatDoubleClickMs() { return gDoubleClickMs.load(std::memory_order_relaxed); }

void PlatSetDoubleClickMs(int ms) {
  gDoubleClickMs.store(ms > 0 ? ms : kDefaultDoubleClickMs, std::memory_order_relaxed);
}

int WindowClickCount(Window* w, f32 x, f32 y, u8 button) {
  if (!w) return 1;
  PointerState& p = w->ptr;
  double now = TimeNow();
  f32 dx = x - p.lastPressPos.x, dy = y - p.lastPressPos.y;
  bool continues = p.clickCount > 0 && button == p.lastButton &&
                   now - p.lastPressTime <= PlatDoubleClickMs() / 1000.0 && dx * dx + dy * dy <= kClickSlopSquared;
  p.clickCount = continues ? p.clickCount + 1 : 1;
  p.lastPressTime = now;
  p.lastPressPos = base::PointF{x, y};
  p.lastButton = button;
  return p.clickCount;
}

int WindowCurrentClickCount(Window* w) {
  if (!w || w->ptr.clickCount < 1) return 1;
  return w->ptr.clickCount;
}

void WindowStopPropagation(Ctx* ctx) {
  if (ctx && ctx->window) ctx->window->ptr.stopPropagation = true;
}

void WindowPreventDefault(Ctx* ctx) {
  if (ctx && ctx->window) ctx->window->ptr.defaultPrevented = true;
}

bool WindowDefaultPrevented(Window* w) { return w && (w->ptr.defaultPrevented || w->ptr.focusTaken); }

}  // namespace vorn
