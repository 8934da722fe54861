// Pointer and drop events of a gtk window as kit input records. Every record goes through
// WindowDispatchInput, as the headless simulation feeds it; the only state kept here is the
// gesture trackers the backend owns per window and the text flag of the drag over it. A null
// window does nothing, as after the window closed.

#include "vorn/platform/gtk_input_window.h"

#include "vorn/elements/color.h"
#include "vorn/runtime/drop_paths.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

void Dispatch(Window* w, const PlatformInput& in) { WindowDispatchInput(w, &in); }

GtkChromeAction Chrome(Window* w, int chrome, int clickCount) {
  switch (chrome) {
    case -4:
      return clickCount == 2 ? kChromeZoom : kChromeMoveDrag;
    case -3:
      AppClose(w);
      return kChromeHandled;
    case -2:
      return kChromeZoom;
    case -1:
      return kChromeMinimise;
    default:
      return kChromeNone;
  }
}

// GDK's state mask of a button: buttons 1 to 5 have bits 8 to 12.
u32 GdkMaskOfButton(u32 gdkButton) { return gdkButton >= 1 && gdkButton <= 5 ? 1u << (7 + gdkButton) : 0; }

f32 TextSize(Window* w) {
  const RuntimeStyle* style = RuntimeStyleNow(w->app);
  return style ? style->fontSize : 16;
}

}  // namespace

int GtkChromeResizeEdge(GtkChromeAction action) {
  int edge = int(action) - kChromeResize;
  return edge >= 0 && edge <= 7 ? edge : -1;
}

GtkChromeAction WindowGtkPress(Window* w, u32 gdkButton, f32 x, f32 y, u32 state) {
  int button = MouseButtonForGdkButton(gdkButton);
  if (!w || button < 0) return kChromeNone;
  int count = WindowClickCount(w, x, y, u8(button));
  if (button == MouseLeft) {
    int edge = WindowResizeEdgeAt(w, x, y);
    if (edge >= 0) return GtkChromeAction(kChromeResize + edge);
    GtkChromeAction chrome = Chrome(w, WindowChromeHit(w, x, y), count);
    if (chrome != kChromeNone) return chrome;
  }
  Dispatch(w, InputMouseDown(u8(button), x, y, ModifiersForGdkState(state), count, false));
  return kChromeNone;
}

void WindowGtkRelease(Window* w, u32 gdkButton, f32 x, f32 y, u32 state) {
  int button = MouseButtonForGdkButton(gdkButton);
  if (!w || button < 0) return;
  Dispatch(w, InputMouseUp(u8(button), x, y, ModifiersForGdkState(state), WindowCurrentClickCount(w)));
  // The leave during the drag was held back; GDK reports none after the grab ends.
  f32 vw = w->paint.viewportW, vh = w->paint.viewportH;  // the last frame's size; 0 before one
  bool outside = vw > 0 && vh > 0 && (x < 0 || y < 0 || x >= vw || y >= vh);
  u32 others = state & ~GdkMaskOfButton(gdkButton);
  u8 still = 0;
  if (outside && !HeldButtonForGdkState(others, &still))
    Dispatch(w, InputMouseExited(x, y, false, 0, ModifiersForGdkState(state)));
}

void WindowGtkMotion(Window* w, f32 x, f32 y, u32 state) {
  if (!w) return;
  u8 button = 0;
  bool held = HeldButtonForGdkState(state, &button);
  Dispatch(w, InputMouseMove(x, y, held, button, ModifiersForGdkState(state)));
}

void WindowGtkLeave(Window* w, f32 x, f32 y, u32 state) {
  if (!w) return;
  u8 button = 0;
  if (HeldButtonForGdkState(state, &button)) return;
  Dispatch(w, InputMouseExited(x, y, false, 0, ModifiersForGdkState(state)));
}

void WindowGtkScroll(Window* w, ScrollPhaseTracker* phases, const GtkScroll& s) {
  if (!w) return;
  u8 phase = phases ? phases->Next(s.precise, s.stop) : u8(TouchMoved);
  base::PointF d = ScrollDeltaForGdk(s.dx, s.dy, ScrollFactor(s.precise, TextSize(w)));
  if (d.x == 0 && d.y == 0 && phase == TouchMoved) return;  // nothing to scroll, no phase to tell
  Dispatch(w, InputScrollWheel(s.x, s.y, d.x, d.y, s.precise, ModifiersForGdkState(s.state), phase));
}

void WindowGtkPinch(Window* w, PinchTracker* pinch, f32 x, f32 y, u32 state, int gdkPhase, f64 scale) {
  if (!w || !pinch) return;
  u8 phase = TouchMoved;
  f32 delta = pinch->Step(gdkPhase, scale, &phase);
  Dispatch(w, InputPinch(x, y, delta, ModifiersForGdkState(state), phase));
}

void WindowGtkDropEnter(Window* w, GtkDropState* s, f32 x, f32 y, const GtkDropData& data) {
  if (!w || !s) return;
  base::Str paths = FileUriListToPaths(nullptr, data.uriList);
  if (paths.len > 0) {
    s->textDrag = false;
    Dispatch(w, InputFileDrop(DropEntered, x, y, paths));
    base::StrFree(paths);
    return;
  }
  base::Str url = FirstNonFileUri(data.uriList);
  s->textDrag = data.text.len > 0 || url.len > 0;
  if (s->textDrag) {
    Dispatch(w, InputTextDrop(DropEntered, x, y, data.text, url));
  } else {
    Dispatch(w, InputFileDrop(DropEntered, x, y, base::Str()));
  }
}

void WindowGtkDropOver(Window* w, f32 x, f32 y) {
  if (w) Dispatch(w, InputFileDrop(DropMovedOver, x, y, base::Str()));
}

void WindowGtkDropDrop(Window* w, f32 x, f32 y) {
  if (w) Dispatch(w, InputFileDrop(DropDropped, x, y, base::Str()));
}

void WindowGtkDropLeave(Window* w, f32 x, f32 y) {
  if (w) Dispatch(w, InputFileDrop(DropExited, x, y, base::Str()));
}

bool WindowGtkDropCopies(Window* w, const GtkDropState& s) {
  if (!s.textDrag) return true;
  return w && w->ptr.externalDrag && w->dragOverId != 0;
}

}  // namespace vorn
