#pragma once
// The one geometry of a scrollbar: thumb length with its minimum, where the thumb sits for an
// offset, the track rectangle, the prepaint record of one bar, and the offsets a track press or
// a thumb drag asks for. Painting, the runtime's hit testing and drags, and the kit's scroll
// components all compute from these, so a press lands on exactly the thumb that was drawn.
// Offsets count positive from the start of the content.
//
//   ScrollbarGeometry ── Start (painted thumb) ── DragOffset (pointer → offset)
//   ScrollbarPrepaintAxis ── hit and painted thumb rectangles of one bar

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct ScrollbarThumbStyle;

// A thumb along its track: where the track begins, the gap between the thumb's hit length and
// its painted ends, the painted length, how far the thumb can move and the scrollable length.
struct ScrollbarThumbGeometry {
  f32 start = 0;
  f32 inset = 0;
  f32 thumb = 0;
  f32 travel = 0;
  f32 max_scroll = 0;

  // Where the painted thumb begins for an offset.
  f32 Start(f32 offset) const;
  // The offset a thumb drag asks for, grab measured from the painted thumb's start; fallback when
  // the thumb cannot move or nothing scrolls.
  f32 DragOffset(f32 pointer, f32 grab, f32 fallback) const;
};

// Track start and length, viewport and content lengths, length reserved at the track's end,
// end inset and minimum thumb. A negative or non-finite viewport or content has no thumb.
ScrollbarThumbGeometry ScrollbarGeometry(f32 trackStart, f32 trackLength, f32 viewport, f32 content, f32 reserved,
                                         f32 inset, f32 minThumb);

// The thumb length on a track: 0 unless track and content are positive; at least minimum (48
// in the short form) and never longer than the track.
f32 ScrollbarThumbSize(f32 track, f32 viewport, f32 content, f32 minimum);
f32 ScrollbarThumbSize(f32 track, f32 viewport, f32 content);
// The thumb's distance from the track start, less an end reserve.
f32 ScrollbarThumbPos(f32 track, f32 thumb, f32 offset, f32 viewport, f32 content, f32 endReserve);
f32 ScrollbarThumbPos(f32 track, f32 thumb, f32 offset, f32 viewport, f32 content);
// The bar's rectangle inside bounds b for an axis (0 horizontal, 1 vertical) and the placement
// bits (bit 0 vertical bar on the left, bit 1 horizontal bar on top); k is the thickness, s and e
// the horizontal track's start and end insets, corner what a left vertical bar takes from it.
Bounds ScrollbarTrackBounds(Bounds b, u8 axis, u8 placement, f32 thickness, f32 startInset, f32 corner, f32 endInset);

// One bar ready to paint: its rectangle, the thumb across the whole bar (hit) and the painted
// thumb, the thumb's fill and radius. Everything not computed is 0; visible says a thumb exists.
struct ScrollbarPrepaint {
  u8 axis = 0;
  Bounds bounds;
  Bounds track;
  f32 thumb_radius = 0;
  Bounds hit;
  Bounds thumb;
  Background thumb_background;
  f32 content = 0;
  f32 track_length = 0;
  f32 thumb_length = 0;
  f32 cross_size = 0;
  f32 factor_a = 0;
  f32 factor_b = 0;
  bool visible = false;
};

// axis 0 horizontal, 1 vertical; a viewport of 0 or less stands for the track length.
ScrollbarPrepaint ScrollbarPrepaintAxis(u8 axis, Bounds b, f32 offset, f32 trackLength, f32 content,
                                        const ScrollbarThumbStyle& style, f32 viewport, u8 placement);

// A press on the track centres the thumb on the pointer.
f32 ScrollbarOffsetForTrackPress(f32 pointer, f32 trackStart, f32 trackLength, f32 thumb, f32 viewport, f32 content);
// A drag keeps the thumb under the point it was grabbed at (grab measured from its start).
f32 ScrollbarOffsetForDrag(f32 pointer, f32 trackStart, f32 grab, f32 trackLength, f32 thumb, f32 viewport,
                           f32 content);
f32 ScrollbarOffsetForDrag(f32 pointer, f32 trackStart, f32 grab, f32 trackLength, f32 thumb, f32 viewport, f32 content,
                           f32 endReserve);

}  // namespace vorn
