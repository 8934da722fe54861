// Popups (content at a trigger's corner from the second frame of an id) and popovers (the open
// state, its focus moves and the listeners that open and close it). A state entity that is gone
// leaves only what needs no state: the trigger and the content still render.

#include "vorn/headless_components/popover.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// One flag kept per popup id between frames. Popup::New reads it before setting it, so the first
// build of an id finds false and later builds find true.
struct PopupAnchorState {
  bool seen = false;
};

// Carries the caller's callback and its data through the single untyped context pointer of a
// PlacedCallback; PopupPlaced unpacks it.
struct PopupPlacedHook {
  PopupPositionFn fn;
  void* data;
};

App* PoAppOf(Ctx* ctx) { return ctx ? ctx->app : nullptr; }
Window* PoWindowOf(Ctx* ctx) { return ctx ? ctx->window : nullptr; }

// Prefers the entity stamped into the state, because ctx->self may be another entity when the
// change doesn't come from one of the state's own listeners.
void PoChanged(Ctx* ctx, PopoverState* s) {
  if (ctx) NotifyEntity(ctx->app, s && s->entity.Valid() ? s->entity : ctx->self, ctx->window);
}

void PopupPlaced(Bounds anchor, void* context, const AnchoredPlacement* placement) {
  auto* hook = static_cast<PopupPlacedHook*>(context);
  if (!hook || !hook->fn || !placement) return;
  ResolvedPosition r;
  r.bounds = Bounds{placement->x, placement->y, placement->w, placement->h};
  r.has_side = placement->side != AnchoredSideNone;
  r.side = r.has_side ? Placement(placement->side) : PlacementTop;
  hook->fn(hook->data, r, anchor);
}

// Compares pointers and never reads through w, so the answer doesn't depend on the window still
// existing.
bool PoWindowOfApp(App* app, Window* w) {
  if (!app || !w) return false;
  for (Window* x : app->windows) {
    if (x == w) return true;
  }
  return false;
}

// On opening, a tracked handle wins over the content's own. On closing, a restore id of 0 clears
// the focus, and an id the window no longer has leaves the focus where it is.
void PoMoveFocusNow(PopoverState* s, Window* w, bool opening, int restore) {
  if (!w) return;
  if (opening) {
    FocusHandle to = s->trackedFocus ? s->trackedFocus : s->contentFocus;
    if (to != 0) WindowSetFocusId(w, to);
  } else if (restore == 0) {
    WindowSetFocusId(w, 0);
  } else if (FocusEntryOf(w, restore)) {
    WindowSetFocusId(w, restore);
  }
}

// Whether the press lands on a region whose chain of focus ids holds the content's.
bool PoPressInsideContent(Window* w, FocusHandle content, float x, float y) {
  if (!w || content == 0) return false;
  const PaintCtx& pc = w->paint;
  int i = HitTopmostAt(&pc, x, y);
  // Climbs from the topmost hit through parent indices, so a press on something nested in the
  // content still counts as inside. A negative parent ends the walk, and 256 levels is the limit
  // should the links form a loop.
  for (int depth = 0; i >= 0 && i < pc.hits.len && depth < 256; depth++) {
    if (pc.hits[i].focusId == content) return true;
    i = pc.hits[i].parent;
  }
  return false;
}

}  // namespace

// --- Popup ---

Popup* Popup::New(Ctx* ctx, base::Str id, El* trigger, vorn::Anchor a) {
  if (!ctx) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(Popup)));
  if (!memory) return nullptr;
  Popup* p = new (memory) Popup();
  p->arena = ctx->arena;
  p->anchor = a;
  p->app = ctx->app;
  p->window = ctx->window;
  p->root = Div(ctx->arena);
  if (!p->root) {
    if (!p->arena) base::Free(nullptr, p);
    return nullptr;
  }
  p->root->Id(id);
  if (trigger) p->root->Child(trigger);
  // The old flag must be read before it is set: the first build gets shown false and firstFrame
  // true, the next one shown true and firstFrame false. If no state is available both stay false,
  // so content is held back and no extra frame is asked for.
  Entity<PopupAnchorState> e = ElementStateEntity<PopupAnchorState>(ctx, id, base::Str("vorn::PopupAnchorState"));
  if (PopupAnchorState* s = EntityGet(ctx->app, e)) {
    p->shown = s->seen;
    p->firstFrame = !s->seen;
    s->seen = true;
  }
  return p;
}

