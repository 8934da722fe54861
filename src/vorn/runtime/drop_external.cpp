// Drags from another application: entering starts an external drag whose kind says what it
// carries ("ExternalPaths" or "ExternalText"), moves over the window follow the pointer like a
// held-button move, and the drop becomes a left release at the drop point, which delivers the
// drop event to the target under it. The dropped strings are copied on entry (the record's
// strings belong to the platform) and freed at the drop or the exit.

#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

base::Str CopyOrEmpty(base::Str s) {
  if (!s.s || s.len <= 0) return base::Str();
  base::Str copy = base::StrDup(s);
  return copy.s ? copy : base::Str();
}

void FreeCopies(PointerState& p) {
  base::StrFree(p.externalPaths);
  base::StrFree(p.externalText);
  base::StrFree(p.externalUrl);
  p.externalPaths = p.externalText = p.externalUrl = base::Str();
}

void EndExternalDrag(Window* w) {
  PointerState& p = w->ptr;
  FreeCopies(p);
  if (!p.externalDrag) return;
  p.externalDrag = false;
  p.drag = ElementDrag{};
  w->dragActive = false;
  w->dragOverId = 0;
}

void MoveOver(Window* w, const DropRecord& drop) {
  PlatformInput move = InputMouseMove(drop.x, drop.y, true, MouseLeft, Modifiers{});
  DispatchMouseMove(w, move.r.move);
}

void Enter(Window* w, const DropRecord& drop) {
  PointerState& p = w->ptr;
  if (p.drag.kind.s && !p.externalDrag) return;  // an element drag of this window is under way
  FreeCopies(p);
  p.externalPaths = CopyOrEmpty(drop.paths);
  p.externalText = CopyOrEmpty(drop.text);
  p.externalUrl = CopyOrEmpty(drop.url);
  bool text = p.externalPaths.len == 0 && (p.externalText.len > 0 || p.externalUrl.len > 0);
  p.drag = ElementDrag{base::Str(text ? "ExternalText" : "ExternalPaths"), 0, nullptr};
  p.externalDrag = true;
  p.dragMoved = true;
  w->dragActive = true;
  w->dragOffset = base::PointF{};
  MoveOver(w, drop);
}

void Dropped(Window* w, const DropRecord& drop) {
  WindowSetActive(w, true);
  PlatformInput up = InputMouseUp(MouseLeft, drop.x, drop.y, Modifiers{}, 1);
  DispatchMouseUp(w, up.r.mouse, false);  // delivers the copies to the drop target
  EndExternalDrag(w);
}

}  // namespace

void DispatchDrop(Window* w, const DropRecord& drop) {
  if (!w) return;
  switch (drop.phase) {
    case DropEntered:
      Enter(w, drop);
      break;
    case DropMovedOver:
      if (w->ptr.externalDrag) MoveOver(w, drop);
      break;
    case DropDropped:
      if (w->ptr.externalDrag) Dropped(w, drop);
      break;
    case DropExited:
      EndExternalDrag(w);
      break;
    default:
      break;
  }
}

void PointerStateFree(Window* w) {
  if (!w) return;
  FreeCopies(w->ptr);
  w->ptr.externalDrag = false;
}

}  // namespace vorn
