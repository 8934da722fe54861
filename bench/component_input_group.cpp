// An InputGroupTextarea whose script passes the same 1 MiB text as its value every frame: the
// input group binding's apply step (the change subscription of the frame, the value compared with
// the retained text and left alone when equal, the placeholder and rows checks) beside glibc's
// memcmp of the same bytes (the peer), which is the least any equal-value check must do. The text
// is the state's own; the value is a separate copy, as a script's string is. Each run advances the
// window's frame, so the change fan-out starts its frame's list as a real frame does. The ratio
// ours / peer is printed at the end (target: at most 1.5).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_check.h"
#include "component_shell/input_group/input_binding.h"
#include "component_shell/registry.h"
#include "fs_bench_util.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace {

using namespace vorn;

constexpr int kBytes = 1 << 20;

// 1 MiB of lines of text, the same every run.
std::string Text() {
  std::string text;
  text.reserve(kBytes);
  for (int line = 0; (int)text.size() < kBytes; line++) {
    text += "line " + std::to_string(line) + " of the retained textarea, passed back as its value\n";
  }
  text.resize(kBytes);
  return text;
}

struct Fixture {
  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* arena = nullptr;
  shell::TextStateEntity* entity = nullptr;
  shell::ComponentStateDrop drop = nullptr;
  std::string value;  // the script's copy
  Ctx ctx;

  Fixture() {
    app = TestAppNew();
    ThemeStateOf(app);
    vorn::component_shell::Initializer(app);
    window = TestWindowOpen(app, kNoEntity, 800, 600, 1);
    arena = base::ArenaNew();
    ctx = Ctx{app, window, arena, kNoEntity, 0};
    value = Text();
    // The state as the script's TextareaState constructor makes it, with the text as its value.
    const shell::StateDescriptor* d = vorn::component_shell::Components().StateOfKind(base::Str("TextareaState"));
    shell::ComponentArgument text;
    text.kind = shell::ArgumentString;
    text.text = base::Str(value.data(), (int)value.size());
    shell::ComponentArgument optional;
    optional.kind = shell::ArgumentOptional;
    optional.items = &text;
    optional.item_count = 1;
    shell::StateBuild build(window, app, nullptr);
    if (d && d->new_state(&build, &optional, 1)) entity = static_cast<shell::TextStateEntity*>(build.Take(&drop));
  }
  ~Fixture() {
    if (entity && drop) drop(entity);
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  base::Str Value() const { return base::Str(value.data(), (int)value.size()); }
};

bool SameText(const Fixture& f) {
  base::Str text = InputValue(&f.entity->input);
  return text.len == kBytes && std::memcmp(text.s, f.value.data(), (size_t)kBytes) == 0;
}

void BM_InputGroupApply(benchmark::State& state) {
  Fixture f;
  if (!f.entity || !SameText(f)) {
    state.SkipWithError("the TextareaState does not hold the text");
    return;
  }
  component_shell::input_group::binding::Binding b;
  b.text = f.entity;
  b.state = &f.entity->input;
  b.handle = 1;
  b.element_id = base::Str("vorn-shell-spec-1");
  b.textarea = true;
  b.value_set = true;
  b.value = f.Value();
  b.placeholder_set = true;
  b.placeholder = base::Str("Notes");
  b.rows_set = true;
  b.rows.rows = 6;
  u64 version = f.entity->input.version;
  for (auto _ : state) {
    f.window->frame++;
    f.arena->Reset();
    component_shell::input_group::binding::Apply(b, &f.ctx);
    benchmark::ClobberMemory();
  }
  // An equal value is no edit: the text and its version are untouched.
  if (!SameText(f) || f.entity->input.version != version)
    state.SkipWithError("applying the equal value changed the text");
  state.SetBytesProcessed(state.iterations() * (i64)kBytes);
}

void BM_Memcmp(benchmark::State& state) {
  Fixture f;
  if (!f.entity || !SameText(f)) {
    state.SkipWithError("the TextareaState does not hold the text");
    return;
  }
  base::Str text = InputValue(&f.entity->input);
  int equal = 0;
  for (auto _ : state) {
    equal += std::memcmp(text.s, f.value.data(), (size_t)kBytes) == 0;
    benchmark::ClobberMemory();
  }
  if (equal != (int)state.iterations()) state.SkipWithError("the bytes differ");
  state.SetBytesProcessed(state.iterations() * (i64)kBytes);
}

BENCHMARK(BM_InputGroupApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcmp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_InputGroupApply", "BM_Memcmp"}}); }
