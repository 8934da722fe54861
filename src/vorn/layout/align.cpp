// Content-distribution alignment. Invariants: distributed keywords never hand out negative free
// space after the first thing; a NaN free space counts as positive for the fallback and as 0
// when shared out.
#include "vorn/layout/align.h"

namespace taffy {

uint8_t ApplyAlignmentFallback(float freeSpace, int n, AlignContent requested) {
  uint8_t keyword = requested.keyword == kAlignUnset ? (uint8_t)kAlignStretch : requested.keyword;
  bool safe = requested.overflow == 2;
  bool noRoom = freeSpace <= 0;  // false for NaN
  if (n <= 1 || noRoom) {
    switch (keyword) {
      case kAlignStretch:
      case kAlignSpaceBetween:
        keyword = kAlignFlexStart;
        safe = true;
        break;
      case kAlignSpaceEvenly:
      case kAlignSpaceAround:
        keyword = kAlignCenter;
        safe = true;
        break;
      default:
        break;
    }
  }
  if (noRoom && safe) keyword = kAlignStart;
  return keyword;
}

static float FirstOffset(float free, int n, uint8_t keyword, bool reversed) {
  switch (keyword) {
    case kAlignEnd:
      return free;
    case kAlignFlexStart:
      return reversed ? free : 0;
    case kAlignFlexEnd:
      return reversed ? 0 : free;
    case kAlignCenter:
      return free * 0.5f;
    case kAlignSpaceEvenly:
      return free >= 0 ? free / (float)(n + 1) : free * 0.5f;
    case kAlignSpaceAround:
      return free >= 0 ? (free / (float)(n > 1 ? n : 1)) * 0.5f : free * 0.5f;
    default:  // start, unset, stretch, space-between
      return 0;
  }
}

float ComputeAlignmentOffset(float freeSpace, int n, float gap, uint8_t keyword, bool reversed, bool first) {
  if (first) return FirstOffset(freeSpace, n, keyword, reversed);
  float f = freeSpace > 0 ? freeSpace : 0;  // NaN gives 0
  switch (keyword) {
    case kAlignSpaceBetween:
      return gap + (n > 1 ? f / (float)(n - 1) : 0);
    case kAlignSpaceEvenly:
      return gap + f / (float)(n + 1);
    case kAlignSpaceAround:
      return gap + (n > 0 ? f / (float)n : 0);
    default:
      return gap;
  }
}

}  // namespace taffy
