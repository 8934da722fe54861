// Component callbacks and their listener records. Calling the script function behind a callback
// id is the script runtime's (its callback arena and call scopes); until that lands here, a call
// without the test seam fails with a sentence saying so instead of pretending to have run.

#include "vorn/shell/component_callback.h"

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/script_view.h"

namespace vorn::shell {

namespace {

ComponentInvokeSeam gSeam = nullptr;
void* gSeamUser = nullptr;

bool InvokeFailed(base::Str message, base::Str* error, base::Arena* arena) {
  if (error) {
    *error = arena ? base::StrDup(arena, message) : base::Str();
  } else {
    base::log(base::fmt("shell: %s\n", message));
  }
  return false;
}

}  // namespace

void SetComponentInvokeSeam(ComponentInvokeSeam seam, void* user) {
  gSeam = seam;
  gSeamUser = user;
}

bool ComponentCallback::InvokeWith(ShellRuntime* runtime, const ComponentDataValue* args, i32 count, Window* window,
                                   App* app, ComponentDataValue* result, base::Str* error, base::Arena* arena) const {
  if (result) *result = ComponentDataValue::Null();
  if (!window || !app) return InvokeFailed(base::Str("component callback needs a live window"), error, arena);
  if (gSeam) return gSeam(gSeamUser, runtime, id, args, count, window, app, result, error, arena);
  return InvokeFailed(base::fmt("component callback %llu cannot run: this runtime does not call script callbacks yet",
                                (unsigned long long)id),
                      error, arena);
}

bool ComponentCallback::InvokeAndReport(ShellRuntime* runtime, const char* context, const ComponentDataValue* args,
                                        i32 count, Window* window, App* app) const {
  base::Arena* scratch = base::ArenaNew();
  base::Str error;
  bool ok = InvokeWith(runtime, args, count, window, app, nullptr, &error, scratch);
  if (!ok) base::log(base::fmt("%s: %s\n", context ? context : "component callback failed", error));
  base::ArenaDelete(scratch);
  return ok;
}

Listener ComponentListener(Ctx* ctx, ComponentEventFn run, ComponentCallback callback, void* data, i64 extra) {
  auto* binding = ctx && ctx->arena ? base::ArenaNew<ComponentEventBinding>(ctx->arena) : nullptr;
  if (!binding) return Listener{0, kNoEntity, 0};
  *binding = ComponentEventBinding{run, callback, data, extra};
  return ListenerWithArg(ctx->self, &ScriptView::OnComponentEvent, reinterpret_cast<u64>(binding));
}

Listener ComponentValueListener(Ctx* ctx, base::Str element_id, ComponentEventFn run, ComponentCallback callback,
                                void* data) {
  Entity<ShellComponentValueRelay> relay =
      ElementStateEntity<ShellComponentValueRelay>(ctx, element_id, base::Str("shell::ComponentValueRelay"));
  ShellComponentValueRelay* record = ctx ? EntityGet(ctx->app, relay) : nullptr;
  if (!record) return Listener{0, kNoEntity, 0};
  record->view = ctx->self;
  record->run = run;
  record->callback = callback;
  record->data = data;
  return Listen(relay, &ShellComponentValueRelay::OnValue);
}

}  // namespace vorn::shell

namespace vorn {

void ShellComponentValueRelay::OnValue(ShellComponentValueRelay* relay, Ctx* ctx, const void* event) {
  if (!relay || !relay->run || !ctx || !ctx->app) return;
  void* view = EntityGet(ctx->app, relay->view);
  if (!view) return;
  shell::ComponentEventBinding binding{relay->run, relay->callback, relay->data, 0};
  relay->run(&binding, view, ctx, event);
}

}  // namespace vorn
