#pragma once
// The collapsible: a trigger and content that opens and closes over the kit's collapsible. With a
// motion id the content's height springs between 0 and its own (the content stays in the tree
// while closed); without one a closed collapsible leaves the content out.
//
//   Collapsible::IntoEl ── vorn::Collapsible (flex column, open) ── trigger ── reveal spring
//     (motion id) ── children with the content at its place (MotionReveal or only when open)
//     ── width and gap

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Without a frame arena the builder is on the heap and freed by IntoEl.
struct Collapsible {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool open = false;
  base::Str motionId{};
  bool motionIdSet = false;
  El* trigger = nullptr;
  base::ArenaVec<El*> children;
  El* content = nullptr;
  int contentAt = 0;  // the number of children added before the content
  f32 width = 0;      // 0: automatic
  f32 gap = 0;

  static Collapsible* New(Ctx* ctx);
  Collapsible* W(f32 w);
  Collapsible* Gap(f32 g);
  Collapsible* Open(bool on);
  Collapsible* MotionId(base::Str id);
  Collapsible* Trigger(El* el);
  // Appended; null is ignored.
  Collapsible* Child(El* el);
  // Placed after the children added so far.
  Collapsible* Content(El* el);
  El* IntoEl();
};

}  // namespace vorn::component
