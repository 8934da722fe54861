// Overlay scrollbars: geometry of both tracks from the element (or its bound editor), the
// visibility decided per scroll mode and carried through the window's fade record, then per
// shown axis the track and the thumb. The thumb geometry is the kit's one (ScrollbarGeometry), so
// a press lands on exactly the thumb that was drawn. Without a scroll id there is no fade and no
// width transition: bars show at full opacity while wanted and thumbs jump between widths.

#include "vorn/paint/scrollbar_paint.h"

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/boxes.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

// Indices into the thirteen metrics of a scrollbar look: track, widths, end paddings, radii and
// minimum lengths, each of the last four for rest, hovered and dragged.
constexpr int kTrack = 0, kWidth = 1, kPad = 4, kRadius = 7, kMinLength = 10;
// The three zero radii go unread: this table serves elements without a resolved look, and
// ThumbRadius takes their radius from the runtime style.
constexpr f32 kDefaultMetrics[13] = {16, 6, 8, 8, 4, 4, 4, 0, 0, 0, 48, 48, 48};
constexpr f32 kDefaultEditorLineHeight = 20;

// One axis of the bars: its track and the sizes its thumb is computed from.
struct BarAxis {
  bool horizontal = false;
  bool shown = false;
  Bounds track;
  f32 content = 0, viewport = 0, offset = 0;
};

// Everything the steps share for one element.
struct Bars {
  PaintCtx* pc;
  El* el;
  const RuntimeStyle* rs;
  // Borrowed from the element's look or the default table, so it must not outlive the element's
  // paint.
  const f32* metrics;
  ScrollbarMotion motion;
  ScrollbarMode mode;
  u8 placement;
  bool reduced;
  f64 now;
  f32 thickness;
  BarAxis v, h;
  bool hovering = false;
  // Stays null for an element without a scroll id, which makes ThumbWidth return its target
  // directly.
  ScrollFade* fade = nullptr;
  f32 opacity = 1, slide = 1;
};

bool Finite(f32 v) { return std::isfinite(v); }

// The right and bottom edges are outside, so two boxes that touch do not both claim the shared
// edge.
bool Inside(Bounds b, base::PointF p) { return b.x <= p.x && p.x < b.x + b.w && b.y <= p.y && p.y < b.y + b.h; }

bool EditorExtents(const El* el) {
  const InputState* in = el->input;
  // An editor whose sizes are not positive is passed over, and the element's own content and
  // bounds are used.
  return in && el->style.overflowY == 2 && in->contentH > 0 && in->viewportH > 0;
}

// --- Geometry ---

void Gutters(const Bars& b, f32* left, f32* right) {
  const InputState* in = b.el->input;
  *left = *right = 0;
  if (!in || !(in->gutterWidth > 0)) return;
  f32 w = b.el->bounds.w;
  // A gutter takes its own width plus the padding on its side, at most the element's width. A left
  // gutter is not taken off when the vertical bar sits on the left.
  if (in->gutterOnRight) {
    *right = std::fmin(in->gutterWidth + b.el->style.padR, w);
  } else if (!(b.placement & ScrollVerticalBarLeft)) {
    *left = std::fmin(in->gutterWidth + b.el->style.padL, w);
  }
}

void VerticalGeometry(Bars& b) {
  const El* el = b.el;
  const Bounds& r = el->bounds;
  BarAxis& a = b.v;
  a.content = el->contentH, a.viewport = r.h, a.offset = el->scrollY;
  if (EditorExtents(el)) {
    a.content = f32(el->input->contentH), a.viewport = el->input->viewportH;
    a.offset = f32(el->input->scrollOffsetY);
  }
  bool hidden = el->elFlags & (ElHideScrollbar | ElHideScrollbarY);
  // One unit of slack keeps rounding from raising a bar: content of 500.8 in a viewport of 500
  // shows none, 502 does.
  a.shown = !hidden && el->style.overflowY == 2 && r.h > 0 && a.content > a.viewport + 1;
  f32 x = (b.placement & ScrollVerticalBarLeft) ? r.x : r.x + r.w - b.thickness;
  a.track = Bounds{x, r.y, b.thickness, r.h};
}

