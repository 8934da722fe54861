// The script view's listener entry points: each takes the kit's event record, picks the dispatch
// of its kind on the view's runtime and, for key, wheel, pinch and action events, writes back
// whether the script let the event go on outwards. Toggle changes reach scripts through
// OnBoundBool; OnChange delivers nothing.

#include "vorn/shell/script_view.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/headless_components/resizable.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/stateful.h"
#include "vorn/text/input_state.h"
#include "vorn/text/open_url.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {

namespace {

// The runtime of the view a listener is bound to, when the view is the context's own, has a
// runtime and an event came with the call; null otherwise (nothing is delivered).
ShellRuntime* ScriptViewRuntimeFor(void* view, Ctx* ctx, const void* event) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  if (!record || record != view || !event) return nullptr;
  return record->runtime;
}

u64 ScriptMouseHandler(const ShellMouseIds& ids, u8 button) {
  if (button == MouseMiddle) return ids.middle;
  if (button == MouseRight) return ids.right;
  return ids.left;
}

Bounds ScriptMouseBounds(const MouseButtonEvent& e) { return Bounds{e.elementX, e.elementY, e.elementW, e.elementH}; }

}  // namespace

// A script view's click goes to its runtime's click dispatch. A component binding hosted by an
// entity that is no script view (the bindings' own test hosts) has no dispatch of its own: its
// click goes through the component call, which a test seam answers.
void ScriptView::OnClick(void* view, Ctx* ctx, const void* event, u64 callback) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  if (record) {
    if (record == view && record->runtime && event) {
      record->runtime->DispatchClick(callback, *static_cast<const ClickEvent*>(event), ctx->window, ctx->app);
    }
    return;
  }
  shell::ComponentCallback{callback}.InvokeAndReport(nullptr, "shell: click", nullptr, 0, ctx ? ctx->window : nullptr,
                                                     ctx ? ctx->app : nullptr);
}
void ScriptView::OnBoundString(void* view, Ctx* ctx, const void* event, u64 binding) {
  static const char kAnyEvent = 0;
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event ? event : &kAnyEvent);
  const auto* bound = reinterpret_cast<const ShellStringBinding*>(binding);
  if (!runtime || !bound || bound->callback == 0) return;
  runtime->DispatchString(bound->callback, bound->text, ctx->window, ctx->app);
}

void ScriptView::OnItemSecondaryPress(void* view, Ctx* ctx, const void* event, u64 binding) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* bound = reinterpret_cast<const ShellStringBinding*>(binding);
  if (!runtime || !bound || bound->callback == 0) return;
  const auto* e = static_cast<const MouseDownEvent*>(event);
  if (e->button != MouseRight) return;
  runtime->DispatchItemSecondaryClick(bound->callback, bound->text, *e, ctx->window, ctx->app);
}

void ScriptView::OnTextLink(void* view, Ctx* ctx, const void* event, u64 link) {
  static const char kAnyEvent = 0;
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event ? event : &kAnyEvent);
  const auto* arg = reinterpret_cast<const TextViewLinkArg*>(link);
  if (!runtime || !arg || !arg->target) return;
  base::Str url(arg->target);
  if (arg->context != 0) {
    runtime->DispatchString((u64)arg->context, url, ctx->window, ctx->app);
  } else if (IsOpenableUrl(url)) {
    OpenUrl(url);
  }
}

// --- Select and combobox roots ---

namespace {

void SelectOpen(ShellRuntime* runtime, Ctx* ctx, const ShellSelectBinding& b) {
  if (b.on_open_change) runtime->DispatchChange(b.on_open_change, true, ctx->window, ctx->app);
  if (b.open_focus != 0 && ctx->window) WindowSetFocusId(ctx->window, b.open_focus);
}

}  // namespace

void ShellSelectClose(ScriptView* view, Ctx* ctx, const ShellSelectBinding& b) {
  if (!view || !view->runtime || !ctx) return;
  if (b.on_dismiss) view->runtime->DispatchSignal(b.on_dismiss, ctx->window, ctx->app);
  if (b.on_open_change) view->runtime->DispatchChange(b.on_open_change, false, ctx->window, ctx->app);
  if (b.restore_focus != 0 && ctx->window) WindowSetFocusId(ctx->window, b.restore_focus);
}

void ScriptView::OnSelectAction(void* view, Ctx* ctx, const void* event, u64 binding) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* b = reinterpret_cast<const ShellSelectBinding*>(binding);
  if (!runtime || !b) return;
  auto* action = static_cast<ActionEvent*>(const_cast<void*>(event));
  u32 id = action->action;
  if (b->disabled) {
    action->propagate = true;
  } else if (id == action::SelectUp() || id == action::SelectDown()) {
    // An open list moves its own highlight.
    if (b->open) {
      action->propagate = true;
    } else {
      SelectOpen(runtime, ctx, *b);
    }
  } else if (id == action::Confirm()) {
    if (!b->open) {
      SelectOpen(runtime, ctx, *b);
    } else if (b->on_confirm) {
      runtime->DispatchSignal(b->on_confirm, ctx->window, ctx->app);
    }
  } else if (id == action::Cancel()) {
    if (b->open) {
      ShellSelectClose(static_cast<ScriptView*>(view), ctx, *b);
    } else {
      action->propagate = true;
    }
  } else {
    action->propagate = true;
  }
}

