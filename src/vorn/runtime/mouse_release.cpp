// Mouse releases: the end of a scrollbar drag and of the selection drag, the release chain,
// outside releases, drops of an element drag, slider commits, the end of input drag selection,
// auxiliary clicks, an input's context menu under a right release and the synthesised click. A
// click needs the release over the pressed element, an armed press, no drag movement and the
// pressed button; a cancelled release (the press ended without a real release) delivers no
// click, drop or mouse-up listener, while every outside listener still hears it.

#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/pointer_links.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// Kinds match by their text, and a null kind on either side matches nothing, so a drop target that
// declares no kind refuses each drag.
bool SameKind(base::Str a, base::Str b) { return a.s && b.s && base::StrCmp(a, b) == 0; }

// The capture pass walks the chain from its last entry to its first and the bubble pass walks it
// back: with three entries, capture visits 2, 1, 0 and bubble 0, 1, 2. A stop during capture skips
// the whole bubble pass as well.
void ReleaseChain(Window* w, const MouseUpEvent& release) {
  PointerState& p = w->ptr;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, release.x, release.y, chain, kHitChainMax);
  p.stopPropagation = false;
  for (int i = n - 1; i >= 0 && !p.stopPropagation; i--) {
    // The record is copied because its listener is passed by reference and the hit list may change
    // while that listener runs.
    const HitRect r = w->paint.hits[chain[i]];
    if (r.mouseUpPhase != PhaseCapture || r.onMouseUp.Empty()) continue;
    MouseUpEvent copy = ButtonEventForElement(release, r, PhaseCapture);
    ListenerCall(w->app, w, r.onMouseUp, &copy);
  }
  for (int i = 0; i < n && !p.stopPropagation; i++) {
    const HitRect r = w->paint.hits[chain[i]];
    if (r.mouseUpPhase != PhaseBubble || r.onMouseUp.Empty()) continue;
    MouseUpEvent copy = ButtonEventForElement(release, r, PhaseBubble);
    ListenerCall(w->app, w, r.onMouseUp, &copy);
  }
  p.stopPropagation = false;
}

// Inside or outside is decided by bounds alone, so an element covered by another one at the
// release point still counts as inside. A cancel skips that test, which is how listeners whose
// bounds hold the point are reached too.
void OutsideRelease(Window* w, const MouseUpEvent& release, bool cancel) {
  for (int i = 0; i < w->paint.hits.len; i++) {
    const HitRect r = w->paint.hits[i];
    if (r.onMouseUpOut.Empty()) continue;
    if (!cancel && BoundsContain(r.bounds, release.x, release.y)) continue;
    MouseUpEvent copy = ButtonEventForElement(release, r, PhaseBubble);
    ListenerCall(w->app, w, r.onMouseUpOut, &copy);
  }
}

// Searches from the last hit record to the first and delivers to one target at most. Records with
// another kind or no drop listener are passed over, so a matching target beneath them can still
// take the drop. A drag that never moved drops nothing.
void DropAt(Window* w, const MouseUpEvent& release) {
  PointerState& p = w->ptr;
  if (!p.drag.kind.s || !p.dragMoved) return;
  for (int i = w->paint.hits.len - 1; i >= 0; i--) {
    const HitRect r = w->paint.hits[i];
    if (r.onDrop.Empty() || !SameKind(r.dropKind, p.drag.kind)) continue;
    if (!BoundsContain(r.bounds, release.x, release.y)) continue;
    DropEvent e{p.drag, base::PointF{release.x, release.y}, r.bounds, {}, {}, {}};
    if (p.externalDrag) {
      e.paths = p.externalPaths;
      e.text = p.externalText;
      e.url = p.externalUrl;
    }
    ListenerCall(w->app, w, r.onDrop, &e);
    return;
  }
}

// Goes through the whole hit list and not just the records under the pointer, so a slider whose
// drag ended beyond its edges is released too.
void EndSliderDrags(Window* w) {
  for (int i = 0; i < w->paint.hits.len; i++) {
    SliderState* s = w->paint.hits[i].slider;
    if (!SliderHandleRelease(s)) continue;
    // The last argument is 1 for the commit at release; SliderPress sends 0 for a change during
    // the press.
    SliderNotify(w->app, w, s, 1);
    AppInvalidate(w);
  }
}

// Acts on the focused input wherever the pointer is, since a selection drag may end outside the
// input. Autoscroll is stopped here as well, so that it does not outlive the drag.
void EndInputDragSelection(Window* w) {
  InputState* input = w->focusedInput;
  if (!input) return;
  input->dragSelecting = false;
  input->columnarAnchor = ColumnarPoint{};
  input->autoscrollSpeed = 0;
  input->autoscrollRunning = false;
  input->dragPointTracked = false;
  input->dragPoint = base::PointF{};
}

// With a null record the id is 0 and the element bounds stay empty. The caller picks the click
// count and modifiers: ClickWalk passes those saved at the press, so shift let go before the
// release still counts, while AuxiliaryRelease passes those of the release.
ClickEvent ClickOf(const MouseUpEvent& release, const HitRect* r, int clickCount, Modifiers mods) {
  ClickEvent e{};
  e.x = release.x;
  e.y = release.y;
  e.button = release.button;
  e.id = r ? r->id : 0;
  if (r) e.element = r->bounds;
  e.clickCount = clickCount;
  e.modifiers = mods;
  return e;
}

