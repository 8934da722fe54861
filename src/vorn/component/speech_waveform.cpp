// The speech waveform. Everything it draws is computed from the live session each frame and
// kept in the frame arena: the bar form copies at most 256 levels, the liquid form advances the
// state's surface for the laid-out width just before painting and copies its heights. Painters
// allocate nothing beyond the frame arena; frames are asked for only while animating.
#include "vorn/component/speech_waveform.h"

#include <math.h>
#include <stdlib.h>

#include "vorn/base/kit_clock.h"
#include "vorn/component/liquid_surfaces.h"
#include "vorn/component/speech_state.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The negated test sends NaN to the lower bound as well, so a bad value cannot reach the layout or
// the painters.
f32 WaveformClamp(f32 v, f32 lo, f32 hi) { return !(v > lo) ? lo : (v > hi ? hi : v); }

template <class T>
T* WaveformRecord(base::Arena* a) {
  void* p = a ? a->Push(sizeof(T), alignof(T), true) : nullptr;
  // The object is built in arena memory and its destructor is not run, so T must not own heap
  // memory.
  return p ? new (p) T() : nullptr;
}

base::Arena* WaveformPaintArena(PaintCtx* pc) { return pc && pc->window ? pc->window->frameArena : nullptr; }

bool WaveformLive(const SpeechState* s) {
  // Stopping does not count as live: after Stop the waveform turns muted and stands still,
  // although the session may still be waiting for its final text.
  return s && (s->phase == SpeechPhase::Starting || s->phase == SpeechPhase::Listening);
}

}  // namespace

// --- Builder ---

SpeechWaveform* SpeechWaveform::New(Ctx* ctx, Entity<SpeechState> state) {
  SpeechWaveform* b = BuilderNew<SpeechWaveform>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  // Only the handle is kept. IntoEl and PrepareLiquid resolve it again each time, so a state
  // dropped in between is seen as null.
  b->state = state;
  return b;
}

SpeechWaveform* SpeechWaveform::Liquid() {
  liquid = true;
  return this;
}

SpeechWaveform* SpeechWaveform::WithSize(UiSize s) {
  size = s;
  return this;
}

SpeechWaveform* SpeechWaveform::Refine(const Style& style, u32 mask) {
  // Kept until the end of IntoEl, where it is applied after the default width and height and can
  // override them. The bar width and gap still follow Height(), not a refined height.
  refine.Merge(style, mask);
  return this;
}

f32 SpeechWaveform::Height() const {
  switch (size.kind) {
    case 0:
      return size.value;
    case 1:
      return 12;
    case 2:
      return 16;
    case 4:
      return 24;
    default:
      return 20;
  }
}

El* SpeechWaveform::IntoEl() {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  f32 d = Height();
  // An eighth of the height, kept between 2 and 4. At the default height of 20, 2.5 rounds to 3,
  // and the gap of 7.5 rounds to 8, so one bar takes 11 units.
  f32 bw = WaveformClamp(roundf(d / 8), 2, 4);
  f32 gap = roundf(2.5f * bw);
  SpeechState* s = app ? EntityGet(app, state) : nullptr;
  bool active = WaveformLive(s);
  bool reduced = MotionReduced(app);
  bool animate = active && !reduced;
  Rgba color = active ? t.primary_background : t.muted_foreground;
  // Each build asks for just one more frame, so the animation goes on only while builds keep
  // finding a live session and motion is not reduced.
  if (animate && ctx && ctx->window) WindowRequestAnimationFrame(ctx->window);

  El* painter = Div(arena);
  El* root = Div(arena);
  if (!painter || !root) return root;
  painter->SizeFull();
  if (liquid) {
    if (auto* rec = WaveformRecord<SpeechWaveformLiquid>(arena)) {
      *rec = SpeechWaveformLiquid{state, animate, reduced, fmaxf(0.1f * d, 2), color, nullptr, 0};
      painter->LayoutHook(&PrepareLiquid, rec)->PaintHook(&PaintLiquid, rec);
    }
  } else if (auto* bars = WaveformRecord<SpeechWaveformBars>(arena)) {
    if (s) {
      int n = s->meter.ringCount < kLevelHistory ? s->meter.ringCount : kLevelHistory;
      // Levels are copied oldest first, so the newest is at count - 1, the order
      // SpeechWaveformBarRects expects.
      for (int k = 0; k < n; k++) bars->levels[k] = s->meter.HistoryAt(k);
      bars->count = (u32)n;
      f32 lead = 0;
      // The lead is a fraction of one bar step. Negated, it moves all bars to the right, and they
      // slide left as it shrinks to zero.
      if (animate && s->meter.LeadAt(TimeNow(), &lead)) bars->offset = -lead;
    }
    bars->barWidth = bw;
    bars->gap = gap;
    bars->color = color;
    painter->PaintHook(&PaintWaveform, bars);
  }
  root->W(kSpeechWaveformWidth)->H(d)->Shrink0()->Child(painter);
  refine.ApplyTo(root);
  BuilderDone(this);
  return root;
}