void ScriptView::OnSelectActivate(void* view, Ctx* ctx, const void* event, u64 binding) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* b = reinterpret_cast<const ShellSelectBinding*>(binding);
  if (!runtime || !b || b->disabled) return;
  if (b->open) {
    ShellSelectClose(static_cast<ScriptView*>(view), ctx, *b);
  } else {
    SelectOpen(runtime, ctx, *b);
  }
}

void ScriptView::OnResize(void* view, Ctx* ctx, const void* event, u64 callback) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  const auto* resize = static_cast<const ResizablePanelEvent*>(event);
  if (!record || record != view || !record->runtime || !resize) return;
  record->runtime->DispatchNumbers(callback, resize->sizes, resize->count, ctx->window, ctx->app);
}

void ScriptView::OnChange(void*, Ctx*, const void*, u64) {}

void ScriptView::OnBoundBool(void* view, Ctx* ctx, const void*, u64 binding) {
  static const char kAnyEvent = 0;
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, &kAnyEvent);
  const auto* bound = reinterpret_cast<const ShellBoolBinding*>(binding);
  if (runtime && bound && bound->callback != 0) {
    runtime->DispatchChange(bound->callback, bound->value, ctx->window, ctx->app);
  }
}

// The popover passes its new open flag as a bool, the hover card as a record whose only field it
// is: either way the flag is the event's first byte.
void ScriptView::OnOpenChange(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (runtime) runtime->DispatchChange(callback, *static_cast<const bool*>(event), ctx->window, ctx->app);
}

void ScriptView::OnHover(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (runtime) runtime->DispatchChange(callback, static_cast<const HoverEvent*>(event)->hovered, ctx->window, ctx->app);
}

void ScriptView::OnMouseMove(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (runtime) runtime->DispatchMouseMove(callback, *static_cast<const MouseMoveEvent*>(event), ctx->window, ctx->app);
}

void ScriptView::OnScriptKey(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (!runtime) return;
  auto* key = static_cast<KeyEvent*>(const_cast<void*>(event));
  // One press is one key-down: the character a press types was heard with the press (as its
  // key_char), so its own walk that follows is not the script's.
  if (key->key == 0 && ctx->window && ctx->window->charFollowsPress) return;
  bool propagate = true;
  runtime->DispatchKey(callback, *key, &propagate, ctx->window, ctx->app);
  key->propagate = propagate;
}

// A press or release goes to the handler of its button; a button without one is not the script's.
void ScriptView::OnScriptMouseDown(void* view, Ctx* ctx, const void* event, u64 ids) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* handlers = reinterpret_cast<const ShellMouseIds*>(ids);
  if (!runtime || !handlers) return;
  const auto* e = static_cast<const MouseDownEvent*>(event);
  u64 callback = ScriptMouseHandler(*handlers, e->button);
  if (callback == 0) return;
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, e->clickCount, e->modifiers, ScriptMouseBounds(*e),
                               true, ctx->window, ctx->app);
}

void ScriptView::OnScriptMouseUp(void* view, Ctx* ctx, const void* event, u64 ids) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* handlers = reinterpret_cast<const ShellMouseIds*>(ids);
  if (!runtime || !handlers) return;
  const auto* e = static_cast<const MouseUpEvent*>(event);
  u64 callback = ScriptMouseHandler(*handlers, e->button);
  if (callback == 0) return;
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, 1, e->modifiers, ScriptMouseBounds(*e), true,
                               ctx->window, ctx->app);
}

void ScriptView::OnScriptMouseDownOut(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (!runtime) return;
  const auto* e = static_cast<const MouseDownEvent*>(event);
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, e->clickCount, e->modifiers, ScriptMouseBounds(*e),
                               true, ctx->window, ctx->app);
}

void ScriptView::OnScriptScrollWheel(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (!runtime) return;
  auto* wheel = static_cast<ScrollWheelEvent*>(const_cast<void*>(event));
  bool propagate = true;
  runtime->DispatchScrollWheel(callback, *wheel, &propagate, ctx->window, ctx->app);
  wheel->propagate = propagate;
}

void ScriptView::OnScriptPinch(void* view, Ctx* ctx, const void* event, u64 record) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  const auto* pinch_record = reinterpret_cast<const ShellPinchRecord*>(record);
  if (!runtime || !pinch_record) return;
  auto* pinch = static_cast<PinchEvent*>(const_cast<void*>(event));
  const auto* element = static_cast<const El*>(pinch_record->element);
  bool propagate = pinch->propagate != 0;
  runtime->DispatchPinch(pinch_record->callback, *pinch, element ? element->bounds : Bounds{}, &propagate, ctx->window,
                         ctx->app);
  pinch->propagate = propagate;
}

