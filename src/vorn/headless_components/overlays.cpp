// What a tooltip overlay draws and the hooks the frame driver runs after each frame: the default
// text content, the link tooltip beside the pointer, the renderer chain and the placement beside
// the anchor in deferred layer 2; the animated renderer; hiding a tooltip whose element left the
// frame, and showing, moving or hiding the link tooltip under the pointer.

#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr int kTooltipLayer = 2;
constexpr float kEnterMs = 150;
constexpr float kSwitchMs = 200;
constexpr float kSwitchRowTolerance = 10;  // anchors further apart in y switch without motion

TooltipOverlay* OverlayOf(App* app, EntityId id) { return app ? EntityGet(app, Entity<TooltipOverlay>{id}) : nullptr; }

// A show still waiting for its delay counts too, so it can be cancelled before it appears.
bool Active(const TooltipOverlay* o) { return o && (o->showing || o->pending_show); }

bool SameBounds(const Bounds& a, const Bounds& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The length test comes first, so memcmp does not see the pointers of empty texts.
bool SameText(base::Str a, base::Str b) { return a.len == b.len && (a.len <= 0 || std::memcmp(a.s, b.s, a.len) == 0); }

// The size el takes with the theme's font size, measured before it is placed; zero without a
// window or an element.
base::SizeF Natural(Window* w, App* app, El* el) {
  if (!w || !el) return base::SizeF{};
  const RuntimeStyle* style = RuntimeStyleNow(app);
  return MeasureEl(&w->paint, el, style->fontSize, style->foreground);
}

// The link tooltip sits right of and below the pointer, flipped to its left or above it on the
// axes where it would pass the window's edge.
El* RenderLink(TooltipOverlay* o, Ctx* ctx) {
  App* app = ctx->app;
  Window* w = ctx->window;
  const TooltipRequest& r = o->current;
  // A link whose owner entity is gone draws nothing, so its callback does not run for a dead
  // owner.
  if (!w || (r.owner.Valid() && !EntityGet(app, r.owner))) return nullptr;
  // The callback runs with the link's owner as self; without an owner the overlay's own context
  // entity stands in.
  Ctx owner{app, w, ctx->arena, r.owner.Valid() ? r.owner : ctx->self, 0};
  El* content = r.link_render(&owner, base::StrDup(ctx->arena, r.text), r.data);
  if (!content) return nullptr;
  base::SizeF size = Natural(w, app, content);
  WindowSizeInfo win = WindowSize(w);
  float px = r.anchor.x, py = r.anchor.y;
  float x = px + 1, y = py + 1;
  // With the pointer at 790, a width of 100 and a window of 800, 791 + 100 passes the edge, so x
  // becomes 790 - 100 - 1 = 689. The floor of 0 keeps the left edge visible when the content is
  // wider than the room beside the pointer.
  if (x + size.w > win.width) x = std::fmax(px - size.w - 1, 0.0f);
  if (y + size.h > win.height) y = std::fmax(py - size.h - 1, 0.0f);
  El* box = Div(ctx->arena)->Fixed()->Left(x)->Top(y)->W(size.w)->H(size.h)->DeferredLayer(kTooltipLayer);
  return box->Child(content);
}

}  // namespace

El* TooltipTextContent(Ctx* ctx, base::Str text, base::Str shortcut) {
  if (!ctx) return nullptr;
  base::Arena* a = ctx->arena;
  const RuntimeStyle* style = RuntimeStyleNow(ctx->app);
  const float rem = ctx->window ? WindowRemSize(ctx->window) : 16;
  // Static because Shadows is handed a pointer to the array, which then outlives this call.
  static const BoxShadow kShadows[2] = {BoxShadow{0, 4, 6, -1, RgbaHex(0x000000, 26), 0},
                                        BoxShadow{0, 2, 4, -2, RgbaHex(0x000000, 26), 0}};
  El* el = Div(a)->Id("tooltip-popup")->Role(RoleTooltip)->FlexRow()->ItemsCenter();
  el->Margin(0.75f * rem)->Gap(0.75f * rem)->PadX(0.5f * rem)->PadY(0.125f * rem);
  el->Bg(BackgroundSolidOf(style->background))->Fg(style->foreground)->Border(1, style->border);
  el->Radius(style->radius)->Shadows(kShadows, 2)->Font(14);
  el->Child(TextEl(a, base::StrDup(a, text))->Font(14)->Fg(style->foreground));
  if (shortcut.len > 0)
    el->Child(TextEl(a, base::StrDup(a, shortcut))->Font(12)->Fg(style->mutedForeground)->Shrink0());
  return el;
}

