// Touch selection handles and the edit menu. The selection itself (range, handles shown, menu
// open, dragging, grab offset) lives in the InputState; this file reads it through snapshots
// and changes it only from the handlers below, so a snapshot that no longer matches the
// selection removes handles and menu in the same frame.

#include "vorn/component/touch_selection.h"

#include <algorithm>

#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/popover.h"
#include "vorn/component/separator.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/paint/touch_handles.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/runtime_services.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Puts draggable handles on an input's selection and a floating menu of edit commands above it.
// InputTouchSelectionLayer takes a snapshot while the frame is built, stores the InputState in an
// element-state entity, and adds hit boxes and menu whose listeners point at that entity. Presses,
// drags and menu clicks then reach the handlers, which change the InputState and notify, so that
// the next frame is built from the new selection. The overlay works out where the menu is anchored
// and EditMenu builds its buttons; the window's own text selection uses the same two.
constexpr f32 kTouchHitHalfWidth = 22;   // handle hit boxes are 44 points wide
constexpr f32 kTouchHitReach = 12;       // and reach past the line on the knob's side
constexpr f32 kTouchMenuClearance = 12;  // a range's anchor grows by this above and below
constexpr f32 kTouchMenuGap = 8;
constexpr f32 kTouchMenuBand = 40;  // the band above the anchor that keeps the selection
constexpr f32 kTouchMenuMinWidth = 80;
constexpr f32 kTouchMenuButtonHeight = 32;

// Guards the handlers, which run after the frame was built and depend on the state pointer stored
// then.
bool TouchUsable(const InputTouchSelectionState* self, const Ctx* ctx) {
  return self && self->state && ctx && ctx->window;
}

void TouchNotify(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

// Masked text must not reach the clipboard, so a masked field or one with a non-empty pattern mask
// offers neither Cut nor Copy. The state must not be null.
bool TouchCopyAllowed(const InputState* s) {
  return !s->masked && !(s->mask.kind == MaskKindPattern && s->mask.patternLen > 0);
}

// With a text of 5 bytes, a selection of 0 to 5 and no extra cursors, Select All would change
// nothing and is left out. Any extra cursor makes this false, whatever the main range.
bool TouchSelectsEverything(const InputState* s) {
  return s->selection.start == 0 && s->selection.end == s->text.len && s->extraCursors.len == 0;
}

// The handle hit box of one end: 44 wide around the end, reaching 12 above the line at the start
// and 12 below it at the end.
El* TouchHandleHitBox(Ctx* ctx, Entity<InputTouchSelectionState> e, u8 edge, Bounds r) {
  El* box = Div(ctx->arena);
  if (!box) return nullptr;
  bool start = edge == SelectionStart;
  // Absolute in the layer, which covers the window from its origin: window coordinates, as a
  // fixed box would have (the layout pass places no fixed box inside another).
  box->Absolute()->Left(r.x - kTouchHitHalfWidth)->W(2 * kTouchHitHalfWidth);
  // For an end at y 50 with a height of 20, the start box covers 38 to 70 and the end box 50 to
  // 82. Both are 32 high, but each reaches out on the side of its own knob.
  box->Top(start ? r.y - kTouchHitReach : r.y)->H(r.h + kTouchHitReach);
  box->PathClick(base::Str(start ? "touch-handle-start" : "touch-handle-end"));
  // Keeps a press on the handle from also starting an ordinary text selection underneath.
  box->StopMouseDown()->SuppressTextSelection();
  box->OnMouseDown(Listen(e, start ? &InputTouchSelectionState::OnStartDown : &InputTouchSelectionState::OnEndDown),
                   PhaseBubble);
  box->OnDragMove(Listen(e, &InputTouchSelectionState::OnDragMove));
  box->OnMouseUp(Listen(e, &InputTouchSelectionState::OnUp), PhaseBubble);
  // The finger may have left the box by the time it lifts, so a release outside must end the drag
  // as well.
  box->OnMouseUpOut(Listen(e, &InputTouchSelectionState::OnUp));
  return box;
}

// Painting and hit testing are separate: one hook on the layer paints the handles, while the boxes
// only receive input. The hook's data is in the frame arena, and the InputState it points to must
// still exist when the frame is painted.
El* TouchHandleLayer(Ctx* ctx, Entity<InputTouchSelectionState> e, InputState* state,
                     const TouchSelectionSnapshot& snap) {
  WindowSizeInfo size = WindowSize(ctx->window);
  auto* paint = static_cast<InputTouchHandlesPaint*>(base::Alloc(ctx->arena, int(sizeof(InputTouchHandlesPaint))));
  El* layer = Div(ctx->arena);
  if (!layer || !paint) return nullptr;
  Rgba colour = ThemeTokenByKey(*ThemeNow(ctx->app), "selection.background").color;
  // The handles are drawn opaque whatever alpha the selection colour has.
  colour.a = 255;
  *paint = InputTouchHandlesPaint{state, colour};
  layer->Fixed()->Left(0)->Top(0)->W(size.width)->H(size.height)->DeferredLayer(1);
  layer->PaintHook(&PaintInputTouchHandles, paint);
  for (u8 edge : {u8(SelectionStart), u8(SelectionEnd)}) {
    Bounds r = snap.Edge(edge);
    // An end scrolled out of the field or lying outside the window gets no box, so an invisible
    // handle cannot be grabbed. The right and bottom limits are exclusive: x equal to the window's
    // width is already outside.
    bool onScreen = r.x >= 0 && r.x < size.width && r.y >= 0 && r.y < size.height;
    if (!snap.IsEdgeVisible(edge) || !onScreen) continue;
    if (El* box = TouchHandleHitBox(ctx, e, edge, r)) layer->Child(box);
  }
  return layer;
}

// Closes the window's edit menu after copying but leaves the selection itself alone. The first
// argument is unused, as everything needed is reached through the context's window.
void TouchWindowCopy(void*, Ctx* ctx, const void*) {
  if (!ctx || !ctx->window) return;
  WindowSelectionCopy(ctx->window, true);
  if (ctx->window->selection && ctx->window->selection->editMenuOpen) {
    ctx->window->selection->editMenuOpen = false;
    AppInvalidate(ctx->window);
  }
  Notify(ctx);
}

void TouchWindowSelectAll(void*, Ctx* ctx, const void*) {
  if (!ctx || !ctx->window) return;
  WindowSelectionSelectAllTouched(ctx->window);
  Notify(ctx);
}

}  // namespace

