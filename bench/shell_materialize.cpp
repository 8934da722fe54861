// Materializing a script render per frame beside building the same element tree directly with the
// kit's builders (the peer). The tree: a v_flex root over 100 h_flex rows; 1,900 leaves under
// them (divs and texts), 20 of them buttons; every node carries three style ops (a spacing
// keyword, a background colour and a radius keyword) and every tenth leaf a hover background
// described on a detached node: 2,001 nodes. Each run rewinds the frame arena first, as a frame
// does. The peer calls the builders a hand-written render would call for the same result. The
// ratio ours / peer is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_check.h"
#include "fs_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/spec_arena.h"

namespace {

using namespace vorn;
using namespace vorn::shell;

constexpr int kRows = 100;
constexpr int kLeavesPerRow = 19;
constexpr int kButtonEvery = 95;  // 20 buttons among 1,900 leaves
constexpr int kHoverEvery = 10;

struct Frame {
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* arena = nullptr;
  Ctx ctx;
  Frame() {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 800, 600, 1);
    arena = base::ArenaNew();
    ctx = Ctx{app, window, arena, kNoEntity, 0};
  }
  ~Frame() {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
};

Bridged gWhite = Bridged::String(base::Str("#ffffff"));
Bridged gGrey = Bridged::String(base::Str("#eeeeee"));

SpecOp Op(u8 kind, const char* name, Bridged* arg = nullptr) {
  SpecOp op;
  op.kind = kind;
  op.name = base::Str(name);
  op.args = arg;
  op.arg_count = arg ? 1 : 0;
  return op;
}

void Style(SpecArena* a, u32 node) {
  a->PushOp(node, Op(SpecOpNullaryStyle, "p_2"), nullptr);
  a->PushOp(node, Op(SpecOpStyle, "bg", &gWhite), nullptr);
  a->PushOp(node, Op(SpecOpNullaryStyle, "rounded_md"), nullptr);
}

Component Kind(u8 kind, const char* id = "") {
  Component c;
  c.kind = kind;
  c.id = base::Str(id);
  return c;
}

// The recorded render, made once; the spec tree is only read by materializing.
u32 BuildSpec(SpecArena* a) {
  u32 root = a->Push(Kind(2));
  Style(a, root);
  int leaf = 0;
  for (int r = 0; r < kRows; r++) {
    u32 row = a->Push(Kind(1));
    Style(a, row);
    for (int i = 0; i < kLeavesPerRow; i++, leaf++) {
      u8 kind = leaf % kButtonEvery == 0 ? SpecButton : (leaf % 2 ? SpecText : SpecDiv);
      u32 node = a->Push(Kind(kind, kind == SpecText ? "cell text" : "leaf"));
      Style(a, node);
      if (leaf % kHoverEvery == 0) {
        u32 hover = a->Push(Kind(SpecDiv));
        a->PushOp(hover, Op(SpecOpStyle, "bg", &gGrey), nullptr);
        a->Claim(hover, nullptr);
        SpecOp state = Op(SpecOpStateStyle, "hover");
        state.node = hover;
        a->PushOp(node, state, nullptr);
      }
      a->Attach(row, node, nullptr);
    }
    // A node takes children only until it is attached itself, as a script builds bottom-up.
    a->Attach(root, row, nullptr);
  }
  return root;
}

int CountElements(const El* el) {
  int n = 1;
  for (const El* c = el->firstChild; c; c = c->next) n += CountElements(c);
  return n;
}

constexpr int kElements = 1 + kRows + kRows * kLeavesPerRow;

void BM_ShellMaterialize(benchmark::State& state) {
  Frame f;
  SpecArena spec;
  u32 root = BuildSpec(&spec);
  El* last = nullptr;
  for (auto _ : state) {
    f.arena->Reset();
    last = MaterializeNode(&f.ctx, nullptr, &spec, root, nullptr);
    benchmark::DoNotOptimize(last);
  }
  if (!last || CountElements(last) < kElements || last->style.padL != 8 || last->style.radius != 6 ||
      !last->firstChild || !last->firstChild->firstChild) {
    state.SkipWithError("the materialized tree is not the recorded render");
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

El* Styled(El* el) { return el->Pad(8)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))->Radius(6); }

void BM_KitBuilders(benchmark::State& state) {
  Frame f;
  StateStyle hover;
  hover.style.bg = BackgroundSolidOf(Rgba{0xee, 0xee, 0xee, 255});
  hover.mask = StyleField::Bg;
  El* last = nullptr;
  for (auto _ : state) {
    f.arena->Reset();
    base::Arena* a = f.arena;
    El* root = Styled(Div(a)->FlexCol());
    int leaf = 0;
    for (int r = 0; r < kRows; r++) {
      El* row = Styled(Div(a)->FlexRow()->ItemsCenter());
      for (int i = 0; i < kLeavesPerRow; i++, leaf++) {
        El* el = leaf % kButtonEvery == 0
                     ? Button::New(&f.ctx, base::Str("leaf"), false, Listener{}, true, nullptr, false)
                     : (leaf % 2 ? TextEl(a, base::Str("cell text"))->Wrap() : Div(a));
        Styled(el);
        if (leaf % kHoverEvery == 0) el->Hover(hover);
        row->Child(el);
      }
      root->Child(row);
    }
    last = root;
    benchmark::DoNotOptimize(last);
  }
  if (!last || CountElements(last) < kElements) state.SkipWithError("the built tree is incomplete");
  state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(BM_ShellMaterialize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitBuilders)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_ShellMaterialize", "BM_KitBuilders"}}); }