void HorizontalGeometry(Bars& b) {
  const El* el = b.el;
  const Bounds& r = el->bounds;
  f32 left = 0, right = 0;
  Gutters(b, &left, &right);
  BarAxis& a = b.h;
  a.horizontal = true;
  // The gutters come off both sizes, so the scroll range is unchanged. Content 1000 in width 400
  // with a gutter of 50 gives 950 in 350, and both leave 600 to scroll.
  a.content = el->contentW - (left + right), a.viewport = r.w - left - right, a.offset = el->scrollX;
  bool hidden = el->elFlags & (ElHideScrollbar | ElHideScrollbarX);
  a.shown = !hidden && el->style.overflowX == 2 && r.w > left + right && el->contentW > r.w + 1;
  // The corner belongs to the vertical bar, whose track runs the full height. VerticalGeometry
  // must therefore run first, since its `shown` is read here.
  f32 vertical = b.v.shown ? b.thickness : 0;
  f32 start = r.x + left + ((b.placement & ScrollVerticalBarLeft) ? vertical : 0);
  f32 length = std::fmax(r.w - left - right - vertical, 0);
  f32 y = (b.placement & ScrollHorizontalBarTop) ? r.y : r.y + r.h - b.thickness;
  a.track = Bounds{start, y, length, b.thickness};
}

bool Covered(const PaintCtx* pc, int scrollId) {
  if (!pc->window) return false;
  const base::Vec<int>& covered = pc->window->coveredScrollbars;
  for (int i = 0; i < covered.len; i++)
    if (covered[i] == scrollId) return true;
  return false;
}

bool OverTrack(const BarAxis& a, base::PointF p) { return a.shown && Inside(a.track, p); }

void PointerGeometry(Bars& b) {
  base::PointF p = b.pc->pointer;
  bool inside = Inside(b.el->bounds, p);
  bool covered = b.el->scrollId != 0 && Covered(b.pc, b.el->scrollId);
  // Only the track of an axis that can scroll counts. The bar need not be visible at this point,
  // which is how hovering can bring a hidden one in.
  b.hovering = inside && !covered && (OverTrack(b.v, p) || OverTrack(b.h, p));
}

bool AllFinite(const Bars& b) {
  const BarAxis* axes[] = {&b.v, &b.h};
  for (const BarAxis* a : axes)
    if (!Finite(a->content) || !Finite(a->viewport) || !Finite(a->offset)) return false;
  const Bounds& r = b.el->bounds;
  return Finite(r.x) && Finite(r.y) && Finite(r.w) && Finite(r.h);
}

// --- Visibility ---

bool ThumbDragged(const Bars& b, int axis) {
  // A negative axis accepts a drag on either bar; otherwise 0 is the vertical one and 1 the
  // horizontal one.
  return b.el->scrollId != 0 && b.pc->draggedScrollId == b.el->scrollId && (axis < 0 || b.pc->dragAxis == axis);
}

void UpdateFade(Bars& b) {
  // A new record takes the current offsets, so an area that first appears already scrolled does
  // not count as moved.
  ScrollFade* f = ScrollFadeFor(b.pc->window, b.el->scrollId, b.v.offset, b.h.offset);
  b.fade = f;
  bool dragged = ThumbDragged(b, -1);
  bool moved = f->offsetY != b.v.offset || f->offsetX != b.h.offset;
  bool scrolledNow = moved || dragged;
  // In hover mode hovering renews the scroll time, so the bar outlasts the pointer by the hide
  // delay. In the after-scroll-or-hover mode it does so only while the bar still has some opacity:
  // hovering prolongs a bar there but cannot reveal one.
  if (!moved && b.hovering) {
    if (b.mode == ScrollbarHover) scrolledNow = true;
    if (b.mode == ScrollbarAfterScrollOrHover && VisibilitySample(f, b.now).opacity > 0) scrolledNow = true;
  }
  if (scrolledNow) {
    f->offsetY = b.v.offset, f->offsetX = b.h.offset;
    f->scrollTime = b.now;
    f->scrolled = 1;
  }
  // The flag tells a real scroll time from the initial 0, which would look recent while the clock
  // is below the delay. With a delay of 2, a scroll at 10.0 keeps the bar wanted until just before
  // 12.0.
  bool recent = f->scrolled && b.now - f->scrollTime < b.motion.hideDelay;
  bool wanted = b.mode == ScrollbarAlways || dragged || (b.mode == ScrollbarHover && b.hovering) || recent;
  bool hoverReveal = b.mode == ScrollbarHover && b.hovering;
  auto entrance = ScrollbarEntrance(hoverReveal ? b.motion.hoverEntrance : b.motion.scrollEntrance);
  // Reduced motion has to be applied here because b.motion may still carry nonzero durations,
  // whether it came from a look or from the mode.
  bool instant = b.mode == ScrollbarAlways || b.reduced;
  VisibilitySetVisible(f, wanted, entrance, instant ? 0 : b.motion.fadeIn, instant ? 0 : b.motion.fadeOut, b.now);
  ScrollFadeSample s = VisibilitySample(f, b.now);
  b.opacity = s.opacity, b.slide = s.slide;
  if (s.animating) b.pc->wantsFrame = true;
  // A bar kept shown by a recent scroll must be painted again when its delay runs out.
  if (recent && b.mode != ScrollbarAlways && b.pc->window)
    WindowScrollbarFadeDueAt(b.pc->window, f->scrollTime + b.motion.hideDelay);
}

