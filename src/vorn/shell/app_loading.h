#pragma once
// Script applications: a folder with an entry module whose default export is a View class,
// turned into a view type (one load, fresh module instances), view objects made from it, mounted
// in a window as a script view, and retired with everything they owned when they go. Also the
// evaluation helpers every script entry uses.
//
//   ShellLoadApplication ── manifest entry ── ReloadApp ── ScriptView::New ── InstantiateObject
//     ── ShellRoot::New
//   ReloadApp ── realpath checks ── dependencies ── AppModule ── LoadModule ("PATH?v=N")
//   failure after the module exists ── DiscardApplication (nothing of the attempt survives)

#include <quickjs.h>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntime;
struct ShellRuntimeImpl;
struct ViewType;
struct Window;

// A script instance of a view class, held in the runtime's context.
struct ViewObject {
  int ref_count = 1;
  ShellRuntime* runtime = nullptr;  // one reference
  JSValue object = JS_UNDEFINED;
  AppModule* application = nullptr;  // not owned
};

ViewObject* ViewObjectRetain(ViewObject* object);
void ViewObjectRelease(ViewObject* object);

// What LoadApplication hands the caller until LoadedApplicationFree.
struct LoadedApplication {
  ViewType* type = nullptr;  // one reference
  Policy* policy = nullptr;  // one reference
  bool mounted = false;
};

void LoadedApplicationFree(LoadedApplication* loaded);

// Constructs an instance of the class with init deferred, then calls init with properties and a
// context object, inside an event-phase scope; null with the failure in *error.
ViewObject* InstantiateObject(ShellRuntime* runtime, ViewType* type, Window* window, App* app, Policy* policy,
                              JSValueConst properties, ShellError* error, EntityId view);

// Retires what the application owns in the runtime: its callbacks and its registered component
// states (the other lists it can own are retired by the features that keep them).
void RetireApplicationState(ShellRuntimeImpl* impl, AppModule* application);
// RetireApplicationState, then the module leaves the runtime's list and is freed.
void DiscardApplication(ShellRuntimeImpl* impl, AppModule* application);

// The pending exception's text into the log.
void LogException(JSContext* cx);
// Runs the jobs a call into script code queued, at most 1024, and logs a drain failure's text.
void DrainJobsLogged(ShellRuntime* runtime);
// The end of a call from the host into script code: a throw is logged; otherwise the result is
// freed and the jobs the call queued run (DrainJobsLogged).
void FinishScriptCall(ShellRuntime* runtime, JSContext* cx, JSValue result);
// Calls the global function name (one the script library defines); a new reference to the
// result, or JS_EXCEPTION.
JSValue CallGlobal(JSContext* cx, const char* name, int argc, JSValueConst* argv);
// The cx object a render gets, for the innermost call scope's generation: a new reference, or
// JS_EXCEPTION.
JSValue NewScopeContext(JSContext* cx);

namespace shell {

// The shell root (hosting the application's script view) of a new window content; the invalid
// handle with the failure. *entry (when given) receives a heap copy of the entry module's path.
EntityId ShellLoadApplication(ShellRuntime* runtime, base::Str folder, Window* window, App* app, Policy* policy,
                              ShellError* error, base::Str* entry);
// The first render's spec tree as text in the arena, or empty with the failure.
base::Str ShellCheckApplication(base::Arena* arena, ShellRuntime* runtime, base::Str folder, Window* window, App* app,
                                Policy* policy, ShellError* error);

}  // namespace shell

}  // namespace vorn
