#pragma once
// The liquid form of the dictation waveform: a one-dimensional damped wave across the element's
// width, struck at random columns by bursts of loudness from the level meter and gently driven at
// its centre by the current level. One surface is kept per column count, so a resize starts a
// fresh surface without disturbing another drawn at a different width. Beside it, the pure
// geometry that turns heights into the points and the ribbon a painter fills.
//
//   LiquidSurfaces::Advance ── drop stale surfaces ── the width's surface (made when missing)
//     └ LiquidSurface::Advance ── size arrays ── dt (at most 50 ms) ── strikes from new windows
//          ── energy ── 240 Hz sub-steps: centre drive, velocities, heights, ends pinned
//   SpeechSurfacePoints ── heights → points (tanh, edge taper) ── SpeechSurfaceRibbon ── edges

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn::component {

struct LevelMeter;

// Columns of a surface drawn `width` points wide: one per 3 points, between 16 and 4096. A width
// that is not finite or below 0 counts as 16 columns (widths come from layout and refinements).
u32 LiquidSurfaceColumnsFor(f32 width);

constexpr u32 kLiquidRngSeed = 2654435769u;  // the 32-bit golden-ratio constant

struct LiquidSurface {
  f32* heights = nullptr;     // owned, `columns` entries
  f32* velocities = nullptr;  // owned, `columns` entries
  u32 columns = 0;            // 0 until the first advance sizes the arrays
  f64 lastTime = -1;          // negative before the first advance
  f32 energy = 0;             // smoothed newest level driving the centre
  f32 phase = 0;              // of the centre drive, 0..2π
  u64 seenWindows = 0;        // meter windows already consumed
  bool inBurst = false;       // struck, and the level has not yet fallen below 0.09
  f32 prevLevel = 0;
  u32 rng = kLiquidRngSeed;  // xorshift32 state

  // Advances to `time` (seconds) for a width, taking strikes from the windows the meter completed
  // since the last advance; a null meter means silence.
  void Advance(f64 time, f32 width, const LevelMeter* meter);
  void Free();
};

struct LiquidSurfaces {
  LiquidSurface** items = nullptr;  // owned, each owned
  i32 count = 0;
  i32 capacity = 0;

  // Drops the surfaces left behind by a resize, then advances the width's surface, made when
  // missing.
  void Advance(f64 time, f32 width, const LevelMeter* meter);
  // The heights of the surface for the width and its column count; null and 0 when there is none.
  const f32* Heights(f32 width, int* count) const;
  void Free();
};

constexpr int kSpeechStillPoints = 64;

// A still wave packet of the given amplitude, shown in place of the surface under reduced motion.
void SpeechStillHeights(f32 amplitude, f32 out[kSpeechStillPoints]);
// 0 at both edges of the element and 1 in the middle: pins the surface to the element's sides.
f32 SpeechEdgeTaper(f32 x);
// The surface's points across the bounds: one per height (at least 2), or 32 flat ones without
// heights; at most `capacity` are written. Returns the number written.
int SpeechSurfacePoints(Bounds bounds, const f32* heights, int heightCount, base::PointF* out, int capacity);
// The ribbon's two edges along the points, `thickness` wide in the middle and a quarter of that
// at the ends; `lower` and `upper` take `count` points each.
void SpeechSurfaceRibbon(const base::PointF* points, int count, f32 thickness, base::PointF* lower,
                         base::PointF* upper);

}  // namespace vorn::component
