#pragma once
// Small display components: the themed link (underlined, in the link colour, over the kit's
// headless link), the live region that announces a message to assistive technology, and the
// tooltip's bubble (popover colours, a border, two soft shadows and a wrapping text).
//
//   Link::New ── Href, Text, Disabled, OnOpen, Child ── IntoEl ── vorn::Link::New ── text/children
//   LiveRegion::New ── Assertive, Refine ── IntoEl ── window flag ── status root ── message
//   Tooltip::New ── MaxW ── IntoEl ── wrapper ── bubble ── clip ── wrapping text

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// The link opens nothing itself: its open listener decides what a click does. Needs the frame
// arena for children; without one it is on the heap and freed by IntoEl.
struct Link {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str href{};  // held by reference, as is the text
  base::Str text{};
  bool disabled = false;
  Listener onOpen;
  base::ArenaVec<El*> children;

  static Link* New(Ctx* ctx, base::Str id);
  Link* Href(base::Str s);
  Link* Text(base::Str s);
  Link* Disabled(bool on);
  Link* OnOpen(Listener l);
  Link* Child(El* child);  // null ignored
  El* IntoEl();
};

struct LiveRegion {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refine{};
  base::Str id{};  // copied into the frame arena by New, as is the message
  base::Str message{};
  u8 live = LiveOff;

  static LiveRegion* New(Ctx* ctx, base::Str id, base::Str message);
  LiveRegion* Assertive();
  LiveRegion* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct Tooltip {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str text{};  // held by reference
  f32 maxW = -1;     // points; -1: none

  static Tooltip* New(Ctx* ctx, base::Str text);
  Tooltip* MaxW(f32 w);
  El* IntoEl();
};

}  // namespace vorn::component