// An on_action handler takes the action unless it calls cx.propagate().
void ScriptView::OnScriptAction(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (!runtime) return;
  auto* action = static_cast<ActionEvent*>(const_cast<void*>(event));
  bool propagate = false;
  runtime->DispatchAction(callback, shell::ShellActionScriptId(action->action), &propagate, ctx->window, ctx->app);
  action->propagate = propagate;
}

void ScriptView::OnComponentEvent(void* view, Ctx* ctx, const void* event, u64 binding) {
  const auto* record = reinterpret_cast<const shell::ComponentEventBinding*>(binding);
  if (!record || !record->run || !ctx) return;
  // A script view delivers only while it has its runtime; another host (the bindings' own test
  // hosts) hands every event on.
  ScriptView* self = ScriptView::Of(ctx->app, ctx->self);
  if (self && (self != view || !self->runtime)) return;
  record->run(record, view, ctx, event);
}

void ScriptView::OnComponentAppEffect(void* view, Ctx* ctx, const void*, u64 effect) {
  ScriptView* self = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  if (self && self == view && self->runtime) self->runtime->ApplyComponentAppEffect(effect, ctx->app);
}

void ScriptView::OnOtpEvent(void* view, Ctx* ctx, const void* event, u64 entry) {
  if (ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event)) {
    runtime->DispatchOtpEvent(entry, *static_cast<const OtpEvent*>(event), ctx->window, ctx->app);
  }
}
void ScriptView::OnInputEvent(void* view, Ctx* ctx, const void* event, u64 entry) {
  if (ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event)) {
    runtime->DispatchInputEvent(entry, *static_cast<const InputEvent*>(event), ctx->window, ctx->app);
  }
}
void ScriptView::OnSliderEvent(void* view, Ctx* ctx, const void* event, u64 entry) {
  if (ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event)) {
    runtime->DispatchSliderEvent(entry, *static_cast<const SliderEvent*>(event), ctx->window, ctx->app);
  }
}
void ScriptView::OnCalendarEvent(void* view, Ctx* ctx, const void* event, u64 handle) {
  if (ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event)) {
    runtime->DispatchCalendarEvent(handle, *static_cast<const CalendarEvent*>(event), ctx->window, ctx->app);
  }
}

void ScriptView::OnNumberStep(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (!runtime || callback == 0) return;
  bool up = static_cast<const NumberInputEvent*>(event)->action == StepAction::Increment;
  runtime->DispatchString(callback, base::Str(up ? "increment" : "decrement"), ctx->window, ctx->app);
}

void ScriptView::OnNumberKey(void* view, Ctx* ctx, const void* event, u64 target) {
  const auto* record = reinterpret_cast<const ShellNumberKeyTarget*>(target);
  if (!ScriptViewRuntimeFor(view, ctx, event) || !record) return;
  auto* key = static_cast<KeyEvent*>(const_cast<void*>(event));
  StepAction action = StepAction::Increment;
  if (key->key == 38) {
    action = StepAction::Increment;
  } else if (key->key == 40) {
    action = StepAction::Decrement;
  } else {
    return;
  }
  Listener step =
      record->on_step != 0 ? ListenerWithArg(ctx->self, &ScriptView::OnNumberStep, record->on_step) : Listener{};
  if (!NumberInputApplyStep(&record->target, ctx->app, ctx->window, action, step)) return;
  key->propagate = false;
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// The kit reports a dock's layout change as one byte, its kind.
void ScriptView::OnDockEvent(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = ScriptViewRuntimeFor(view, ctx, event);
  if (runtime && *static_cast<const u8*>(event) == 0) runtime->DispatchSignal(callback, ctx->window, ctx->app);
}

void ScriptView::OnDispatchAction(void*, Ctx* ctx, const void*, u64 action) {
  if (action == 0 || !ctx || !ctx->window) return;
  WindowDispatchActionAtFocus(ctx->window, FocusHandle{0}, (u32)action, 0);
}

// An image of one of the view's text views landed or ran out of time: the view is drawn again
// from its snapshot, so its text views ask their image sources anew (a kept rendering would
// keep the loading placeholder).
void ScriptView::OnImageDeadline(void*, Ctx* ctx, const void*, u64) {
  if (ctx && ctx->window) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void ScriptView::OnScrollPosition(void*, Ctx*, const void* event, u64 position) {
  auto* state = reinterpret_cast<ShellScrollPosition*>(position);
  const auto* scroll = static_cast<const ScrollEvent*>(event);
  if (!state || !scroll) return;
  state->x = scroll->offsetX;
  state->y = scroll->offsetY;
  state->saved = true;
}

}  // namespace vorn
