#pragma once
// A thin line in the theme's border colour that divides neighbouring parts of a component:
// horizontal across the full width, or vertical down the full height of a row.

#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct Separator {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool vertical = false;

  static Separator* New(Ctx* ctx);
  Separator* Vertical();
  // One point thick; a vertical line takes its height from a row that stretches its items.
  El* IntoEl();
};

}  // namespace vorn::component
