#pragma once
// The one look every floating panel of the component library shares: the theme's popover
// background and text colour, a one-pixel outline drawn as a shadow (so it takes no layout
// room), a soft two-layer drop shadow and the theme's corner radius. Menus, popovers, select
// lists, suggestion and completion lists, the edit menu of text inputs and hover cards style
// their panel with it and keep building the element afterwards.
//
// The styled popover: a trigger with a panel that opens beside it on click, on that surface and
// optionally with an arrow pointing at the trigger, over the kit's headless popover (placement,
// outside presses, focus); its open state is kept per window under its id.
//
//   Popover::New ── setters ── IntoEl ── PopoverStateOf ── content (surface, padding, arrow)
//       ── vorn::Popover (anchor, gap, placement callback) ── Escape bound in "Popover"
//   PaintPopoverArrow ── ArrowAnchor ── ArrowPoints ── triangle, join strip, edges

#include "vorn/base/geometry.h"
#include "vorn/component/builder.h"
#include "vorn/headless_components/popover.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

struct Button;

// Styles `el` in place (background, text colour, shadows, radius; nothing of its layout) and
// returns it; null for a null element.
El* PopoverSurface(Ctx* ctx, El* el);

using PopoverContentFn = El* (*)(void* user, Ctx* ctx, float offset);

struct Popover {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refine;
  base::Str id{};  // empty: "popover"
  El* triggerEl = nullptr;
  component::Button* triggerButton = nullptr;
  El* content = nullptr;
  PopoverContentFn contentBuilder = nullptr;
  void* contentUser = nullptr;
  bool appearance = true;
  ElRefiner refiner;
  bool controlled = false, open = false;
  bool defaultOpen = false;
  vorn::Anchor anchor = AnchorTopLeft;
  float offset = 0;
  bool offsetSet = false;
  bool arrow = false;
  MouseButton button = MouseLeft;
  bool overlayClosable = true;
  Listener onOpenChange, onClose;
  Refinement triggerRefine;

  static Popover* New(Ctx* ctx, base::Str id);
  Popover* Trigger(component::Button* b);
  Popover* Trigger(El* el);
  Popover* Content(El* el);
  Popover* ContentBuilder(PopoverContentFn fn, void* user);
  Popover* Appearance(bool b);
  Popover* Refine(const Style& style, u32 mask);
  Popover* RefineWith(ElRefiner r);
  Popover* Open(bool b);
  Popover* DefaultOpen(bool b);
  Popover* OnClose(Listener l);
  Popover* OnOpenChange(Listener l);
  Popover* TriggerStyle(const Style& style, u32 mask);
  Popover* OverlayClosable(bool b);
  Popover* Anchor(vorn::Anchor a);
  Popover* Offset(float points);
  Popover* Arrow(bool b);
  Popover* Button(MouseButton b);
  // The trigger element with the popover attached.
  El* IntoEl();
};

// Whether the popover of `id` is open in the context's window; its state is made closed when
// missing.
bool PopoverOpen(Ctx* ctx, base::Str id);
// The window-keyed state of `id` (empty: "popover"), made when missing; none without a window.
Entity<PopoverState> PopoverStateOf(Ctx* ctx, base::Str id);

// Turns an element into a drop-down panel below its parent, flipping above when it does not fit;
// nothing for a null element.
void DropdownPlaceContent(El* el, float gap);

// The side of the trigger the panel lies on and the point of the trigger's edge the arrow aims at.
struct ArrowAim {
  Placement side = PlacementBottom;
  base::PointF aim;
};
ArrowAim ArrowAnchor(vorn::Anchor anchor, Bounds trigger);
// The arrow's base start, tip and base end on the panel edge facing the trigger, aimed at the
// trigger's centre along that edge and kept `inset` plus the half base from the edge's ends.
void ArrowPoints(Bounds panel, Bounds trigger, Placement side, float size, float inset, base::PointF out[3]);
// The strip of thickness 2t along the arrow's base that covers the panel's border under it.
Bounds ArrowJoinBounds(const base::PointF points[3], Placement side, float thickness);

// What the arrow element paints with; filled by the builder and the placement callback.
struct PopoverArrowRecord {
  vorn::Anchor anchor = AnchorTopLeft;  // mirrored under right-to-left
  float size = 0;
  float radius = 0;
  Rgba fill;
  bool appearance = true;
  Rgba edge;
  bool positioned = false;
  Bounds anchorBounds;
};
// Paint hook of the arrow element; `record` is a PopoverArrowRecord.
void PaintPopoverArrow(PaintCtx* pc, El* el, void* record);

}  // namespace vorn::component
