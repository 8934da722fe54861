// A 1,000-row script view: one render snapshot built (the script's render with the element
// natives recording into the spec arena and its 1,000 click handlers entered in the callback
// arena) and materialized into kit elements, beside the same script and library on the bare
// engine whose natives do nothing but count. Each side runs 15 times after an untimed warm-up;
// medians, the ratio ours / peer (the target is at most 2) and the 100 ms render warning are
// printed, and beside them the same medians in the thread's processor time, which a machine busy
// with other work inflates far less than the wall clock. A run whose tree lacks its 1,000 rows
// fails the benchmark.

#include <quickjs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fs_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/view_type.h"

namespace {

const unsigned char kPrelude[] = {
#include "vorn/shell/prelude_js.inc"
};

constexpr int kRows = 1000;

const char kView[] = R"(
const V = __vorn;
class Rows extends V.View {
  render(cx) {
    const list = V.v_flex().size_full().bg('background');
    for (let i = 0; i < 1000; i++) {
      list.child(V.h_flex().h(24).px_2().gap_2().items_center().bg(i % 2 ? 'surface' : 'muted')
        .child('Row ' + i).child(V.div().w(40).rounded_sm().border_1().child(String(i * 3)))
        .on_click(() => i));
    }
    return list;
  }
}
)";

