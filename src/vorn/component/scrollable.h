#pragma once
// The library's general scroll container: one element made a scroll area with the themed
// scrollbars on one or both axes and, for vertical scrolling, wrapped in the kit's rubber-band
// scroller so that it can bounce at its ends; and the shorthands that apply the themed scrollbars
// to an element directly or wrap an existing element.
//
//   Scrollable::New ── Child / ScrollY / Axis / Mode / H ── IntoEl
//       ── Scrollbar::Apply (mode: given, else the theme's) ── horizontal: vertical wheel, done
//       ── vertical or both: ScrollBounceMetrics (per id) ── ScrollBounce "scrollable-bounce"
//          ── the outer box moved onto the wrapper, the scroll element filling it
//
// The position between frames lives in the metrics entity and in the element's scroll state;
// the offset given each frame overwrites the metrics' one.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/el_records.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

struct Scrollable {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* el = nullptr;  // the element that scrolls; children go into it
  base::Str id{};    // empty: "scrollable"
  f32 scroll_y = 0, scroll_x = 0;
  f32 h = 0;
  bool h_set = false;
  ScrollbarAxis axis = ScrollbarAxisVertical;
  u8 placement = ScrollbarDefaultPlacement;  // ScrollbarPlacement bits
  ScrollbarMode mode = ScrollbarAfterScrollOrHover;
  bool mode_set = false;
  i32 scroll_bounce = -1;  // -1 the platform's choice (off on this desktop), 0 off, 1 on
  Listener on_scroll;

  // A new full-width element to scroll.
  static Scrollable* New(Ctx* ctx);
  static Scrollable* New(Ctx* ctx, base::Str id);
  // Wraps el (a new element without width for null) and keeps its scrollbar placement.
  static Scrollable* New(Ctx* ctx, El* el, ScrollbarAxis axis);
  Scrollable* Id(base::Str text);
  Scrollable* OnScroll(Listener l);
  // Appends to the element; nothing for a null child or a builder without an element.
  Scrollable* Child(El* child);
  Scrollable* ScrollY(f32 offset);
  Scrollable* ScrollX(f32 offset);
  Scrollable* Axis(ScrollbarAxis a);
  Scrollable* Mode(ScrollbarMode m);
  Scrollable* Placement(u8 bits);
  Scrollable* H(f32 height);
  Scrollable* ScrollBounce(bool b);
  El* IntoEl();
};

// The themed scrollbars applied to an element directly, in the base theme's mode.
struct ScrollableElement {
  static El* Scrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_y, f32 scroll_x, Listener on_scroll,
                       ScrollbarAxis axis);
  static El* VerticalScrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_y, Listener on_scroll);
  static El* HorizontalScrollbar(Ctx* ctx, El* el, base::Str id, f32 scroll_x, Listener on_scroll);
  static Scrollable* OverflowScrollbar(Ctx* ctx, El* el);
  static Scrollable* OverflowXScrollbar(Ctx* ctx, El* el);
  static Scrollable* OverflowYScrollbar(Ctx* ctx, El* el);
};

}  // namespace vorn::component
