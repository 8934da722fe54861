// Grid alignment: the distribution of an axis's free space among its tracks (justify-content,
// align-content), which writes every entry's offset, and the placement of one item inside its
// grid area (justify-self, align-self, auto margins, relative offsets). Right-to-left columns run
// from the right end of the list. Invariants: distributed space is never negative after the
// first track, and a NaN area size counts as 0.
#include "vorn/layout/align.h"
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

// Start and end trade places when the columns run from the right.
uint8_t ReverseTrackKeyword(uint8_t keyword) {
  switch (keyword) {
    case kAlignStart:
      return kAlignEnd;
    case kAlignEnd:
      return kAlignStart;
    case kAlignFlexStart:
      return kAlignFlexEnd;
    case kAlignFlexEnd:
      return kAlignFlexStart;
    case kAlignStretch:
      return kAlignEnd;
    default:
      return keyword;
  }
}

// Offset of the whole block of entries when no track takes part in the distribution.
float LeadingOffsetWithoutTracks(float free, uint8_t keyword) {
  switch (keyword) {
    case kAlignEnd:
    case kAlignFlexEnd:
      return free;
    case kAlignCenter:
    case kAlignSpaceAround:
      return free * 0.5f;
    case kAlignSpaceEvenly:
      return free >= 0 ? free : free * 0.5f;
    default:
      return 0;
  }
}

}  // namespace

void AlignTracks(float contentSize, LineF padding, LineF border, GridTrack* tracks, int count, AlignContent align,
                 bool reversed) {
  float used = 0;
  int n = 0;
  for (int i = 0; i < count; i++) {
    used += tracks[i].base_size;
    if (i % 2 == 1 && !tracks[i].is_collapsed) n++;
  }
  float free = contentSize - used;
  uint8_t keyword = ApplyAlignmentFallback(free, n, align);
  if (reversed) keyword = ReverseTrackKeyword(keyword);
  float running = padding.start + border.start;
  if (n == 0) running += LeadingOffsetWithoutTracks(free, keyword);
  bool first = true;
  for (int i = 0; i < count; i++) {
    GridTrack& t = tracks[reversed ? count - 1 - i : i];
    float shift = 0;
    if (i % 2 == 1 && !t.is_collapsed) {
      shift = ComputeAlignmentOffset(free, n, 0, keyword, false, first);
      first = false;
    }
    t.offset = running + shift;
    running = t.offset + t.base_size;
  }
}

namespace {

float RelativeShift(const ItemAreaInput& in) {
  if (in.position != Position::Relative) return 0;
  float start = in.vertical ? in.insets.top : in.insets.left;
  float end = in.vertical ? in.insets.bottom : in.insets.right;
  if (in.direction == Direction::Rtl) return IsSet(end) ? -end : IsSet(start) ? start : 0;
  return IsSet(start) ? start : IsSet(end) ? -end : 0;
}

}  // namespace

AreaAlignment AlignItemWithinArea(const ItemAreaInput& in) {
  float span = in.area.end - in.area.start;
  float length = span > 0 ? span : 0;  // NaN gives 0
  float free = length - in.size;
  float startMargin = in.vertical ? in.margins.top : in.margins.left;
  float endMargin = in.vertical ? in.margins.bottom : in.margins.right;
  float startPart = (IsSet(startMargin) ? startMargin : 0) + in.baselineShim;
  float endPart = IsSet(endMargin) ? endMargin : 0;
  int autoCount = (IsUnset(startMargin) ? 1 : 0) + (IsUnset(endMargin) ? 1 : 0);
  float share = 0;
  if (autoCount > 0) {
    float room = free - startPart - endPart;
    share = room > 0 ? room / (float)autoCount : 0;  // NaN gives 0
  }
  AreaAlignment out;
  out.startMargin = in.baselineShim + (IsUnset(startMargin) ? share : startMargin);
  out.endMargin = IsUnset(endMargin) ? share : endMargin;
  uint8_t keyword = in.align.keyword;
  if (in.size + startPart + endPart > length && in.align.overflow == 2) keyword = kItemsStart;
  bool rtl = in.direction == Direction::Rtl;
  float s = out.startMargin, e = out.endMargin, offset;
  switch (keyword) {
    case kItemsEnd:
    case kItemsFlexEnd:
      offset = rtl ? s : free - e;
      break;
    case kItemsCenter:
      offset = (free + s - e) * 0.5f;
      break;
    default:
      offset = rtl ? free - e : s;
      break;
  }
  out.position = in.area.start + offset + RelativeShift(in);
  return out;
}

}  // namespace taffy
