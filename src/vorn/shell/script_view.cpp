// The script view's listener entry points. A click reaches its script handler through the
// runtime's dispatch; the other script deliveries are not built yet and their bodies deliver
// nothing, so a test of the materializer sees exactly which listener an element got and with
// which argument.

#include "vorn/shell/script_view.h"

#include "vorn/headless_components/resizable.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/stateful.h"

namespace vorn {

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
void ScriptView::OnHover(void*, Ctx*, const void*, u64) {}
void ScriptView::OnMouseMove(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptKey(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptMouseDown(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptMouseUp(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptMouseDownOut(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptScrollWheel(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptPinch(void*, Ctx*, const void*, u64) {}
void ScriptView::OnScriptAction(void*, Ctx*, const void*, u64) {}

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
