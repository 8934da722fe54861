// One key press through a window whose focused element sits under eight key contexts, with
// 5,000 bindings registered (a mix of context, child-of and negated predicates). The figure to
// watch is the time per press; the target is under 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace {

using namespace vorn;

constexpr int kBindings = 5000;
constexpr int kContexts = 8;

struct Sink {
  int actions = 0;
};

void OnAction(void* data, Ctx*, const void*) { static_cast<Sink*>(data)->actions++; }

void RegisterBindings(std::vector<std::string>* texts) {
  const char* mods[] = {"", "ctrl-", "alt-", "ctrl-shift-", "ctrl-alt-"};
  texts->reserve(kBindings * 2);
  std::vector<KeyBinding> items;
  for (int i = 0; i < kBindings; i++) {
    char chord[32], pred[64];
    std::snprintf(chord, sizeof chord, "%s%c", mods[i % 5], 'a' + (i / 5) % 26);
    int c = i % kContexts;
    if (i % 3 == 0) {
      std::snprintf(pred, sizeof pred, "Ctx%d", c);
    } else if (i % 3 == 1) {
      std::snprintf(pred, sizeof pred, "Ctx%d > Ctx%d", (c + 1) % kContexts, c);
    } else {
      std::snprintf(pred, sizeof pred, "!Other%d && Ctx%d", c, c);
    }
    texts->push_back(chord);
    texts->push_back(pred);
  }
  for (int i = 0; i < kBindings; i++) {
    items.push_back(KeyBinding{(*texts)[2 * i].c_str(), ActionOf(base::Str((*texts)[2 * i].c_str())) + u32(i),
                               (*texts)[2 * i + 1].c_str(), i});
  }
  KeymapBind(items.data(), int(items.size()));
}

void BM_KeyDispatch(benchmark::State& state) {
  KeymapClear();
  std::vector<std::string> texts;
  RegisterBindings(&texts);
  App* app = AppMake(false);
  Window* w = WindowOpen(app, base::Str("bench"), 800, 600, WinOpts{});
  base::Arena* arena = base::ArenaNew();
  Entity<Sink> sink = EntityNewState<Sink>(app);
  // Eight nested contexts, innermost Ctx0, and a focused leaf listening for everything typed.
  El* root = Div(arena);
  El* parent = root;
  for (int c = kContexts - 1; c >= 0; c--) {
    char name[16];
    std::snprintf(name, sizeof name, "Ctx%d", c);
    El* el = Div(arena)->KeyContext(base::Str(name));
    parent->Child(el);
    parent = el;
  }
  El* leaf = Div(arena)->FocusId(1);
  for (int i = 0; i < kBindings; i += 97)
    leaf->OnAction(ActionOf(base::Str(texts[2 * i].c_str())) + u32(i), ListenerOf(sink.id, &OnAction));
  parent->Child(leaf);
  FocusCollect(w, root);
  WindowSetFocusId(w, 1);
  auto start = std::chrono::steady_clock::now();
  long long handled = 0;
  for (auto _ : state) {
    // ctrl-a: bound in every context; the first handled action ends the press.
    handled += WindowKeyDown(w, 65, false, true, false, false, false, 0) ? 1 : 0;
    WindowKeyUp(w, 65, false, true, false, false, false);
  }
  // The keymap holds the bindings (one that refused them would be searched for nothing), and
  // every press ended the same way.
  if (KeymapBindingCount() < kBindings / 2 || (handled != 0 && handled != (long long)state.iterations())) {
    std::string why = "the keymap holds " + std::to_string(KeymapBindingCount()) + " bindings, " +
                      std::to_string(handled) + " of " + std::to_string(state.iterations()) + " presses handled";
    state.SkipWithError(why.c_str());
  }
  state.counters["bindings"] = KeymapBindingCount();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["ms_per_press"] = state.iterations() ? ms / double(state.iterations()) : 0;
  base::ArenaDelete(arena);
  AppRelease(app);
  KeymapClear();
}
BENCHMARK(BM_KeyDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

MVX_BENCHMARK_MAIN();
