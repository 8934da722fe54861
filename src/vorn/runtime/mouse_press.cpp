// Mouse presses: the press handler's steps in order (keyboard mode, tooltips, native surfaces,
// the window-level listener, auxiliary presses, inspector picking, scrollbars, the element
// press with press-to-focus, the capture/bubble chain, outside listeners, text-selection
// suppression and the text-input gestures), the capture and bubble walk of press listeners and
// the outside-press walk. The stop-propagation flag is clear before and after every walk.

#include "vorn/base/platform.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/pointer_links.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr f32 kTitleBarHeight = 34;  // a transparent title bar's draggable band

void CallPress(Window* w, const HitRect& r, const MouseDownEvent& press, u8 phase) {
  MouseDownEvent copy = ButtonEventForElement(press, r, phase);
  ListenerCall(w->app, w, r.onMouseDown, &copy);
}

void LeaveKeyboardMode(Window* w, f32 x, f32 y) {
  if (!w->ptr.keyboardMode) return;
  w->ptr.keyboardMode = false;
  int top = HitTopmostAt(&w->paint, x, y);
  int id = top >= 0 ? w->paint.hits[top].id : 0;
  if (id != w->ptr.hoveredId) {
    int old = w->ptr.hoveredId;
    w->ptr.hoveredId = id;
    WindowHoverChanged(w, old, id);
  }
  AppInvalidate(w);
}

void SuppressTooltipAt(Window* w, f32 x, f32 y) {
  TooltipHide(w);
  w->ptr.tooltipSuppress = Bounds{0, 0, -1, 0};
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, x, y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect& r = w->paint.hits[chain[i]];
    if (r.tooltip.len > 0) {
      w->ptr.tooltipSuppress = r.bounds;
      return;
    }
  }
}

void TellNativeSurfaces(Window* w, const MouseDownEvent& press) {
  if (press.keepNativeSurfaces) return;
  for (int i = 0; i < w->nativeSurfaces.len; i++) {
    Listener other = w->nativeSurfaces[i].other;
    ListenerCall(w->app, w, other, &press);
  }
}

InputState* EnabledInputAt(Window* w, f32 x, f32 y) {
  InputState* input = InputAtPosition(&w->paint, x, y);
  return input && !input->disabled ? input : nullptr;
}

// Right, middle and other buttons: the auxiliary press and the right-click focus of an input.
void AuxiliaryPress(Window* w, const MouseDownEvent& press) {
  int top = HitTopmostAt(&w->paint, press.x, press.y);
  PointerState& p = w->ptr;
  p.auxPressId = 0;
  if (top >= 0) {
    const HitRect& r = w->paint.hits[top];
    bool accepts = r.auxClick && (press.button == MouseMiddle || (press.button == MouseRight && r.auxRightClick));
    if (accepts) p.auxPressId = r.id;
  }
  p.auxButton = press.button;
  if (press.button == MouseRight) {
    if (InputState* input = EnabledInputAt(w, press.x, press.y)) InputFocus(input, w->app, w);
  }
  DispatchMouseDownChain(w, press.x, press.y, press);
}

void ClearPressRecord(Window* w) {
  w->ptr.pressedId = 0;
  w->ptr.clickArmed = false;
  w->ptr.dragMoved = false;
}

// A left press on a scrollbar track that no element covers there; true when it took the press.
bool ScrollbarPressAt(Window* w, const MouseDownEvent& press) {
  u8 axis = 0;
  ScrollRect* area = ScrollbarAt(&w->paint, press.x, press.y, &axis);
  if (!area || ScrollbarCovered(&w->paint, area, press.x, press.y)) return false;
  w->buttonsHeld = 1 << MouseLeft;
  w->ptr.pressedButton = MouseLeft;
  ScrollbarPress(w, area, press.x, press.y, axis == 1, press.modifiers.shift ? ScrollbarShiftClick : ScrollbarClick);
  DispatchMouseDownOut(w, press);
  ClearPressRecord(w);
  return true;
}