// --- Bars ---

int SpeechWaveformBarRects(Bounds b, const f32* levels, int n, f32 offset, f32 bw, f32 gap, Bounds* out, int capacity) {
  f32 step = bw + gap;
  if (!(step > 0) || !levels || !out) return 0;
  f32 slots = ceilf((b.w + gap) / step - fmaxf(0, -offset));
  int made = 0;
  // Past the oldest level nothing more can be drawn, which also bounds the walk for any width.
  for (int j = 0; j <= slots && j < n && made < capacity; j++) {
    f32 level = levels[n - 1 - j];
    // Bars are placed from the right edge. In a box at 0 that is 64 wide, with bars of 3, gaps of
    // 8 and no offset, bar 0 starts at 61, bar 1 at 50 and bar 5 at 6; bar 6 would start at -5 and
    // is skipped.
    f32 left = b.x + b.w - step * (offset + (f32)j) - bw;
    // Half a unit of overhang on the left absorbs rounding. A bar wholly past the right edge is
    // skipped but still uses up its level, so the later ones keep their places. The negated tests
    // also skip a NaN position.
    if (!(left >= b.x - 0.5f) || !(left < b.x + b.w)) continue;
    // Never shorter than it is wide: with the painter's corner radius, silence shows as a round
    // dot. In a box 20 high with bars of 3, level 0 gives 3 and level 0.5 gives 10.
    f32 h = fmaxf(b.h * WaveformClamp(level, 0, 1), bw);
    out[made++] = Bounds{left, b.y + b.h / 2 - h / 2, bw, h};
  }
  return made;
}

void PaintWaveform(PaintCtx* pc, El* el, void* data) {
  auto* bars = static_cast<SpeechWaveformBars*>(data);
  if (!pc || !el || !bars) return;
  Bounds rects[kSpeechWaveformMaxBars];
  int n = SpeechWaveformBarRects(el->bounds, bars->levels, (int)bars->count, bars->offset, bars->barWidth, bars->gap,
                                 rects, kSpeechWaveformMaxBars);
  const Bounds& box = el->bounds;
  // A bar sliding in may start inside the box and end beyond it, so the clip cuts it at the edge.
  CanvasPushClip(pc, box.x, box.y, box.w, box.h);
  for (int i = 0; i < n; i++) {
    const Bounds& r = rects[i];
    CanvasFillRound(pc, r.x, r.y, r.w, r.h, fminf(r.w, r.h) / 2, bars->color);  // the canvas fades by opacity
  }
  CanvasPopClip(pc);
}

// --- Liquid ---

void PrepareLiquid(PaintCtx* pc, El* el, void* data) {
  auto* rec = static_cast<SpeechWaveformLiquid*>(data);
  if (!pc || !el || !rec) return;
  // Cleared first, so that each early return below leaves PaintLiquid with no heights instead of
  // those from an earlier run.
  rec->heights = nullptr;
  rec->heightCount = 0;
  base::Arena* arena = WaveformPaintArena(pc);
  SpeechState* s = pc->app ? EntityGet(pc->app, rec->state) : nullptr;
  if (rec->reducedMotion) {
    f32* still = arena ? (f32*)arena->Push(sizeof(f32) * kSpeechStillPoints, alignof(f32), false) : nullptr;
    if (!still) return;
    // With reduced motion the shape depends on the newest level alone, and on zero when the state
    // is gone or has no levels; the moving surface is not touched.
    f32 newest = s && s->meter.ringCount > 0 ? s->meter.HistoryAt(s->meter.ringCount - 1) : 0.0f;
    SpeechStillHeights(newest, still);
    rec->heights = still;
    rec->heightCount = kSpeechStillPoints;
    return;
  }
  if (!s) return;
  // The surface is advanced before its heights are read and for the same width, so the copy
  // matches this frame. When not animating, the heights are read as they stand.
  if (rec->animate) s->AdvanceSurface(TimeNow(), el->bounds.w);
  int n = 0;
  const f32* heights = s->SurfaceHeights(el->bounds.w, &n);
  // The state's surfaces are freed when a session starts or ends, so the painter gets its own copy
  // in the frame arena.
  f32* copy = heights && n > 0 && arena ? (f32*)arena->Push(sizeof(f32) * (u64)n, alignof(f32), false) : nullptr;
  if (!copy) return;
  for (int i = 0; i < n; i++) copy[i] = heights[i];
  rec->heights = copy;
  rec->heightCount = (u32)n;
}

