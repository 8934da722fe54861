#pragma once
// The rubber-band container around one scrolling child. This build holds the builder and a plain
// container: the child scrolls as an ordinary scroll area and no overscroll is drawn (the desktop
// platform here does not rubber-band, PlatScrollBounce), so the motion, the wheel mode and the
// measuring record are kept but not yet acted on.

#include "vorn/base/str.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/runtime/app.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {

struct El;

struct ScrollBounce {
  Ctx* ctx = nullptr;
  base::Str id{};
  El* child = nullptr;
  ScrollBounceMotion motion = ScrollBounceMotion::Default();
  ScrollbarHandle handle;
  bool enabled = true;
  bool owned_wheel = true;
  Listener on_scroll;
  PositiveScroll* measure = nullptr;

  static ScrollBounce* New(Ctx* ctx, base::Str id, El* child);
  ScrollBounce* Motion(const ScrollBounceMotion& m);
  ScrollBounce* Enabled(bool b);
  ScrollBounce* ScrollWheel(bool b);
  ScrollBounce* OnScroll(Listener l);
  ScrollBounce* Measure(PositiveScroll* scroll);
  // A full-width column under the id holding the child.
  El* IntoEl();
};

}  // namespace vorn