// --- The application-wide switch ---

void SetNativeTouchSelection(App* app, bool on) {
  NativeTouchSelectionFlag* flag = AppGlobalEnsure<NativeTouchSelectionFlag>(app);
  if (!flag) return;
  flag->on = on ? 1 : 0;
  // The input layer reads the flag while it is built, so windows must be refreshed for handles
  // already shown to disappear or come back.
  AppRefreshWindows(app);
}

// An app that never set the flag counts as off, which leaves the handles and menu of this file in
// use for inputs.
bool NativeTouchSelection(const App* app) {
  const NativeTouchSelectionFlag* flag = AppGlobalGet<NativeTouchSelectionFlag>(app);
  return flag && flag->on;
}

// --- Handlers ---

void InputTouchSelectionState::Press(Ctx* ctx, const MouseDownEvent* e, u8 edge) {
  // Only the left button starts a handle drag; other presses pass through without being stopped.
  if (!TouchUsable(this, ctx) || !e || e->button != MouseLeft) return;
  // The press is consumed even when the selection is gone by now, so that touching a stale handle
  // does not act on what lies beneath it.
  WindowStopPropagation(ctx);
  WindowPreventDefault(ctx);
  // Asks the live state again instead of relying on the snapshot, because the selection may have
  // changed since the box was built.
  if (InputTouchSelection(state, ctx->window, nullptr)) {
    // The pressed end becomes the selection's moving end: pressing the start reverses it.
    InputBeginEdgeDrag(state, ctx->app, ctx->window, edge, base::PointF{e->x, e->y});
  }
  TouchNotify(ctx);
}

void InputTouchSelectionState::OnStartDown(InputTouchSelectionState* self, Ctx* ctx, const MouseDownEvent* e) {
  if (self) self->Press(ctx, e, SelectionStart);
}

