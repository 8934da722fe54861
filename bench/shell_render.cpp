// A 1,000-row script view: one render snapshot built (the script's render with the element
// natives recording into the spec arena and its 1,000 click handlers entered in the callback
// arena) and materialized into kit elements, beside the same script and library on the bare
// engine whose natives do nothing but count (a native the peer has no stand-in for fails the
// benchmark by name). Each side runs 15 times after an untimed warm-up; medians, the ratio
// ours / peer (the target is at most 2) and the 100 ms render warning are printed, and beside them
// the same medians in the thread's processor time, which a machine busy with other work inflates
// far less than the wall clock, with ours split into its three steps. A run whose tree lacks its
// 1,000 rows fails the benchmark.

#include <quickjs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench_timing.h"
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
//
// Every native the library calls on this render's path is a no-op that returns what the library
// needs to go on: a node number from the builders (counted), nothing from the structure natives,
// and from the element prototype native a prototype whose reads answer with the method table's
// own function, else with one shared function that returns its receiver (the call recorded by name
// doing nothing). Any other native the runtime installs is a tripwire here that names itself, so a
// library change that calls a native the peer lacks fails the benchmark naming that native.

int gNodes = 0;

JSValue CountNode(JSContext* cx, JSValueConst, int, JSValueConst*) { return JS_NewInt32(cx, ++gNodes); }
JSValue Nothing(JSContext*, JSValueConst, int, JSValueConst*) { return JS_UNDEFINED; }
JSValue ReturnThis(JSContext* cx, JSValueConst self, int, JSValueConst*) { return JS_DupValue(cx, self); }

const char* const kCountingNatives[] = {"__component", "__state", "__group_hover", "__text_view", "__path"};
const char* const kNothingNatives[] = {"__attach", "__apply", "__slot"};

struct PeerProto {
  JSValue table;
  JSValue return_this;
};

JSClassID PeerProtoClass() {
  static JSClassID id = [] {
    JSClassID made = 0;
    return JS_NewClassID(&made);
  }();
  return id;
}

void PeerProtoFinalize(JSRuntime* rt, JSValue value) {
  auto* p = static_cast<PeerProto*>(JS_GetOpaque(value, PeerProtoClass()));
  if (!p) return;
  JS_FreeValueRT(rt, p->table);
  JS_FreeValueRT(rt, p->return_this);
  delete p;
}

void PeerProtoMark(JSRuntime* rt, JSValueConst value, JS_MarkFunc* mark) {
  auto* p = static_cast<PeerProto*>(JS_GetOpaque(value, PeerProtoClass()));
  if (!p) return;
  JS_MarkValue(rt, p->table, mark);
  JS_MarkValue(rt, p->return_this, mark);
}

JSValue PeerProtoGet(JSContext* cx, JSValueConst object, JSAtom atom, JSValueConst) {
  auto* p = static_cast<PeerProto*>(JS_GetOpaque(object, PeerProtoClass()));
  if (!p) return JS_UNDEFINED;
  JSValue method = JS_GetProperty(cx, p->table, atom);
  if (JS_IsException(method) || JS_IsFunction(cx, method)) return method;
  JS_FreeValue(cx, method);
  return JS_DupValue(cx, p->return_this);
}

JSClassExoticMethods kPeerProtoExotic = [] {
  JSClassExoticMethods m{};
  m.get_property = PeerProtoGet;
  return m;
}();

// __element_proto(table) of the peer.
JSValue PeerElementProto(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsObject(argv[0])) return JS_ThrowTypeError(cx, "peer: element prototype needs a method table");
  JSValue proto = JS_NewObjectProtoClass(cx, JS_NULL, PeerProtoClass());
  JSValue return_this = JS_NewCFunction(cx, ReturnThis, "recorded", 0);
  if (JS_IsException(proto) || JS_IsException(return_this)) {
    JS_FreeValue(cx, proto);
    JS_FreeValue(cx, return_this);
    return JS_EXCEPTION;
  }
  JS_SetOpaque(proto, new PeerProto{JS_DupValue(cx, argv[0]), return_this});
  return proto;
}

JSValue Tripwire(JSContext* cx, JSValueConst, int, JSValueConst*, int, JSValue* data) {
  const char* name = JS_ToCString(cx, data[0]);
  JSValue thrown =
      JS_ThrowTypeError(cx, "the peer has no no-op for the native %s, which the library called", name ? name : "?");
  JS_FreeCString(cx, name);
  return thrown;
}

