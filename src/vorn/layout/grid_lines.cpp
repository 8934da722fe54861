// Grid line arithmetic: grid lines to origin-zero lines, and the spans a placement asks for
// (definite, auto-placed, absolutely positioned, and the extent used to estimate the grid).
// Invariants: every origin-zero line stays within +-10000 and every span within 10000, so the
// sums formed here fit 16 bits.
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

// Keeps a line within the limit, so that narrowing it to 16 bits cannot change its value.
int ClampLine(int v) { return v < -kGridMaxLines ? -kGridMaxLines : v > kGridMaxLines ? kGridMaxLines : v; }

uint16_t CappedSpan(uint16_t span) {
  if (span == 0) return 1;
  return span > kGridMaxSpan ? (uint16_t)kGridMaxSpan : span;
}

// One side: a non-zero line made origin-zero, line 0 auto, a span kept within 1..10000.
PlainPlacement SideIntoOriginZero(uint8_t kind, int16_t line, uint16_t span, uint16_t explicitCount) {
  // Named kinds fall through to auto, so names have to be resolved beforehand wherever they
  // matter.
  if (kind == 1 && line != 0) return {1, IntoOriginZeroLine(line, explicitCount), 0};
  if (kind == 2) return {2, 0, CappedSpan(span)};
  return {0, 0, 0};
}

bool IsLine(const PlainPlacement& p) { return p.kind == 1; }
bool IsSpan(const PlainPlacement& p) { return p.kind == 2; }

// Puts reversed lines in order and gives equal ones a single track: 5 and 2 become 2 to 5, 3 and 3
// become 3 to 4.
LineOzl OrderedLines(int a, int b) {
  if (a == b) return {(int16_t)a, (int16_t)(a + 1)};
  return a < b ? LineOzl{(int16_t)a, (int16_t)b} : LineOzl{(int16_t)b, (int16_t)a};
}

}  // namespace

OriginZeroLine IntoOriginZeroLine(GridLine line, uint16_t explicitCount) {
  // Positive lines count from the start and negative ones from the end of the explicit grid. With
  // 3 explicit tracks, 1 gives 0, -1 gives 3, -4 gives 0 and -5 gives -1.
  int v = line > 0 ? line - 1 : line < 0 ? explicitCount + line + 1 : 0;
  return (OriginZeroLine)ClampLine(v);
}

bool LinePlacement::IsDefinite() const {
  auto definite = [](const GridPlacement& g) { return (g.kind == 1 && g.line != 0) || g.kind == 3; };
  return definite(start) || definite(end);
}

LinePlain LinePlacement::IntoOriginZeroIgnoringNamed(uint16_t explicitCount) const {
  return {SideIntoOriginZero(start.kind, start.line, start.span, explicitCount),
          SideIntoOriginZero(end.kind, end.line, end.span, explicitCount)};
}

LinePlain LinePlain::IntoOriginZero(uint16_t explicitCount) const {
  return {SideIntoOriginZero(start.kind, start.line, start.span, explicitCount),
          SideIntoOriginZero(end.kind, end.line, end.span, explicitCount)};
}

// Meant for origin-zero placements, where 0 is a real line; IsDefiniteGridLine is the test for
// grid lines, where 0 means auto.
bool LinePlain::IsDefinite() const { return IsLine(start) || IsLine(end); }

bool LinePlain::IsDefiniteGridLine() const {
  return (IsLine(start) && start.line != 0) || (IsLine(end) && end.line != 0);
}

uint16_t LinePlain::IndefiniteSpan() const {
  // If both sides are spans, the start one wins and the end one is ignored.
  if (IsSpan(start)) return start.span > kGridMaxSpan ? (uint16_t)kGridMaxSpan : start.span;
  if (IsSpan(end)) return end.span > kGridMaxSpan ? (uint16_t)kGridMaxSpan : end.span;
  return 1;
}

LineOzl LinePlain::ResolveDefiniteGridLines() const {
  if (IsLine(start)) {
    if (IsLine(end)) return OrderedLines(start.line, end.line);
    if (IsSpan(end)) return {start.line, (int16_t)(start.line + end.span)};
    return {start.line, (int16_t)(start.line + 1)};
  }
  if (IsSpan(start) && IsLine(end)) return {(int16_t)(end.line - start.span), end.line};
  return {(int16_t)(end.line - 1), end.line};
}

// The caller picks the start line; only the length comes from the placement, one track if neither
// side is a span.
LineOzl LinePlain::ResolveIndefiniteGridTracks(OriginZeroLine s) const {
  int n = IsSpan(start) ? start.span : IsSpan(end) ? end.span : 1;
  return {s, (int16_t)(s + n)};
}

// An auto side stays open instead of becoming one track. Its output line is then not written, so
// callers must check the flag before reading it.
void LinePlain::ResolveAbsolutelyPositionedGridTracks(bool* hasStart, OriginZeroLine* s, bool* hasEnd,
                                                      OriginZeroLine* e) const {
  *hasStart = *hasEnd = false;
  if (IsLine(start)) {
    *hasStart = true;
    if (IsLine(end)) {
      LineOzl l = OrderedLines(start.line, end.line);
      *s = l.start;
      *e = l.end;
      *hasEnd = true;
    } else if (IsSpan(end)) {
      *s = start.line;
      *e = (int16_t)(start.line + end.span);
      *hasEnd = true;
    } else {
      *s = start.line;
    }
    return;
  }
  if (IsLine(end)) {
    *hasEnd = true;
    *e = end.line;
    if (IsSpan(start)) {
      *hasStart = true;
      *s = (int16_t)(end.line - start.span);
    }
  }
}

void ChildMinLineMaxLineSpan(const LinePlain& p, int16_t* minLine, int16_t* maxLine, uint16_t* span) {
  *span = 1;
  if (IsLine(p.start) || IsLine(p.end)) {
    LineOzl l = p.ResolveDefiniteGridLines();
    *minLine = l.start;
    *maxLine = l.end;
    return;
  }
  *minLine = 0;
  *maxLine = 0;
  *span = p.IndefiniteSpan();
}

void GridChildMinMaxSpanForTest(const LinePlacement& placement, uint16_t explicitCount, int16_t* minLine,
                                int16_t* maxLine, uint16_t* span) {
  ChildMinLineMaxLineSpan(placement.IntoOriginZeroIgnoringNamed(explicitCount), minLine, maxLine, span);
}

}  // namespace taffy
