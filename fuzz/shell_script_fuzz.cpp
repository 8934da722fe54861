// libFuzzer target: any bytes to a fresh, sandboxed script runtime with a heap limit, inside a
// render-phase scope, so the watchdog stops a script that never returns after 2 s. The first
// byte picks what the rest is: a global script, a JSON text for the engine's parser, or a module
// text compiled without its imports. Whatever the input does, the runtime explains its failure in
// a non-empty text, still evaluates a fixed check afterwards and releases without leaks.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays corpus/shell_script.
#include <quickjs.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace {

// Keeps a single input from taking the machine's memory; far above what the seeds need.
constexpr size_t kHeapLimit = 64u << 20;

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "shell_script_fuzz: %s\n", what);
    abort();
  }
}

// The pending exception's text, which must say something.
void ExplainFailure(JSContext* cx) {
  base::Str text = vorn::ExceptionText(nullptr, cx);
  Check(text.len > 0, "a failure without a text");
  base::StrFree(text);
}

void Run(vorn::ShellRuntime* runtime, uint8_t mode, const std::string& text) {
  JSContext* cx = runtime->impl->context;
  vorn::shell::HostEntry entry(runtime->impl);
  JSValue v;
  if (mode == 0) {
    v = JS_Eval(cx, text.c_str(), text.size(), "<fuzz>", JS_EVAL_TYPE_GLOBAL);
  } else if (mode == 1) {
    v = JS_ParseJSON(cx, text.c_str(), text.size(), "<fuzz>");
  } else {
    v = JS_Eval(cx, text.c_str(), text.size(), "<fuzz>", JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  }
  if (JS_IsException(v)) {
    ExplainFailure(cx);
  } else {
    JS_FreeValue(cx, v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(nullptr, &error, nullptr);
  Check(runtime != nullptr, "no runtime");
  JS_SetMemoryLimit(runtime->impl->engine, kHeapLimit);
  std::string text((const char*)data + 1, size - 1);
  {
    auto scope =
        vorn::shell::ScopeEnter(nullptr, nullptr, vorn::ScopePhaseRender, vorn::kNoEntity, nullptr, runtime, nullptr);
    Run(runtime, data[0] % 3, text);
  }
  // A new call after whatever the input did: plain arithmetic still works.
  JS_SetMemoryLimit(runtime->impl->engine, (size_t)-1);
  JS_RunGC(runtime->impl->engine);
  const char check[] = "(() => [1, 2, 3].reduce((a, b) => a + b, 0))()";
  bool ok = false;
  {
    vorn::shell::HostEntry entry(runtime->impl);
    JSContext* cx = runtime->impl->context;
    JSValue v = JS_Eval(cx, check, sizeof check - 1, "<check>", JS_EVAL_TYPE_GLOBAL);
    int32_t sum = 0;
    ok = !JS_IsException(v) && JS_ToInt32(cx, &sum, v) == 0 && sum == 6;
    if (JS_IsException(v)) JS_FreeValue(cx, JS_GetException(cx));
    JS_FreeValue(cx, v);
  }
  Check(ok, "the runtime no longer evaluates after an input");
  runtime->Release();
  vorn::gInterruption = vorn::ScriptInterruption();
  return 0;
}