void DecideVisibility(Bars& b) {
  if (b.el->scrollId == 0) {
    // With no record there are no earlier offsets to compare, so scrolling alone does not bring
    // such a bar up.
    bool shown = b.mode == ScrollbarAlways || b.hovering;
    b.opacity = shown ? 1 : 0, b.slide = 1;
    return;
  }
  UpdateFade(b);
}

// --- One bar ---

f32 Along(const BarAxis& a, base::PointF p) { return a.horizontal ? p.x : p.y; }

// How far the pointer is from the edge of the element the bar sits on.
f32 FromOuterEdge(const Bars& b, const BarAxis& a, base::PointF p) {
  const Bounds& r = b.el->bounds;
  if (a.horizontal) return (b.placement & ScrollHorizontalBarTop) ? p.y - r.y : r.y + r.h - p.y;
  return (b.placement & ScrollVerticalBarLeft) ? p.x - r.x : r.x + r.w - p.x;
}

f32 TrackStart(const BarAxis& a) { return a.horizontal ? a.track.x : a.track.y; }
f32 TrackLength(const BarAxis& a) { return a.horizontal ? a.track.w : a.track.h; }

// The thumb of one metrics column: where its painted part starts and how long it is.
struct PlacedThumb {
  f32 start, span;
};

// `which` is a metrics column from 0 to 2. Padding and minimum length depend on it, so a look may
// give the thumb another start and length once hovered or dragged.
PlacedThumb ThumbFor(const BarAxis& a, const f32* m, int which) {
  ScrollbarThumbGeometry g = ScrollbarGeometry(TrackStart(a), TrackLength(a), a.viewport, a.content, 0, m[kPad + which],
                                               m[kMinLength + which]);
  return PlacedThumb{g.Start(a.offset), g.thumb};
}

ScrollbarPaintState StateOf(const Bars& b, const BarAxis& a) {
  // The drag is tested first because the pointer may leave the track, or the element, while it
  // holds the thumb.
  if (ThumbDragged(b, a.horizontal ? 1 : 0)) return ScrollbarThumbDragged;
  base::PointF p = b.pc->pointer;
  if (!b.hovering || !Inside(a.track, p)) return ScrollbarAtRest;
  // The test uses the rest thumb whatever is drawn; testing the hovered one could make the state
  // flip back and forth as its size changes.
  PlacedThumb rest = ThumbFor(a, b.metrics, 0);
  f32 along = Along(a, p);
  // Across the bar there is only an outer limit. With the default padding of 4 and track of 16, a
  // pointer 3 from the edge is over the bar, while 4 to 16 counts as the thumb although it is
  // drawn just 6 wide.
  bool onThumb = FromOuterEdge(b, a, p) >= b.metrics[kPad] && along >= rest.start && along <= rest.start + rest.span;
  return onThumb ? ScrollbarOverThumb : ScrollbarOverBar;
}

// Rest metrics serve states 0 and 1, the hovered ones state 2, the dragged ones state 3.
int MetricColumn(ScrollbarPaintState s) { return s == ScrollbarOverThumb ? 1 : s == ScrollbarThumbDragged ? 2 : 0; }

f32 ThumbWidth(Bars& b, const BarAxis& a, f32 target) {
  if (!b.fade) return target;
  int i = a.horizontal ? 1 : 0;
  bool animating = false;
  f32 duration = b.reduced ? 0 : b.motion.widthDuration;
  // The transition lives in the fade record, so it carries over from frame to frame. A scratch
  // record has no width set yet and yields the target at once.
  f32 width = WidthTarget(&b.fade->thumbWidth[i], &b.fade->thumbWidthSet[i], target, duration, b.now, &animating);
  if (animating) b.pc->wantsFrame = true;
  return width;
}