Popup* Popup::Anchor(vorn::Anchor a) {
  anchor = a;
  return this;
}

Popup* Popup::AnchorRight(bool right) { return Anchor(right ? AnchorTopRight : AnchorTopLeft); }

Popup* Popup::Offset(float points) {
  offset = points;
  return this;
}

Popup* Popup::OnPosition(PopupPositionFn fn, void* data) {
  onPosition = fn;
  positionData = data;
  return this;
}

// Uses the anchor, offset and position callback as they stand now, so Anchor, Offset and
// OnPosition have to be called before this.
Popup* Popup::Content(El* el) {
  if (!el) return this;
  // Content held back in this frame needs another frame to appear in, so the request comes before
  // the early return below.
  if (firstFrame && window) WindowRequestAnimationFrame(window);
  if (!shown) {
    // Content held back this frame is never in a tree: nothing but this discards a heap one.
    if (!arena) ElFree(el);
    return this;
  }
  // Content that is already absolute keeps its own placement: it is attached as it is, and the
  // position callback isn't hooked up.
  if (!(el->style.flags & StyleAbsolute)) {
    PopupPlaceContent(el, LogicalAnchor(anchor, app), offset);
    if (onPosition) {
      // The hook outlives this call because the element's events point to it until placement. If
      // one of these allocations fails, only the callback is lost and the content is still
      // attached.
      auto* hook = static_cast<PopupPlacedHook*>(base::Alloc(arena, int(sizeof(PopupPlacedHook))));
      auto* placed = static_cast<PlacedCallback*>(base::Alloc(arena, int(sizeof(PlacedCallback))));
      ElEvents* events = el->EnsureEvents();
      if (hook && placed && events) {
        *hook = PopupPlacedHook{onPosition, positionData};
        *placed = PlacedCallback{&PopupPlaced, hook};
        events->onPlaced = placed;
      }
    }
  }
  root->Child(el);
  return this;
}

El* Popup::IntoEl() {
  // Copied out first, since the builder may be destroyed below; a heap builder can't be used after
  // this call.
  El* el = root;
  // A heap popup (made without a frame arena) goes once its element is built.
  if (!arena) {
    this->~Popup();
    base::Free(nullptr, this);
  }
  return el;
}

// --- Popover builder ---

Popover* Popover::New(Ctx* ctx, base::Str id, Entity<PopoverState> state, MouseButton button) {
  if (!ctx) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(Popover)));
  if (!memory) return nullptr;
  Popover* p = new (memory) Popover();
  p->arena = ctx->arena;
  p->ctx = ctx;
  p->id = id;
  p->state = state;
  p->button = button;
  // Listeners and tracked focus last for one build only, so those from an earlier frame can't
  // linger; the builder calls that follow set them again.
  if (PopoverState* s = EntityGet(ctx->app, state)) {
    s->entity = state.id;
    s->trackedFocus = 0;
    s->onOpenChange = Listener{};
    s->onDismiss = Listener{};
    // PopoverTransition reports only changes, so a state that is already open is reported again on
    // each build.
    if (s->open) BaseDeferredPopoverSet(ctx->app, state.id, true);
    // Allocated once and then kept, so the content has the same focus id in each frame and closing
    // can tell whether focus is still inside it.
    if (s->contentFocus == 0) s->contentFocus = FocusHandleNew(ctx);
    p->contentFocus = s->contentFocus;
  }
  return p;
}

Popover* Popover::Trigger(El* el) {
  trigger = el;
  // The builder's button travels as the listener argument, and PopoverToggle ignores presses of
  // other buttons.
  if (el && EntityGet(PoAppOf(ctx), state)) el->OnMouseDown(ListenWithArg(state, &PopoverToggle, u64(button)));
  return this;
}

