// The liquid surface simulation and its geometry. A surface is a string of columns whose two end
// columns never move; it is integrated at 240 sub-steps per second with at most 50 ms per
// advance (12 sub-steps), in place on two float arrays that are only reallocated when the column
// count changes. Column counts are bounded (16..4096) whatever width layout hands over.
#include "vorn/component/liquid_surfaces.h"

#include <math.h>
#include <stdlib.h>

#include "vorn/component/speech_level_meter.h"

namespace vorn::component {

namespace {

constexpr u32 kLiquidMinColumns = 16, kLiquidMaxColumns = 4096;
constexpr f64 kLiquidMaxStep = 0.05;         // a longer frame gap is simulated as 50 ms
constexpr f64 kLiquidSubStep = 0.004166667;  // 240 sub-steps per second
constexpr f32 kLiquidBurstEnd = 0.09f;       // a level under this ends a burst
constexpr f32 kLiquidStrikeLevel = 0.18f;    // the least level that strikes
constexpr f32 kLiquidStrikeRise = 0.15f;     // the rise over the previous level that strikes again in a burst
constexpr f64 kLiquidStaleAfter = 0.5;       // seconds without an advance before another width drops a surface
constexpr f32 kLiquidPi = 3.14159265358979f;

// exp(-0.2 d²) for |d| = 0..4: the spread of a strike over nine columns.
constexpr f32 kLiquidStrikeWeights[5] = {1.0f, 0.8187308f, 0.44932896f, 0.1652989f, 0.0407622f};
// exp(-d²/2) for d = -2..2: the spread of the centre drive over five columns.
constexpr f32 kLiquidDriveWeights[5] = {0.13533528f, 0.60653067f, 1.0f, 0.60653067f, 0.13533528f};

u32 LiquidXorShift(u32 x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// Frees and reallocates both arrays zeroed with `n` entries; on failure the surface has none.
void LiquidSize(LiquidSurface* s, u32 n) {
  s->Free();
  s->heights = (f32*)calloc(n, sizeof(f32));
  s->velocities = (f32*)calloc(n, sizeof(f32));
  if (!s->heights || !s->velocities) {
    s->Free();
    return;
  }
  s->columns = n;
}

// One strike at a random column between 12% and 88% of the span, downward with the level.
void LiquidStrike(LiquidSurface* s, f32 level) {
  u32 last = s->columns - 1;
  s->rng = LiquidXorShift(s->rng);
  f64 where = (f64)s->rng / 4294967296.0 * 0.76 + 0.12;
  i64 c = (i64)floor(where * (f64)last);
  f32 strength = -9.0f * level;
  for (int d = -4; d <= 4; d++) {
    i64 col = c + d;
    if (col < 1 || col > (i64)last - 1) continue;
    s->velocities[col] += strength * kLiquidStrikeWeights[d < 0 ? -d : d];
  }
}

// Every level the meter completed since the last advance, oldest first: a level of at least 0.18
// strikes after a quiet spell, or within a burst when it rose by at least 0.15.
void LiquidTakeBursts(LiquidSurface* s, const LevelMeter* m) {
  u64 fresh = m->windows >= s->seenWindows ? m->windows - s->seenWindows : 0;
  s->seenWindows = m->windows;
  int take = fresh < (u64)m->ringCount ? (int)fresh : m->ringCount;
  for (int k = m->ringCount - take; k < m->ringCount; k++) {
    f32 level = m->HistoryAt(k);
    if (level < kLiquidBurstEnd) {
      s->inBurst = false;
    } else if (level >= kLiquidStrikeLevel && (!s->inBurst || level >= s->prevLevel + kLiquidStrikeRise)) {
      s->inBurst = true;
      LiquidStrike(s, level);
    }
    s->prevLevel = level;
  }
}

void LiquidSubStep(LiquidSurface* s, f32 h, f32 damping) {
  const f32 twoPi = 2 * kLiquidPi;
  u32 n = s->columns, last = n - 1;
  f32* y = s->heights;
  f32* v = s->velocities;
  s->phase += h * twoPi * 3.2f;
  s->phase = fmodf(s->phase, twoPi);
  if (s->phase < 0) s->phase += twoPi;
  f32 drive = s->energy * 0.9f * sinf(s->phase);
  u32 centre = n / 2;
  for (int d = -2; d <= 2; d++) {
    i64 col = (i64)centre + d;
    if (col < 0 || col >= (i64)last) continue;
    f32 target = drive * kLiquidDriveWeights[d + 2];
    y[col] += (target - y[col]) * 0.35f;
  }
  for (u32 i = 1; i < last; i++) {
    f32 accel = 2600.0f * (y[i - 1] + y[i + 1] - 2 * y[i]) - 4.0f * y[i];
    v[i] = damping * (v[i] + h * accel);
  }
  for (u32 i = 1; i < last; i++) y[i] += h * v[i];
  y[0] = 0;
  y[last] = 0;
}

}  // namespace

u32 LiquidSurfaceColumnsFor(f32 width) {
  if (!isfinite(width) || width < 0) return kLiquidMinColumns;
  f32 c = floorf(width / 3);
  if (c < (f32)kLiquidMinColumns) return kLiquidMinColumns;
  if (c > (f32)kLiquidMaxColumns) return kLiquidMaxColumns;
  return (u32)c;
}

// --- One surface ---

void LiquidSurface::Advance(f64 time, f32 width, const LevelMeter* meter) {
  u32 n = LiquidSurfaceColumnsFor(width);
  if (n != columns) LiquidSize(this, n);
  if (columns == 0) return;  // out of memory: nothing to move
  f64 dt = 0;
  if (lastTime >= 0 && time >= lastTime) dt = fmin(time - lastTime, kLiquidMaxStep);
  lastTime = time;
  if (meter) LiquidTakeBursts(this, meter);
  f32 newest = meter && meter->ringCount > 0 ? meter->HistoryAt(meter->ringCount - 1) : 0.0f;
  energy += (newest - energy) * (f32)(1 - exp(-dt / 0.05));
  if (dt <= 0) return;
  int steps = (int)ceil(dt / kLiquidSubStep);
  f32 h = (f32)(dt / steps);
  f32 damping = expf(-2.4f * h);
  for (int i = 0; i < steps; i++) LiquidSubStep(this, h, damping);
}

void LiquidSurface::Free() {
  free(heights);
  free(velocities);
  heights = nullptr;
  velocities = nullptr;
  columns = 0;
}

// --- The collection ---

void LiquidSurfaces::Advance(f64 time, f32 width, const LevelMeter* meter) {
  u32 n = LiquidSurfaceColumnsFor(width);
  int kept = 0;
  for (int i = 0; i < count; i++) {
    LiquidSurface* s = items[i];
    bool survives = s->lastTime < 0 || time < s->lastTime || time - s->lastTime < kLiquidStaleAfter || s->columns == n;
    if (survives) {
      items[kept++] = s;
    } else {
      s->Free();
      delete s;
    }
  }
  count = kept;
  for (int i = 0; i < count; i++) {
    if (items[i]->columns == n) {
      items[i]->Advance(time, width, meter);
      return;
    }
  }
  if (count == capacity) {
    int grown = capacity < 4 ? 4 : capacity * 2;
    auto* more = (LiquidSurface**)realloc(items, sizeof(LiquidSurface*) * (size_t)grown);
    if (!more) return;
    items = more;
    capacity = grown;
  }
  auto* s = new LiquidSurface;
  items[count++] = s;
  s->Advance(time, width, meter);
}

const f32* LiquidSurfaces::Heights(f32 width, int* out) const {
  u32 n = LiquidSurfaceColumnsFor(width);
  for (int i = 0; i < count; i++) {
    if (items[i]->columns == n && items[i]->heights) {
      if (out) *out = (int)n;
      return items[i]->heights;
    }
  }
  if (out) *out = 0;
  return nullptr;
}

void LiquidSurfaces::Free() {
  for (int i = 0; i < count; i++) {
    items[i]->Free();
    delete items[i];
  }
  free(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

// --- Geometry ---

void SpeechStillHeights(f32 amplitude, f32 out[kSpeechStillPoints]) {
  for (int i = 0; i < kSpeechStillPoints; i++) {
    f32 u = (f32)i / (kSpeechStillPoints - 1) - 0.5f;
    f32 g = u / 0.3f;
    out[i] = amplitude * 0.9f * cosf(5 * kLiquidPi * u) * expf(-g * g);
  }
}

f32 SpeechEdgeTaper(f32 x) {
  if (!(x > 0)) x = 0;  // NaN too
  if (x > 1) x = 1;
  f32 s = sinf(kLiquidPi * x);
  return s > 0 ? powf(s, 0.35f) : 0.0f;
}

int SpeechSurfacePoints(Bounds b, const f32* heights, int n, base::PointF* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  bool given = heights && n > 0;
  int u = given ? (n > 2 ? n : 2) : 32;
  int points = u < capacity ? u : capacity;
  for (int i = 0; i < points; i++) {
    f32 f = (f32)i / (f32)(u - 1);
    f32 value = given && i < n ? heights[i] * 1.4f : 0.0f;
    out[i] = base::PointF{b.x + b.w * f, b.y + b.h / 2 + 0.42f * b.h * tanhf(value) * SpeechEdgeTaper(f)};
  }
  return points;
}

void SpeechSurfaceRibbon(const base::PointF* p, int n, f32 thickness, base::PointF* lower, base::PointF* upper) {
  if (!p || n <= 0 || !lower || !upper) return;
  f32 span = n > 1 ? (f32)(n - 1) : 1.0f;
  for (int i = 0; i < n; i++) {
    const base::PointF& a = p[i > 0 ? i - 1 : 0];
    const base::PointF& b = p[i + 1 < n ? i + 1 : n - 1];
    f32 dx = b.x - a.x, dy = b.y - a.y;
    f32 len = sqrtf(dx * dx + dy * dy);
    if (!(len >= 1e-20f)) len = 1e-20f;
    f32 s = sinf(kLiquidPi * (f32)i / span);
    f32 half = thickness * (0.25f + 0.75f * (s > 0 ? s : 0.0f)) * 0.5f;
    f32 nx = -dy / len, ny = dx / len;
    lower[i] = base::PointF{p[i].x - nx * half, p[i].y - ny * half};
    upper[i] = base::PointF{p[i].x + nx * half, p[i].y + ny * half};
  }
}

}  // namespace vorn::component
