// Installation of a new context's globals, once per runtime before any module loads: the platform
// values, the natives in a fixed order, the object of the registered component natives, the
// script library and, outside development mode, the sandbox. Also the evaluation of a global
// script inside one host entry, which the library, the sandbox and the tests use.

#include <quickjs.h>

#include "vorn/base/arena.h"
#include "vorn/shell/component_natives.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace {

const unsigned char kPreludeScript[] = {
#include "vorn/shell/prelude_js.inc"
};
const unsigned char kSandboxScript[] = {
#include "vorn/shell/sandbox_js.inc"
};

void SetPlatformValues(JSContext* cx, JSValue global) {
  JS_SetPropertyStr(cx, global, "__shell_is_windows", JS_FALSE);
  JS_SetPropertyStr(cx, global, "__shell_platform", JS_NewString(cx, "linux"));
  JS_SetPropertyStr(cx, global, "__shell_arch", JS_NewString(cx, "x86_64"));
}

// A failure to create or set one native is ignored: the script meets a reference error instead.
void SetNative(JSContext* cx, JSValueConst object, const ShellNative& n) {
  JSValue fn = n.fn_magic ? JS_NewCFunctionMagic(cx, n.fn_magic, n.name, n.length, JS_CFUNC_generic_magic, n.magic)
                          : JS_NewCFunction2(cx, n.fn, n.name, n.length, JS_CFUNC_generic, 0);
  if (!JS_IsException(fn)) JS_SetPropertyStr(cx, object, n.name, fn);
}

struct NativeRows {
  const ShellNative* rows;
  const int* count;
};

// The window natives first and the list natives last; each issue that builds a group of natives
// adds its rows here, at its place in that order.
const NativeRows kNativeTable[] = {
    {kWindowNatives, &kWindowNativeCount},
    {kOverlayNatives, &kOverlayNativeCount},
    {kNestedViewNatives, &kNestedViewNativeCount},
    {kRetainedNatives, &kRetainedNativeCount},
    {kStateNatives, &kStateNativeCount},
    {kCalendarNatives, &kCalendarNativeCount},
    {kDockNatives, &kDockNativeCount},
    {kThemeNatives, &kThemeNativeCount},
    {kTaskNatives, &kTaskNativeCount},
    {kHostCallNatives, &kHostCallNativeCount},
    {kStorageNatives, &kStorageNativeCount},
    {kFsNatives, &kFsNativeCount},
    {kProcessNatives, &kProcessNativeCount},
    {kFetchNatives, &kFetchNativeCount},
    {kWebNatives, &kWebNativeCount},
    {kPropagationNatives, &kPropagationNativeCount},
    {kElementNatives, &kElementNativeCount},
    {kTemplateNatives, &kTemplateNativeCount},
    {kListNatives, &kListNativeCount},
};

const shell::FrozenComponentRegistry* RegistryOf(JSContext* cx) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  return impl && impl->owner ? impl->owner->registry : nullptr;
}

base::Str ScriptText(const unsigned char* bytes, size_t size) { return base::Str((const char*)bytes, (int)size); }

}  // namespace

namespace shell {

JSValue EvalText(ShellRuntimeImpl* impl, base::Str source, const char* name, int flags, ShellError* error) {
  // The engine's parser reads up to a NUL after the text.
  base::Str text = base::StrDup(source);
  if (source.len > 0 && !text.s) {
    ShellErrorSet(error, base::Str("out of memory"));
    return JS_EXCEPTION;
  }
  JSValue result = JS_Eval(impl->context, text.s ? text.s : "", (size_t)(text.s ? text.len : 0), name, flags);
  base::StrFree(text);
  if (JS_IsException(result)) CaptureException(impl, error);
  return result;
}

bool EvalGlobalScript(ShellRuntimeImpl* impl, base::Str source, const char* name, ShellError* error) {
  if (error) ShellErrorClear(error);
  HostEntry entry(impl);
  JSValue result = EvalText(impl, source, name, JS_EVAL_TYPE_GLOBAL, error);
  if (JS_IsException(result)) return false;
  JS_FreeValue(impl->context, result);
  return true;
}

}  // namespace shell

bool InstallRuntime(ShellRuntimeImpl* impl, ShellError* error) {
  JSContext* cx = impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  SetPlatformValues(cx, global);
  for (const NativeRows& group : kNativeTable) {
    for (int i = 0; i < *group.count; i++) SetNative(cx, global, group.rows[i]);
  }
  JS_SetPropertyStr(cx, global, "__vorn_components", BuildComponentObject(cx, RegistryOf(cx)));
  impl->apply_atom = JS_NewAtom(cx, "__apply");
  if (impl->apply_atom != JS_ATOM_NULL) impl->apply_native = JS_GetProperty(cx, global, impl->apply_atom);
  if (JS_IsException(impl->apply_native)) impl->apply_native = JS_UNDEFINED;
  JS_FreeValue(cx, global);
  if (!shell::EvalGlobalScript(impl, ScriptText(kPreludeScript, sizeof kPreludeScript), "<vorn-shell prelude>",
                               error)) {
    return false;
  }
  shell::NoteLibraryMethods(impl);
  if (ShellDevelopmentMode()) return true;
  return shell::EvalGlobalScript(impl, ScriptText(kSandboxScript, sizeof kSandboxScript), "<vorn-shell sandbox>",
                                 error);
}

}  // namespace vorn