// Reads overlayClosable here, so OverlayClosable must be called first. When the state is gone the
// content keeps its role and focus setup but gets no closing listeners.
Popover* Popover::Content(El* el) {
  content = el;
  if (!el) return this;
  el->Role(RoleDialog)->TrackFocus(contentFocus)->FocusRing(false);
  if (!EntityGet(PoAppOf(ctx), state)) return this;
  el->KeyContext(base::Str("PopoverContent"))->OnAction(action::Cancel(), Listen(state, &PopoverCancel));
  if (overlayClosable) el->OnMouseDownOut(Listen(state, &PopoverDismissOnMouseDown));
  return this;
}

// Stored in the state, not in the builder, and cleared by New, so it has to be given again on each
// build.
Popover* Popover::TrackedFocus(FocusHandle handle) {
  if (PopoverState* s = EntityGet(PoAppOf(ctx), state)) s->trackedFocus = handle;
  return this;
}

Popover* Popover::OverlayClosable(bool b) {
  overlayClosable = b;
  return this;
}

Popover* Popover::Anchor(vorn::Anchor a) {
  anchor = a;
  return this;
}

Popover* Popover::Offset(float points) {
  offset = points;
  return this;
}

Popover* Popover::OnPosition(PopupPositionFn fn, void* data) {
  onPosition = fn;
  positionData = data;
  return this;
}

Popover* Popover::OnOpenChange(Listener l) {
  if (PopoverState* s = EntityGet(PoAppOf(ctx), state)) s->onOpenChange = l;
  return this;
}

Popover* Popover::OnDismiss(Listener l) {
  if (PopoverState* s = EntityGet(PoAppOf(ctx), state)) s->onDismiss = l;
  return this;
}

El* Popover::IntoEl() {
  El* root = nullptr;
  if (!trigger) {
    if (!arena) ElFree(content);  // shown nowhere, so nothing else discards a heap one
    root = Div(arena)->Id(base::Str("empty"));
  } else if (Popup* popup = Popup::New(ctx, id, trigger, anchor)) {
    // Content comes last because Popup::Content reads the offset and callback set before it.
    root = popup->Offset(offset)->OnPosition(onPosition, positionData)->Content(content)->IntoEl();
    // Confirm is bound on the root around the trigger, so it can open a closed popover, while
    // cancel is bound on the content.
    if (EntityGet(PoAppOf(ctx), state)) {
      PopoverInitKeys();
      root->KeyContext(base::Str("Popover"))->OnAction(action::Confirm(), Listen(state, &PopoverConfirm));
    }
  } else {
    root = trigger;
  }
  // A heap builder (made without a frame arena) goes once its element is built.
  if (!arena) {
    this->~Popover();
    base::Free(nullptr, this);
  }
  return root;
}

// --- State ---

bool PopoverIsOpen(Ctx* ctx, Entity<PopoverState> state) {
  PopoverState* s = EntityGet(PoAppOf(ctx), state);
  return s && s->open;
}

void PopoverSetOpen(Ctx* ctx, Entity<PopoverState> state, bool open) {
  PopoverState* s = EntityGet(PoAppOf(ctx), state);
  if (!s) return;
  // Stamped here because the state may not have been through a builder yet, and the transition
  // needs the id to address its posted focus move.
  s->entity = state.id;
  PopoverTransition(s, ctx, open, false);
}

void PopoverSetOpenFocused(PopoverState* s, Ctx* ctx, bool open) { PopoverTransition(s, ctx, open, true); }

