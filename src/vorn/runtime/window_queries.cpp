// Inspector switches, pointer and drag queries that element code asks through its Ctx, painted
// native surfaces and the input-method coordinate flush. Queries answer neutral values (0, false,
// null) without a window.

#include "vorn/runtime/window.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

// The platform's input-method position hook; none until a platform installs one.
void (*gImePositionUpdate)(Window* w) = nullptr;

}  // namespace

void WindowToggleInspector(Window* w) {
  if (!w) return;
  InspectorState& s = w->inspector;
  s.open = !s.open;
  s.picking = s.open;
  if (!s.open) {
    s.hovered = false;
    s.selected = false;
  }
  AppInvalidate(w);
}

void WindowInspectorPick(Window* w, bool picking) {
  if (!w) return;
  w->inspector.picking = picking;
  AppInvalidate(w);
}

InspectorState* WindowInspector(Ctx* ctx) { return ctx && ctx->window ? &ctx->window->inspector : nullptr; }

const ElementDrag* WindowActiveDrag(Ctx* ctx) {
  if (!ctx || !ctx->window) return nullptr;
  const ElementDrag& d = ctx->window->ptr.drag;
  return d.kind.s ? &d : nullptr;
}

u64 WindowDragOverId(Ctx* ctx) { return ctx && ctx->window ? ctx->window->dragOverId : 0; }

base::PointF WindowDragOffset(Ctx* ctx) { return ctx && ctx->window ? ctx->window->dragOffset : base::PointF{}; }

bool WindowIsTouchPress(Ctx* ctx) { return ctx && ctx->window && ctx->window->touchPress; }

void WindowTrackPaintedNativeSurface(Window* w, Listener surface, Listener other) {
  if (!w || surface.Empty()) return;
  for (PaintedNativeSurface& s : w->nativeSurfaces) {
    if (s.surface.target == surface.target) {
      s.surface = surface;
      s.other = other;
      s.frame = w->frame;
      return;
    }
  }
  w->nativeSurfaces.Append(PaintedNativeSurface{surface, other, w->frame});
}

void PlatInstallImePositionUpdate(void (*hook)(Window* w)) { gImePositionUpdate = hook; }

int WindowFlushImeCoordinates(Window* w) {
  if (!w) return 0;
  int count = w->imeInvalidations;
  w->imeInvalidations = 0;
  if (count > 0 && gImePositionUpdate) gImePositionUpdate(w);
  return count;
}

}  // namespace vorn
