// Compaction names, area reconciling and the layout value of the grid layout family. Reconcile
// compares rules, not placements: placements are the user's once an item has joined the grid.

#include "component_shell/grid_layout/grid_layout_support.h"

#include <new>

namespace vorn::component_shell {

namespace {

// Comparing lengths first means StrEqRest only ever sees two texts of equal length.
bool SameId(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Covers the id, the span limits and the lock. Column, row and current spans are left out on
// purpose: they differ as soon as the user drags or resizes, and comparing them would make each
// later render look like a change.
bool SameRules(const GridArea& a, const GridArea& b) {
  return SameId(a.id, b.id) && a.min_col_span == b.min_col_span && a.min_row_span == b.min_row_span &&
         a.max_col_span == b.max_col_span && a.max_row_span == b.max_row_span && a.locked == b.locked;
}

// n default values in the arena (the heap without one); null without memory.
shell::ComponentDataValue* NewValues(base::Arena* arena, i32 n) {
  // One block holds all n values. It is raw memory, so each slot is constructed in place before
  // anyone assigns to it.
  void* memory = base::Alloc(arena, n * (i32)sizeof(shell::ComponentDataValue));
  if (!memory) return nullptr;
  auto* values = static_cast<shell::ComponentDataValue*>(memory);
  for (i32 i = 0; i < n; i++) new (&values[i]) shell::ComponentDataValue();
  return values;
}

const GridArea* FindId(const GridArea* areas, i32 count, base::Str id) {
  for (i32 i = 0; i < count; i++)
    if (SameId(areas[i].id, id)) return &areas[i];
  return nullptr;
}

}  // namespace

u8 GridLayoutCompactionCode(base::Str name) {
  if (base::StrEq(name, "none")) return 1;
  if (base::StrEq(name, "vertical")) return 2;
  if (base::StrEq(name, "horizontal")) return 3;
  return 0;
}

u8 grid_layout::CompactionOf(base::Str name) { return GridLayoutCompactionCode(name); }

// Example: the state keeps "a" at column 0 and the script declares it at column 3. With equal
// limits the result is false and nothing moves. If the script also raises min_col_span from 1 to
// 2, the new list carries the new limit but still column 0.
bool grid_layout::Reconcile(const GridArea* current, i32 current_count, const GridArea* items, i32 item_count,
                            base::Vec<GridArea>* out) {
  if (!out) return false;
  if (current_count < 0 || !current) current_count = 0;
  if (item_count < 0 || !items) item_count = 0;
  base::Vec<GridArea> next;
  // Without memory the answer is the same false as for unchanged items, so the caller keeps its
  // current areas.
  if (!next.Reserve(item_count > 0 ? item_count : 1)) return false;
  for (i32 i = 0; i < item_count; i++) {
    GridArea area = items[i];
    if (const GridArea* kept = FindId(current, current_count, area.id)) {
      area.col = kept->col;
      area.row = kept->row;
      area.col_span = kept->col_span;
      area.row_span = kept->row_span;
    }
    next.Append(area);
  }
  // A differing count catches removed items, which the loop below cannot see because it only walks
  // the declared ones.
  bool changed = next.len != current_count;
  for (i32 i = 0; i < next.len && !changed; i++) {
    bool matched = false;
    for (i32 j = 0; j < current_count && !matched; j++) matched = SameRules(next[i], current[j]);
    changed = !matched;
  }
  if (!changed) {
    next.Free();
    return false;
  }
  // The caller's old buffer is released before the new one moves in.
  out->Free();
  *out = static_cast<base::Vec<GridArea>&&>(next);
  return true;
}

bool GridLayoutReconcile(const GridArea* current, i32 current_count, const GridArea* items, i32 item_count,
                         base::Vec<GridArea>* out) {
  return grid_layout::Reconcile(current, current_count, items, item_count, out);
}

// An area "a" at column 1, row 0, spanning 2 by 3 becomes ["a", 1, 0, 2, 3]. Scripts read the
// fields by position, so their order must stay.
shell::ComponentDataValue GridLayoutLayoutArgument(base::Arena* arena, const GridArea* areas, i32 count) {
  if (count < 1 || !areas) return shell::ComponentDataValue::Array(nullptr, 0);
  shell::ComponentDataValue* items = NewValues(arena, count);
  if (!items) return shell::ComponentDataValue::Array(nullptr, 0);
  for (i32 i = 0; i < count; i++) {
    shell::ComponentDataValue* fields = NewValues(arena, 5);
    // Running out of memory midway gives an empty array, not a partly filled layout.
    if (!fields) return shell::ComponentDataValue::Array(nullptr, 0);
    const GridArea& a = areas[i];
    fields[0] = shell::ComponentDataValue::String(a.id);
    fields[1] = shell::ComponentDataValue::Number(a.col);
    fields[2] = shell::ComponentDataValue::Number(a.row);
    fields[3] = shell::ComponentDataValue::Number(a.col_span);
    fields[4] = shell::ComponentDataValue::Number(a.row_span);
    items[i] = shell::ComponentDataValue::Array(fields, 5);
  }
  return shell::ComponentDataValue::Array(items, count);
}

}  // namespace vorn::component_shell
