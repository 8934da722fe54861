// The script view's listener entry points: each takes the kit's event record, picks the dispatch
// of its kind on the view's runtime and, for key, wheel, pinch and action events, writes back
// whether the script let the event go on outwards. Deliveries not built yet (toggle changes, the
// retained states' events) deliver nothing.

#include "vorn/shell/script_view.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/resizable.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/stateful.h"

namespace vorn {

namespace {

// The runtime of the view a listener is bound to, when the view is the context's own, has a
// runtime and an event came with the call; null otherwise (nothing is delivered).
ShellRuntime* DeliveringRuntime(void* view, Ctx* ctx, const void* event) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  if (!record || record != view || !event) return nullptr;
  return record->runtime;
}

u64 ButtonHandler(const ShellMouseIds& ids, u8 button) {
  if (button == MouseMiddle) return ids.middle;
  if (button == MouseRight) return ids.right;
  return ids.left;
}

Bounds ElementBounds(const MouseButtonEvent& e) { return Bounds{e.elementX, e.elementY, e.elementW, e.elementH}; }

}  // namespace

// A script view's click goes to its runtime's handler. A listener bound to another entity (a
// component binding's host without a script runtime) goes through the component callback, which
// the binding tests' seam answers and which otherwise logs that it cannot run.
void ScriptView::OnClick(void* view, Ctx* ctx, const void* event, u64 callback) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  if (record && record == view && record->runtime && event) {
    record->runtime->DispatchClick(callback, *static_cast<const ClickEvent*>(event), ctx->window, ctx->app);
    return;
  }
  shell::ComponentCallback{callback}.InvokeWith(nullptr, nullptr, 0, ctx ? ctx->window : nullptr,
                                                ctx ? ctx->app : nullptr, nullptr, nullptr, nullptr);
}
void ScriptView::OnResize(void* view, Ctx* ctx, const void* event, u64 callback) {
  ScriptView* record = ctx ? ScriptView::Of(ctx->app, ctx->self) : nullptr;
  const auto* resize = static_cast<const ResizablePanelEvent*>(event);
  if (!record || record != view || !record->runtime || !resize) return;
  record->runtime->DispatchNumbers(callback, resize->sizes, resize->count, ctx->window, ctx->app);
}

void ScriptView::OnChange(void*, Ctx*, const void*, u64) {}

void ScriptView::OnHover(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (runtime) runtime->DispatchChange(callback, static_cast<const HoverEvent*>(event)->hovered, ctx->window, ctx->app);
}

void ScriptView::OnMouseMove(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (runtime) runtime->DispatchMouseMove(callback, *static_cast<const MouseMoveEvent*>(event), ctx->window, ctx->app);
}

void ScriptView::OnScriptKey(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (!runtime) return;
  auto* key = static_cast<KeyEvent*>(const_cast<void*>(event));
  bool propagate = true;
  runtime->DispatchKey(callback, *key, &propagate, ctx->window, ctx->app);
  key->propagate = propagate;
}

// A press or release goes to the handler of its button; a button without one is not the script's.
void ScriptView::OnScriptMouseDown(void* view, Ctx* ctx, const void* event, u64 ids) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  const auto* handlers = reinterpret_cast<const ShellMouseIds*>(ids);
  if (!runtime || !handlers) return;
  const auto* e = static_cast<const MouseDownEvent*>(event);
  u64 callback = ButtonHandler(*handlers, e->button);
  if (callback == 0) return;
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, e->clickCount, e->modifiers, ElementBounds(*e), true,
                               ctx->window, ctx->app);
}

void ScriptView::OnScriptMouseUp(void* view, Ctx* ctx, const void* event, u64 ids) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  const auto* handlers = reinterpret_cast<const ShellMouseIds*>(ids);
  if (!runtime || !handlers) return;
  const auto* e = static_cast<const MouseUpEvent*>(event);
  u64 callback = ButtonHandler(*handlers, e->button);
  if (callback == 0) return;
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, 1, e->modifiers, ElementBounds(*e), true, ctx->window,
                               ctx->app);
}

void ScriptView::OnScriptMouseDownOut(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (!runtime) return;
  const auto* e = static_cast<const MouseDownEvent*>(event);
  runtime->DispatchMouseButton(callback, e->button, e->x, e->y, e->clickCount, e->modifiers, ElementBounds(*e), true,
                               ctx->window, ctx->app);
}

void ScriptView::OnScriptScrollWheel(void* view, Ctx* ctx, const void* event, u64 callback) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (!runtime) return;
  auto* wheel = static_cast<ScrollWheelEvent*>(const_cast<void*>(event));
  bool propagate = true;
  runtime->DispatchScrollWheel(callback, *wheel, &propagate, ctx->window, ctx->app);
  wheel->propagate = propagate;
}

void ScriptView::OnScriptPinch(void* view, Ctx* ctx, const void* event, u64 record) {
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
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
  ShellRuntime* runtime = DeliveringRuntime(view, ctx, event);
  if (!runtime) return;
  auto* action = static_cast<ActionEvent*>(const_cast<void*>(event));
  bool propagate = false;
  runtime->DispatchAction(callback, shell::ShellActionScriptId(action->action), &propagate, ctx->window, ctx->app);
  action->propagate = propagate;
}

void ScriptView::OnComponentEvent(void* view, Ctx* ctx, const void* event, u64 binding) {
  const auto* record = reinterpret_cast<const shell::ComponentEventBinding*>(binding);
  if (!record || !record->run) return;
  record->run(record, view, ctx, event);
}

void ScriptView::OnOtpEvent(void*, Ctx*, const void*, u64) {}
void ScriptView::OnInputEvent(void*, Ctx*, const void*, u64) {}

void ScriptView::OnImageDeadline(void*, Ctx* ctx, const void*, u64) {
  if (ctx && ctx->window) AppInvalidate(ctx->window);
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
