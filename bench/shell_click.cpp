// A click delivered to a script handler: the runtime's dispatch (the handler looked up by its
// callback id among the live ones, an event call scope, the click object and a fresh cx, the job
// queue drained) beside a bare engine calling the same function with the same click object. The
// dispatch runs with 1,000 and with 50,000 live callbacks, the handler the newest of them, to show
// the lookup does not grow with the callbacks a large view keeps (goal: at most 1.5x). 20,000
// clicks a run, median of 5; the handler's count is checked so a run that delivered nothing
// cannot print a figure.

#include <quickjs.h>

#include <cstdio>
#include <string>

#include "fs_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"

namespace {

constexpr int kClicks = 20000;
const char kHandler[] = "globalThis.count = 0; (event, cx) => { globalThis.count += event.click_count; }";

struct EmptyRoot {
  static vorn::El* Render(EmptyRoot*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

int Count(JSContext* cx) {
  JSValue global = JS_GetGlobalObject(cx);
  JSValue v = JS_GetPropertyStr(cx, global, "count");
  int32_t n = -1;
  JS_ToInt32(cx, &n, v);
  JS_FreeValue(cx, v);
  JS_FreeValue(cx, global);
  return n;
}

void ResetCount(JSContext* cx) {
  JSValue global = JS_GetGlobalObject(cx);
  JS_SetPropertyStr(cx, global, "count", JS_NewInt32(cx, 0));
  JS_FreeValue(cx, global);
}

JSValue EvalHandler(JSContext* cx) {
  return JS_Eval(cx, kHandler, sizeof kHandler - 1, "<bench>", JS_EVAL_TYPE_GLOBAL);
}

// The click object the dispatch builds, made the same way for the bare call.
JSValue ClickObject(JSContext* cx) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "click_count", JS_NewInt32(cx, 1));
  JSValue m = JS_NewObject(cx);
  for (const char* name : {"shift", "control", "alt", "platform", "function"}) {
    JS_SetPropertyStr(cx, m, name, JS_FALSE);
  }
  JS_SetPropertyStr(cx, o, "modifiers", m);
  return o;
}

// Dispatch time with `live` callbacks registered, the handler last; negative when it failed.
double DispatchSeconds(int live, bool* failed) {
  vorn::App* app = vorn::TestAppNew();
  auto root = vorn::EntityNew<EmptyRoot>(app);
  vorn::Window* window = vorn::TestWindowOpen(app, root.id, 200, 100, 1);
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(app, &error, nullptr);
  if (!runtime) {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no runtime");
    *failed = true;
    vorn::TestAppFree(app);
    return -1;
  }
  JSContext* cx = runtime->impl->context;
  JSValue handler;
  {
    vorn::shell::HostEntry entry(runtime->impl);
    handler = EvalHandler(cx);
  }
  vorn::CallbackArena& callbacks = runtime->impl->callbacks;
  for (int i = 0; i < live - 1; i++) callbacks.PushPersistent(cx, handler, vorn::kNoEntity, nullptr, nullptr);
  u64 id = callbacks.PushPersistent(cx, handler, vorn::kNoEntity, nullptr, nullptr);
  JS_FreeValue(cx, handler);
  vorn::ClickEvent click{};
  click.clickCount = 1;
  auto run = [&] {
    for (int i = 0; i < kClicks; i++) runtime->DispatchClick(id, click, window, app);
    return Count(cx) == kClicks;
  };
  ResetCount(cx);
  run();  // warm-up
  double seconds = BenchMedianSeconds(
      5, [&] { ResetCount(cx); }, run, failed);
  runtime->Release();
  vorn::TestAppFree(app);
  return seconds;
}

double BareSeconds(bool* failed) {
  JSRuntime* rt = JS_NewRuntime();
  JSContext* cx = JS_NewContext(rt);
  JSValue handler = EvalHandler(cx);
  auto run = [&] {
    for (int i = 0; i < kClicks; i++) {
      JSValue event = ClickObject(cx);
      JSValue result = JS_Call(cx, handler, JS_UNDEFINED, 1, &event);
      JS_FreeValue(cx, result);
      JS_FreeValue(cx, event);
    }
    return Count(cx) == kClicks;
  };
  ResetCount(cx);
  run();
  double seconds = BenchMedianSeconds(
      5, [&] { ResetCount(cx); }, run, failed);
  JS_FreeValue(cx, handler);
  JS_FreeContext(cx);
  JS_FreeRuntime(rt);
  return seconds;
}

}  // namespace

int main() {
  bool failed = false;
  double peer = BareSeconds(&failed);
  double few = DispatchSeconds(1000, &failed);
  double many = DispatchSeconds(50000, &failed);
  std::printf("%d clicks to one script handler, median of 5\n", kClicks);
  std::printf("  dispatch, 1,000 live callbacks (ours)    %.3f s  %.2f us a click\n", few, few / kClicks * 1e6);
  std::printf("  dispatch, 50,000 live callbacks (ours)   %.3f s  %.2f us a click\n", many, many / kClicks * 1e6);
  std::printf("  bare engine call (peer)                  %.3f s  %.2f us a click\n", peer, peer / kClicks * 1e6);
  std::printf("  ratio ours (1,000) / peer                %.2f\n", peer > 0 ? few / peer : 0.0);
  std::printf("  ratio 50,000 / 1,000 callbacks           %.2f (goal at most 1.5)\n", few > 0 ? many / few : 0.0);
  return failed ? 1 : 0;
}