void BeginElementPress(Window* w, const MouseDownEvent& press) {
  PointerState& p = w->ptr;
  int top = HitTopmostAt(&w->paint, press.x, press.y);
  const HitRect* r = top >= 0 ? &w->paint.hits[top] : nullptr;
  p.pressedId = r ? r->id : 0;
  w->buttonsHeld = 1 << press.button;
  if (r && r->dragKind.s) {
    p.drag = ElementDrag{r->dragKind, r->dragValue, r->dragPayload};
  } else {
    p.drag = ElementDrag{};
  }
  w->dragActive = p.drag.kind.s != nullptr;
  w->dragOverId = 0;
  w->dragOffset = r ? base::PointF{press.x - r->bounds.x, press.y - r->bounds.y} : base::PointF{};
}

// The first element of the chain whose hit rectangle asks for focus on press takes focus.
void PressToFocus(Window* w, const MouseDownEvent& press) {
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, press.x, press.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect& r = w->paint.hits[chain[i]];
    if (r.focusId == 0 || !(r.flags & HitFocusOnPress)) continue;
    WindowSetFocusId(w, r.focusId);
    w->ptr.focusTaken = true;
    return;
  }
}

bool ChainSuppressesSelection(Window* w, const MouseDownEvent& press) {
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, press.x, press.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    if (w->paint.hits[chain[i]].flags & HitSuppressTextSelection) return true;
  }
  return false;
}

void SliderPress(Window* w, const HitRect& r, const MouseDownEvent& press) {
  SliderState* s = r.slider;
  s->pressed = true;
  s->dragging = true;
  bool rtl = LayoutDirectionGlobal(w->app) == LayoutRtl;
  base::PointF at{press.x, press.y};
  bool grab = SliderIsStartAt(s, r.sliderAxis, at, rtl);
  w->ptr.touchSliderGrab = grab;
  if (SliderUpdateByPosition(s, r.sliderAxis, at, grab, rtl)) SliderNotify(w->app, w, s, 0);
  AppInvalidate(w);
}

void SuppressTextSelectionIfNeeded(Window* w, const MouseDownEvent& press) {
  bool suppress = ChainSuppressesSelection(w, press);
  int top = HitTopmostAt(&w->paint, press.x, press.y);
  if (top >= 0 && w->paint.hits[top].slider) {
    suppress = true;
    SliderPress(w, w->paint.hits[top], press);
  }
  if (EnabledInputAt(w, press.x, press.y)) suppress = true;
  if (!suppress && w->touchPress && press.clickCount == 2) {
    base::PointF local;
    TextHit* hit = TextHitFind(&w->paint, press.x, press.y, TextHitQuery{}, &local, nullptr);
    suppress = hit && TextHitLocal(&w->paint, hit, local) >= 0;
  }
  if (suppress) BaseSuppressTextSelection(w->app);
}

// A press on a code editor's fold icon toggles that fold and one on a fold placeholder opens it;
// neither moves the caret. False when the press is on neither (or folding is off).
bool FoldPress(Window* w, InputState* input, const MouseDownEvent& press) {
  if (input->layoutMode.kind != LayoutModeCodeEditor || !input->layoutMode.folding) return false;
  int line = InputFoldIconAt(input, press.x, press.y);
  if (line >= 0) {
    InputToggleFold(input, w->app, w, line);
    return true;
  }
  line = InputFoldPlaceholderAt(input, press.x, press.y);
  if (line < 0) return false;
  InputSetFolded(input, w->app, w, line, false);
  return true;
}

