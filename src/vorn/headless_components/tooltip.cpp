// The tooltip overlay's scheduling: requests and their owned texts, the show delay, the direct
// switch, the grace period and the immediate hide on window timers, and the window-level entry
// points of hover and press dispatch over a window's own overlay and a root view's. Timers and
// callers reach an overlay by its entity id, so one whose entity is gone is simply not called.

#include "vorn/headless_components/tooltip.h"

#include <cstring>

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool SameBounds(const Bounds& a, const Bounds& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameText(base::Str a, base::Str b) { return a.len == b.len && (a.len <= 0 || std::memcmp(a.s, b.s, a.len) == 0); }

// A heap copy (NUL-terminated) of a text; empty for an empty text.
base::Str HeapCopy(base::Str s) { return s.len > 0 && s.s ? base::StrDup(s) : base::Str{}; }

void HeapFree(base::Str* s) {
  if (s->s && s->len > 0) base::StrFree(*s);
  *s = base::Str{};
}

void CancelTimer(Window* w, int* id) {
  if (*id != 0 && w) WindowCancelTimer(w, *id);
  *id = 0;
}

void NotifyOverlay(Ctx* ctx) {
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

int Arm(Ctx* ctx, int ms, void (*fn)(TooltipOverlay*, Ctx*, const TickEvent*)) {
  if (!ctx || !ctx->window) return 0;
  return WindowArmTimer(ctx->window, ms, Listen(Entity<TooltipOverlay>{ctx->self}, fn), false);
}

TooltipOverlay* OverlayOf(App* app, EntityId id) { return app ? EntityGet(app, Entity<TooltipOverlay>{id}) : nullptr; }

bool Active(const TooltipOverlay* o) { return o && (o->showing || o->pending_show); }

void ShowNow(TooltipOverlay* o, const TooltipRequest& request, bool switched, Ctx* ctx) {
  TooltipRequestCopy(&o->current, &request);
  TooltipRequestFree(&o->pending);
  o->showing = true;
  o->pending_show = false;
  o->switched = switched;
  o->shows++;
  NotifyOverlay(ctx);
}

void HideOverlay(App* app, Window* w, EntityId id) {
  if (TooltipOverlay* o = OverlayOf(app, id)) {
    Ctx ctx{app, w, w ? w->frameArena : nullptr, id, 0};
    o->Hide(&ctx);
  }
}

}  // namespace

// --- Transitions, defaults and renderers ---

TooltipTransition TooltipTransition::Enter(u64 epoch) { return TooltipTransition{0, epoch, Bounds{}, Bounds{}}; }

TooltipTransition TooltipTransition::Switch(u64 epoch, Bounds from, Bounds to) {
  return TooltipTransition{1, epoch, from, to};
}

void TooltipInstallRenderer(App* app, TooltipRenderFn render) {
  if (TooltipRendererDefault* r = AppGlobalEnsure<TooltipRendererDefault>(app)) r->render = render;
}

TooltipDefaults TooltipDefaults::WithShowDelay(int ms) const {
  TooltipDefaults d = *this;
  d.show_delay_ms = ms;
  return d;
}

TooltipDefaults TooltipDefaults::WithGracePeriod(int ms) const {
  TooltipDefaults d = *this;
  d.grace_period_ms = ms;
  return d;
}

void TooltipDefaults::Install(App* app) const {
  if (TooltipDefaults* g = AppGlobalEnsure<TooltipDefaults>(app)) *g = *this;
}

TooltipDefaults TooltipDefaults::Global(const App* app) {
  const TooltipDefaults* g = app ? AppGlobalGet<TooltipDefaults>(app) : nullptr;
  return g ? *g : TooltipDefaults{};
}

// --- Requests ---

TooltipRequest TooltipRequest::New(Bounds anchor, TooltipContentFn render, void* data) {
  TooltipRequest r;
  r.anchor = anchor;
  r.render = render;
  r.data = data;
  return r;
}

TooltipRequest TooltipRequest::Text(Bounds anchor, base::Str text) {
  TooltipRequest r;
  r.anchor = anchor;
  r.text = text;
  return r;
}

TooltipRequest TooltipRequest::WithPlacement(vorn::Placement p) const {
  TooltipRequest r = *this;
  r.placement = p;
  r.placement_set = true;
  return r;
}

TooltipRequest TooltipRequest::WithOffset(float points) const {
  TooltipRequest r = *this;
  r.offset = points;
  return r;
}

TooltipRequest TooltipRequest::WithShowDelay(int ms) const {
  TooltipRequest r = *this;
  r.show_delay_ms = ms;
  r.has_show_delay = true;
  return r;
}

void TooltipRequestCopy(TooltipRequest* dst, const TooltipRequest* src) {
  if (!dst || !src) return;
  // The copies are made before the old texts go: src may be dst, or share its texts.
  base::Str text = HeapCopy(src->text), shortcut = HeapCopy(src->shortcut);
  base::Str oldText = dst->text, oldShortcut = dst->shortcut;
  *dst = *src;
  dst->text = text;
  dst->shortcut = shortcut;
  HeapFree(&oldText);
  HeapFree(&oldShortcut);
}

void TooltipRequestFree(TooltipRequest* r) {
  if (!r) return;
  HeapFree(&r->text);
  HeapFree(&r->shortcut);
  *r = TooltipRequest{};
}

// --- The overlay ---

TooltipOverlay::~TooltipOverlay() {
  TooltipRequestFree(&current);
  TooltipRequestFree(&pending);
}

TooltipOverlay* TooltipOverlay::RenderWith(TooltipRenderFn fn, void* data) {
  render_with = fn;
  render_data = data;
  return this;
}

void TooltipOverlay::RequestShow(const TooltipRequest& request, Window* window, Ctx* ctx) {
  if (!enabled) return;
  CancelTimer(window, &hide_timer);
  const int delay =
      request.has_show_delay ? request.show_delay_ms : TooltipDefaults::Global(ctx ? ctx->app : nullptr).show_delay_ms;
  if (showing) {
    CancelTimer(window, &show_timer);
    switching = true;
    switch_from = current.anchor;
    hiding = false;
    ShowNow(this, request, true, ctx);
    return;
  }
  if (!hiding && delay > 0) {
    CancelTimer(window, &show_timer);
    TooltipRequestCopy(&pending, &request);
    pending_show = true;
    switching = false;
    switched = false;
    epoch++;
    Ctx at = ctx ? *ctx : Ctx{};
    at.window = window;
    show_timer = Arm(&at, delay, &TooltipOverlay::OnShow);
    return;
  }
  CancelTimer(window, &show_timer);
  switching = false;
  hiding = false;
  ShowNow(this, request, false, ctx);
}

void TooltipOverlay::OnShow(TooltipOverlay* o, Ctx* ctx, const TickEvent*) {
  if (!o) return;
  o->show_timer = 0;
  if (!o->pending_show) return;
  TooltipRequestFree(&o->current);
  o->current = o->pending;  // moved: the texts change owner
  o->pending = TooltipRequest{};
  o->showing = true;
  o->pending_show = false;
  o->switching = false;
  o->switched = false;
  o->shows++;
  NotifyOverlay(ctx);
}

void TooltipOverlay::RequestHide(Window* window, Ctx* ctx) {
  CancelTimer(window, &show_timer);
  if (pending_show) TooltipRequestFree(&pending);
  pending_show = false;
  if (!showing || hide_timer != 0) return;
  epoch++;
  hiding = true;
  const int grace = TooltipDefaults::Global(ctx ? ctx->app : nullptr).grace_period_ms;
  Ctx at = ctx ? *ctx : Ctx{};
  at.window = window;
  if (grace > 0) hide_timer = Arm(&at, grace, &TooltipOverlay::OnHide);
  if (hide_timer != 0) return;
  // No grace period (or no window to time one): gone at once.
  TooltipRequestFree(&current);
  showing = switching = hiding = switched = false;
  NotifyOverlay(&at);
}

void TooltipOverlay::OnHide(TooltipOverlay* o, Ctx* ctx, const TickEvent*) {
  if (!o) return;
  o->hide_timer = 0;
  TooltipRequestFree(&o->current);
  o->showing = o->switching = o->hiding = o->switched = false;
  NotifyOverlay(ctx);
}

void TooltipOverlay::Hide(Ctx* ctx) {
  Window* w = ctx ? ctx->window : nullptr;
  const bool active = showing || pending_show || hiding || show_timer != 0 || hide_timer != 0;
  CancelTimer(w, &show_timer);
  CancelTimer(w, &hide_timer);
  TooltipRequestFree(&current);
  TooltipRequestFree(&pending);
  showing = pending_show = switching = hiding = switched = false;
  if (active) NotifyOverlay(ctx);
}

// --- Window-level entry points ---

EntityId TooltipWindowOverlay(Window* w) {
  if (!w || !w->app) return kNoEntity;
  if (OverlayOf(w->app, w->tooltip)) return w->tooltip;
  w->tooltip = EntityNew<TooltipOverlay>(w->app).id;
  return w->tooltip;
}

void TooltipRequestShow(Window* w, base::Str text, Bounds anchor, u8 placement, bool useRootOverlay, int showDelayMs,
                        base::Str shortcut) {
  if (!w || !w->app) return;
  App* app = w->app;
  const bool root = useRootOverlay && OverlayOf(app, w->tooltipRoot);
  EntityId chosen = root ? w->tooltipRoot : TooltipWindowOverlay(w);
  EntityId other = root ? w->tooltip : w->tooltipRoot;
  TooltipOverlay* o = OverlayOf(app, chosen);
  if (!o) return;
  if (Active(OverlayOf(app, other))) HideOverlay(app, w, other);
  Ctx ctx{app, w, w->frameArena, chosen, 0};
  if (o->showing && !o->current.render && !o->current.link_render && SameText(o->current.text, text) &&
      SameText(o->current.shortcut, shortcut) && SameBounds(o->current.anchor, anchor)) {
    // The same tip again (the pointer came back in its grace period): it stays, nothing restarts.
    CancelTimer(w, &o->hide_timer);
    o->hiding = false;
    return;
  }
  TooltipRequest r = TooltipRequest::Text(anchor, text);
  r.shortcut = shortcut;
  if (placement <= PlacementRight) r = r.WithPlacement(vorn::Placement(placement));
  if (showDelayMs >= 0) r = r.WithShowDelay(showDelayMs);
  o->RequestShow(r, w, &ctx);
}

void TooltipRequestHide(Window* w) {
  if (!w || !w->app) return;
  for (EntityId id : {w->tooltip, w->tooltipRoot}) {
    if (TooltipOverlay* o = OverlayOf(w->app, id)) {
      Ctx ctx{w->app, w, w->frameArena, id, 0};
      o->RequestHide(w, &ctx);
    }
  }
}

void TooltipHide(Window* w) {
  if (!w || !w->app) return;
  HideOverlay(w->app, w, w->tooltip);
  HideOverlay(w->app, w, w->tooltipRoot);
}

TooltipOverlay* TooltipShowing(Window* w) {
  if (!w || !w->app) return nullptr;
  TooltipOverlay* root = OverlayOf(w->app, w->tooltipRoot);
  if (Active(root)) return root;
  return OverlayOf(w->app, w->tooltip);
}

// --- Builders ---

El* Tooltip::New(Ctx* ctx, base::Str id) {
  if (!ctx) return nullptr;
  El* el = Div(ctx->arena);
  return el ? el->Id(id)->Role(RoleTooltip) : nullptr;
}

TooltipPositioner TooltipPositioner::New(Ctx* ctx, Bounds anchor) {
  TooltipPositioner t;
  t.p = Positioner::Side(ctx, anchor);
  if (t.p) t.p->Margin(4);
  return t;
}

TooltipPositioner TooltipPositioner::Offset(float points) {
  if (p) p->Offset(points);
  return *this;
}

TooltipPositioner TooltipPositioner::Placement(vorn::Placement side) {
  if (p) p->Placement(side);
  return *this;
}

TooltipPositioner TooltipPositioner::Child(El* el) {
  if (p) p->Child(el);
  return *this;
}

El* TooltipPositioner::IntoEl() { return p ? p->IntoEl() : nullptr; }

}  // namespace vorn
