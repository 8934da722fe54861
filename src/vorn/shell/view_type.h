#pragma once
// A loaded script application's view class: the default export of its entry module, held in the
// runtime's context together with a reference on the runtime, so the runtime lives while anything
// can still make views of the class. Also the two helpers module evaluation needs: waiting for a
// promise to settle by running the engine's queued jobs, and turning the pending exception into
// the failure text of an error record.

#include <quickjs.h>

#include "vorn/base/types.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct AppModule;
struct ShellRuntime;
struct ShellRuntimeImpl;

struct ViewType {
  int ref_count = 1;
  ShellRuntime* runtime = nullptr;   // one reference
  JSValue cls = JS_UNDEFINED;        // the default export, a function of the runtime's context
  AppModule* application = nullptr;  // not owned; none for a module given by the host
};

// Takes a new reference on cls and one on the runtime; null when the record cannot be made.
ViewType* ViewTypeNew(ShellRuntime* runtime, JSValueConst cls, AppModule* application);
// Both accept null. The last release frees the class value and drops the runtime reference,
// which destroys the runtime when it was the last.
ViewType* ViewTypeRetain(ViewType* type);
void ViewTypeRelease(ViewType* type);

// The job queue's bound for one wait.
inline constexpr int kAwaitJobLimit = 1024;
// A value that is no promise succeeds at once. A pending promise runs queued jobs (at most
// kAwaitJobLimit) until it settles; fulfilled succeeds, rejected fails with its reason's text, and
// one still pending fails with a sentence saying nothing can settle it. The value stays the caller's.
bool Await(ShellRuntimeImpl* impl, JSValueConst value, ShellError* error);
// The pending exception's failure text into *error (when given); the exception is consumed either
// way. An exception without text gives "JavaScript exception".
void CaptureException(ShellRuntimeImpl* impl, ShellError* error);

}  // namespace vorn
