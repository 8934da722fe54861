// The dialog handle, trigger, host with its popup, and the named parts. A handle's listener
// hears a change before the window is told to redraw, so a listener that closes the dialog again
// is seen by the same frame. The host's popup arms the window's focus trap every frame it shows.

#include "vorn/headless_components/dialog.h"

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

base::Arena* DialogArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

DialogHandleState* HandleStateOf(App* app, EntityId id) {
  return app ? EntityGet(app, Entity<DialogHandleState>{id}) : nullptr;
}

El* DialogPart(Ctx* ctx, const char* id) { return Div(DialogArena(ctx))->Id(base::Str(id)); }

// Arms the trap of the host's name and appends the popup; focus is the pending focus id.
DialogBuilder<Dialog>* DialogAttachPopup(DialogBuilder<Dialog>* d, El* popup, bool anchorActions, bool focusPopup) {
  if (!d || !popup) return d;
  int trap = FocusTrapId(d->name);
  popup->TrapId(trap);
  if (anchorActions) DialogAnchorControlActions(popup, trap);
  if (d->ctx) FocusTrapArm(d->ctx->window, trap, focusPopup ? trap : 0);
  if (d->host) d->host->Child(popup);
  return d;
}

}  // namespace

// --- Handle ---

DialogHandle DialogHandle::New(Ctx* ctx, bool open) {
  DialogHandle h;
  if (!ctx || !ctx->app) return h;
  Entity<DialogHandleState> e = EntityNewState<DialogHandleState>(ctx->app);
  DialogHandleState* s = EntityGet(ctx->app, e);
  if (!s) return h;
  s->self = e.id;
  s->open = open;
  h.id = e.id;
  return h;
}

bool DialogHandle::IsOpen(App* app, bool fallback) const {
  DialogHandleState* s = HandleStateOf(app, id);
  return s ? s->open : fallback;
}

void DialogHandle::OnOpenChange(App* app, Listener l) const {
  if (DialogHandleState* s = HandleStateOf(app, id)) s->onOpenChange = l;
}

bool DialogHandle::SetOpen(Ctx* ctx, bool open, DialogChangeReason reason) const {
  DialogHandleState* s = HandleStateOf(ctx ? ctx->app : nullptr, id);
  if (!s || s->open == open) return false;
  s->open = open;
  Listener l = s->onOpenChange;  // the listener may replace it or drop the state
  DialogOpenChange change{open, u8(reason)};
  ListenerCall(ctx->app, ctx->window, l, &change);
  NotifyEntity(ctx->app, id, ctx->window);
  return true;
}

// --- Trigger ---

void DialogTriggerState::OnMouseDown(DialogTriggerState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s || !ctx || !e || e->button != MouseLeft) return;
  if (s->handle.id.Valid()) s->handle.SetOpen(ctx, true, DialogReasonTriggerPress);
  ListenerCall(ctx->app, ctx->window, s->onPress, e);
  WindowStopPropagation(ctx);
}

El* DialogTrigger::New(Ctx* ctx, Listener onPress, DialogHandle handle, base::Str id) {
  El* el = Div(DialogArena(ctx));
  Entity<DialogTriggerState> e = ElementStateEntity<DialogTriggerState>(ctx, id, "vorn::DialogTriggerState");
  DialogTriggerState* s = ctx ? EntityGet(ctx->app, e) : nullptr;
  if (!s) return el;
  s->handle = handle;
  s->onPress = onPress;
  return el->OnMouseDown(Listen(e, &DialogTriggerState::OnMouseDown), PhaseBubble);
}

El* AlertDialogTrigger::New(Ctx* ctx, Listener onPress, DialogHandle handle) {
  return DialogTrigger::New(ctx, onPress, handle, "alert-dialog-trigger");
}

// --- Host and popup ---

template <>
DialogBuilder<Dialog>* DialogBuilder<Dialog>::NewHost(Ctx* ctx, AccessibilityRole role, base::Str name) {
  auto* d = base::ArenaNew<DialogBuilder<Dialog>>(DialogArena(ctx));
  if (!d) return nullptr;
  d->ctx = ctx;
  d->name = name;
  d->host = Div(DialogArena(ctx))->Fixed()->Top(0)->Left(0)->SizeFull()->Flex()->ItemsCenter()->JustifyCenter();
  d->host->Role(u8(role));
  return d;
}