El* TooltipOverlay::Render(TooltipOverlay* o, Ctx* ctx) {
  if (!o || !ctx || !o->showing) return nullptr;
  // Link tooltips leave here: they get neither a transition nor the positioner, as RenderLink
  // computes its own place.
  if (o->current.link_render) return RenderLink(o, ctx);
  const TooltipRequest& r = o->current;
  El* content = r.render ? r.render(ctx, r.data) : TooltipTextContent(ctx, r.text, r.shortcut);
  if (!content) return nullptr;
  // Both flags must hold for a switch, which needs the previous anchor to start from; otherwise
  // the tooltip enters afresh.
  TooltipTransition t = o->switched && o->switching ? TooltipTransition::Switch(o->shows, o->switch_from, r.anchor)
                                                    : TooltipTransition::Enter(o->shows);
  El* el = nullptr;
  // The overlay's own renderer wins over the application-wide default; with neither, the content
  // appears in a plain div without motion.
  if (o->render_with) {
    el = o->render_with(ctx, content, t, o->render_data);
  } else if (const TooltipRendererDefault* d = AppGlobalGet<TooltipRendererDefault>(ctx->app); d && d->render) {
    el = d->render(ctx, content, t, nullptr);
  } else {
    el = Div(ctx->arena)->Child(content);
  }
  if (!el) return nullptr;
  TooltipPositioner p = TooltipPositioner::New(ctx, r.anchor).Offset(r.offset);
  if (r.placement_set) p = p.Placement(r.placement);
  El* placed = p.Child(el).IntoEl();
  return placed ? placed->DeferredLayer(kTooltipLayer) : nullptr;
}

El* TooltipRenderAnimated(Ctx* ctx, El* content, TooltipTransition t, void* data) {
  if (!ctx || !content) return content;
  // The generation is part of the key, so an entity that reuses a freed index does not inherit the
  // old one's sizes and progress.
  base::Str key = base::fmt("tooltip-motion-%d-%u", ctx->self.index, unsigned(ctx->self.gen));
  TooltipSizeMotion* motion = KeyedState<TooltipSizeMotion>(ctx, MotionId(key));
  El* wrapper = Div(ctx->arena)->Child(content);
  if (!motion) return wrapper;
  // Layout writes the wrapper's bounds here, which gives a later switch the size to start from.
  wrapper->BoundsOut(&motion->measured);
  const bool snap = MotionReduced(ctx->app);
  if (t.kind == 0) {
    // The epoch in the name makes each new show start its own animation at 0. At p = 0.25 the
    // tooltip is drawn 3 px below its place with opacity 0.25; reduced motion goes straight to p =
    // 1.
    float p = snap ? 1
                   : MotionAppear(ctx, MotionName(ctx, base::fmt("%s-enter-%llu", key, (unsigned long long)t.epoch)),
                                  kEnterMs, &EaseOutCubic);
    return wrapper->PaintOffset(0, 4 * (1 - p))->Opacity(p);
  }
  if (std::fabs(t.to.y - t.from.y) >= kSwitchRowTolerance) return wrapper;
  // The starting size is taken once per switch. The wrapper is measured again while it resizes, so
  // reading measured on each frame would move the start along with the animation.
  if (motion->epoch != t.epoch) {
    motion->epoch = t.epoch;
    motion->from = base::SizeF{motion->measured.w, motion->measured.h};
  }
  float p = snap ? 1
                 : MotionAppear(ctx, MotionName(ctx, base::fmt("%s-slide-%llu", key, (unsigned long long)t.epoch)),
                                kSwitchMs, &EaseInOutCubic);
  // The slide runs between anchor centres: from 100 to 160 dx is 60, so the wrapper is painted 60
  // px to the left at p = 0 and in place at p = 1.
  const float dx = (t.to.x + t.to.w / 2) - (t.from.x + t.from.w / 2);
  wrapper->PaintOffset(-dx * (1 - p), 0);
  base::SizeF from = motion->from;
  // A zero size means nothing was measured yet, so only the slide runs. At p = 1 the fixed size
  // and the clipping are dropped and the content sizes the box again.
  if (from.w > 0 && from.h > 0 && p < 1) {
    base::SizeF to = Natural(ctx->window, ctx->app, content);
    if (to.w != from.w || to.h != from.h) {
      wrapper->ClipX()->ClipY();
      // Only the width moving: the text keeps its line breaks while the box narrows or widens.
      if (to.h == from.h) content->MinW(to.w)->Shrink0();
      // Going from a width of 100 to 160, p = 0.5 gives 130; the clipping above hides what does
      // not fit yet.
      wrapper->W(from.w + (to.w - from.w) * p)->H(from.h + (to.h - from.h) * p);
    }
  }
  (void)data;
  return wrapper;
}