// The names of the runtime's natives: the functions among its global object's own "__" names.
std::vector<std::string> RuntimeNatives(vorn::ShellRuntime* runtime) {
  std::vector<std::string> names;
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  JSPropertyEnum* props = nullptr;
  u32 count = 0;
  if (JS_GetOwnPropertyNames(cx, &props, &count, global, JS_GPN_STRING_MASK) == 0) {
    for (u32 i = 0; i < count; i++) {
      const char* name = JS_AtomToCString(cx, props[i].atom);
      JSValue value = JS_GetProperty(cx, global, props[i].atom);
      if (name && std::strncmp(name, "__", 2) == 0 && JS_IsFunction(cx, value)) names.emplace_back(name);
      JS_FreeValue(cx, value);
      JS_FreeCString(cx, name);
      JS_FreeAtom(cx, props[i].atom);
    }
    js_free(cx, props);
  }
  JS_FreeValue(cx, global);
  return names;
}

// Prints the pending exception after what, and clears it.
void SayException(JSContext* cx, const char* what) {
  JSValue error = JS_GetException(cx);
  const char* text = JS_ToCString(cx, error);
  std::fprintf(stderr, "peer: %s: %s\n", what, text ? text : "?");
  JS_FreeCString(cx, text);
  JS_FreeValue(cx, error);
}

bool PeerSetUp(JSContext* cx, const std::vector<std::string>& natives, JSValue* instance) {
  JSClassDef def{};
  def.class_name = "PeerElementPrototype";
  def.finalizer = PeerProtoFinalize;
  def.gc_mark = PeerProtoMark;
  def.exotic = &kPeerProtoExotic;
  if (JS_NewClass(JS_GetRuntime(cx), PeerProtoClass(), &def) != 0) {
    std::fprintf(stderr, "peer: the element prototype class was not registered\n");
    return false;
  }
  JSValue global = JS_GetGlobalObject(cx);
  for (const char* name : kCountingNatives)
    JS_SetPropertyStr(cx, global, name, JS_NewCFunction(cx, CountNode, name, 4));
  for (const char* name : kNothingNatives) JS_SetPropertyStr(cx, global, name, JS_NewCFunction(cx, Nothing, name, 3));
  JS_SetPropertyStr(cx, global, "__element_proto", JS_NewCFunction(cx, PeerElementProto, "__element_proto", 1));
  // The engine reads its source up to a terminating zero, which the embedded bytes lack.
  std::string prelude(reinterpret_cast<const char*>(kPrelude), sizeof kPrelude);
  JSValue lib = JS_Eval(cx, prelude.c_str(), prelude.size(), "<prelude>", JS_EVAL_TYPE_GLOBAL);
  if (JS_IsException(lib)) {
    SayException(cx, "the library did not load");
    JS_FreeValue(cx, global);
    return false;
  }
  JS_FreeValue(cx, lib);
  // The library looks natives up when it calls them, so wires set after it loaded are the ones hit.
  int wires = 0;
  for (const std::string& name : natives) {
    JSAtom atom = JS_NewAtom(cx, name.c_str());
    int has = JS_HasProperty(cx, global, atom);
    if (has == 0) {
      JSValue data = JS_NewString(cx, name.c_str());
      JS_SetProperty(cx, global, atom, JS_NewCFunctionData(cx, Tripwire, 0, 0, 1, &data));
      JS_FreeValue(cx, data);
      wires++;
    }
    JS_FreeAtom(cx, atom);
  }
  JS_FreeValue(cx, global);
  if (wires == 0) {
    // The runtime's natives were not read, or every one has a stand-in: either way no drift is seen.
    std::fprintf(stderr, "peer: no tripwire was set; the runtime's native list was not read\n");
    return false;
  }
  std::string script = std::string(kView) + "\nnew Rows();";
  JSValue made = JS_Eval(cx, script.c_str(), script.size(), "<view>", JS_EVAL_TYPE_GLOBAL);
  if (JS_IsException(made)) {
    SayException(cx, "the view did not load");
    return false;
  }
  *instance = made;
  return true;
}

