#pragma once
// A window whose last painted frame is written by the test: hit rectangles and scroll areas go
// straight into the paint context's lists, as the painter would record them, and listeners
// write what they hear into a log entity. Pointer input is then driven through
// WindowDispatchInput with the platform's record constructors.

#include <string>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"

namespace vorn {

struct PointerLog {
  std::vector<std::string> calls;
  std::vector<ClickEvent> clicks;
  std::vector<MouseButtonEvent> presses;
  std::vector<ScrollEvent> scrolls;
  std::vector<DropEvent> drops;
  std::vector<std::string> dropPaths;
  std::vector<double> scrollTimes;
  bool stopOn = false;
  std::string stopTag;
  bool consume = false;  // wheel, pinch, gesture and touch listeners consume the event
};

inline const char* TagOf(u64 arg) { return reinterpret_cast<const char*>(arg); }

inline void LogCall(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* log = static_cast<PointerLog*>(data);
  log->calls.push_back(TagOf(arg));
  if (log->stopOn && log->stopTag == TagOf(arg)) WindowStopPropagation(ctx);
}

inline void LogPress(void* data, Ctx* ctx, const void* event, u64 arg) {
  static_cast<PointerLog*>(data)->presses.push_back(*static_cast<const MouseButtonEvent*>(event));
  LogCall(data, ctx, event, arg);
}

inline void LogClick(void* data, Ctx* ctx, const void* event, u64 arg) {
  static_cast<PointerLog*>(data)->clicks.push_back(*static_cast<const ClickEvent*>(event));
  LogCall(data, ctx, event, arg);
}

inline void LogScroll(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* log = static_cast<PointerLog*>(data);
  log->scrolls.push_back(*static_cast<const ScrollEvent*>(event));
  log->scrollTimes.push_back(TimeNow());
  LogCall(data, ctx, event, arg);
}

inline void LogDrop(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* log = static_cast<PointerLog*>(data);
  const DropEvent* e = static_cast<const DropEvent*>(event);
  log->drops.push_back(*e);
  log->dropPaths.push_back(std::string(e->paths.s ? e->paths.s : "", e->paths.s ? e->paths.len : 0));
  LogCall(data, ctx, event, arg);
}

// Wheel, pinch, gesture and touch records all end with the propagate byte.
template <class E>
void LogConsumable(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* log = static_cast<PointerLog*>(data);
  LogCall(data, ctx, event, arg);
  if (log->consume) const_cast<E*>(static_cast<const E*>(event))->propagate = 0;
}

class PointerFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    w = Open();
    ASSERT_NE(w, nullptr);
    log = EntityNewState<PointerLog>(app);
  }
  PointerLog& Log() { return *EntityGet(app, log); }

  Listener L(const char* tag, ListenerArgFn fn = &LogCall) {
    return ListenerWithArg(log.id, fn, reinterpret_cast<u64>(tag));
  }

  // Appends a hit rectangle; returns its index.
  int Hit(int id, Bounds b, int parent = -1) {
    HitRect r{};
    r.bounds = b;
    r.id = id;
    r.parent = parent;
    r.mouseDownPhase = PhaseBubble;
    r.mouseUpPhase = PhaseBubble;
    w->paint.hits.Append(r);
    return w->paint.hits.len - 1;
  }
  HitRect& H(int index) { return w->paint.hits[index]; }

  // Appends a scroll area; returns its index (pointers into the list move when it grows).
  int Area(int id, Bounds b, f32 contentW, f32 contentH) {
    ScrollRect a{};
    a.id = id;
    a.x = b.x;
    a.y = b.y;
    a.width = b.w;
    a.height = b.h;
    a.contentWidth = contentW;
    a.contentHeight = contentH;
    a.ownHitIndex = -1;
    a.contentHitIndex = -1;
    a.onScroll = L("scroll", &LogScroll);
    w->paint.scrollRects.Append(a);
    return w->paint.scrollRects.len - 1;
  }
  ScrollRect& A(int index) { return w->paint.scrollRects[index]; }

  void Press(f32 x, f32 y, u8 button = MouseLeft, Modifiers mods = {}) {
    int count = WindowClickCount(w, x, y, button);
    PlatformInput in = InputMouseDown(button, x, y, mods, count, false);
    WindowDispatchInput(w, &in);
  }
  void Release(f32 x, f32 y, u8 button = MouseLeft) {
    PlatformInput in = InputMouseUp(button, x, y, Modifiers{}, WindowCurrentClickCount(w));
    WindowDispatchInput(w, &in);
  }
  void Move(f32 x, f32 y, bool held = true) {
    PlatformInput in = InputMouseMove(x, y, held, MouseLeft, Modifiers{});
    WindowDispatchInput(w, &in);
  }
  void Wheel(f32 x, f32 y, f32 dx, f32 dy, bool precise = false, u8 phase = TouchMoved) {
    PlatformInput in = InputScrollWheel(x, y, dx, dy, precise, Modifiers{}, phase);
    WindowDispatchInput(w, &in);
  }
  void Advance(double seconds) { TestPinClock(TimeNow() + seconds); }

  Window* w = nullptr;
  Entity<PointerLog> log;
};

}  // namespace vorn
