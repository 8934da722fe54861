// Inspector switches, pointer and drag queries that element code asks through its Ctx, painted
// native surfaces and the input-method coordinate flush. Queries answer neutral values (0, false,
// null) without a window.

#include <algorithm>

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

void WindowInspectorKeepPick(Window* w) {
  if (!w) return;
  const PaintCtx& pc = w->paint;
  InspectorPicked& p = w->inspector.picked;
  // Copied before the old texts are freed: the pick may still point at them.
  base::Str id = pc.inspectorId.len > 0 ? base::StrDup(pc.inspectorId) : base::Str{};
  base::Str text = pc.inspectorText.len > 0 ? base::StrDup(pc.inspectorText) : base::Str{};
  base::StrFree(p.id);
  base::StrFree(p.text);
  p.id = id;
  p.text = text;
  const ElStyle& st = pc.inspectorStyle;
  p.clickId = pc.inspectorClickId;
  p.kind = pc.inspectorKind;
  p.depth = pc.inspectorPickDepth;
  p.row = pc.inspectorRow;
  p.padding = std::max(std::max(st.padL, st.padR), std::max(st.padT, st.padB));
  p.gap = std::max(st.gapX, st.gapY);
  p.radius = st.radius;
  p.border = st.border;
  p.fontSize = st.fontSize;
  p.hasBg = pc.inspectorHasBg;
  p.bg = (st.bg.kind & BackgroundLinearGradient) ? st.bg.from.color : st.bg.color;
  p.style = Style{};
  static_cast<ElStyle&>(p.style) = st;
  // The shadow list of a painted style may live in the frame arena too; the record keeps none.
  p.style.shadows = nullptr;
  p.style.shadowCount = 0;
}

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
