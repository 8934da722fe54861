#pragma once
// The styled label and value list, so far as a plain grid: one row of cells per `columns` items,
// each item a label cell of the label width beside its value text, the label cell in the
// theme's description-list label colours, the whole list bordered. The list and its items live
// in the frame arena of the Ctx.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct DescriptionItem {
  base::Str label;
  base::Str value;
  int span = 1;
};

struct DescriptionList {
  Ctx* ctx = nullptr;
  int columns = 3;
  f32 label_width = 120;
  bool bordered = true;
  bool horizontal = true;
  u8 size = 1;  // the default size
  base::ArenaVec<DescriptionItem> items;

  // A list in the frame arena of ctx (the heap without one, freed by the caller).
  static DescriptionList* New(Ctx* ctx);
  DescriptionList* Columns(int n);
  DescriptionList* LabelWidth(f32 w);
  DescriptionList* Item(base::Str label, base::Str value, int span);
  El* IntoEl();
};

}  // namespace vorn::component