// Returns true when the release ends here (a cancel).
bool AuxiliaryRelease(Window* w, const MouseUpEvent& release, bool cancel) {
  PointerState& p = w->ptr;
  if (!cancel && release.button != p.auxButton) return false;
  int auxId = p.auxPressId;
  // Cleared before any listener runs and on a cancel too, so one auxiliary press gives at most one
  // click.
  p.auxPressId = 0;
  if (cancel) return true;
  int top = HitTopmostAt(&w->paint, release.x, release.y);
  if (top < 0 || auxId == 0) return false;
  const HitRect r = w->paint.hits[top];
  // The record comes from the current hit list, which may differ from the one at the press, so the
  // button test of AuxiliaryPress is repeated along with the id check.
  bool accepts = r.auxClick && (release.button == MouseMiddle || (release.button == MouseRight && r.auxRightClick));
  if (r.id != auxId || !accepts) return false;
  ClickEvent e = ClickOf(release, &r, release.clickCount, release.modifiers);
  ListenerCall(w->app, w, r.onClick, &e);
  r.onClickFn.Call();
  return false;
}

// A right release over an enabled input asks it for its context menu at the text offset there.
void InputContextRelease(Window* w, const MouseUpEvent& release) {
  InputState* input = InputAtPosition(&w->paint, release.x, release.y);
  if (!input || input->disabled) return;
  InputHit hit;
  hit.offset = InputIndexForPosition(input, &w->paint, release.x, release.y, &hit.affinity, &hit.columnsPastEnd);
  InputHandleRightClickMenu(input, w->app, w, base::PointF{release.x, release.y}, hit.offset, &hit);
}

// One event serves the whole walk: each listener sees the id and bounds of the topmost element,
// unlike ReleaseChain, which adapts the event to each record.
void ClickWalk(Window* w, const MouseUpEvent& release, int top) {
  PointerState& p = w->ptr;
  const HitRect* topRect = top >= 0 ? &w->paint.hits[top] : nullptr;
  ClickEvent e = ClickOf(release, topRect, p.pressClickCount, p.pressModifiers);
  int chain[kHitChainMax];
  int n = HitChainFrom(&w->paint, top, chain, kHitChainMax);
  bool handled = false, stoppedByFlag = false;
  p.stopPropagation = false;
  for (int i = 0; i < n && !p.stopPropagation; i++) {
    const HitRect r = w->paint.hits[chain[i]];
    if (!r.onClick.Empty()) {
      ListenerCall(w->app, w, r.onClick, &e);
      handled = true;
    }
    // The flag counts only on an element with a click handler of its own. One that has just
    // onClickFn ends the walk here, and the window's unhandled-click listener stays silent.
    if ((r.flags & HitStopClick) && (!r.onClick.Empty() || r.onClickFn.IsSet())) {
      stoppedByFlag = true;
      break;
    }
  }
  p.stopPropagation = false;
  bool topHasSlider = topRect && topRect->slider;
  if (!handled && !stoppedByFlag && !topHasSlider) ListenerCall(w->app, w, w->onUnhandledClick, &e);
}

// Runs after ClickWalk even if a listener stopped propagation. Only the topmost element's
// onClickFn is called, then the first nonzero action along the chain is dispatched, and later ones
// are ignored.
void ClickActions(Window* w, const MouseUpEvent& release, int top) {
  if (top < 0) return;
  w->paint.hits[top].onClickFn.Call();
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, release.x, release.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect& r = w->paint.hits[chain[i]];
    if (r.action == 0) continue;
    WindowDispatchActionAtFocus(w, (int)r.actionFocus, r.action, r.actionArg);
    return;
  }
}

void MaybeClick(Window* w, const MouseUpEvent& release) {
  PointerState& p = w->ptr;
  int top = HitTopmostAt(&w->paint, release.x, release.y);
  int topId = top >= 0 ? w->paint.hits[top].id : 0;
  // The ids alone are not enough: a scrollbar press leaves pressedId at 0, which equals topId over
  // empty space, and only the unarmed press prevents a click there.
  if (topId != p.pressedId || !p.clickArmed || p.dragMoved || release.button != p.pressedButton) return;
  ClickWalk(w, release, top);
  // The hit test is repeated because click listeners may have changed the hit list, leaving the
  // old index stale.
  ClickActions(w, release, HitTopmostAt(&w->paint, release.x, release.y));
}

}  // namespace

void DispatchMouseUp(Window* w, const MouseUpEvent& release, bool cancel) {
  if (!w) return;
  PointerState& p = w->ptr;
  // Letting go of another button, such as right during a left press, leaves the held state alone.
  if (w->buttonsHeld && release.button == p.pressedButton) w->buttonsHeld = 0;
  if (cancel || release.button == MouseLeft) {
    // The final drag step must come before the scrollbar fields are cleared below.
    if (p.scrollbarDragging && !cancel) ScrollbarDrag(w, release.x, release.y, true);
    p.scrollbarDragging = false;
    p.scrollbarAreaId = 0;
    p.scrollbarState = nullptr;
  }
  WindowSelectionRelease(w);
  if (!cancel) {
    ListenerCall(w->app, w, w->onMouseUp, &release);
    ReleaseChain(w, release);
  }
  OutsideRelease(w, release, cancel);
  if (!cancel) DropAt(w, release);
  // Cleared only after DropAt, which reads the drag, and also when nothing accepted it.
  p.drag = ElementDrag{};
  w->dragActive = false;
  w->dragOverId = 0;
  EndSliderDrags(w);
  EndInputDragSelection(w);
  bool ended = (cancel || release.button == p.auxButton) && AuxiliaryRelease(w, release, cancel);
  if (!cancel && release.button == MouseRight) InputContextRelease(w, release);
  if (!ended && !cancel) MaybeClick(w, release);
  // MaybeClick and DropAt read these, so they are reset last. This happens for any button: a right
  // release during a left press also disarms the left click.
  p.clickArmed = false;
  p.pressedId = 0;
  p.dragMoved = false;
  AppInvalidate(w);
}

}  // namespace vorn
