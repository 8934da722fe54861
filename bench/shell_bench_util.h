// Shared pieces of the script runtime benchmarks: a global script evaluated with its failure text,
// and a global read back as text.
#pragma once

#include <quickjs.h>

#include <string>

#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

// Evaluates a global script; the failure text, or "" when it returned.
inline std::string ShellBenchEval(vorn::ShellRuntime* runtime, const std::string& source) {
  vorn::ShellError error;
  bool ok =
      vorn::shell::EvalGlobalScript(runtime->impl, base::Str(source.data(), (int)source.size()), "<bench>", &error);
  std::string text = ok ? "" : std::string(error.text ? error.text : "failed", error.text ? error.len : 6);
  vorn::ShellErrorClear(&error);
  return text;
}

// The global's value as text ("undefined" when it is not set).
inline std::string ShellBenchGlobal(vorn::ShellRuntime* runtime, const char* name) {
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JSValue v = JS_GetPropertyStr(cx, global, name);
  const char* s = JS_ToCString(cx, v);
  std::string out = s ? s : "";
  JS_FreeCString(cx, s);
  JS_FreeValue(cx, v);
  JS_FreeValue(cx, global);
  return out;
}