void InputTouchSelectionState::OnEndDown(InputTouchSelectionState* self, Ctx* ctx, const MouseDownEvent* e) {
  if (self) self->Press(ctx, e, SelectionEnd);
}

// Both boxes share this handler. Which end moves was settled by InputBeginEdgeDrag at the press,
// so a move without a drag in progress is ignored.
void InputTouchSelectionState::OnDragMove(InputTouchSelectionState* self, Ctx* ctx, const DragMoveEvent* e) {
  if (!TouchUsable(self, ctx) || !e || !self->state->touchDragging) return;
  InputUpdateEdgeDrag(self->state, ctx->app, ctx->window, base::PointF{e->move.x, e->move.y});
  TouchNotify(ctx);
}

void InputTouchSelectionState::OnUp(InputTouchSelectionState* self, Ctx* ctx, const MouseUpEvent*) {
  // Both boxes listen for releases inside and outside themselves, so one release can arrive here
  // more than once; a call after the drag has ended stops at this test.
  if (!TouchUsable(self, ctx) || !self->state->touchDragging) return;
  // Ends the handle drag, the kit's pointer drag and their auto-scroll, clears the reversed flag
  // of an empty selection and shows the menu again.
  InputEndEdgeDrag(self->state, ctx->app, ctx->window);
  InputCancelMouseGesture(self->state);
  TouchNotify(ctx);
}

void InputTouchSelectionState::OnCut(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent*) {
  if (!TouchUsable(self, ctx)) return;
  InputPerform(self->state, ctx->app, ctx->window, InputAction::Cut, false, false);
  TouchNotify(ctx);
}

void InputTouchSelectionState::OnCopy(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent*) {
  if (!TouchUsable(self, ctx)) return;
  InputPerform(self->state, ctx->app, ctx->window, InputAction::Copy, false, false);
  TouchNotify(ctx);
  // Copying changes neither text nor selection, so nothing else would make the menu go away; Cut
  // and Paste make no such call here.
  InputCloseEditMenu(self->state, ctx->app, ctx->window);
}

void InputTouchSelectionState::OnPaste(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent*) {
  if (!TouchUsable(self, ctx)) return;
  InputPerform(self->state, ctx->app, ctx->window, InputAction::Paste, false, false);
  TouchNotify(ctx);
}

void InputTouchSelectionState::OnSelectAll(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent*) {
  if (!TouchUsable(self, ctx)) return;
  InputSelectAllFromEditMenu(self->state, ctx->app, ctx->window);
  TouchNotify(ctx);
}

// --- Painting ---

void PaintInputTouchHandles(PaintCtx* pc, El*, void* data) {
  auto* p = static_cast<InputTouchHandlesPaint*>(data);
  if (!pc || !p || !p->state) return;
  TouchSelectionSnapshot snap;
  // A fresh snapshot is taken at paint time, so a selection that vanished or shrank to a caret
  // after the build leaves no handles behind. A bare caret has no knobs.
  if (!InputTouchSelection(p->state, pc->window, &snap) || snap.IsEmpty()) return;
  PaintTouchHandles(pc, snap, p->colour);
}

// --- The overlay and the edit menu ---

TouchSelectionOverlay* TouchSelectionOverlay::New(Ctx* ctx, base::Str id) {
  TouchSelectionOverlay* o = BuilderNew<TouchSelectionOverlay>(ctx);
  if (!o) return nullptr;
  o->arena = CtxArena(ctx);
  o->ctx = ctx;
  o->id = id;
  return o;
}

// Required before IntoEl, which builds nothing without it.
TouchSelectionOverlay* TouchSelectionOverlay::Snapshot(const TouchSelectionSnapshot& s) {
  snapshot = s;
  snapshotSet = true;
  return this;
}

// Buttons appear in the order of these calls.
TouchSelectionOverlay* TouchSelectionOverlay::Item(base::Str label, Listener listener) {
  items.Append(arena, TouchMenuItem{label, listener});
  return this;
}