namespace {

// A quadratic curve through the midpoints of the points from `from` towards `to` (either way),
// written as cubics; the path is at p[from] already. Straight lines for two points or fewer.
void WaveformSmoothThrough(PaintCtx* pc, Path* path, const base::PointF* p, int from, int to) {
  int dir = to >= from ? 1 : -1;
  if (from == to) return PathLineTo(pc, path, p[to].x, p[to].y);
  base::PointF anchor = p[from];
  for (int i = from + dir; i != to; i += dir) {
    base::PointF q = p[i], next = p[i + dir];
    base::PointF mid{(q.x + next.x) / 2, (q.y + next.y) / 2};
    // Raises the quadratic to a cubic by putting each control point two thirds of the way from an
    // end to q. With anchor (0,0), q (3,6) and next (9,6), the midpoint is (6,6) and the controls
    // are (2,4) and (4,6).
    f32 c1x = anchor.x + (q.x - anchor.x) * 2 / 3, c1y = anchor.y + (q.y - anchor.y) * 2 / 3;
    f32 c2x = mid.x + (q.x - mid.x) * 2 / 3, c2y = mid.y + (q.y - mid.y) * 2 / 3;
    PathCubicTo(pc, path, c1x, c1y, c2x, c2y, mid.x, mid.y);
    anchor = mid;
  }
  // The curves stop at the last midpoint, and this line carries the path on to the end point
  // itself.
  PathLineTo(pc, path, p[to].x, p[to].y);
}

Rgba WaveformWithAlpha(Rgba c, int a) { return Rgba{c.r, c.g, c.b, (u8)(a < 0 ? 0 : (a > 255 ? 255 : a))}; }

}  // namespace

void PaintLiquid(PaintCtx* pc, El* el, void* data) {
  auto* rec = static_cast<SpeechWaveformLiquid*>(data);
  if (!pc || !el || !rec) return;
  const Bounds& b = el->bounds;
  int capacity = rec->heightCount > 32 ? (int)rec->heightCount : 32;
  base::Arena* arena = WaveformPaintArena(pc);
  size_t bytes = sizeof(base::PointF) * (size_t)capacity * 3;
  // One block holds three equal runs: the surface points, then the lower and upper ribbon edges.
  // With 10 heights the capacity is 32, so the block has room for 96 points. Without a frame arena
  // it comes from the heap and is freed at the end.
  auto* points = (base::PointF*)(arena ? arena->Push(bytes, alignof(base::PointF), false) : malloc(bytes));
  if (!points) return;
  base::PointF* lower = points + capacity;
  base::PointF* upper = lower + capacity;
  int n = SpeechSurfacePoints(b, rec->heights, (int)rec->heightCount, points, capacity);
  SpeechSurfaceRibbon(points, n, rec->thickness, lower, upper);
  // The fill fades from 16 percent of the colour's alpha at the top to nothing at the bottom; an
  // alpha of 255 gives 40 after truncation.
  Rgba top = WaveformWithAlpha(rec->color, (int)(0.16f * rec->color.a)), bottom = WaveformWithAlpha(rec->color, 0);
  CanvasPushClip(pc, b.x, b.y, b.w, b.h);
  if (n > 0) {
    if (Path* fill = PathNew(pc, true)) {
      PathMoveTo(pc, fill, points[0].x, points[0].y);
      WaveformSmoothThrough(pc, fill, points, 0, n - 1);
      // Down the right side and back along the bottom, so closing the path encloses the area under
      // the surface.
      PathLineTo(pc, fill, b.x + b.w, b.y + b.h);
      PathLineTo(pc, fill, b.x, b.y + b.h);
      PathClose(pc, fill);
      PathFillGradient(pc, fill, b.x, b.y, b.x, b.y + b.h, top, bottom, 0, 0);  // opacity applied by the canvas
      PathFree(pc, fill);
    }
    if (Path* ribbon = PathNew(pc, true)) {
      PathMoveTo(pc, ribbon, lower[0].x, lower[0].y);
      WaveformSmoothThrough(pc, ribbon, lower, 0, n - 1);
      PathLineTo(pc, ribbon, upper[n - 1].x, upper[n - 1].y);
      // The upper edge is walked backwards, so the outline goes round the ribbon once instead of
      // crossing itself.
      WaveformSmoothThrough(pc, ribbon, upper, n - 1, 0);
      PathClose(pc, ribbon);
      PathFill(pc, ribbon, rec->color, 0, 0);
      PathFree(pc, ribbon);
    }
  }
  CanvasPopClip(pc);
  if (!arena) free(points);
}

}  // namespace vorn::component