f32 ThumbRadius(const Bars& b, int column, f32 width, f32 drawn) {
  // Half the shorter side is the limit, which makes the ends at most half circles: a radius of 8
  // on a thumb 6 wide becomes 3.
  if (b.el->elFlags & ElScrollbarLookResolved)
    return std::fmin(b.metrics[kRadius + column], std::fmin(width, drawn) / 2);
  return std::fmin(std::fmin(b.rs->radius, width / 2), drawn / 2);
}

void PaintOverviewRuler(const Bars& b, const BarAxis& a) {
  InputState* in = b.el->input;
  if (a.horizontal || !in || !in->overviewRuler) return;
  f32 top = in->topPaddingGiven ? in->topPadding : b.el->style.padT;
  f32 line = in->lineHeight > 0 ? in->lineHeight : kDefaultEditorLineHeight;
  f32 h = b.el->bounds.h;
  // The total height is the editor's content plus whatever part of the element lies outside its
  // viewport: content 1000, height 400 and viewport 380 give 1020. The ruler gets the resting
  // track position, so it does not slide with the bar.
  InputPaintOverviewRuler(in, b.pc, a.track.x, b.el->bounds.y, b.thickness, h, in->contentH + h - in->viewportH, top,
                          line);
}

void PaintBar(Bars& b, const BarAxis& a) {
  ScrollbarPaintState state = StateOf(b, a);
  int column = MetricColumn(state);
  PlacedThumb thumb = ThumbFor(a, b.metrics, column);
  // Only the width eases; padding, length and start change at once with the column.
  f32 width = ThumbWidth(b, a, b.metrics[kWidth + column]);
  f32 pad = b.metrics[kPad + column];
  bool nearSide = a.horizontal ? (b.placement & ScrollHorizontalBarTop) : (b.placement & ScrollVerticalBarLeft);
  const Bounds& r = b.el->bounds;
  // Either way the padding is measured from the outer edge, so a widening thumb grows inward. With
  // the right edge at 200, a thumb of width 6 and padding 4 starts at 184 + 16 - 6 - 4 = 190 and
  // ends at 196.
  f32 across =
      nearSide ? (a.horizontal ? r.y : r.x) + pad : (a.horizontal ? a.track.y : a.track.x) + b.thickness - width - pad;
  // The slide moves a bar out through the edge it sits on.
  f32 shift = ScrollbarSlideOffset(b.thickness, b.slide) * (nearSide ? -1 : 1);
  f32 radius = ThumbRadius(b, column, width, thumb.span);
  Background track = ScrollbarBarBg(b.el, *b.rs, state, b.opacity);
  Background fill = ScrollbarThumbBg(b.el, *b.rs, state, b.opacity);
  // Painted before the track and thumb so that both lie over the marks.
  PaintOverviewRuler(b, a);
  if (a.horizontal) {
    FillBackground(b.pc, a.track.x, a.track.y + shift, a.track.w, b.thickness, 0, nullptr, track);
    FillBackground(b.pc, thumb.start, across + shift, thumb.span, width, radius, nullptr, fill);
  } else {
    FillBackground(b.pc, a.track.x + shift, a.track.y, b.thickness, a.track.h, 0, nullptr, track);
    FillBackground(b.pc, across + shift, thumb.start, width, thumb.span, radius, nullptr, fill);
  }
}

Bars BarsFor(PaintCtx* pc, El* el) {
  const RuntimeStyle* rs = RuntimeStyleNow(pc->app);
  bool look = el->elFlags & ElScrollbarLookResolved;
  auto mode = ScrollbarMode((el->elFlags & ElScrollModeGiven) ? (el->scrollbarBits & 3) : (rs->scrollbarMode & 3));
  // The element's bits hold the mode in the lowest two and the placement in the next two. A bound
  // editor's placement takes precedence over the latter.
  u8 placement = el->input ? u8(el->input->placement & 3) : u8((el->scrollbarBits >> 2) & 3);
  const f32* m = look ? el->Bars().scrollbarLook.metrics : kDefaultMetrics;
  ScrollbarMotion motion = look ? el->Bars().scrollbarMotion : ScrollbarMotionFor(mode, false);
  // The values follow the member order of Bars, and the members after the thickness keep their
  // defaults. The fmax turns a negative or NaN track metric into 0.
  return Bars{pc, el, rs, m, motion, mode, placement, MotionReduced(pc->app), TimeNow(), std::fmax(m[kTrack], 0.f)};
}