// An unchanged value returns at once, so a repeated open can't overwrite the focus recorded by the
// first one.
void PopoverTransition(PopoverState* s, Ctx* ctx, bool open, bool moveFocus) {
  if (!s || s->open == open) return;
  Window* w = PoWindowOf(ctx);
  bool move = false;
  int restore = 0;
  if (open) {
    s->restoreFocus = w ? WindowFocusedId(w) : 0;
    move = true;
  } else {
    // Closing moves focus only if it is still within the content or the tracked element; focus
    // that has gone elsewhere stays there.
    move = w && (WindowFocusWithin(w, s->contentFocus) || (s->trackedFocus && WindowFocusWithin(w, s->trackedFocus)));
    restore = s->restoreFocus;
    s->restoreFocus = 0;
  }
  // Set before focus moves and listeners run, so both see the new value.
  s->open = open;
  EntityId self = s->entity.Valid() ? s->entity : (ctx ? ctx->self : kNoEntity);
  BaseDeferredPopoverSet(PoAppOf(ctx), self, open);
  if (move && moveFocus) {
    PoMoveFocusNow(s, w, open, restore);
  } else if (move && PoWindowOfApp(PoAppOf(ctx), w)) {
    // The argument carries the whole request: -1 for opening, else the id to restore. Closing with
    // a recorded id of 7 posts 7, and 0 asks for the focus to be cleared.
    WindowPost(w, ListenerWithArg(self, reinterpret_cast<ListenerArgFn>(&PopoverMoveFocus), u64(open ? -1 : restore)),
               nullptr);
  }
  if (moveFocus && !s->onOpenChange.Empty()) {
    // The listener gets the address of this local, which is valid only during the call.
    bool value = open;
    ListenerCall(PoAppOf(ctx), w, s->onOpenChange, &value);
  }
}

// --- Listeners ---

void PopoverToggle(PopoverState* s, Ctx* ctx, const MouseDownEvent* press, u64 button) {
  if (!s || !press || press->button != button) return;
  PopoverTransition(s, ctx, !s->open, true);
  PoChanged(ctx, s);
}

// Setting propagate is how the listener declines an action, hence the cast away from const. A
// handled confirm toggles, so it also closes an open popover.
void PopoverConfirm(PopoverState* s, Ctx* ctx, const ActionEvent* e) {
  auto* event = const_cast<ActionEvent*>(e);
  if (!s || !event || event->action != action::Confirm()) {
    if (event) event->propagate = true;
    return;
  }
  PopoverTransition(s, ctx, !s->open, true);
  PoChanged(ctx, s);
}

// A closed popover declines too, leaving the cancel for other handlers.
void PopoverCancel(PopoverState* s, Ctx* ctx, const ActionEvent* e) {
  auto* event = const_cast<ActionEvent*>(e);
  if (!s || !event || event->action != action::Cancel() || !s->open) {
    if (event) event->propagate = true;
    return;
  }
  PopoverTransition(s, ctx, false, true);
  PoChanged(ctx, s);
}

void PopoverDismiss(PopoverState* s, Ctx* ctx, const ClickEvent* click) {
  if (!s || !s->open) return;
  PopoverTransition(s, ctx, false, true);
  // Runs after the transition, so on-open-change gets false before on-dismiss is called.
  if (!s->onDismiss.Empty()) ListenerCall(PoAppOf(ctx), PoWindowOf(ctx), s->onDismiss, click);
  PoChanged(ctx, s);
}

void PopoverDismissOnMouseDown(PopoverState* s, Ctx* ctx, const MouseDownEvent* press) {
  if (!s || !s->open || !press) return;
  // The press can be outside the content's bounds yet land on something nested in its focus chain;
  // such a press must not close it.
  if (PoPressInsideContent(PoWindowOf(ctx), s->contentFocus, press->x, press->y)) return;
  PopoverTransition(s, ctx, false, true);
  // On-dismiss listeners expect a click, so one is built from the press.
  ClickEvent click{};
  click.x = press->x;
  click.y = press->y;
  click.button = press->button;
  click.element = Bounds{press->elementX, press->elementY, press->elementW, press->elementH};
  click.clickCount = press->clickCount;
  click.modifiers = press->modifiers;
  if (!s->onDismiss.Empty()) ListenerCall(PoAppOf(ctx), PoWindowOf(ctx), s->onDismiss, &click);
  PoChanged(ctx, s);
}

void PopoverMoveFocus(PopoverState* s, Ctx* ctx, const void*, u64 request) {
  if (!s) return;
  bool opening = i64(request) == -1;
  // Drops a request overtaken by a later change: if the popover was opened and closed again before
  // the task ran, -1 says opening while open is false, and focus stays put.
  if (opening != s->open) return;
  PoMoveFocusNow(s, PoWindowOf(ctx), opening, opening ? 0 : int(i64(request)));
}

}  // namespace vorn
