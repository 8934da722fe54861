// libFuzzer target: any bytes read as a dock layout. A read layout keeps its node indices inside
// the node list and its children after their parent (pre-order); written out it parses again to
// the same node count, and writing that gives the same bytes (the writer's output is stable).
// The layout is also loaded into a dock and dumped again: what the dump writes parses back.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/dock_layout) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "vorn/base/fmt.h"
#include "vorn/headless_components/dock_dump.h"
#include "vorn/headless_components/dock_layout_json.h"

namespace {

void CheckNodes(const vorn::DockAreaState& s) {
  for (int i = 0; i < s.nodes.len; i++) {
    for (int child : s.nodes[i].children) {
      if (child <= i || child >= s.nodes.len) __builtin_trap();
    }
  }
}

// Load into a dock without an application (every panel a placeholder), dump, write, read.
void CheckLoadDump(base::Arena* arena, const vorn::DockAreaState& layout) {
  vorn::DockState dock;
  if (!vorn::DockLoad(&dock, &layout, arena, nullptr, nullptr, nullptr, {})) return;
  vorn::DockAreaState dumped;
  vorn::DockDump(&dock, &dumped);
  CheckNodes(dumped);
  if (dumped.centerRoot < 0) return;
  base::StrBuilder text;
  vorn::DockAreaStateWrite(&dumped, &text);
  vorn::DockAreaState back;
  if (!vorn::DockAreaStateParse(arena, text.AsStr(), &back) || back.nodes.len != dumped.nodes.len) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  base::Arena* arena = base::ArenaNew();
  vorn::DockAreaState first;
  bool ok = vorn::DockAreaStateParse(arena, base::Str((const char*)data, (int)size), &first);
  CheckNodes(first);
  if (ok) {
    base::StrBuilder written;
    vorn::DockAreaStateWrite(&first, &written);
    vorn::DockAreaState second;
    if (!vorn::DockAreaStateParse(arena, written.AsStr(), &second)) __builtin_trap();
    if (second.nodes.len != first.nodes.len || second.centerRoot != first.centerRoot) __builtin_trap();
    base::StrBuilder again;
    vorn::DockAreaStateWrite(&second, &again);
    if (again.len != written.len || __builtin_memcmp(again.els, written.els, (size_t)written.len) != 0)
      __builtin_trap();
    CheckLoadDump(arena, first);
  }
  base::ArenaDelete(arena);
  base::ResetTempArena();
  return 0;
}