// --- Frame hooks ---

void TooltipDismissRemoved(Window* w) {
  if (!w || !w->app || !w->tooltipHoverAsked) return;
  TooltipOverlay* root = OverlayOf(w->app, w->tooltipRoot);
  TooltipOverlay* own = OverlayOf(w->app, w->tooltip);
  // Nothing is shown or pending in either overlay, so the flag is cleared and later frames skip
  // the search through the hits.
  if (!Active(root) && !Active(own)) {
    w->tooltipHoverAsked = false;
    return;
  }
  for (int i = 0; i < w->paint.hits.len; i++) {
    const HitRect& r = w->paint.hits[i];
    // The element must still be in this frame's hits and still carry a tooltip; one that stayed
    // but lost its text is treated like a removed one.
    if (r.id == w->tooltipElementId && r.tooltip.len > 0) return;
  }
  TooltipHide(w);
  w->tooltipHoverAsked = false;
}

void TooltipUpdateLinkAtPointer(Window* w) {
  if (!w || !w->app) return;
  App* app = w->app;
  const LinkTips* link = nullptr;
  Bounds element;
  if (w->ptr.inside && !WindowLastInputWasKeyboard(w) && w->paint.hasLinkTips) {
    // Only the topmost hit counts, so a link covered by another element shows no tooltip.
    int top = HitTopmostAt(&w->paint, w->pointerX, w->pointerY);
    if (top >= 0 && w->paint.hits[top].linkTips && w->paint.hits[top].linkTips->tooltip) {
      link = w->paint.hits[top].linkTips;
      element = w->paint.hits[top].bounds;
    }
  }
  TooltipOverlay* own = OverlayOf(app, w->tooltip);
  if (!link) {
    // Also after keyboard input or once the pointer left: a link tooltip does not outlive them.
    if (own && own->showing && own->current.link_render) {
      Ctx ctx{app, w, w->frameArena, w->tooltip, 0};
      own->Hide(&ctx);
      WindowRequestAnimationFrame(w);
    }
    return;
  }
  EntityId id = TooltipWindowOverlay(w);
  own = OverlayOf(app, id);
  if (!own || !own->enabled) return;
  // The root overlay is hidden first, so its tooltip does not stand beside the link's.
  if (TooltipOverlay* root = OverlayOf(app, w->tooltipRoot)) {
    Ctx rootCtx{app, w, w->frameArena, w->tooltipRoot, 0};
    root->Hide(&rootCtx);
  }
  Ctx ctx{app, w, w->frameArena, id, 0};
  const TooltipRequest& c = own->current;
  // Still the same link: the tooltip follows the pointer without a new request. A difference in
  // callback, owner, data, text or bounds falls through to RequestShow.
  if (own->showing && c.link_render == link->tooltip && c.owner == link->owner && c.data == link->data &&
      SameText(c.text, link->target) && SameBounds(c.element_bounds, element)) {
    // The pointer may have come back while a hide was pending; without the cancel the timer would
    // still take the tooltip away.
    if (own->hide_timer != 0) WindowCancelTimer(w, own->hide_timer);
    own->hide_timer = 0;
    own->hiding = false;
    // A pointer at rest causes no notification, so this per-frame hook does not keep asking for
    // redraws.
    if (c.anchor.x != w->pointerX || c.anchor.y != w->pointerY) {
      own->current.anchor = Bounds{w->pointerX, w->pointerY, 0, 0};
      NotifyEntity(app, id, w);
    }
    return;
  }
  // The anchor is an empty rectangle at the pointer, while element_bounds keeps the link's own
  // rectangle for the comparison above on later frames. The delay of 0 asks for the tooltip at
  // once.
  TooltipRequest r = TooltipRequest::Text(Bounds{w->pointerX, w->pointerY, 0, 0}, link->target).WithShowDelay(0);
  r.link_render = link->tooltip;
  r.owner = link->owner;
  r.data = link->data;
  r.element_bounds = element;
  own->RequestShow(r, w, &ctx);
  WindowRequestAnimationFrame(w);
}

}  // namespace vorn
