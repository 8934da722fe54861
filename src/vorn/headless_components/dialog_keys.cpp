// The "Dialog" key context, the escape binding of other overlays, and the keyed listener records
// their action listeners run. Each InitKeys function registers its bindings once per keymap
// generation, so builders may call it every frame; clearing the keymap makes the next call
// register them again.

#include "vorn/base/vec.h"
#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr const char* kDialogContext = "Dialog";

ContextKeysBoundList gCancelBound;  // the contexts that got their escape binding

void PassActionOn(const ActionEvent* e) {
  if (e) const_cast<ActionEvent*>(e)->propagate = true;
}

}  // namespace

bool KeysBoundThisGeneration(KeysBoundMark* mark) {
  if (mark->bound && mark->generation == KeymapGeneration()) return true;
  mark->bound = true;
  mark->generation = KeymapGeneration();
  return false;
}

bool ContextKeysBoundThisGeneration(ContextKeysBoundList* list, u32 context) {
  u32 now = KeymapGeneration();
  for (ContextKeysBound& b : *list) {
    if (b.context != context) continue;
    if (b.generation == now) return true;
    b.generation = now;
    return false;
  }
  return !list->Append(ContextKeysBound{context, now});
}

void ListenerCallAsClick(Ctx* ctx, const Listener& l) {
  if (!ctx) return;
  ClickEvent click{};
  click.clickCount = 1;
  ListenerCall(ctx->app, ctx->window, l, &click);
}

// --- Dialog keys ---

base::Str DialogContext() { return base::Str(kDialogContext); }

void DialogInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding keys[] = {
      {"escape", action::Cancel(), kDialogContext, 0},
      {"enter", action::Confirm(), kDialogContext, 0},
  };
  KeymapBind(keys, int(sizeof keys / sizeof keys[0]));
}

int DialogActionOf(u32 a) {
  if (a == action::Cancel()) return 1;
  if (a == action::Confirm()) return 2;
  return 0;
}

void DialogKeys::OnAction(DialogKeys* keys, Ctx* ctx, const ActionEvent* e) {
  if (!keys || !e) return;
  switch (DialogActionOf(e->action)) {
    case 1:
      ListenerCallAsClick(ctx, keys->onCancel.Empty() ? keys->onClose : keys->onCancel);
      return;
    case 2:
      ListenerCallAsClick(ctx, keys->onConfirm);
      return;
    default:
      PassActionOn(e);
  }
}

void DialogBindKeys(Ctx* ctx, El* dialog, base::Str id, Listener onCancel, Listener onConfirm, Listener onClose) {
  if (!ctx || !dialog) return;
  DialogInitKeys();
  Entity<DialogKeys> e = ElementStateEntity<DialogKeys>(ctx, id, "vorn::DialogKeys");
  if (DialogKeys* keys = EntityGet(ctx->app, e)) {
    keys->onCancel = onCancel;
    keys->onConfirm = onConfirm;
    keys->onClose = onClose;
  }
  dialog->KeyContext(DialogContext())->FocusId(FocusTrapId(id))->TabStop(false);
  if (!e.Valid()) return;
  Listener l = Listen(e, &DialogKeys::OnAction);
  dialog->OnAction(action::Cancel(), l)->OnAction(action::Confirm(), l);
}

// --- Cancel keys ---

void CancelInitKeys(const char* context) {
  if (!context || !*context) return;
  if (ContextKeysBoundThisGeneration(&gCancelBound, KeyContextOf(base::Str(context)))) return;
  const KeyBinding escape{"escape", action::Cancel(), context, 0};
  KeymapBind(&escape, 1);
}

void CancelKeys::OnAction(CancelKeys* keys, Ctx* ctx, const ActionEvent* e) {
  if (!keys || !e) return;
  if (e->action != action::Cancel()) {
    PassActionOn(e);
    return;
  }
  ListenerCallAsClick(ctx, ListenerBindValue(keys->onCancel, u64(e->arg)));
}

void CancelBindKeys(Ctx* ctx, El* el, const char* context, base::Str id, Listener onCancel) {
  if (!ctx || !el || onCancel.Empty() || !context) return;
  CancelInitKeys(context);
  Entity<CancelKeys> e = ElementStateEntity<CancelKeys>(ctx, id, "vorn::CancelKeys");
  CancelKeys* keys = EntityGet(ctx->app, e);
  if (!keys) return;
  keys->onCancel = onCancel;
  el->KeyContext(base::Str(context))->OnAction(action::Cancel(), Listen(e, &CancelKeys::OnAction));
}

}  // namespace vorn
