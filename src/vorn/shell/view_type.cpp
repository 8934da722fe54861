// View classes of loaded script applications and what evaluating a module needs beside them: the
// wait for a module's promise, which runs the engine's job queue within a bound, and the capture
// of a pending exception as the failure text developers read.

#include "vorn/shell/view_type.h"

#include <quickjs.h>

#include <new>

#include "vorn/shell/engine_compat.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/runtime_impl.h"

namespace vorn {

ViewType* ViewTypeNew(ShellRuntime* runtime, JSValueConst cls, AppModule* application) {
  if (!runtime || !runtime->impl || !runtime->impl->context) return nullptr;
  ViewType* type = new (std::nothrow) ViewType();
  if (!type) return nullptr;
  type->runtime = runtime->Retain();
  type->cls = JS_DupValue(runtime->impl->context, cls);
  type->application = application;
  return type;
}

ViewType* ViewTypeRetain(ViewType* type) {
  if (type) type->ref_count++;
  return type;
}

void ViewTypeRelease(ViewType* type) {
  if (!type || --type->ref_count > 0) return;
  if (type->runtime) {
    if (type->runtime->impl && type->runtime->impl->context) JS_FreeValue(type->runtime->impl->context, type->cls);
    type->runtime->Release();
  }
  delete type;
}

void CaptureException(ShellRuntimeImpl* impl, ShellError* error) {
  if (!impl || !impl->context) return;
  base::Str text = ExceptionText(nullptr, impl->context);
  if (error) ShellErrorSet(error, text.len > 0 ? text : base::Str("JavaScript exception"));
  base::StrFree(text);
}

bool Await(ShellRuntimeImpl* impl, JSValueConst value, ShellError* error) {
  if (!JS_IsPromise(value)) return true;
  JSContext* cx = impl->context;
  for (int jobs = 0; jobs < kAwaitJobLimit && JS_PromiseState(cx, value) == 0; jobs++) {
    JSContext* job_context = nullptr;
    int ran = JS_ExecutePendingJob(impl->engine, &job_context);
    if (ran < 0) {
      CaptureException(impl, error);
      return false;
    }
    if (ran == 0) break;
  }
  int state = JS_PromiseState(cx, value);
  if (state == 1) return true;
  if (state == 2) {
    JS_Throw(cx, JS_PromiseResult(cx, value));
    CaptureException(impl, error);
    return false;
  }
  ShellErrorSet(error, base::Str("module evaluation left a pending promise with no host work able to settle it"));
  return false;
}

}  // namespace vorn
