// Cursor choice and application. The deciding rectangle is the pressed element's while a button
// holds it (a drag keeps its cursor when the pointer leaves the element), else the topmost under
// the point; a rectangle that names no cursor defers to its nearest ancestor that sets one.
// The platform is called only when the kind or the custom cursor changes.

#include "vorn/runtime/cursor.h"

#include "vorn/elements/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool gCursorHidden = false;  // the platform pointer is hidden

void Apply(Window* w, CursorKind kind, RenderImage* custom) {
  if (w->cursorKind == kind && w->cursorCustom == custom) return;
  w->cursorKind = kind;
  w->cursorCustom = custom;
  PlatSetCursor(w, kind);
}

bool Decides(const HitRect& h) {
  return h.cursor != CursorDefault || h.customCursor || (h.flags & (HitSetsCursor | HitNotSelectableText));
}

int DecidingRect(const PaintCtx& pc, int index) {
  if (index < 0 || Decides(pc.hits[index])) return index;
  for (int a = pc.hits[index].parent; a >= 0 && a < pc.hits.len; a = pc.hits[a].parent) {
    if (pc.hits[a].flags & HitSetsCursor) return a;
  }
  return index;
}

bool OverSelectableText(PaintCtx* pc, float x, float y, u32 scope) {
  base::PointF local;
  TextHitQuery q;
  q.scope = scope ? int(scope) : -1;
  TextHit* hit = TextHitFind(pc, x, y, q, &local, nullptr);
  return hit && TextHitLocal(pc, hit, local) >= 0;
}

}  // namespace

void PlatSetCursor(Window* w, CursorKind kind) {
  const PlatBackend* b = Plat();
  if (!w) {
    gCursorHidden = false;
    return;
  }
  bool apply = w->plat && b->windowSetCursor;
  if (w->cursorHidden != gCursorHidden) {
    gCursorHidden = w->cursorHidden;
    if (gCursorHidden) {
      if (apply) b->windowSetCursor(w, kind, true);
      return;
    }
  } else if (gCursorHidden) {
    return;
  }
  if (apply) b->windowSetCursor(w, kind, false);
}

void WindowSetCursorVisible(Window* w, bool visible) {
  if (!w || w->cursorHidden == !visible) return;
  w->cursorHidden = !visible;
  PlatSetCursor(w, CursorKind(w->cursorKind));
}

bool InputHoverLinkAt(Window* w, float x, float y) {
  if (!w) return false;
  const base::Vec<InputState*>& inputs = w->paint.paintedInputs;
  for (int i = 0; i < inputs.len; i++) {
    const InputState* in = inputs[i];
    if (in && in->hoverLink && BoundsContain(in->linkBounds, x, y)) return true;
  }
  return false;
}

void UpdateCursor(Window* w, float x, float y) {
  if (!w) return;
  if (InputHoverLinkAt(w, x, y)) {
    Apply(w, CursorPointingHand, nullptr);
    return;
  }
  PaintCtx& pc = w->paint;
  int index = w->buttonsHeld && w->ptr.pressedId != 0 ? HitPressedRect(w) : HitTopmostAt(&pc, x, y);
  int d = DecidingRect(pc, index);
  CursorKind kind = CursorDefault;
  RenderImage* custom = nullptr;
  if (w->buttonsHeld && w->selection && w->selection->dragging) {
    kind = CursorIBeam;
  } else if (d >= 0 && (pc.hits[d].cursor != CursorDefault || pc.hits[d].customCursor)) {
    kind = CursorKind(pc.hits[d].cursor);
    custom = pc.hits[d].customCursor;
  } else if (d < 0 || !(pc.hits[d].flags & (HitSetsCursor | HitNotSelectableText))) {
    kind = OverSelectableText(&pc, x, y, d >= 0 ? pc.hits[d].textScope : 0) ? CursorIBeam : CursorDefault;
  }
  Apply(w, kind, custom);
}

}  // namespace vorn