// One render; on a failure the first is said (the render's exception, or the node count).
bool PeerRender(JSContext* cx, JSValueConst instance) {
  static bool said = false;
  gNodes = 0;
  JSValue render = JS_GetPropertyStr(cx, instance, "render");
  JSValue cx_object = JS_NewObject(cx);
  JSValue result = JS_Call(cx, render, instance, 1, &cx_object);
  bool ok = !JS_IsException(result) && gNodes == 1 + kRows * 4;
  if (!ok && !said) {
    said = true;
    if (JS_IsException(result)) {
      SayException(cx, "the render threw");
    } else {
      std::fprintf(stderr, "peer: the render made %d nodes where %d were expected\n", gNodes, 1 + kRows * 4);
    }
  }
  JS_FreeValue(cx, result);
  JS_FreeValue(cx, cx_object);
  JS_FreeValue(cx, render);
  return ok;
}

// Runs run and adds the processor time it took to times.
bool ProcessorTimed(const std::function<bool()>& run, std::vector<double>* times) {
  double start = BenchThreadSeconds();
  bool ok = run();
  times->push_back(BenchThreadSeconds() - start);
  return ok;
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
  // The kit clock is pinned under the test platform, so the split is measured here, in the
  // thread's processor time of each run: the build, the materializing and the snapshot's release
  // (its 1,000 handlers freed), whose medians need not add up to the median of the whole.
  std::vector<double> build_cpu, materialize_cpu, release_cpu;
  auto ours = [&] {
    frame->Reset();
    double t0 = BenchThreadSeconds();
    vorn::RenderSnapshot* snapshot = runtime->BuildSnapshot(object, window, app, vorn::kNoEntity, nullptr, &error);
    double t1 = BenchThreadSeconds();
    if (!snapshot) {
      std::fprintf(stderr, "build: %s\n", error.text ? error.text : "?");
      return false;
    }
    vorn::Ctx ctx{app, window, frame, vorn::kNoEntity, 0};
    vorn::ShellError sink;
    vorn::El* el = vorn::ShellMaterialize(&ctx, runtime, snapshot, &sink);
    double t2 = BenchThreadSeconds();
    bool ok = el && snapshot->Len() == (u32)(1 + kRows * 4) && vorn::ShellErrorIsEmpty(sink);
    if (!vorn::ShellErrorIsEmpty(sink)) std::fprintf(stderr, "materialize: %s\n", sink.text);
    vorn::ShellErrorClear(&sink);
    snapshot->Release();
    double t3 = BenchThreadSeconds();
    build_cpu.push_back(t1 - t0);
    materialize_cpu.push_back(t2 - t1);
    release_cpu.push_back(t3 - t2);
    return ok;
  };
  JSRuntime* bare = JS_NewRuntime();
  JSContext* peer = JS_NewContext(bare);
  JSValue instance = JS_UNDEFINED;
  if (!PeerSetUp(peer, RuntimeNatives(runtime), &instance)) {
    std::fprintf(stderr, "benchmark FAILED: the peer did not set up\n");
    return 1;
  }
  auto none = [] {};
  failed |= !ours() || !PeerRender(peer, instance);
  std::vector<double> peer_cpu, ours_cpu;
  build_cpu.clear();
  materialize_cpu.clear();
  release_cpu.clear();
  double peer_s = BenchMedianSeconds(
      15, none, [&] { return ProcessorTimed([&] { return PeerRender(peer, instance); }, &peer_cpu); }, &failed);
  double ours_s = BenchMedianSeconds(
      15, none, [&] { return ProcessorTimed(ours, &ours_cpu); }, &failed);
  double peer_cpu_s = BenchMedian(peer_cpu), ours_cpu_s = BenchMedian(ours_cpu);
  std::printf("1,000-row script view, one render and materialization, median of 15\n");
  std::printf("  snapshot + materialize (ours)          %.2f ms\n", ours_s * 1e3);
  std::printf("  bare engine, no-op natives (peer)      %.2f ms\n", peer_s * 1e3);
  std::printf("  ratio ours / peer                      %.2f (target at most 2)\n", peer_s > 0 ? ours_s / peer_s : 0.0);
  std::printf("  render warning                         %s 100 ms\n", ours_s < 0.1 ? "under" : "OVER");
  std::printf("  processor time: ours %.2f ms, peer %.2f ms, ratio %.2f\n", ours_cpu_s * 1e3, peer_cpu_s * 1e3,
              peer_cpu_s > 0 ? ours_cpu_s / peer_cpu_s : 0.0);
  std::printf("    ours: snapshot build %.2f ms, materializing %.2f ms, release %.2f ms (medians)\n",
              BenchMedian(build_cpu) * 1e3, BenchMedian(materialize_cpu) * 1e3, BenchMedian(release_cpu) * 1e3);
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
