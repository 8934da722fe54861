// Materializing 2,000 registered controls per frame from a prebuilt spec tree beside building the
// same tree with the kit's builders (the peer). The tree: a v_flex root over 100 h_flex rows of 20
// controls each, in turn a Button (label, primary), a Checkbox (label, checked), a Label and a
// Badge (count) over a small box: 500 of each. The spec tree is recorded once through the
// catalogue's own constructors and methods, as a script's calls record it; each run rewinds the
// frame arena first, as a frame does. The peer makes what those bindings make, with the same
// builders and wrappers. The ratio ours / peer is printed at the end (target: at most 1.5).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_check.h"
#include "component_shell/registry.h"
#include "fs_bench_util.h"
#include "vorn/component/badge.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/label.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/theme/theme_state.h"

namespace {

using namespace vorn;
using namespace vorn::shell;

constexpr int kRows = 100;
constexpr int kPerRow = 20;
constexpr int kControls = kRows * kPerRow;

// The ids and texts of the controls, made once: a script's strings outlive its spec tree too.
struct Texts {
  std::vector<std::string> ids;
  Texts() {
    for (int i = 0; i < kControls; i++) ids.push_back("c" + std::to_string(i));
  }
};

struct Frame {
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* arena = nullptr;
  Ctx ctx;
  ShellRuntime runtime;
  Frame() {
    app = TestAppNew();
    ThemeStateOf(app);
    vorn::component_shell::Initializer(app);
    window = TestWindowOpen(app, kNoEntity, 800, 600, 1);
    arena = base::ArenaNew();
    ctx = Ctx{app, window, arena, kNoEntity, 0};
    runtime.registry = &vorn::component_shell::Components();
  }
  ~Frame() {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
};

Component Kind(u8 kind) {
  Component c;
  c.kind = kind;
  return c;
}

ComponentArgument Text(const std::string& s) {
  ComponentArgument a;
  a.kind = ArgumentString;
  a.text = base::Str(s.data(), (int)s.size());
  return a;
}
ComponentArgument Number(f64 x) {
  ComponentArgument a;
  a.kind = ArgumentNumber;
  a.number = x;
  return a;
}
ComponentArgument Flag(bool b) {
  ComponentArgument a;
  a.kind = ArgumentBoolean;
  a.boolean = b;
  return a;
}

// Records constructor and method calls of the catalogue into a spec arena as the runtime does.
struct Recorder {
  SpecArena* spec;
  const FrozenComponentRegistry* registry;
  bool ok = true;

