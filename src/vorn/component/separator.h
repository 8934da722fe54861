#pragma once
// A rule between neighbouring parts of a view: horizontal across the full width or vertical down
// the full height, solid or dashed, in the theme's border colour or a given one, optionally with a
// short muted label that sits on the line.

#include "vorn/base/str.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Without a frame arena the builder is on the heap and freed by IntoEl.
struct Separator {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool vertical = false;
  bool dashed = false;
  base::Str label{};  // held by reference
  Rgba color = RgbaBlack();
  bool colorSet = false;

  static Separator* Horizontal(Ctx* ctx);
  static Separator* Vertical(Ctx* ctx);
  Separator* Dashed();
  Separator* Label(base::Str text);
  Separator* Color(Rgba c);
  // The line is one point thick; a horizontal rule with a label is 1.5 rem high so the label fits.
  El* IntoEl();
};

}  // namespace vorn::component