struct Empty {
  static vorn::El* Render(Empty*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

// --- The peer: the bare engine, the same library, natives that only count ---

int gNodes = 0;

JSValue CountNode(JSContext* cx, JSValueConst, int, JSValueConst*) { return JS_NewInt32(cx, ++gNodes); }
JSValue Nothing(JSContext*, JSValueConst, int, JSValueConst*) { return JS_UNDEFINED; }

bool PeerSetUp(JSContext* cx, JSValue* instance) {
  JSValue global = JS_GetGlobalObject(cx);
  for (const char* name : {"__component", "__state", "__group_hover", "__text_view", "__path"}) {
    JS_SetPropertyStr(cx, global, name, JS_NewCFunction(cx, CountNode, name, 4));
  }
  for (const char* name : {"__attach", "__apply", "__slot"}) {
    JS_SetPropertyStr(cx, global, name, JS_NewCFunction(cx, Nothing, name, 3));
  }
  JS_FreeValue(cx, global);
  // The engine reads its source up to a terminating zero, which the embedded bytes lack.
  std::string prelude(reinterpret_cast<const char*>(kPrelude), sizeof kPrelude);
  JSValue lib = JS_Eval(cx, prelude.c_str(), prelude.size(), "<prelude>", JS_EVAL_TYPE_GLOBAL);
  std::string script = std::string(kView) + "\nnew Rows();";
  JSValue made =
      JS_IsException(lib) ? JS_EXCEPTION : JS_Eval(cx, script.c_str(), script.size(), "<view>", JS_EVAL_TYPE_GLOBAL);
  JS_FreeValue(cx, lib);
  if (JS_IsException(made)) {
    // Say why, so that a library change the peer's natives no longer cover is named.
    JSValue error = JS_GetException(cx);
    const char* text = JS_ToCString(cx, error);
    std::fprintf(stderr, "peer: %s\n", text ? text : "?");
    JS_FreeCString(cx, text);
    JS_FreeValue(cx, error);
    return false;
  }
  *instance = made;
  return true;
}

bool PeerRender(JSContext* cx, JSValueConst instance) {
  gNodes = 0;
  JSValue render = JS_GetPropertyStr(cx, instance, "render");
  JSValue cx_object = JS_NewObject(cx);
  JSValue result = JS_Call(cx, render, instance, 1, &cx_object);
  bool ok = !JS_IsException(result) && gNodes == 1 + kRows * 4;
  JS_FreeValue(cx, result);
  JS_FreeValue(cx, cx_object);
  JS_FreeValue(cx, render);
  return ok;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Runs run and adds the processor time it took to times.
bool ProcessorTimed(const std::function<bool()>& run, std::vector<double>* times) {
  double start = ThreadSeconds();
  bool ok = run();
  times->push_back(ThreadSeconds() - start);
  return ok;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main() {
  bool failed = false;
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* window = vorn::TestWindowOpen(app, vorn::EntityNew<Empty>(app).id, 800, 600, 1);
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(app, &error, nullptr);
  std::string module = std::string(kView) + "\nexport default Rows;";
  vorn::ViewType* type =
      runtime ? runtime->LoadSource(base::Str("rows.js"), base::Str(module.data(), (int)module.size()), &error)
              : nullptr;
  vorn::ViewObject* object = type ? runtime->Instantiate(type, window, app, nullptr, &error, vorn::kNoEntity) : nullptr;
  if (!object) {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no view");
    return 1;
  }
  base::Arena* frame = base::ArenaNew();
  // The kit clock is pinned under the test platform, so the split is measured here.
  double build_s = 0, materialize_s = 0;
  auto ours = [&] {
    frame->Reset();
    auto t0 = std::chrono::steady_clock::now();
    vorn::RenderSnapshot* snapshot = runtime->BuildSnapshot(object, window, app, vorn::kNoEntity, nullptr, &error);
    auto t1 = std::chrono::steady_clock::now();
    if (!snapshot) {
      std::fprintf(stderr, "build: %s\n", error.text ? error.text : "?");
      return false;
    }
    vorn::Ctx ctx{app, window, frame, vorn::kNoEntity, 0};
    vorn::ShellError sink;
    vorn::El* el = vorn::ShellMaterialize(&ctx, runtime, snapshot, &sink);
    auto t2 = std::chrono::steady_clock::now();
    build_s = std::chrono::duration<double>(t1 - t0).count();
    materialize_s = std::chrono::duration<double>(t2 - t1).count();
    bool ok = el && snapshot->Len() == (u32)(1 + kRows * 4) && vorn::ShellErrorIsEmpty(sink);
    if (!vorn::ShellErrorIsEmpty(sink)) std::fprintf(stderr, "materialize: %s\n", sink.text);
    vorn::ShellErrorClear(&sink);
    snapshot->Release();
    return ok;
  };
  JSRuntime* bare = JS_NewRuntime();
  JSContext* peer = JS_NewContext(bare);
  JSValue instance = JS_UNDEFINED;
  if (!PeerSetUp(peer, &instance)) {
    std::fprintf(stderr, "benchmark FAILED: the peer's script did not load\n");
    return 1;
  }
  auto none = [] {};
  failed |= !ours() || !PeerRender(peer, instance);
  std::vector<double> peer_cpu, ours_cpu;
  double peer_s = BenchMedianSeconds(
      15, none, [&] { return ProcessorTimed([&] { return PeerRender(peer, instance); }, &peer_cpu); }, &failed);
  double ours_s = BenchMedianSeconds(
      15, none, [&] { return ProcessorTimed(ours, &ours_cpu); }, &failed);
  double peer_cpu_s = Median(peer_cpu), ours_cpu_s = Median(ours_cpu);
  std::printf("1,000-row script view, one render and materialization, median of 15\n");
  std::printf("  snapshot + materialize (ours)          %.2f ms\n", ours_s * 1e3);
  std::printf("    the last run's snapshot build        %.2f ms\n", build_s * 1e3);
  std::printf("    the last run's materializing         %.2f ms\n", materialize_s * 1e3);
  std::printf("  bare engine, no-op natives (peer)      %.2f ms\n", peer_s * 1e3);
  std::printf("  ratio ours / peer                      %.2f (target at most 2)\n", peer_s > 0 ? ours_s / peer_s : 0.0);
  std::printf("  render warning                         %s 100 ms\n", ours_s < 0.1 ? "under" : "OVER");
  std::printf("  processor time: ours %.2f ms, peer %.2f ms, ratio %.2f\n", ours_cpu_s * 1e3, peer_cpu_s * 1e3,
              peer_cpu_s > 0 ? ours_cpu_s / peer_cpu_s : 0.0);
  JS_FreeValue(peer, instance);
  JS_FreeContext(peer);
  JS_FreeRuntime(bare);
  vorn::ViewObjectRelease(object);
  vorn::ViewTypeRelease(type);
  runtime->Release();
  base::ArenaDelete(frame);
  vorn::TestAppFree(app);
  return failed ? 1 : 0;
}
