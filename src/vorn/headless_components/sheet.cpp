// The sheet: its builder, the window-keyed state that carries each frame's behaviour and
// listeners, the press decision of the overlay, closing, and Escape through the Cancel action.

#include "vorn/headless_components/sheet.h"

#include <new>

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

SheetPress SheetOverlayPressAction(bool interactive, bool closable, u8 button, float y, bool hasDismissBeforeY,
                                   float dismissBeforeY) {
  // The band test is strict: with dismissBeforeY 40, a press at y 39.5 is ignored and one at
  // exactly 40 counts as on the overlay.
  if (!interactive || (hasDismissBeforeY && y < dismissBeforeY)) return SheetPressIgnore;
  // Any button other than the left, or any press on an overlay that is not closable, is absorbed:
  // it goes no further but closes nothing.
  return closable && button == MouseLeft ? SheetPressClose : SheetPressAbsorb;
}

bool SheetClosesOnKey(int keyCode) { return keyCode == 27; }

const char* SheetContext() { return "Sheet"; }

// --- State ---

void SheetState::Close(SheetState* s, Ctx* ctx) {
  if (!s || !ctx || !ctx->app) return;
  // Copies: a listener may close the window's sheet and drop the state.
  Listener request = s->request_close, close = s->on_close;
  // on_close is called whatever request_close did, so request_close cannot hold the closing back.
  // From here on s may be gone and only the copies are used.
  ListenerCallAsClick(ctx, request);
  ListenerCallAsClick(ctx, close);
}

void SheetState::OnOverlay(SheetState* s, Ctx* ctx, const MouseDownEvent* press) {
  if (!s || !ctx || !press) return;
  SheetPress what = SheetOverlayPressAction(s->overlay_interactive, s->overlay_closable, press->button, press->y,
                                            s->has_dismiss_before_y, s->dismiss_before_y);
  // An ignored press returns before propagation is stopped, so other listeners can still receive
  // it; absorbed and closing presses both stop it.
  if (what == SheetPressIgnore) return;
  WindowStopPropagation(ctx);
  if (what == SheetPressClose) Close(s, ctx);
}

void SheetState::OnAction(SheetState* s, Ctx* ctx, const ActionEvent* action) {
  // The event arrives const, but the handler answers by writing its propagate field, hence the
  // cast.
  auto* e = const_cast<ActionEvent*>(action);
  if (!e) return;
  // A missing state only skips the closing; the action is still passed on below.
  if (s && e->action == action::Cancel()) Close(s, ctx);
  e->propagate = true;  // outer listeners hear Escape too
}

// --- Builder ---

Sheet* Sheet::New(Ctx* ctx) {
  if (!ctx || !ctx->arena) return nullptr;
  // The builder is constructed in arena memory and nothing here deletes it, so its pointer must
  // not outlive that memory.
  void* memory = base::Alloc(ctx->arena, int(sizeof(Sheet)));
  if (!memory) return nullptr;
  Sheet* s = new (memory) Sheet();
  s->ctx = ctx;
  s->trap = base::Str("sheet");
  s->host = Div(ctx->arena);
  if (!s->host) return nullptr;
  s->host->Id("sheet-host")->Fixed()->Top(0)->Left(0)->SizeFull();
  return s;
}

Sheet* Sheet::Overlay(El* el) {
  overlay = el;
  return this;
}

Sheet* Sheet::Surface(El* el) {
  surface = el;
  return this;
}

Sheet* Sheet::Trap(base::Str id) {
  trap = id;
  return this;
}

Sheet* Sheet::OverlayInteractive(bool b) {
  overlay_interactive = b;
  return this;
}

Sheet* Sheet::OverlayClosable(bool b) {
  overlay_closable = b;
  return this;
}

Sheet* Sheet::DismissBeforeY(float y) {
  dismiss_before_y = y;
  has_dismiss_before_y = true;
  return this;
}

Sheet* Sheet::RequestClose(Listener l) {
  request_close = l;
  return this;
}

Sheet* Sheet::OnClose(Listener l) {
  on_close = l;
  return this;
}

// Call this after the setters: it copies the settings into the state and builds the children from
// them, so a later setter changes neither.
El* Sheet::IntoEl() {
  CancelInitKeys(SheetContext());
  // The trap id is the key, so two sheets shown together in a window need different ids; with the
  // same one, the later build would overwrite the earlier sheet's listeners.
  Entity<SheetState> e = ElementStateEntity<SheetState>(ctx, trap, base::Str("vorn::SheetState"));
  if (SheetState* s = EntityGet(ctx->app, e)) {
    // Each setting is written on every build, defaults and empty listeners included, so nothing
    // from an earlier frame lingers once the owner stops setting it.
    s->overlay_interactive = overlay_interactive;
    s->overlay_closable = overlay_closable;
    s->has_dismiss_before_y = has_dismiss_before_y;
    s->dismiss_before_y = dismiss_before_y;
    s->request_close = request_close;
    s->on_close = on_close;
  }
  // One id serves as both the trap and the host's own focus id, while TabStop(false) keeps the
  // host out of the Tab order.
  const int trapId = FocusTrapId(trap);
  host->KeyContext(base::Str(SheetContext()))->TrapId(trapId)->FocusId(trapId)->TabStop(false)->FocusRing(false);
  if (e.Valid()) host->OnAction(action::Cancel(), Listen(e, &SheetState::OnAction));
  if (ctx->window) FocusTrapArm(ctx->window, trapId, trapId);
  if (overlay) {
    host->Child(overlay);
    // Without an overlay element no catcher is built, even when overlay_interactive is true.
    if (overlay_interactive && e.Valid()) {
      // The catcher starts below the band: with dismiss_before_y 40 its top is 40, leaving 0 to 40
      // uncovered. The host sits at the window's origin, so this offset matches the window y that
      // OnOverlay compares.
      El* catcher =
          Div(ctx->arena)->Absolute()->Left(0)->Right(0)->Bottom(0)->Top(has_dismiss_before_y ? dismiss_before_y : 0);
      host->Child(catcher->OnMouseDown(Listen(e, &SheetState::OnOverlay)));
    }
  }
  // The surface is added last, after the catcher, so that it lies above it and presses on the
  // panel are not taken as overlay presses.
  if (surface) host->Child(surface);
  return host;
}

}  // namespace vorn
