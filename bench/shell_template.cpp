// A 1,000-row body built by a script render two ways: each row by builder calls (every chained
// method a native call that checks and records it), and each row by one element template, which
// records the row once and then grafts a copy per call with only the row's label, value, colour
// and click handler written in. Each side builds its render snapshot 15 times after an untimed
// warm-up; medians and the ratio builder / template are printed (the target is at least 2), with
// the same medians in the thread's processor time. A snapshot whose tree is not the same 4,001
// nodes fails the benchmark, as does a template tree whose text differs from the builder tree's.

#include <quickjs.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "fs_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/view_type.h"

namespace {

constexpr int kRows = 1000;

// The two bodies differ only in how a row is made.
const char kViews[] = R"(
const V = __vorn;
const row = (label, value, colour, click) =>
  V.h_flex().h(24).px_2().gap_2().items_center().bg(colour)
    .child(label).child(V.div().w(40).rounded_sm().border_1().child(value))
    .on_click(click);
const Row = __template(row);
class Built extends V.View {
  render(cx) {
    const list = V.v_flex().size_full().bg('background');
    for (let i = 0; i < 1000; i++) list.child(row('Row ' + i, i * 3, i % 2 ? 'muted' : 'background', () => i));
    return list;
  }
}
class Templated extends V.View {
  render(cx) {
    const list = V.v_flex().size_full().bg('background');
    for (let i = 0; i < 1000; i++) list.child(Row('Row ' + i, i * 3, i % 2 ? 'muted' : 'background', () => i));
    return list;
  }
}
)";

struct Empty {
  static vorn::El* Render(Empty*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

struct Side {
  vorn::ViewType* type = nullptr;
  vorn::ViewObject* object = nullptr;
};

}  // namespace

int main() {
  bool failed = false;
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* window = vorn::TestWindowOpen(app, vorn::EntityNew<Empty>(app).id, 800, 600, 1);
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(app, &error, nullptr);
  Side sides[2];
  const char* names[2] = {"Built", "Templated"};
  for (int i = 0; runtime && i < 2; i++) {
    std::string module = std::string(kViews) + "\nexport default " + names[i] + ";";
    std::string file = std::string(names[i]) + ".js";
    sides[i].type = runtime->LoadSource(base::Str(file.c_str()), base::Str(module.data(), (int)module.size()), &error);
    sides[i].object =
        sides[i].type ? runtime->Instantiate(sides[i].type, window, app, nullptr, &error, vorn::kNoEntity) : nullptr;
    if (!sides[i].object) {
      std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no view");
      return 1;
    }
  }
  base::Arena* dump = base::ArenaNew();
  std::string trees[2];
  auto build = [&](int side) {
    vorn::RenderSnapshot* snapshot =
        runtime->BuildSnapshot(sides[side].object, window, app, vorn::kNoEntity, nullptr, &error);
    if (!snapshot) {
      std::fprintf(stderr, "build: %s\n", error.text ? error.text : "?");
      return false;
    }
    bool ok = snapshot->spec->Len() == (u32)(1 + kRows * 4);
    if (trees[side].empty()) {
      base::Str text = snapshot->DebugTree(dump);
      trees[side].assign(text.s ? text.s : "", (size_t)(text.s ? text.len : 0));
    }
    snapshot->Release();
    return ok;
  };
  failed |= !build(0) || !build(1);
  if (trees[0] != trees[1] || trees[0].empty()) {
    std::fprintf(stderr, "benchmark FAILED: the template's tree differs from the builder calls' tree\n");
    failed = true;
  }
  auto none = [] {};
  std::vector<double> cpu[2];
  double wall[2];
  for (int side = 0; side < 2; side++) {
    wall[side] = BenchMedianSeconds(
        15, none,
        [&] {
          double start = BenchThreadSeconds();
          bool ok = build(side);
          cpu[side].push_back(BenchThreadSeconds() - start);
          return ok;
        },
        &failed);
  }
  std::printf("1,000-row render snapshot, median of 15\n");
  std::printf("  rows by builder calls (peer)           %.2f ms\n", wall[0] * 1e3);
  std::printf("  rows by one template (ours)            %.2f ms\n", wall[1] * 1e3);
  std::printf("  ratio builder / template               %.2f (target at least 2)\n",
              wall[1] > 0 ? wall[0] / wall[1] : 0.0);
  double c0 = BenchMedian(cpu[0]), c1 = BenchMedian(cpu[1]);
  std::printf("  processor time: builder %.2f ms, template %.2f ms, ratio %.2f\n", c0 * 1e3, c1 * 1e3,
              c1 > 0 ? c0 / c1 : 0.0);
  for (Side& s : sides) {
    vorn::ViewObjectRelease(s.object);
    vorn::ViewTypeRelease(s.type);
  }
  runtime->Release();
  base::ArenaDelete(dump);
  vorn::TestAppFree(app);
  return failed ? 1 : 0;
}