El* TouchSelectionOverlay::IntoEl() {
  El* result = nullptr;
  // No menu is built without items, while the selection's menu is closed, or when both ends are
  // out of sight, as there would be nothing to anchor it to.
  if (snapshotSet && items.count > 0 && snapshot.menu_open && (snapshot.start_visible || snapshot.end_visible)) {
    Bounds anchor;
    if (snapshot.start_visible && snapshot.end_visible) {
      // The anchor is the smallest box around both handles. Handles at 10, 100 and 110, 120, each
      // 0 wide and 18 high, give x 10, y 100, width 100 and height 38; the clearance below then
      // makes that y 88 and height 62.
      Bounds a = snapshot.start_handle, b = snapshot.end_handle;
      f32 x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
      f32 x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
      anchor = Bounds{x0, y0, x1 - x0, y1 - y0};
    } else {
      // With one end scrolled away the menu hangs on the end that can still be seen.
      anchor = snapshot.start_visible ? snapshot.start_handle : snapshot.end_handle;
    }
    if (!snapshot.IsEmpty()) {  // a range: clear the handle knobs
      anchor.y -= kTouchMenuClearance;
      anchor.h += 2 * kTouchMenuClearance;
    }
    EditMenu* menu = EditMenu::New(ctx, id, anchor);
    if (menu) {
      for (int i = 0; i < items.count; i++) {
        const TouchMenuItem& item = items[i];
        menu->Item(item.label, item.listener);
      }
      result = menu->IntoEl();
    }
  }
  // Reached on every path, so the builder is given up even when there is no menu to show.
  BuilderDone(this);
  return result;
}

EditMenu* EditMenu::New(Ctx* ctx, base::Str id, Bounds anchor) {
  EditMenu* m = BuilderNew<EditMenu>(ctx);
  if (!m) return nullptr;
  m->arena = CtxArena(ctx);
  m->ctx = ctx;
  m->id = id;
  m->anchor = anchor;
  return m;
}

EditMenu* EditMenu::Item(base::Str label, Listener listener) {
  items.Append(arena, TouchMenuItem{label, listener});
  return this;
}

El* EditMenu::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  App* app = CtxApp(ctx);
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  bool rtl = LayoutDirectionGlobal(app) == LayoutRtl;
  root->Flex();
  if (rtl) root->FlexRowReverse();
  else root->FlexRow();
  // Clipped so that a button's hover fill cannot spill over the menu's edge.
  root->ItemsStretch()->ClipX()->ClipY()->PathId(id);
  PopoverSurface(ctx, root);
  // Comes after PopoverSurface so that this radius is the one that stays, matching the rounding
  // given to the outer buttons below.
  root->Radius(theme.radius_lg);
  // The buttons are transparent at rest so the popover surface shows through, and take the accent
  // colour when hovered or pressed.
  ButtonCustomVariant look = ButtonCustomVariant::New(app)
                                 .Color(RgbaTransparent())
                                 .Foreground(theme.popover_foreground)
                                 .Shadow(false)
                                 .Hover(ThemeTokenByKey(theme, "accent.background").color)
                                 .Active(ThemeTokenByKey(theme, "accent.background").color);
  for (int i = 0; i < items.count; i++) {
    const TouchMenuItem& item = items[i];
    if (i > 0) {
      if (Separator* sep = Separator::Vertical(ctx)) root->Child(sep->IntoEl());
    }
    Button* b = Button::New(ctx, item.label);
    if (!b) continue;
    // Taking the buttons out of the tab order keeps the menu from becoming a stop for keyboard
    // users moving between fields.
    b->Label(item.label)->Custom(look)->WithSize(UiSize::Large())->Rounded(theme.radius_lg)->TabStop(false);
    b->OnClick(item.listener);
    // Only the menu's outer corners are rounded: the first button on its leading side, the last
    // on its trailing side.
    bool first = i == 0, last = i == items.count - 1;
    // A menu with a single item is both first and last, so all four corners are rounded.
    b->roundTL = b->roundBL = first;
    b->roundTR = b->roundBR = last;
    // Set after the button is built, so the menu's fixed height replaces that of the large size.
    if (El* el = b->IntoEl()) root->Child(el->H(kTouchMenuButtonHeight));
  }
  if (ctx && ctx->window) {
    // The band's 40 points are the gap of 8 plus the button height of 32, so it spans the place
    // where the menu is meant to sit. An anchor at y 88 gives a band from 48 to 88. A caret's
    // narrow anchor is widened to 80.
    Bounds band{anchor.x, anchor.y - kTouchMenuBand, std::max(anchor.w, kTouchMenuMinWidth), kTouchMenuBand};
    WindowSelectionRegisterTouchUi(ctx->window, band);
  }
  // If the positioner cannot be made, the menu is returned unplaced rather than lost.
  El* placed = root;
  if (Positioner* p = Positioner::Side(ctx, anchor)) {
    p->Placement(PlacementTop)->Align(AlignStart)->Offset(kTouchMenuGap)->Occlude()->Child(root);
    if (El* el = p->IntoEl()) placed = el->DeferredLayer(1);
  }
  BuilderDone(this);
  return placed;
}