// Eased out cubically from `from` to `to`; the end value once the duration has passed.
f32 TransitionAt(const ScalarTransition& t, f64 now, bool* moving) {
  // Halfway from 6 to 8 the value is 6 + 2 * (1 - 0.5³) = 7.75. `moving` is set but not cleared,
  // so the caller must start it at false.
  if (t.from == t.to || !(t.duration > 0)) return t.to;
  f64 progress = (now - t.start) / t.duration;
  if (progress >= 1) return t.to;
  f32 rest = 1 - f32(progress > 0 ? progress : 0);
  if (moving) *moving = true;
  return t.from + (t.to - t.from) * (1 - rest * rest * rest);
}

Background Faded(Background bg, f32 opacity) { return opacity < 1 ? BackgroundOpacity(bg, opacity) : bg; }

// The runtime style names no scrollbar colours: the track is a faint shade, the thumb the medium
// shade, and a hot (hovered or dragged) thumb the primary colour at 60 %.
Background DefaultTrack(const RuntimeStyle& rs) { return BackgroundOpacity(rs.shadeLight, 0.25f); }
Background DefaultThumb(const RuntimeStyle& rs, bool hot) {
  return hot ? BackgroundOpacity(rs.primaryBg, 0.6f) : rs.shadeMedium;
}

}  // namespace

Background ScrollbarBarBg(const El* el, const RuntimeStyle& rs, ScrollbarPaintState state, f32 opacity) {
  if (el && (el->elFlags & ElScrollbarLookResolved)) {
    // Backgrounds 0 to 2 are the track's, and a dragged thumb shares the track background of a
    // hovered one.
    int i = state == ScrollbarAtRest ? 0 : state == ScrollbarOverBar ? 1 : 2;
    return Faded(el->Bars().scrollbarLook.backgrounds[i], opacity);
  }
  return Faded(DefaultTrack(rs), opacity);
}

Background ScrollbarThumbBg(const El* el, const RuntimeStyle& rs, ScrollbarPaintState state, f32 opacity) {
  if (el && (el->elFlags & ElScrollbarLookResolved)) {
    // Backgrounds 3 to 5 are the thumb's. A pointer on the bar beside the thumb leaves it in its
    // rest background.
    int i = state == ScrollbarOverThumb ? 4 : state == ScrollbarThumbDragged ? 5 : 3;
    return Faded(el->Bars().scrollbarLook.backgrounds[i], opacity);
  }
  // Relies on the enum order: the two hot states come last.
  return Faded(DefaultThumb(rs, state >= ScrollbarOverThumb), opacity);
}

f32 WidthTarget(ScalarTransition* t, bool* initialised, f32 target, f32 duration, f64 now, bool* animating) {
  if (!t || !initialised) return target;
  // The first width seen is taken over without easing, so a bar does not appear with its thumb
  // still growing.
  if (!(duration > 0) || !*initialised) {
    *t = ScalarTransition{target, target, now, 0};
    *initialised = true;
    return target;
  }
  // A new target starts from the width shown at this moment, read from the old transition before
  // it is replaced. Unlike a fade, it gets the full duration however short the way.
  if (target != t->to) {
    *t = ScalarTransition{TransitionAt(*t, now, nullptr), target, now, duration};
  } else if (t->from == target) {
    return target;
  }
  return TransitionAt(*t, now, animating);
}

bool PaintScrollbars(PaintCtx* pc, El* el) {
  if (!pc || !el || (el->elFlags & ElHideScrollbar)) return false;
  Bars b = BarsFor(pc, el);
  VerticalGeometry(b);
  HorizontalGeometry(b);
  // Must come before the fade update: a NaN offset differs from any stored one, so it would count
  // as scrolling in each frame and hold the bar up.
  if (!AllFinite(b)) return false;
  PointerGeometry(b);
  DecideVisibility(b);
  bool visible = b.opacity > 0;
  // The first frame of a fade-in ends here at opacity 0, but UpdateFade has already asked for the
  // next frame.
  if (!visible) return false;
  if (b.v.shown) PaintBar(b, b.v);
  if (b.h.shown) PaintBar(b, b.h);
  // The opacity can be above 0 while neither axis overflows, and then no bar is reported.
  return b.v.shown || b.h.shown;
}

}  // namespace vorn