  ComponentArgument* Keep(const std::vector<ComponentArgument>& args) {
    if (args.empty()) return nullptr;
    auto* kept = static_cast<ComponentArgument*>(base::Alloc(spec->arena, (int)(args.size() * sizeof args[0])));
    for (size_t i = 0; i < args.size(); i++) kept[i] = args[i];
    return kept;
  }
  u32 Make(const char* name, const std::vector<ComponentArgument>& args) {
    u32 id = 0;
    const ComponentDescriptor* d = registry->Find(base::Str(name), &id);
    if (!d) return ok = false, kSpecNoNode;
    ComponentArgument* kept = Keep(args);
    PayloadBuild build(spec->arena);
    if (!d->constructors[0].construct(&build, kept, (i32)args.size())) return ok = false, kSpecNoNode;
    Component node = Kind(SpecRegistered);
    node.index = (i32)id;
    node.payload = ComponentPayload{build.payload, build.tag, d->constructors[0].construct, kept, (i32)args.size()};
    return spec->Push(node);
  }
  void Call(u32 node, const char* method, const std::vector<ComponentArgument>& args) {
    const MethodDescriptor* m = registry->Method((u32)spec->nodes[(int)node]->component.index, base::Str(method));
    if (!m) {
      ok = false;
      return;
    }
    ComponentArgument* kept = Keep(args);
    PayloadBuild build(spec->arena);
    if (!m->record(&build, kept, (i32)args.size())) {
      ok = false;
      return;
    }
    SpecOp op;
    op.kind = SpecOpRegisteredMethod;
    op.name = base::Str(method);
    ComponentPayload payload{build.payload, build.tag, nullptr, kept, (i32)args.size()};
    op.payload = &payload;
    ok = spec->PushOp(node, op, nullptr) && ok;
  }
};

u32 BuildSpec(SpecArena* spec, const FrozenComponentRegistry* registry, const Texts& t, bool* ok) {
  Recorder r{spec, registry};
  u32 root = spec->Push(Kind(2));
  int n = 0;
  for (int row = 0; row < kRows; row++) {
    u32 line = spec->Push(Kind(1));
    for (int i = 0; i < kPerRow; i++, n++) {
      const std::string& id = t.ids[(size_t)n];
      u32 node = kSpecNoNode;
      switch (n % 4) {
        case 0:
          node = r.Make("Button", {Text(id)});
          r.Call(node, "label", {Text(id)});
          r.Call(node, "primary", {});
          break;
        case 1:
          node = r.Make("Checkbox", {Text(id)});
          r.Call(node, "label", {Text(id)});
          r.Call(node, "checked", {Flag(true)});
          break;
        case 2:
          node = r.Make("Label", {Text(id)});
          break;
        default:
          node = r.Make("Badge", {});
          r.Call(node, "count", {Number(n)});
          spec->Attach(node, spec->Push(Kind(SpecDiv)), nullptr);
          break;
      }
      if (node == kSpecNoNode || !spec->Attach(line, node, nullptr)) r.ok = false;
    }
    spec->Attach(root, line, nullptr);
  }
  *ok = r.ok;
  return root;
}

int CountElements(const El* el) {
  int n = 1;
  for (const El* c = el->firstChild; c; c = c->next) n += CountElements(c);
  return n;
}

// Whether the materialized tree holds every control (no failure placeholder): each row has its
// twenty controls.
bool Complete(const El* root) {
  int rows = 0;
  for (const El* row = root ? root->firstChild : nullptr; row; row = row->next, rows++) {
    int controls = 0;
    for (const El* c = row->firstChild; c; c = c->next) controls++;
    if (controls != kPerRow) return false;
  }
  return rows == kRows;
}

int gOursElements = 0;

void BM_ComponentControls(benchmark::State& state) {
  Frame f;
  Texts t;
  SpecArena spec;
  bool ok = false;
  u32 root = BuildSpec(&spec, f.runtime.registry, t, &ok);
  if (!ok) {
    state.SkipWithError("the spec tree could not be recorded");
    return;
  }
  El* last = nullptr;
  ShellError error;
  for (auto _ : state) {
    f.arena->Reset();
    last = MaterializeNode(&f.ctx, &f.runtime, &spec, root, &error);
    benchmark::DoNotOptimize(last);
  }
  if (!Complete(last)) state.SkipWithError("the materialized tree is not the recorded render");
  gOursElements = last ? CountElements(last) : 0;
  state.counters["elements"] = gOursElements;
  state.SetItemsProcessed(state.iterations() * kControls);
}

void BM_KitBuilders(benchmark::State& state) {
  Frame f;
  Texts t;
  El* last = nullptr;
  for (auto _ : state) {
    f.arena->Reset();
    base::Arena* a = f.arena;
    Ctx* ctx = &f.ctx;
    El* root = Div(a)->FlexCol();
    int n = 0;
    for (int row = 0; row < kRows; row++) {
      El* line = Div(a)->FlexRow()->ItemsCenter();
      for (int i = 0; i < kPerRow; i++, n++) {
        base::Str id(t.ids[(size_t)n].data(), (int)t.ids[(size_t)n].size());
        El* el = nullptr;
        switch (n % 4) {
          case 0:
            el = component::Button::New(ctx, id)->Disabled(false)->Selected(false)->Label(id)->Primary()->IntoEl();
            break;
          case 1: {
            component::Checkbox* box = component::Checkbox::New(ctx, id);
            box->Disabled(false);
            box->Label(id);
            box->Checked(true);
            el = box->IntoEl();
            break;
          }
          case 2:
            el = Div(a)->Child(component::Label::New(ctx, id, __FILE__, __LINE__, 0)->IntoEl());
            break;
          default:
            el = Div(a)->Child(component::Badge::New(ctx)->Count((u64)n)->Child(Div(a))->IntoEl());
            break;
        }
        line->Child(el);
      }
      root->Child(line);
    }
    last = root;
    benchmark::DoNotOptimize(last);
  }
  if (!Complete(last)) state.SkipWithError("the built tree is incomplete");
  int elements = last ? CountElements(last) : 0;
  if (gOursElements && elements != gOursElements) state.SkipWithError("the peer builds another tree than ours");
  state.counters["elements"] = elements;
  state.SetItemsProcessed(state.iterations() * kControls);
}

BENCHMARK(BM_ComponentControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitBuilders)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_ComponentControls", "BM_KitBuilders"}}); }
