// The state a tab bar keeps across frames and the hooks it installs: the strip's scroll and the
// reveal of a clicked tab (whose arithmetic and run are the kit's tab reveal, so the dock's tab
// strips and these bars scroll alike), the hovered folder tab, the folder tab's shape, and the
// bounds records behind the sliding selection indicator. A reveal that finds the strip somewhere
// other than where its spring left it stops, so the user's own scrolling always wins.

#include "vorn/component/tab_bar.h"

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/tab_reveal.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// A recorded tab in content terms: where it would be with the strip at its start.
TabRevealBox ContentBox(const TabBarScrollState* s, int i) {
  const Bounds& b = s->tab_bounds[i];
  return TabRevealBox{s->strip_offset + b.x, s->strip_offset + b.x + b.w};
}

bool Recorded(const TabBarScrollState* s, int i) { return i >= 0 && i < s->tab_bounds.len; }

// The reveal run as the kit's tab reveal keeps it, and back.
TabRevealRun RunOf(const TabBarScrollState* s) {
  return TabRevealRun{s->animating, s->target, s->started, s->spring_value};
}
void StoreRun(TabBarScrollState* s, const TabRevealRun& run) {
  s->animating = run.active;
  s->target = run.target;
  s->started = run.moving;
  s->spring_value = run.last;
}

}  // namespace

// --- Scroll state ---

void TabBarScrollState::OnScroll(TabBarScrollState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->offset = e->offsetX;
  Notify(ctx);
}

void TabBarScrollState::RecordStrip(PaintCtx*, El* strip, void* state) {
  auto* s = static_cast<TabBarScrollState*>(state);
  if (!s || !strip) return;
  s->strip_bounds = strip->bounds;
  s->content_width = strip->contentW;
  s->strip_offset = strip->scrollX;
  s->measured = strip->bounds.w > 0;
}

void TabBarScrollState::OnTabClick(TabBarScrollState* s, Ctx* ctx, const ClickEvent* e, u64 index) {
  if (!s) return;
  int i = int(i64(index));
  Start(s, ctx, i);
  if (i < 0 || i >= s->tab_clicks.len) return;
  Listener parked = s->tab_clicks[i];
  if (parked.Empty() || !ctx) return;
  ListenerCall(ctx->app, ctx->window, parked, e);
}

void TabBarScrollState::Start(TabBarScrollState* s, Ctx* ctx, int i) {
  if (!s || i < 0 || !s->measured || !Recorded(s, i)) return;
  f32 h = s->strip_offset;
  const Bounds& strip = s->strip_bounds;
  f32 max = s->content_width - strip.w;
  TabRevealView v{};
  v.offset = -h;
  v.maxScroll = max > 0 ? max : 0;
  v.strip = TabRevealBox{strip.x, strip.x + strip.w};
  v.tab = ContentBox(s, i);
  // Under right to left the tabs run the other way: the tab on the left is the next index.
  int prev = s->rtl ? i + 1 : i - 1, next = s->rtl ? i - 1 : i + 1;
  v.hasPrev = Recorded(s, prev);
  if (v.hasPrev) v.prev = ContentBox(s, prev);
  v.hasNext = Recorded(s, next);
  if (v.hasNext) v.next = ContentBox(s, next);
  v.peek = s->peek;
  f32 target = TabRevealOffset(v);
  if (!s->animating && target == -h) return;
  if (!s->animating) {
    s->animating = true;
    s->started = false;
  }
  s->target = target;
  Notify(ctx);
}

f32 TabBarRevealStep(Ctx* ctx, TabBarScrollState* s, u32 key, f32 offset, const Spring& spring) {
  if (!s) return offset;
  TabRevealRun run = RunOf(s);
  f32 next = TabRevealStep(ctx, key, &run, offset, spring);
  StoreRun(s, run);
  return next;
}

bool TabBarStateBuiltThisFrame(TabBarScrollState* s, const Window* w) {
  if (!s || !w) return false;
  // Frame numbers start at 0 before the first drawn frame, so the mark is the frame plus one.
  if (s->built_frame == w->frame + 1) return true;
  s->built_frame = w->frame + 1;
  return false;
}

// --- Folder hover ---

void FolderHover::OnHover(FolderHover* s, Ctx* ctx, const HoverEvent* e, u64 index) {
  if (!s) return;
  int i = int(i64(index));
  // A late leave of the tab the pointer came from must not clear the tab it entered.
  int next = e && e->hovered ? i : (s->index == i ? -1 : s->index);
  if (next == s->index) return;
  s->index = next;
  Notify(ctx);
}

// --- Paint hooks ---

void PaintFolderTab(PaintCtx* pc, El* el, void* record) {
  auto* r = static_cast<FolderTabPaint*>(record);
  if (!pc || !el || !r || r->overhang <= 0) return;
  const f32 k = 0.5522848f;  // a quarter circle as one cubic
  f32 a = r->overhang, x = el->bounds.x, y = el->bounds.y, w = el->bounds.w, b = y + el->bounds.h;
  f32 corner = (w - 2 * a) / 3;
  f32 g = corner > 0 ? (corner < a ? corner : a) : 0;
  Path* path = PathNew(pc, true);
  if (!path) return;
  PathMoveTo(pc, path, x, b);
  PathCubicTo(pc, path, x + a * k, b, x + a, b - a + a * k, x + a, b - a);
  PathLineTo(pc, path, x + a, y + g);
  PathCubicTo(pc, path, x + a, y + g - g * k, x + a + g - g * k, y, x + a + g, y);
  PathLineTo(pc, path, x + w - a - g, y);
  PathCubicTo(pc, path, x + w - a - g + g * k, y, x + w - a, y + g - g * k, x + w - a, y + g);
  PathLineTo(pc, path, x + w - a, b - a);
  PathCubicTo(pc, path, x + w - a, b - a + a * k, x + w - a * k, b, x + w, b);
  PathClose(pc, path);
  PathFill(pc, path, pc->opacity < 1 ? PaintColorFaded(r->fill, pc->opacity) : r->fill, 0, 0);
  PathFree(pc, path);
}

void RecordTabBound(PaintCtx*, El* el, void* out) {
  if (el && out) *static_cast<Bounds*>(out) = el->bounds;
}

void RecordTabBoundWatched(PaintCtx* pc, El* el, void* watch) {
  auto* r = static_cast<TabIndicatorWatch*>(watch);
  if (!r || !el) return;
  if (r->bounds_out) RecordTabBound(pc, el, r->bounds_out);
  if (!r->content_out) return;
  Bounds b = el->bounds;
  if (r->strip) b.x += r->strip->scrollX;
  *r->content_out = b;
}

void TabIndicatorPrePaint(PaintCtx*, El* el, void* watch) {
  auto* r = static_cast<TabIndicatorWatch*>(watch);
  if (!el || !r || !r->strip || !r->window || r->strip->bounds.w <= 0) return;
  // The tab is laid out scrolled with the strip; the indicator follows its content position.
  f32 x = el->bounds.x + r->strip->scrollX - r->strip->bounds.x;
  if (x == r->last_x && el->bounds.w == r->last_w) return;
  WindowRequestAnimationFrame(r->window);
}

}  // namespace vorn::component
