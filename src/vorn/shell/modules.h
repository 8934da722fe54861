#pragma once
// Module resolution for script applications: the engine's normaliser and loader hooks, the
// built-in modules backed by the script library's objects, and the helpers they share.
//
//   import ── ModuleNormalize ── built-in │ catalog │ "host:NAME?m=G" │ "PATH?v=LOAD" (confined)
//   engine ── ModuleLoad ── InitBuiltinModule │ catalog source │ host module source │ file text

#include <quickjs.h>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntime;
struct ViewType;

// A canonical name allocated with the engine's allocator, or null with a ReferenceError pending.
char* ModuleNormalize(JSContext* cx, const char* importer, const char* specifier, void* opaque);
// A compiled module, or null with an exception pending.
JSModuleDef* ModuleLoad(JSContext* cx, const char* canonical, void* opaque);
// One of the fourteen built-in module names.
bool IsBuiltin(const char* name);
// The export list of a built-in module; false (none) for any other name, "vorn-shell" included.
bool ModuleExports(const char* name, const char* const** out, int* count);
int InitBuiltinModule(JSContext* cx, JSModuleDef* m);
// import.meta.url for an absolute path: "file://" and the path, bytes outside a safe set escaped.
void SetFileImportMeta(JSContext* cx, JSModuleDef* m, const char* name);
// text as a JavaScript string literal.
void AppendJsQuoted(base::StrBuilder* b, base::Str text);
// The file's bytes in the temp arena (at most 8 MiB), or a null text with the error set.
base::Str ReadModuleFileTemp(base::Str path, ShellError* error);
// path is root or lies below it.
bool WithinRoot(base::Str root, base::Str path);
// Evaluates source as the module named name ("<module>" when empty) in a task-phase scope without
// a window, carrying policy (none: the current scope's or the thread's) and application, and
// waits for it to settle. The view type of its default export (one reference for the caller), or
// null with the failure in *error; a default export that is no function is refused.
ViewType* LoadModule(ShellRuntime* runtime, base::Str name, base::Str source, AppModule* application, Policy* policy,
                     ShellError* error);
// One module's line of the agents document; *first is cleared by the first section written.
void AppendAgentsSection(base::StrBuilder* b, bool* first, const char* module, const char* description,
                         const char* const* names, int count);

}  // namespace vorn
