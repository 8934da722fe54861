// Scrollbar arithmetic shared by painting, hit testing and the scroll components. Lengths that
// are negative or not finite never produce a thumb: a NaN here would reach the painter and the
// stored scroll offset.

#include "vorn/headless_components/scrollbar_geometry.h"

#include <cmath>

#include "vorn/elements/el_records.h"
#include "vorn/headless_components/theme_services.h"

namespace vorn {

namespace {

constexpr f32 kGeometryMinThumb = 48;   // the shortest thumb that stays easy to grab
constexpr f32 kGeometryThumbInset = 4;  // default gap of the thumb from the bar's outer edge and ends
constexpr f32 kGeometryThumbWidth = 6;  // default painted thickness at rest

// NaN fails both comparisons and comes back unchanged, so callers rule it out before clamping.
f32 GeometryClamp01(f32 v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

bool GeometryUsable(f32 v) { return std::isfinite(v) && v >= 0; }

// Clamping pins the thumb at the track's end when the offset lies outside the range; a zero,
// negative or NaN range gives 0 instead of a division.
f32 GeometryFraction(f32 offset, f32 range) {
  return range > 0 && std::isfinite(offset) ? GeometryClamp01(offset / range) : 0;
}

}  // namespace

// With track 200, viewport 100, content 400, nothing reserved, inset 4 and minimum 48, the full
// thumb is 50, painted as 42, with travel 150 and max_scroll 300.
ScrollbarThumbGeometry ScrollbarGeometry(f32 trackStart, f32 trackLength, f32 viewport, f32 content, f32 reserved,
                                         f32 inset, f32 minThumb) {
  ScrollbarThumbGeometry g;
  g.start = std::isfinite(trackStart) ? trackStart : 0;
  // The early return leaves travel and max_scroll at 0, so Start stays at the track start and
  // DragOffset gives its fallback.
  if (!GeometryUsable(viewport) || !GeometryUsable(content)) return g;
  f32 available = std::isfinite(trackLength - reserved) ? std::fmax(trackLength - reserved, 0.f) : 0;
  f32 thumb = content > 0 ? viewport / content * available : 0;
  // The cap comes after the minimum, so a 30 long track with a minimum of 48 gets a thumb of 30
  // and no travel.
  thumb = std::fmin(std::fmax(thumb, std::isfinite(minThumb) ? minThumb : 0), available);
  // Half the thumb is the most the inset may take, which keeps the painted length from going
  // negative.
  g.inset = std::fmin(std::fmax(std::isfinite(inset) ? inset : 0.f, 0.f), thumb / 2);
  g.thumb = thumb - 2 * g.inset;
  // Travel counts the full thumb, not the painted one, so the same gap remains at both ends of the
  // track.
  g.travel = available - thumb;
  g.max_scroll = content - viewport;
  return g;
}

f32 ScrollbarThumbGeometry::Start(f32 offset) const {
  return start + inset + GeometryFraction(offset, max_scroll) * travel;
}

// Inverts Start: with the 200 long track above starting at 0, pointer 89 and grab 10 give (89 - 4
// - 10) / 150 = 0.5, hence offset 150.
f32 ScrollbarThumbGeometry::DragOffset(f32 pointer, f32 grab, f32 fallback) const {
  if (travel <= 0 || max_scroll <= 0) return fallback;
  f32 along = (pointer - start - inset - grab) / travel;
  if (!std::isfinite(along)) return fallback;
  return max_scroll * GeometryClamp01(along);
}

f32 ScrollbarThumbSize(f32 track, f32 viewport, f32 content, f32 minimum) {
  // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
  if (!(track > 0) || !(content > 0) || !GeometryUsable(viewport) || !std::isfinite(track) || !std::isfinite(content))
    return 0;
  return std::fmin(std::fmax(track * viewport / content, minimum), track);
}

f32 ScrollbarThumbSize(f32 track, f32 viewport, f32 content) {
  return ScrollbarThumbSize(track, viewport, content, kGeometryMinThumb);
}

f32 ScrollbarThumbPos(f32 track, f32 thumb, f32 offset, f32 viewport, f32 content, f32 endReserve) {
  f32 range = content - viewport;
  if (!(range > 0)) return 0;
  // Track 200, reserve 16 and thumb 50 leave 134 free, so offset 150 of a range of 300 puts the
  // thumb at 67.
  f32 free = track - endReserve - thumb;
  if (!(free > 0) || !std::isfinite(free)) return 0;
  return free * GeometryFraction(offset, range);
}

f32 ScrollbarThumbPos(f32 track, f32 thumb, f32 offset, f32 viewport, f32 content) {
  return ScrollbarThumbPos(track, thumb, offset, viewport, content, 0);
}

Bounds ScrollbarTrackBounds(Bounds b, u8 axis, u8 placement, f32 thickness, f32 startInset, f32 corner, f32 endInset) {
  if (axis == AxisY) {
    f32 x = (placement & ScrollbarVerticalLeft) ? b.x : b.x + b.w - thickness;
    return Bounds{x, b.y, thickness, b.h};
  }
  // A left vertical bar pushes the start past the corner; the width loses the corner on either
  // side, so a 300 wide box with corner 16 and no insets keeps 284.
  f32 x = b.x + startInset + ((placement & ScrollbarVerticalLeft) ? corner : 0);
  f32 y = (placement & ScrollbarHorizontalTop) ? b.y : b.y + b.h - thickness;
  return Bounds{x, y, std::fmax(b.w - startInset - endInset - corner, 0.f), thickness};
}

ScrollbarPrepaint ScrollbarPrepaintAxis(u8 axis, Bounds b, f32 offset, f32 trackLength, f32 content,
                                        const ScrollbarThumbStyle& style, f32 viewport, u8 placement) {
  ScrollbarPrepaint r;
  bool vertical = axis == AxisY;
  r.axis = axis;
  r.bounds = r.track = b;
  r.content = content;
  r.track_length = trackLength;
  r.cross_size = vertical ? b.w : b.h;
  f32 v = viewport > 0 ? viewport : trackLength;
  f32 along = vertical ? b.h : b.w;
  bool finite = std::isfinite(v) && std::isfinite(content) && std::isfinite(trackLength) && std::isfinite(along);
  // Content that just fits also returns here, with visible still false but the bar's rectangle and
  // lengths already filled in.
  if (!finite || content <= v || along <= 0 || trackLength <= 0 || v <= 0) return r;
  f32 m = style.has_min_length ? style.min_length : kGeometryMinThumb;
  f32 i = style.has_inset ? style.inset : kGeometryThumbInset;
  f32 k = style.has_thickness ? style.thickness : kGeometryThumbWidth;
  ScrollbarThumbGeometry g = ScrollbarGeometry(vertical ? b.y : b.x, trackLength, v, content, 0, i, m);
  f32 start = g.Start(offset);
  if (vertical) {
    bool left = placement & ScrollbarVerticalLeft;
    // The hit rectangle keeps the bar's width but shifts inward by the inset, so its outer edge
    // meets the painted thumb's: for x 100, width 16, inset 4 and thickness 6, both end at 112 on
    // the right.
    r.hit = Bounds{left ? b.x + i : b.x - i, start, b.w, g.thumb};
    r.thumb = Bounds{left ? b.x + i : b.x + b.w - i - k, start, k, g.thumb};
  } else {
    bool top = placement & ScrollbarHorizontalTop;
    r.hit = Bounds{start, top ? b.y + i : b.y - i, g.thumb, b.h};
    r.thumb = Bounds{start, top ? b.y + i : b.y + b.h - i - k, g.thumb, k};
  }
  if (style.has_background) r.thumb_background = style.background;
  r.thumb_length = g.thumb;
  f32 radius = style.has_radius ? style.radius : 0;
  // Half the shorter side is the largest radius, so a 6 thick, 42 long thumb gets at most 3; the
  // outer fmax turns a negative style radius into 0.
  r.thumb_radius = std::fmax(std::fmin(radius, std::fmin(r.thumb.w, r.thumb.h) / 2), 0.f);
  r.factor_a = r.factor_b = 1;
  r.visible = true;
  return r;
}

f32 ScrollbarOffsetForTrackPress(f32 pointer, f32 trackStart, f32 trackLength, f32 thumb, f32 viewport, f32 content) {
  f32 travel = trackLength - thumb;
  f32 range = content - viewport;
  if (!(travel > 0) || !(range > 0) || !std::isfinite(travel) || !std::isfinite(range)) return 0;
  // Pointer 100 on a 200 long track from 0 with thumb 50 gives (100 - 25) / 150 = 0.5; presses
  // within half a thumb of either end clamp to that end.
  f32 along = (pointer - thumb / 2 - trackStart) / travel;
  return std::isfinite(along) ? range * GeometryClamp01(along) : 0;
}

f32 ScrollbarOffsetForDrag(f32 pointer, f32 trackStart, f32 grab, f32 trackLength, f32 thumb, f32 viewport, f32 content,
                           f32 endReserve) {
  // The reserve must match the one given to ScrollbarThumbPos, or the thumb drifts from the
  // pointer during the drag.
  f32 travel = trackLength - thumb - endReserve;
  f32 range = content - viewport;
  if (!(travel > 0) || !(range > 0) || !std::isfinite(travel) || !std::isfinite(range)) return 0;
  f32 along = (pointer - trackStart - grab) / travel;
  return std::isfinite(along) ? range * GeometryClamp01(along) : 0;
}

f32 ScrollbarOffsetForDrag(f32 pointer, f32 trackStart, f32 grab, f32 trackLength, f32 thumb, f32 viewport,
                           f32 content) {
  return ScrollbarOffsetForDrag(pointer, trackStart, grab, trackLength, thumb, viewport, content, 0);
}

}  // namespace vorn