template <>
El* DialogBuilder<Dialog>::IntoEl() {
  bool shown = open;
  if (handle.id.Valid()) shown = handle.IsOpen(ctx ? ctx->app : nullptr, open);
  return shown ? host : Div(DialogArena(ctx));
}

DialogBuilder<Dialog>* Dialog::New(Ctx* ctx) { return DialogBuilder<Dialog>::NewHost(ctx, RoleDialog, "dialog"); }

DialogBuilder<Dialog>* AlertDialog::New(Ctx* ctx) {
  return DialogBuilder<Dialog>::NewHost(ctx, RoleAlertDialog, "alert-dialog");
}

DialogBuilder<Dialog>* Dialog::AccessibilityLabel(DialogBuilder<Dialog>* d, base::Str label) {
  if (d && d->host) d->host->AriaLabel(label);
  return d;
}

DialogBuilder<Dialog>* Dialog::Popup(DialogBuilder<Dialog>* d, El* popup) {
  return DialogAttachPopup(d, popup, true, true);
}

DialogBuilder<Dialog>* AlertDialog::Popup(DialogBuilder<Dialog>* d, El* popup) {
  return DialogAttachPopup(d, popup, false, false);
}

void DialogAnchorControlActions(El* el, FocusHandle focus) {
  if (!el) return;
  if (el->clickAction == action::Cancel() || el->clickAction == action::Confirm())
    el->OnClickActionAt(el->clickAction, u32(focus), el->Cold().clickActionArg);
  for (El* c = el->firstChild; c; c = c->next) DialogAnchorControlActions(c, focus);
}

void DialogCloseActivation(El* el) {
  if (!el) return;
  el->AriaLabel("Close")->OnClickAction(action::Cancel(), 0);
}

bool DialogBackdropCloses(bool a, bool b, MouseButton button, float value, float minimum) {
  return button == MouseLeft && a && b && !(value < minimum);
}

// --- Named parts ---

El* DialogBackdrop::New(Ctx* ctx) { return DialogPart(ctx, "dialog-backdrop"); }
El* DialogPopup::New(Ctx* ctx) { return DialogPart(ctx, "dialog-popup")->StopMouseDown(); }
El* DialogTitle::New(Ctx* ctx) { return DialogPart(ctx, "dialog-title"); }
El* DialogDescription::New(Ctx* ctx) { return DialogPart(ctx, "dialog-description"); }

El* DialogClose::New(Ctx* ctx, FocusHandle h) {
  El* el = DialogPart(ctx, "dialog-close")->OnClickAction(action::Cancel(), 0);
  if (h != 0) el->Click(h)->FocusId(h);
  return el;
}

El* DialogClose::WithTrigger(Ctx* ctx, El* trigger, FocusHandle h) {
  El* el = DialogPart(ctx, "dialog-close");
  if (h != 0) el->Click(h)->FocusId(h);
  if (trigger) el->Child(trigger);
  return el;
}

El* AlertDialogBackdrop::New(Ctx* ctx) { return DialogPart(ctx, "alert-dialog-backdrop"); }
El* AlertDialogPopup::New(Ctx* ctx) { return DialogPart(ctx, "alert-dialog-popup")->StopMouseDown(); }
El* AlertDialogTitle::New(Ctx* ctx) { return DialogPart(ctx, "alert-dialog-title"); }
El* AlertDialogDescription::New(Ctx* ctx) { return DialogPart(ctx, "alert-dialog-description"); }

El* AlertDialogCancel::New(Ctx* ctx) {
  return Div(DialogArena(ctx))->PathClick("alert-dialog-cancel")->OnClickAction(action::Cancel(), 0);
}

El* AlertDialogAction::New(Ctx* ctx) {
  return Div(DialogArena(ctx))->PathClick("alert-dialog-action")->OnClickAction(action::Confirm(), 0);
}

}  // namespace vorn
