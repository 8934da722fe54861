// The plot scales and shape bookkeeping: linear, point, band and ordinal scales (plain values,
// degenerate ones answer false or 0), the FNV-1a shape key, the grow-on-demand path-cache table,
// the hairline rectangle of an axis-parallel line and the open polygon path.

#include <cmath>
#include <cstring>

#include "vorn/headless_components/plot.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace plot {

namespace {

// The first two values of a range; fewer, or none, are 0..0.
void RangeOf(const f32* range, int count, f32* a, f32* b) {
  *a = 0, *b = 0;
  // The 0..0 set above stands, so a scale built without a proper range has zero length.
  if (!range || count < 2) return;
  *a = range[0], *b = range[1];
}

}  // namespace

// --- Linear ---

ScaleLinear ScaleLinear::New(const f32* values, int count, const f32* range, int rangeCount) {
  ScaleLinear s;
  f32 lo = 0, hi = 0;
  for (int i = 0; values && i < count; i++) {
    // The first value seeds both ends; otherwise the starting 0 would count as data. Values 5 and
    // 9 give 5..9, not 0..9, and their order does not matter.
    if (i == 0 || values[i] < lo) lo = values[i];
    if (i == 0 || values[i] > hi) hi = values[i];
  }
  s.domainMin = lo, s.domainSpan = hi - lo;
  f32 a, b;
  RangeOf(range, rangeCount, &a, &b);
  // The span keeps its sign: a range of {200, 0} starts at 200 with span -200, so larger values
  // get smaller coordinates.
  s.rangeStart = a, s.rangeSpan = b - a;
  return s;
}

bool ScaleLinear::Tick(f32 value, f32* out) const {
  // A zero span, from no values or from equal ones, would divide by zero below. Otherwise the
  // value is mapped without clamping: with domain 0..50 and range 200..0, 10 gives 160 and 60
  // gives -40.
  if (domainSpan == 0 || !out) return false;
  *out = rangeStart + (value - domainMin) / domainSpan * rangeSpan;
  return true;
}

// --- Point ---

ScalePoint ScalePoint::New(const f32* values, int count, const f32* range, int rangeCount) {
  ScalePoint s;
  // The values are borrowed, and Tick searches them later, so they must outlive the scale.
  s.values = values;
  s.count = count > 0 ? count : 0;
  if (s.count == 0) return s;
  f32 a, b;
  RangeOf(range, rangeCount, &a, &b);
  s.rangeStart = a;
  // n points have n - 1 gaps: five over 0..100 are 25 apart. A single point stores the whole range
  // as its step, and TickAt puts it halfway, at 50.
  s.step = s.count == 1 ? b - a : (b - a) / f32(s.count - 1);
  return s;
}

bool ScalePoint::TickAt(int index, f32* out) const {
  if (index < 0 || index >= count || !out) return false;
  *out = count == 1 ? rangeStart + step / 2 : rangeStart + f32(index) * step;
  return true;
}

bool ScalePoint::Tick(f32 v, f32* out) const {
  // The match is exact and the first one wins, so duplicates share the first one's position and
  // NaN is never found.
  for (int i = 0; values && i < count; i++)
    if (values[i] == v) return TickAt(i, out);
  return false;
}

int ScalePoint::NearestIndex(f32 position) const {
  if (count <= 0 || step == 0) return 0;
  // A descending range works too, since the difference and the step are then both negative. With
  // start 0 and step 25, position 60 gives 2.4 and so index 2.
  f32 at = std::round((position - rangeStart) / step);
  if (!(at > 0)) return 0;  // NaN too
  // The limit is checked as a float before the cast, because converting a float too large for int
  // is undefined.
  return at > f32(count - 1) ? count - 1 : int(at);
}

// --- Band ---

ScaleBand ScaleBand::New(int count, const f32* range, int rangeCount) {
  ScaleBand s;
  f32 a, b;
  RangeOf(range, rangeCount, &a, &b);
  s.count = count > 0 ? count : 0;
  // A band scale drops the range's direction: {100, 0} and {0, 100} both start at 0 with extent
  // 100.
  s.start = std::fmin(a, b);
  s.extent = std::fabs(b - a);
  s.band = s.count > 0 ? s.extent / f32(s.count) : 0;
  return s;
}

ScaleBand ScaleBand::BandCount(int n) const {
  ScaleBand s = *this;
  // The count can grow but not shrink. With extent 100 and 2 bands, asking for 4 narrows the band
  // from 50 to 25, while asking for 1 changes nothing.
  if (n > s.count) s.count = n, s.band = s.extent / f32(n);
  return s;
}

ScaleBand ScaleBand::MaxBandWidth(f32 width) const {
  ScaleBand s = *this;
  s.maxBandWidth = width;
  return s;
}