// The caret and selection gestures of a text input under a left press.
void InputPress(Window* w, const MouseDownEvent& press) {
  InputState* input = EnabledInputAt(w, press.x, press.y);
  if (!input) {
    if (w->focusedInput && !InputAtPosition(&w->paint, press.x, press.y)) {
      InputBlur(w->focusedInput, w->app, w);
      w->focusedInput = nullptr;
    }
    return;
  }
  if (FoldPress(w, input, press)) return;
  if (w->touchPress && press.button == MouseLeft && !input->readOnly) w->virtualKeyboardRequests++;
  // Focus raises the input's focus event, and following a definition calls its listener: either
  // handler may release the state, which the press then leaves alone.
  InputLiveWatch live(input);
  InputFocus(input, w->app, w);
  if (!live.Alive()) return;
  // A tap inside a touch selection brings its edit menu back and keeps the selection.
  bool plain = !press.modifiers.shift && !press.modifiers.alt && !press.modifiers.ctrl && !press.modifiers.cmd;
  if (w->touchPress && press.clickCount == 1 && plain &&
      InputReopenEditMenuAt(input, w->app, w, base::PointF{press.x, press.y})) {
    return;
  }
  if (input->touchHandlesShown) {
    input->touchHandlesShown = false;
    AppInvalidate(w);
  }
  u8 affinity = 0;
  int column = 0;
  int at = InputIndexForPosition(input, &w->paint, press.x, press.y, &affinity, &column);
  const Modifiers& m = press.modifiers;
  bool secondary = base::PlatSecondaryIsCommand() ? m.cmd : m.ctrl;
  if (secondary && !m.alt && InputDefinitionLinkContains(input, at)) {
    InputFollowDefinition(input, w->app, w, at);
    if (!live.Alive()) return;
  } else if (press.clickCount >= 3) {
    InputSelectLine(input, w->app, w, at);
  } else if (press.clickCount == 2) {
    InputSelectWord(input, w->app, w, at);
    if (w->touchPress) {
      input->touchHandlesShown = true;
      input->touchRange = input->selection;
      AppInvalidate(w);
    }
  } else if (m.alt && input->mode != InputSingleLine) {
    if (m.shift) {
      InputMoveToWithAffinity(input, w->app, w, at, affinity);
    } else {
      InputAddCursorAt(input, w->app, w, at);
    }
    input->columnarAnchor = ColumnarPoint{at, column};
  } else if (m.shift) {
    InputSelectToWithAffinity(input, w->app, w, at, affinity);
  } else {
    InputMoveToWithAffinity(input, w->app, w, at, affinity);
  }
  input->dragSelecting = true;
}

void RecordPress(Window* w, const MouseDownEvent& press) {
  PointerState& p = w->ptr;
  WindowSelectionPress(w, press.x, press.y, press.clickCount, press.modifiers.shift);
  p.clickArmed = true;
  p.pressClickCount = press.clickCount;
  p.pressPos = base::PointF{press.x, press.y};
  p.dragMoved = false;
  p.pressedButton = press.button;
  p.pressModifiers = press.modifiers;
}

// A double click on the title bar (the chrome's title-bar element, or the top 34 points of a
// window whose title bar is transparent) zooms the window when its options allow it.
void TitleBarZoom(Window* w, const MouseDownEvent& press) {
  const WinOpts& o = w->opts;
  int id = w->ptr.pressedId;
  bool onTitleBar = id == kHitTitleBarId || (id == 0 && o.transparentTitleBar && press.y < 34);
  if (!onTitleBar || press.clickCount != 2 || !o.zoomFromTitleBar || !w->plat || !Plat()->windowToggleZoom) return;
  Plat()->windowToggleZoom(w);
  w->zoomed = Plat()->windowIsZoomed(w);
}

// Steps 1 to 6: the parts every press goes through.
void PressPreamble(Window* w, const MouseDownEvent& press) {
  w->paint.modifiers = ModifiersBits(press.modifiers);
  w->heldModifiers = ModifiersBits(press.modifiers);
  w->touchPress = w->ptr.touchOrigin;
  w->ptr.touchOrigin = false;
  w->ptr.defaultPrevented = false;
  w->ptr.focusTaken = false;
  w->ptr.focusBeforePress = w->focusedId;
  LeaveKeyboardMode(w, press.x, press.y);
  BaseResetTextSelectionSuppression(w->app);
  if (press.button == MouseLeft) SuppressTooltipAt(w, press.x, press.y);
  TellNativeSurfaces(w, press);
  ListenerCall(w->app, w, w->onMouseDown, &press);
}

}  // namespace

