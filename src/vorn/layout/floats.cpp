// Float placement inside one block formatting context. Invariants: slots stay ordered top to
// bottom and contiguous; a float never starts above an earlier float's top; a band with nothing
// in it accepts any float (so a float wider than the context still gets placed); a zero-height
// float gets a position but changes no slot. Horizontal fit tests allow 0.001 of excess so that
// widths summed in floats do not push a float down by a rounding error.
#include "vorn/layout/floats.h"

namespace taffy {

namespace {

constexpr float kFitTolerance = 0.001f;

int SideIndex(FloatDirection side) { return side == FloatDirection::Right ? 1 : 0; }

float Positive(float v) { return (IsSet(v) && v > 0) ? v : 0; }

bool ClearsLeft(Clear c) { return c == Clear::Left || c == Clear::Both; }
bool ClearsRight(Clear c) { return c == Clear::Right || c == Clear::Both; }

// Whether a float of width w on side d fits a band with the given occupancies.
bool Fits(float w, int d, const float* occupied, const float* insets, float width) {
  float own = occupied[d], other = occupied[1 - d];
  float need = w + MaxF(own, insets[d]);
  bool fitsOwnSide = own == 0 || need <= width - insets[1 - d] + kFitTolerance;
  bool fitsBeside = other == 0 || need <= width - other + kFitTolerance;
  return fitsOwnSide && fitsBeside;
}

// Splits slot i at y: the upper part keeps index i, the lower part is inserted after it.
void SplitSlot(base::Vec<FloatSlot>& slots, int32_t i, float y) {
  FloatSlot lower = slots[i];
  lower.top = y;
  slots[i].bottom = y;
  slots.InsertAt(i + 1, lower);
}

}  // namespace

float FloatContext::ClearPosition(Clear clear) const {
  float y = Unset();
  if (ClearsLeft(clear)) y = MaxF(y, clearY[0]);
  if (ClearsRight(clear)) y = MaxF(y, clearY[1]);
  return y;
}

// --- Placing floats ---

namespace {

// The first slot a float search may use: below the latest floats' starts, and for a clearing
// float no earlier than the slot directly below the latest float of each cleared side.
int32_t FirstCandidate(const FloatContext& fc, Clear clear) {
  int32_t first = fc.startSlot[0] > fc.startSlot[1] ? fc.startSlot[0] : fc.startSlot[1];
  if (ClearsLeft(clear) && fc.endSlot[0] > first) first = fc.endSlot[0];
  if (ClearsRight(clear) && fc.endSlot[1] > first) first = fc.endSlot[1];
  return first;
}

struct Run {
  bool found = false;
  int32_t slot = 0;
  float top = 0;
  float occupied[2] = {0, 0};
};

// Tries to collect a run of slots from candidate i that holds the float; a run that reaches
// the end of the list is complete (the rest of the height lies below every band).
Run CollectRun(const FloatContext& fc, int32_t i, float y, base::SizeF size, int d, const float* insets) {
  Run run;
  const FloatSlot& first = fc.slots[i];
  run.occupied[0] = Positive(first.occupied[0]);
  run.occupied[1] = Positive(first.occupied[1]);
  if (!Fits(size.w, d, run.occupied, insets, fc.width)) return run;
  run.top = MaxF(y, first.top);
  float height = first.bottom - run.top;
  for (int32_t j = i + 1; height < size.h && j < fc.slots.len; j++) {
    const FloatSlot& s = fc.slots[j];
    run.occupied[0] = MaxF(run.occupied[0], Positive(s.occupied[0]));
    run.occupied[1] = MaxF(run.occupied[1], Positive(s.occupied[1]));
    if (!Fits(size.w, d, run.occupied, insets, fc.width)) return run;
    height += s.bottom - s.top;
  }
  run.found = true;
  run.slot = i;
  return run;
}

}  // namespace

FloatPlacement FloatContext::PlaceFloatedBoxInner(base::SizeF size, float minTop, const float* insets,
                                                  FloatDirection side, Clear clear) {
  int d = SideIndex(side);
  float y = MaxF(minTop, lastFloatTop);
  y = MaxF(y, ClearPosition(clear));
  if (IsUnset(y)) y = 0;
  Run run;
  for (int32_t i = FirstCandidate(*this, clear); i < slots.len && !run.found; i++) {
    if (slots[i].bottom <= y) continue;
    run = CollectRun(*this, i, y, size, d, insets);
  }
  FloatPlacement p{size.w, size.h, 0, 0};
  if (run.found) {
    p.offset = MaxF(run.occupied[d], insets[d]);
    p.top = run.top;
    if (size.h <= 0) return p;
    int32_t first = run.slot;
    if (run.top != slots[first].top) {
      SplitSlot(slots, first, run.top);
      first++;
    }
    float bottom = run.top + size.h;
    int32_t last = first;
    while (last + 1 < slots.len && slots[last + 1].top < bottom) last++;
    if (slots[last].bottom > bottom) {
      SplitSlot(slots, last, bottom);
    } else if (slots[last].bottom < bottom) {
      FloatSlot tail;
      tail.top = LastBottom();
      tail.bottom = bottom;
      slots.Append(tail);
      last = slots.len - 1;
    }
    for (int32_t k = first; k <= last; k++) {
      slots[k].occupied[d] = size.w + p.offset;
      slots[k].hasFloat[d] = true;
    }
    if (first > startSlot[d]) startSlot[d] = first;
    if (last + 1 > endSlot[d]) endSlot[d] = last + 1;
    return p;
  }
  // Nothing fits: below every band.
  float lastBottom = LastBottom();
  y = MaxF(y, lastBottom);
  p.offset = insets[d];
  p.top = y;
  if (size.h <= 0) return p;
  if (lastBottom < y) {
    FloatSlot gap;
    gap.top = lastBottom;
    gap.bottom = y;
    slots.Append(gap);
  }
  FloatSlot s;
  s.top = y;
  s.bottom = y + size.h;
  s.occupied[d] = insets[d] + size.w;
  s.occupied[1 - d] = insets[1 - d];
  s.hasFloat[d] = true;
  slots.Append(s);
  int32_t index = slots.len - 1;
  if (index > startSlot[d]) startSlot[d] = index;
  if (index + 1 > endSlot[d]) endSlot[d] = index + 1;
  return p;
}

base::PointF FloatContext::PlaceFloatedBox(base::SizeF size, float minTop, const float* insets, FloatDirection side,
                                           Clear clear) {
  hasFloats = true;
  FloatPlacement p = PlaceFloatedBoxInner(size, minTop, insets, side, clear);
  int d = SideIndex(side);
  clearY[d] = MaxF(clearY[d], p.top + p.height);
  lastFloatTop = MaxF(lastFloatTop, p.top);
  FloatRecord record{p.width, p.height, p.offset, p.top};
  (d == 0 ? leftFloats : rightFloats).Append(record);
  float x = d == 0 ? p.offset : width - p.offset - size.w;
  return {x, p.top};
}

// --- Finding space beside floats ---

int32_t FloatContext::FirstSlotSegment(float* y, Clear clear, int skip) const {
  *y = MaxF(*y, ClearPosition(clear));
  int32_t start = skip + 1 > 0 ? skip + 1 : 0;
  if (ClearsLeft(clear) && endSlot[0] > start) start = endSlot[0];
  if (ClearsRight(clear) && endSlot[1] > start) start = endSlot[1];
  for (int32_t i = start; i < slots.len; i++) {
    if (slots[i].bottom > *y) return i;
  }
  return slots.len;
}

BfcSlot FloatContext::FindBfcSlot(float y, const float* insets, const float* margins, Direction direction, Clear clear,
                                  int skip) const {
  float b = insets[0] + margins[0];
  float c = insets[1] + margins[1];
  BfcSlot open{-1, b, y, width - b - c, width - b - c};
  if (!hasFloats || slots.len == 0 || y >= LastBottom()) return open;
  int32_t i = FirstSlotSegment(&y, clear, skip);
  if (i >= slots.len) {
    open.top = MaxF(y, LastBottom());
    return open;
  }
  const FloatSlot& s = slots[i];
  int start = direction == Direction::Rtl ? 1 : 0;
  int end = 1 - start;
  float startEdge = insets[start] + margins[start];
  if (s.hasFloat[start]) startEdge = MaxF(startEdge, s.occupied[start]);
  float endUsed, endWithMargin;
  if (s.hasFloat[end]) {
    endUsed = MaxF(s.occupied[end], insets[end]);
    endWithMargin = MaxF(s.occupied[end], insets[end] + margins[end]);
  } else {
    endUsed = MinF(insets[end] + margins[end], insets[end]);
    endWithMargin = insets[end] + margins[end];
  }
  BfcSlot r;
  r.index = i;
  r.start = start == 0 ? startEdge : endUsed;
  r.top = MaxF(s.top, y);
  r.width = width - startEdge - endUsed;
  r.widthWithMargins = width - startEdge - endWithMargin;
  return r;
}

ContentSlot FloatContext::FindContentSlot(float y, const float* insets, Clear clear, int skip) const {
  ContentSlot r{-1, insets[0], y, width - insets[0] - insets[1], __builtin_inff()};
  bool inBands = hasFloats && (slots.len > 0 ? y < LastBottom() : y < 0);
  if (!inBands) return r;
  int32_t i = FirstSlotSegment(&y, clear, skip);
  r.top = y;
  if (i >= slots.len) return r;
  const FloatSlot& s = slots[i];
  r.index = i;
  r.left = MaxF(s.occupied[0], insets[0]);
  r.top = MaxF(s.top, y);
  r.width = width - r.left - MaxF(s.occupied[1], insets[1]);
  return r;
}

}  // namespace taffy
