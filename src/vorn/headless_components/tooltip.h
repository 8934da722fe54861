#pragma once
// Tooltips of a window. A tooltip overlay entity schedules them on window timers: a request arms
// a show delay, a request while one is shown switches to it at once, a hide request keeps the
// tooltip for a grace period so that moving between neighbours does not flicker, and an
// immediate hide clears everything. The overlay renders the current tooltip beside its anchor
// through a replaceable renderer; link tooltips follow the pointer instead.
//
//   hover dispatch ── TooltipRequestShow ── TooltipOverlay::RequestShow ── show timer ── OnShow
//   leaving ── TooltipRequestHide ── grace timer ── OnHide;   press ── TooltipHide (at once)
//   frame driver ── TooltipOverlay::Render ── renderer ── TooltipPositioner (deferred layer 2)
//   after each frame ── TooltipDismissRemoved, TooltipUpdateLinkAtPointer

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct Window;
struct TickEvent;

// How the shown tooltip came: kind 0 entered, 1 switched from another anchor.
struct TooltipTransition {
  u8 kind = 0;
  u64 epoch = 0;
  Bounds from;  // zero for an enter
  Bounds to;

  static TooltipTransition Enter(u64 epoch);
  static TooltipTransition Switch(u64 epoch, Bounds from, Bounds to);
};

using TooltipRenderFn = El* (*)(Ctx* ctx, El* content, TooltipTransition transition, void* data);

// Application global: the renderer of overlays without their own; null until installed.
struct TooltipRendererDefault {
  TooltipRenderFn render = nullptr;
};

void TooltipInstallRenderer(App* app, TooltipRenderFn render);

// Application-wide delays. Without the global both defaults apply.
struct TooltipDefaults {
  int show_delay_ms = 500;
  int grace_period_ms = 300;

  TooltipDefaults WithShowDelay(int ms) const;
  TooltipDefaults WithGracePeriod(int ms) const;
  void Install(App* app) const;
  static TooltipDefaults Global(const App* app);
};

using TooltipContentFn = El* (*)(Ctx* ctx, void* data);
// A link tooltip's content: the link's target, built in the owner's context.
using LinkTipFn = El* (*)(Ctx* ctx, base::Str text, void* data);

// One tooltip to show. The overlay keeps heap copies of its two texts (TooltipRequestCopy); a
// request made by the constructors below borrows them.
struct TooltipRequest {
  TooltipContentFn render = nullptr;  // custom content; null for text tooltips
  LinkTipFn link_render = nullptr;    // a link tooltip's content; null otherwise
  EntityId owner = kNoEntity;         // whose context link_render gets
  Bounds element_bounds;              // the link's element: with the rest, a link tooltip's identity
  void* data = nullptr;
  Bounds anchor;
  vorn::Placement placement = PlacementTop;
  bool placement_set = false;  // false: automatic
  float offset = 0;
  bool has_show_delay = false;
  int show_delay_ms = 0;
  base::Str text{};
  base::Str shortcut{};  // empty for none

  static TooltipRequest New(Bounds anchor, TooltipContentFn render, void* data);
  static TooltipRequest Text(Bounds anchor, base::Str text);
  TooltipRequest WithPlacement(vorn::Placement p) const;
  TooltipRequest Placement(vorn::Placement p) const { return WithPlacement(p); }
  TooltipRequest WithOffset(float points) const;
  TooltipRequest WithShowDelay(int ms) const;
};

// Copies src over dst with heap copies of its texts, then frees dst's old texts: a request copied
// onto itself keeps its texts.
void TooltipRequestCopy(TooltipRequest* dst, const TooltipRequest* src);
// Frees the heap texts of a request the overlay owns and empties it.
void TooltipRequestFree(TooltipRequest* r);

// The scheduling entity of a window's (or a root view's) tooltips.
struct TooltipOverlay {
  bool enabled = true;  // a disabled overlay ignores show requests
  TooltipRequest current;
  TooltipRequest pending;
  Bounds switch_from;  // the previous anchor of a direct switch
  bool showing = false;
  bool pending_show = false;
  bool switching = false;
  bool hiding = false;
  bool switched = false;
  u64 epoch = 0;  // moved by every deferred show, every hide request and NextEpoch
  u64 shows = 0;  // moved by every show: the epoch of the transitions
  int show_timer = 0;
  int hide_timer = 0;
  TooltipRenderFn render_with = nullptr;
  void* render_data = nullptr;

  ~TooltipOverlay();

  // ctx is a context whose entity (self) is the overlay.
  void RequestShow(const TooltipRequest& request, Window* window, Ctx* ctx);
  void RequestHide(Window* window, Ctx* ctx);
  void Hide(Ctx* ctx);
  u64 NextEpoch() { return ++epoch; }
  TooltipOverlay* RenderWith(TooltipRenderFn fn, void* data);

  static El* Render(TooltipOverlay* overlay, Ctx* ctx);
  static void OnShow(TooltipOverlay* overlay, Ctx* ctx, const TickEvent* tick);
  static void OnHide(TooltipOverlay* overlay, Ctx* ctx, const TickEvent* tick);
};

// The size animation of a switch, kept per overlay in the window.
struct TooltipSizeMotion {
  u64 epoch = 0;       // the switch being animated
  Bounds measured;     // the wrapper's bounds in the last layout
  base::SizeF from{};  // the size the current switch animates from; 0 x 0 when unknown
};

// --- Window-level entry points ---

// Shows a text tooltip beside anchor: placement 0 to 3, anything else automatic; a negative delay
// takes the default. The root overlay when asked for and live, else the window's own.
void TooltipRequestShow(Window* w, base::Str text, Bounds anchor, u8 placement, bool useRootOverlay, int showDelayMs,
                        base::Str shortcut);
// The window's tooltips after the grace period.
void TooltipRequestHide(Window* w);
// Both overlays at once.
void TooltipHide(Window* w);
// The overlay showing or about to show a tooltip: the root one when live and active, else the
// window's own (null when it was never made).
TooltipOverlay* TooltipShowing(Window* w);
// The window's own overlay, made on first use; invalid without an application.
EntityId TooltipWindowOverlay(Window* w);

// --- Builders ---

struct Tooltip {
  // An element with the id and the tooltip role.
  static El* New(Ctx* ctx, base::Str id);
};

// A side positioner with margin 4 around the tooltip's anchor.
struct TooltipPositioner {
  Positioner* p = nullptr;

  static TooltipPositioner New(Ctx* ctx, Bounds anchor);
  TooltipPositioner Offset(float points);
  TooltipPositioner Placement(vorn::Placement side);
  TooltipPositioner Child(El* el);
  El* IntoEl();
};

// The default text content: the text and, when given, the shortcut in the muted colour.
El* TooltipTextContent(Ctx* ctx, base::Str text, base::Str shortcut);

// The component library's renderer: the content slides and fades in on enter and slides across
// (its size following) on a switch between anchors on one row.
El* TooltipRenderAnimated(Ctx* ctx, El* content, TooltipTransition transition, void* data);

}  // namespace vorn