void DispatchMousePress(Window* w, const MouseDownEvent& press) {
  if (!w) return;
  w->pointerX = press.x;
  w->pointerY = press.y;
  PressPreamble(w, press);
  if (press.button != MouseLeft) {
    AuxiliaryPress(w, press);
  } else if (w->inspector.picking) {
    w->inspector.pickPending = true;
    w->inspector.pickPoint = base::PointF{press.x, press.y};
    DispatchMouseDownOut(w, press);
    ClearPressRecord(w);
  } else if (!ScrollbarPressAt(w, press)) {
    BeginElementPress(w, press);
    PressToFocus(w, press);
    DispatchMouseDownChain(w, press.x, press.y, press);
    DispatchMouseDownOut(w, press);
    SuppressTextSelectionIfNeeded(w, press);
    if (!w->ptr.defaultPrevented) InputPress(w, press);
    RecordPress(w, press);
    TitleBarZoom(w, press);
  }
  AppInvalidate(w);
}

void DispatchMouseDownChain(Window* w, f32 x, f32 y, const MouseDownEvent& press) {
  if (!w) return;
  PointerState& p = w->ptr;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, x, y, chain, kHitChainMax);
  p.stopPropagation = false;
  for (int i = n - 1; i >= 0 && !p.stopPropagation; i--) {
    const HitRect& r = w->paint.hits[chain[i]];
    if (r.mouseDownPhase == PhaseCapture) CallPress(w, r, press, PhaseCapture);
  }
  for (int i = 0; i < n && !p.stopPropagation; i++) {
    const HitRect& r = w->paint.hits[chain[i]];
    if (r.mouseDownPhase == PhaseBubble) CallPress(w, r, press, PhaseBubble);
    bool mayFocus = press.button == MouseLeft && (r.flags & HitTakeFocusWhenPressed) && r.focusId != 0;
    if (mayFocus && !p.stopPropagation && !p.defaultPrevented && !p.focusTaken) {
      WindowSetFocusId(w, r.focusId);
      p.focusTaken = true;
    }
    if (r.flags & HitStopMouseDown) p.stopPropagation = true;
  }
  p.stopPropagation = false;
}

namespace {

// Whether the owner is named by a press-outside chain of a record under the press: a popup's
// records name the owners active where it was declared, and a press inside the popup is not a
// press outside them.
bool OwnerOfPressedPopup(const PaintIdLink* const* heads, int n, int focusId) {
  if (focusId == 0) return false;
  for (int i = 0; i < n; i++) {
    for (const PaintIdLink* l = heads[i]; l; l = l->next) {
      if (l->focusId == focusId) return true;
    }
  }
  return false;
}

}  // namespace

void DispatchMouseDownOut(Window* w, const MouseDownEvent& press) {
  if (!w) return;
  // The chains are read before any listener runs: they live in the frame arena, the list may
  // change under the listeners.
  int under[kHitChainMax];
  const PaintIdLink* heads[kHitChainMax];
  int n = HitChainAt(&w->paint, press.x, press.y, under, kHitChainMax);
  for (int i = 0; i < n; i++) heads[i] = w->paint.hits[under[i]].chain;
  for (int i = 0; i < w->paint.hits.len; i++) {  // a listener may change the list: re-read its length
    const HitRect r = w->paint.hits[i];
    if (r.onMouseDownOut.Empty() || BoundsContain(r.bounds, press.x, press.y)) continue;
    if (OwnerOfPressedPopup(heads, n, r.focusId)) continue;
    MouseDownEvent copy = ButtonEventForElement(press, r, PhaseBubble);
    ListenerCall(w->app, w, r.onMouseDownOut, &copy);
  }
}

bool WindowKeepsTextSelectionAt(Window* w, f32 x, f32 y) {
  if (!w) return false;
  if (WindowSelectionTouchUiContains(w, x, y)) return true;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, x, y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect& r = w->paint.hits[chain[i]];
    if ((r.flags & HitKeepTextSelection) && BoundsContain(r.bounds, x, y)) return true;
  }
  return false;
}

bool WindowSelectionTouchUiContains(Window* w, f32 x, f32 y) {
  if (!w || !w->selection || !w->selection->touchUiRegistered) return false;
  const base::RectF& m = w->selection->editMenuRect;
  return BoundsContain(Bounds{m.x, m.y, m.w, m.h}, x, y);
}

}  // namespace vorn
