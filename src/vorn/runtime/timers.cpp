// Window timers, the window's next due time and the tick that services what is due.
// Due times are absolute kit-clock seconds. Repeating timers of 50 ms or more fall due on whole
// multiples of their period, so they never drift and timers of one period share a wake-up. The
// ticking flag makes cancelling and arming from inside a listener safe: a cancelled timer is only
// marked during the tick, and timers armed during it first run in a later tick.

#include <cmath>

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/entity_internal.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr double kAnimationFrameSeconds = 0.016;  // paced animation frames, about 60 per second
constexpr double kLongPressSeconds = 0.5;
constexpr int kPhaseLockMinMs = 50;  // shorter repeating timers run relative to their last tick

// The earliest due time of the paced animation frame, or 0 when none is asked for.
double AnimationDue(const Window* w, double now) {
  if (!w->continuousAnimation && !w->opts.continuousAnimation && !w->animationFrameWanted) return 0;
  if (w->lastAnimationFrame <= 0) return now;
  double due = w->lastAnimationFrame + kAnimationFrameSeconds;
  return due < now ? now : due;
}

double Earliest(double a, double b) {
  if (a <= 0) return b;
  if (b <= 0) return a;
  return a < b ? a : b;
}

// Keeps timers that are live, still due at some point and not bound to a dropped entity.
void CompactTimers(Window* w) {
  for (int i = w->timers.len - 1; i >= 0; i--) {
    const Timer& t = w->timers[i];
    bool targetOk = !t.listener.target.Valid() || EntitySlotOf(w->app, t.listener.target);
    if (t.id == 0 || t.due <= 0 || !targetOk) w->timers.RemoveAt(i);
  }
}

void TickLongPress(Window* w, double now) {
  if (w->longPressState != 1 || now - w->longPressTime < kLongPressSeconds) return;
  w->longPressState = 2;
  WindowDispatchLongPress(w, w->longPressPos);
}

void TickTimers(Window* w, double now) {
  w->timersTicking = true;
  int count = w->timers.len;
  for (int i = 0; i < count && i < w->timers.len; i++) {
    Timer& t = w->timers[i];
    if (t.id == 0 || t.due > now) continue;
    t.due = t.repeat ? TimerNextDue(now, (int)t.periodMs, true) : 0;
    Listener l = t.listener;  // the list may grow during the call
    TickEvent event{(int)t.periodMs};
    if (!l.Empty()) CallWithArg(w->app, w, l, &event);
  }
  w->timersTicking = false;
  CompactTimers(w);
}

void RefreshWake(Window* w) { PlatSetTimer(w, WindowTimerMs(w)); }

}  // namespace

double TimerNextDue(double now, int ms, bool repeat) {
  double p = ms / 1000.0;
  if (repeat && ms >= kPhaseLockMinMs) return p * (std::floor((now + p / 2) / p) + 1);
  return now + p;
}

int WindowArmTimer(Window* w, int ms, Listener l, bool repeat) {
  if (!w || ms < 1 || l.Empty()) return 0;
  u32 id = w->nextTimerId++;
  if (w->nextTimerId == 0) w->nextTimerId = 1;
  Timer t{id, (u32)ms, TimerNextDue(TimeNow(), ms, repeat), repeat, l};
  if (!w->timers.Append(t)) return 0;
  RefreshWake(w);
  return (int)id;
}

int WindowSetInterval(Window* w, int ms, Listener l) { return WindowArmTimer(w, ms, l, true); }
int WindowSetTimeout(Window* w, int ms, Listener l) { return WindowArmTimer(w, ms, l, false); }

void WindowCancelTimer(Window* w, int id) {
  if (!w || id < 1) return;
  for (int i = 0; i < w->timers.len; i++) {
    Timer& t = w->timers[i];
    if (t.id != (u32)id) continue;
    if (w->timersTicking) {
      t.id = 0;
      t.due = 0;
      t.repeat = false;
    } else {
      w->timers.RemoveAt(i);
    }
    break;
  }
  RefreshWake(w);
}

double WindowTimersDue(const Window* w) {
  if (!w) return -1;
  double due = 0;
  for (const Timer& t : w->timers) {
    if (t.due > 0) due = Earliest(due, t.due);
  }
  if (w->scrollPending && w->scrollFlushDue > 0) due = Earliest(due, w->scrollFlushDue);
  if (w->longPressState == 1) due = Earliest(due, w->longPressTime + kLongPressSeconds);
  due = Earliest(due, w->scrollbarFadeDue);
  return due > 0 ? due : -1;
}

void WindowScrollbarFadeDueAt(Window* w, double due) {
  if (!w || !(due > 0)) return;
  w->scrollbarFadeDue = Earliest(w->scrollbarFadeDue, due);
}

int WindowTimerMs(Window* w) {
  if (!w) return 0;
  double now = TimeNow();
  double due = Earliest(AnimationDue(w, now), WindowTimersDue(w));
  if (due <= 0) return 0;
  double ms = std::round((due - now) * 1000.0);  // halves away from zero
  return ms < 2 ? 1 : (int)ms;
}

void PlatSetTimer(Window* w, int ms) {
  if (!w || !w->plat) return;
  w->plat->nextWake = ms >= 1 ? TimeNow() + ms / 1000.0 : 0;
}

void AppRequestAnim(Window* w, bool on) {
  if (!w) return;
  w->continuousAnimation = on;
  w->opts.continuousAnimation = on;
  RefreshWake(w);
}

void WindowRequestAnimationFrame(Window* w) {
  if (!w || w->animationFrameWanted) return;
  w->animationFrameWanted = true;
  RefreshWake(w);
}

void WindowTimerTick(Window* w) {
  if (!w) return;
  double now = TimeNow();
  TickLongPress(w, now);
  if (w->scrollPending && w->scrollFlushDue > 0 && w->scrollFlushDue <= now) ScrollbarFlush(w, now);
  if (w->scrollbarFadeDue > 0 && w->scrollbarFadeDue <= now) {
    w->scrollbarFadeDue = 0;
    AppInvalidate(w);
  }
  TickTimers(w, now);
  bool animating = w->continuousAnimation || w->opts.continuousAnimation || w->animationFrameWanted;
  if (animating && (w->lastAnimationFrame <= 0 || now >= w->lastAnimationFrame + kAnimationFrameSeconds)) {
    WindowSelectionAutoScrollTick(w);
    AppInvalidate(w);
  }
  RefreshWake(w);
}

}  // namespace vorn