f32 ScaleBand::BandWidth() const {
  f32 w = band * (1 - innerPadding);
  // A negative maximum means no limit. A band of 50 with inner padding 0.2 is 40 wide, or 30 under
  // a maximum of 30.
  return maxBandWidth >= 0 && maxBandWidth < w ? maxBandWidth : w;
}

f32 ScaleBand::Step() const {
  if (count <= 1) return extent;
  // The inner padding is spread over the count - 1 gaps, hence the early return for a single band.
  // With extent 100, 4 bands, inner padding 0.2 and no outer padding, the step is about 26.67, so
  // the last band starts at 80 and, being 20 wide, ends at 100.
  return (extent - 2 * band * outerPadding) / f32(count) * (1 + innerPadding / f32(count - 1));
}

bool ScaleBand::Tick(int index, f32* out) const {
  if (index < 0 || index >= count || !out) return false;
  // A lone band is centred by its limited width: 40 wide in an extent of 100, it starts 30 in.
  if (count == 1) {
    *out = start + (extent - BandWidth()) / 2;
    return true;
  }
  *out = start + band * outerPadding + f32(index) * Step();
  return true;
}

int ScaleBand::NearestIndex(f32 position) const {
  f32 step = Step();
  if (count <= 1 || step == 0) return 0;
  // This inverts Tick, so the answer is the band whose start is nearest, not the one whose middle
  // is.
  f32 at = std::round((position - start - band * outerPadding) / step);
  if (!(at > 0)) return 0;
  return at > f32(count - 1) ? count - 1 : int(at);
}

// --- Ordinal ---

int ScaleOrdinal::Map(int index) const {
  if (index < 0) return unknown;
  if (count <= 0) return -1;
  // Indices past the end wrap round: with a count of 3, index 4 maps to 1.
  return index % count;
}

// --- Shape keys and path caches ---

ShapeKey& ShapeKey::U64(u64 v) {
  u8 bytes[8];  // least significant first, whatever the machine's order
  for (int i = 0; i < 8; i++) bytes[i] = u8(v >> (8 * i));
  // Hashing continues from the current key, so chained calls give a different key in a different
  // order.
  key = base::Fnv1a64(key, bytes, sizeof bytes);
  return *this;
}

ShapeKey& ShapeKey::Float(f32 f) {
  u32 bits;
  static_assert(sizeof bits == sizeof f);
  // The raw bits are hashed, so 0 and -0 give different keys although they compare equal.
  std::memcpy(&bits, &f, sizeof bits);
  return U64(u64(bits));  // the bit pattern widened: its four bytes, then four zero bytes
}

ShapeKey& ShapeKey::PointValue(base::PointF p) { return Float(p.x).Float(p.y); }

PathCache* PathCaches::Slot(int index) {
  if (index < 0) return nullptr;
  // Growing fills the gap as well: index 3 in an empty table appends four entries.
  while (entries.len <= index)
    if (!entries.Append(PathCache{})) return nullptr;
  return &entries[index];
}

void PathCaches::SlotPair(int index, PathCache** first, PathCache** second) {
  // The limit keeps 2 * index + 1 within an int; the largest index allowed, 1073741823, gives
  // exactly 0x7fffffff.
  bool ok = index >= 0 && index <= (0x7fffffff - 1) / 2;
  if (first) *first = ok ? Slot(2 * index) : nullptr;
  if (second) *second = ok ? Slot(2 * index + 1) : nullptr;
}

// --- Lines and polygons ---

Bounds GridLineBounds(base::PointF a, base::PointF b) {
  // The rectangle is one unit thick and centred on the line: x = 10 covers 9.5 to 10.5. Whatever
  // is not vertical is taken as horizontal at a.y.
  if (a.x == b.x) return Bounds{a.x - 0.5f, std::fmin(a.y, b.y), 1, std::fabs(b.y - a.y)};
  return Bounds{std::fmin(a.x, b.x), a.y - 0.5f, std::fabs(b.x - a.x), 1};
}

// The path comes back open and belongs to the caller, who closes it if needed and frees it. From
// the bounds, the origin alone is used, as an offset.
Path* Polygon(PaintCtx* ctx, const base::PointF* points, int count, Bounds bounds) {
  if (!ctx || !points || count < 1) return nullptr;
  Path* path = PathNew(ctx, true);
  if (!path) return nullptr;
  PathMoveTo(ctx, path, bounds.x + points[0].x, bounds.y + points[0].y);
  for (int i = 1; i < count; i++) PathLineTo(ctx, path, bounds.x + points[i].x, bounds.y + points[i].y);
  return path;
}

}  // namespace plot
}  // namespace vorn
