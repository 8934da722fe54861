#pragma once
// Marking an element as a scroller for the wheel: which wheel motions it takes (horizontal,
// vertical, or vertical motion applied horizontally). An element without a scroll id takes its
// scroll identity from its id path, so that its offset survives from frame to frame. The builder
// form lives in the frame arena and may also give the element its path id and a debug outline.

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

namespace base {
struct Arena;
}

namespace vorn {

struct El;

struct ScrollableMask {
  base::Arena* arena = nullptr;
  int axis = 0;  // 0 horizontal, otherwise vertical
  El* target = nullptr;
  base::Str id{};
  bool debug = false;
  bool vertical_wheel = false;

  // Builders in the frame arena; null without an arena.
  static ScrollableMask* New(Ctx* ctx, int axis, El* el);
  static ScrollableMask* VerticalWheel(Ctx* ctx, El* el);
  // The id becomes the target's path id and its scroll identity.
  ScrollableMask* Id(base::Str s);
  // Outlines the target in yellow.
  ScrollableMask* Debug(bool b);
  // The marked target; a new empty element, marking nothing, without a target.
  El* IntoEl();

  // Takes wheel motion along the axis (0 horizontal, else vertical); a null element comes back.
  static El* Apply(El* el, int axis);
  // Vertical wheel motion scrolls the element along its scrolling axis.
  static El* ApplyVerticalWheel(El* el);
};

}  // namespace vorn