// --- Entry points ---

void InputTouchSelectionLayer(Ctx* ctx, El* frame, base::Str id, InputState* state) {
  // With the native switch on, neither handles nor menu are added to the input.
  if (!ctx || !ctx->window || !ctx->arena || !frame || !state || NativeTouchSelection(ctx->app)) return;
  TouchSelectionSnapshot snap;
  if (!InputTouchSelection(state, ctx->window, &snap)) return;
  // The entity is looked up by id, so listeners from one frame to the next reach the same state.
  Entity<InputTouchSelectionState> e =
      ElementStateEntity<InputTouchSelectionState>(ctx, id, base::Str("component::InputTouchSelection"));
  InputTouchSelectionState* self = EntityGet(ctx->app, e);
  if (!self) return;
  // Stored anew on each build, before any hit box or menu item that depends on it is made.
  self->state = state;
  // A bare caret gets no handles but goes on to the menu, where Paste and Select All still make
  // sense.
  if (!snap.IsEmpty()) {
    if (El* layer = TouchHandleLayer(ctx, e, state, snap)) frame->Child(layer);
  }
  TouchSelectionOverlay* overlay = TouchSelectionOverlay::New(ctx, base::Str("input-touch-selection"));
  if (!overlay) return;
  overlay->Snapshot(snap);
  bool copy = TouchCopyAllowed(state);
  bool selected = state->selection.start != state->selection.end;
  bool editable = !state->disabled && !state->readOnly;
  // A read-only field with part of its text selected offers Copy and Select All. An editable
  // masked field with the same selection offers Paste and Select All.
  if (copy && selected && editable) overlay->Item(Tr("Input.Cut"), Listen(e, &InputTouchSelectionState::OnCut));
  if (copy && selected) overlay->Item(Tr("Input.Copy"), Listen(e, &InputTouchSelectionState::OnCopy));
  if (editable) overlay->Item(Tr("Input.Paste"), Listen(e, &InputTouchSelectionState::OnPaste));
  if (state->text.len > 0 && !TouchSelectsEverything(state))
    overlay->Item(Tr("Input.Select All"), Listen(e, &InputTouchSelectionState::OnSelectAll));
  if (El* menu = overlay->IntoEl()) frame->Child(menu);
}

// The menu for text selected outside an input, with no Cut or Paste. It adds no handles, and the
// caller must place the returned element in its tree; null means there is nothing to show.
El* WindowTouchSelectionOverlay(Ctx* ctx) {
  if (!ctx || !ctx->window) return nullptr;
  TouchSelectionSnapshot snap;
  if (!WindowSelectionTouchSnapshot(ctx->window, &snap)) return nullptr;
  TouchSelectionOverlay* overlay = TouchSelectionOverlay::New(ctx, base::Str("window-touch-selection"));
  if (!overlay) return nullptr;
  overlay->Snapshot(snap);
  overlay->Item(Tr("Input.Copy"), ListenerOf(ctx->self, &TouchWindowCopy));
  overlay->Item(Tr("Input.Select All"), ListenerOf(ctx->self, &TouchWindowSelectAll));
  return overlay->IntoEl();
}

}  // namespace vorn::component
