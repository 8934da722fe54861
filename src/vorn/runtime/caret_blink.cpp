// The caret blink entity. Phases are timed from the last start or hold on the kit clock: the
// caret shows at once, stays for 300 ms after a hold, then toggles every interval until the
// optional stop time, where it stays visible. Every start, hold, stop and retarget advances the
// epoch, so a tick armed before it is recognised as stale and ignored.

#include "vorn/runtime/caret_blink.h"

#include <cmath>

#include "vorn/base/kit_clock.h"

namespace vorn {

namespace {

constexpr i64 kHoldMs = 300;             // the caret stays visible this long after an edit
constexpr i64 kElapsedMax = 2000000000;  // keeps the millisecond arithmetic inside int range

i64 NowMs() { return i64(std::llround(TimeNow() * 1000.0)); }

BlinkCursor* Resolve(App* app, EntityId id) {
  return EntityHasDrop(app, id, &EntityDropT<BlinkCursor>) ? static_cast<BlinkCursor*>(EntityGet(app, id)) : nullptr;
}

CursorBlink ThemeSetting(const App* app) { return BaseThemeCaretBlink(app); }

bool SameSetting(const CursorBlink& a, const CursorBlink& b) {
  if (a.intervalMs <= 0 && b.intervalMs <= 0) return true;
  return a.intervalMs == b.intervalMs && a.stopAfterMs == b.stopAfterMs;
}

void Redraw(BlinkCursor* b) {
  if (b->window) AppInvalidate(b->window);
}

void SetVisible(BlinkCursor* b, bool visible) {
  if (b->visible == visible) return;
  b->visible = visible;
  Redraw(b);
}

// The delay to the next phase change in milliseconds, 0 when there is none.
i64 Delay(const BlinkCursor* b, i64 now, i64* elapsedOut) {
  if (b->start < 0 || b->setting.intervalMs <= 0) return 0;
  i64 elapsed = now - b->start;
  if (elapsed < 0) elapsed = 0;
  if (elapsed > kElapsedMax) elapsed = kElapsedMax;
  *elapsedOut = elapsed;
  i64 delay = b->held && elapsed < kHoldMs ? kHoldMs - elapsed : b->setting.intervalMs;
  if (b->setting.stopAfterMs >= 0) {
    if (elapsed >= b->setting.stopAfterMs) return 0;
    i64 left = b->setting.stopAfterMs - elapsed;
    if (delay > left) delay = left;
  }
  return delay < 2 ? 1 : delay;
}

void CancelTimer(BlinkCursor* b) {
  if (b->timer && b->window) WindowCancelTimer(b->window, b->timer);
  b->timer = 0;
}

void Schedule(BlinkCursor* b) {
  CancelTimer(b);
  i64 elapsed = 0;
  i64 delay = Delay(b, NowMs(), &elapsed);
  if (delay == 0) {
    b->held = false;
    SetVisible(b, true);
    return;
  }
  Listener l = ListenerOf(b->self, reinterpret_cast<ListenerFn>(&BlinkCursor::OnTick));
  b->timer = WindowArmTimer(b->window, int(delay), l, false);
  b->armedEpoch = b->epoch;
  // Due exactly at start + elapsed + delay, so phases never drift with rounding.
  for (Timer& t : b->window->timers) {
    if (t.id == u32(b->timer)) t.due = double(b->start + elapsed + delay) / 1000.0;
  }
  PlatSetTimer(b->window, WindowTimerMs(b->window));
}

void MoveTo(BlinkCursor* b, Window* w) {
  if (b->window != w) {
    CancelTimer(b);
    b->window = w;
  }
  b->epoch++;
}

BlinkRegistry* Registry(App* app) { return AppGlobalEnsure<BlinkRegistry>(app); }

BlinkCursor* Create(App* app, EntityId* blink) {
  Entity<BlinkCursor> e = EntityNewState<BlinkCursor>(app);
  BlinkCursor* b = EntityGet(app, e);
  if (!b) return nullptr;
  b->app = app;
  b->self = e.id;
  b->setting = ThemeSetting(app);
  if (BlinkRegistry* r = Registry(app)) r->ids.Append(e.id);
  *blink = e.id;
  return b;
}

}  // namespace

BlinkCursor::~BlinkCursor() {
  BlinkRegistry* r = app ? AppGlobalGet<BlinkRegistry>(app) : nullptr;
  if (!r) return;
  for (int i = 0; i < r->ids.len; i++) {
    if (r->ids[i] == self) {
      r->ids.RemoveAtFast(i);
      return;
    }
  }
}

void BlinkCursor::OnTick(BlinkCursor* b, Ctx* ctx, const TickEvent* event) {
  b->timer = 0;
  if (b->armedEpoch != b->epoch || !b->window) return;
  i64 elapsed = 0;
  if (Delay(b, NowMs(), &elapsed) > 0) {
    b->held = false;
    b->visible = !b->visible;
    Redraw(b);
  }
  Schedule(b);
}

void BlinkStart(App* app, Window* w, EntityId* blink) {
  if (!app || !w || !blink) return;
  BlinkCursor* b = Resolve(app, *blink);
  if (!b) b = Create(app, blink);
  if (!b) return;
  MoveTo(b, w);
  b->start = NowMs();
  b->held = false;
  SetVisible(b, true);
  Schedule(b);
}

void BlinkPause(App* app, Window* w, EntityId* blink) {
  if (!app || !w || !blink) return;
  BlinkCursor* b = Resolve(app, *blink);
  if (!b || b->start < 0) return;
  MoveTo(b, w);
  b->start = NowMs();
  b->held = true;
  SetVisible(b, true);
  Schedule(b);
}

void BlinkStop(App* app, Window* w, EntityId* blink) {
  if (!app || !w || !blink) return;
  BlinkCursor* b = Resolve(app, *blink);
  if (!b) return;
  MoveTo(b, w);
  b->start = -1;
  b->held = false;
  CancelTimer(b);
  SetVisible(b, false);
}

void BlinkRelease(App* app, EntityId* blink) {
  if (!app || !blink) return;
  if (BlinkCursor* b = Resolve(app, *blink)) {
    CancelTimer(b);
    SetVisible(b, false);
    EntityDrop(app, b->self);
  }
  *blink = kNoEntity;
}

bool BlinkVisible(App* app, EntityId blink) {
  BlinkCursor* b = Resolve(app, blink);
  return b && b->visible;
}

void BlinkRetarget(App* app, const CursorBlink& setting) {
  BlinkRegistry* r = app ? AppGlobalGet<BlinkRegistry>(app) : nullptr;
  if (!r) return;
  for (int i = 0; i < r->ids.len; i++) {
    BlinkCursor* b = Resolve(app, r->ids[i]);
    if (!b || SameSetting(b->setting, setting)) continue;
    b->setting = setting;
    if (b->start < 0 || !b->window) continue;
    b->epoch++;
    SetVisible(b, true);
    Schedule(b);
  }
}

}  // namespace vorn
