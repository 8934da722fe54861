// libFuzzer target: any bytes to a sandboxed script runtime with a heap limit, inside a
// render-phase scope, so the watchdog stops a script that never returns after 2 s. The first
// byte picks what the rest is: a global script, a JSON text for the engine's parser, or a module
// text compiled without its imports. Whatever the input does, the runtime explains its failure in
// a non-empty text, still evaluates a fixed check afterwards and releases without leaks.
// One runtime serves input after input: making one (the engine, the natives, the script library
// parsed and run) costs some fifty times what a small input does. After every input that compiled
// (and so may have run or kept something), and after every 256th input, the runtime is made again
// for the next input when its global object has gained or lost a name or its engine heap holds
// more than 64 KB beyond what it held when made. What it may keep below that (names interned by
// parses, compiled modules, top-level let bindings, which the engine does not list) changes no
// check; a failed parse or a JSON text leaves no more than an interned name.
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
// What the engine heap may have grown by since the shared runtime was made before it is made
// again, and how many inputs that did not compile go by between two looks at it (their interned
// names add up slowly; a look runs the collector over the whole library, the cost of ten inputs).
constexpr int64_t kLeftoverBytes = 64 << 10;
constexpr int kCheckEvery = 256;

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

// Runs the input; true when it got past the engine's parser and so may have left something
// behind.
bool Run(vorn::ShellRuntime* runtime, uint8_t mode, const std::string& text) {
  JSContext* cx = runtime->impl->context;
  vorn::shell::HostEntry entry(runtime->impl);
  JSValue v;
  bool parsed = false;
  if (mode == 0) {
    // Compiled, then run: the two steps a global script's evaluation takes anyway.
    v = JS_Eval(cx, text.c_str(), text.size(), "<fuzz>", JS_EVAL_TYPE_GLOBAL | JS_EVAL_FLAG_COMPILE_ONLY);
    parsed = !JS_IsException(v);
    if (parsed) v = JS_EvalFunction(cx, v);
  } else if (mode == 1) {
    v = JS_ParseJSON(cx, text.c_str(), text.size(), "<fuzz>");
  } else {
    v = JS_Eval(cx, text.c_str(), text.size(), "<fuzz>", JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
    parsed = !JS_IsException(v);  // the compiled module stays in the context
  }
  if (JS_IsException(v)) {
    ExplainFailure(cx);
  } else {
    JS_FreeValue(cx, v);
  }
  return parsed;
}

// The runtime shared by the inputs, with the names its global object had and the bytes its
// engine heap held when it was made.
struct Shared {
  vorn::ShellRuntime* runtime = nullptr;
  uint32_t globals = 0;
  int64_t heap = 0;
  int unchecked = 0;  // inputs since the state was last looked at
};

// What an input can leave behind that matters to the next one: the number of the global object's
// own names (a global variable, function or property) and the engine heap's bytes, once the
// collector has run.
void State(vorn::ShellRuntime* runtime, uint32_t* globals, int64_t* heap) {
  JSRuntime* engine = runtime->impl->engine;
  JSContext* cx = runtime->impl->context;
  vorn::shell::HostEntry entry(runtime->impl);
  JSValue global = JS_GetGlobalObject(cx);
  JSPropertyEnum* names = nullptr;
  *globals = 0;
  if (JS_GetOwnPropertyNames(cx, &names, globals, global, JS_GPN_STRING_MASK | JS_GPN_SYMBOL_MASK) == 0) {
    for (uint32_t i = 0; i < *globals; i++) JS_FreeAtom(cx, names[i].atom);
    js_free(cx, names);
  }
  JS_FreeValue(cx, global);
  JS_RunGC(engine);
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(engine, &usage);
  *heap = usage.malloc_size;
}

// A check after whatever the input did: plain arithmetic still works. It reads nothing an input
// could replace (no global, no prototype method).
bool StillEvaluates(vorn::ShellRuntime* runtime) {
  const char check[] = "((a, b) => a * b + 1)(2, 3)";
  vorn::shell::HostEntry entry(runtime->impl);
  JSContext* cx = runtime->impl->context;
  JSValue v = JS_Eval(cx, check, sizeof check - 1, "<check>", JS_EVAL_TYPE_GLOBAL);
  int32_t result = 0;
  bool ok = !JS_IsException(v) && JS_ToInt32(cx, &result, v) == 0 && result == 7;
  if (JS_IsException(v)) JS_FreeValue(cx, JS_GetException(cx));
  JS_FreeValue(cx, v);
  return ok;
}

vorn::ShellRuntime* Fresh(Shared* shared) {
  if (!shared->runtime) {
    vorn::ShellError error;
    shared->runtime = vorn::ShellRuntime::New(nullptr, &error, nullptr);
    Check(shared->runtime != nullptr, "no runtime");
    Check(StillEvaluates(shared->runtime), "a new runtime does not evaluate");
    State(shared->runtime, &shared->globals, &shared->heap);
  }
  return shared->runtime;
}

void Drop(Shared* shared) {
  if (shared->runtime) shared->runtime->Release();
  shared->runtime = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Shared shared;
  static bool once = (atexit([] { Drop(&shared); }), true);
  (void)once;
  if (size == 0) return 0;
  vorn::ShellRuntime* runtime = Fresh(&shared);
  JS_SetMemoryLimit(runtime->impl->engine, kHeapLimit);
  std::string text((const char*)data + 1, size - 1);
  bool parsed = false;
  {
    auto scope =
        vorn::shell::ScopeEnter(nullptr, nullptr, vorn::ScopePhaseRender, vorn::kNoEntity, nullptr, runtime, nullptr);
    parsed = Run(runtime, data[0] % 3, text);
  }
  JS_SetMemoryLimit(runtime->impl->engine, (size_t)-1);
  Check(StillEvaluates(runtime), "the runtime no longer evaluates after an input");
  vorn::gInterruption = vorn::ScriptInterruption();
  if (parsed || ++shared.unchecked >= kCheckEvery) {
    shared.unchecked = 0;
    uint32_t globals = 0;
    int64_t heap = 0;
    State(runtime, &globals, &heap);
    if (globals != shared.globals || heap > shared.heap + kLeftoverBytes) Drop(&shared);
  }
  return 0;
}
