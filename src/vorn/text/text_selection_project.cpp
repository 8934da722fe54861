// Projecting a participant's snapshot on its runs of text: which bytes of each run the selection
// covers, judged by the runs' laid-out rectangles against the two window points, and the
// participant's selected text made from those ranges in document order. A run whose first and
// last characters both lie between the points' lines is taken whole without measuring the rest.

#include <algorithm>

#include "vorn/base/fmt.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_selection.h"

namespace vorn {

namespace {

enum Band { BandOutside = 0, BandWhole = 1, BandPartial = 2 };

// A rectangle's bottom relative to its run: its own height, or the run's when it has none.
f32 RectBottom(const Bounds& r, f32 runHeight) { return r.y + (r.h > 0 ? r.h : runHeight); }

struct Points {
  base::PointF top, bottom;  // by y; the focus is the top one on a tie
  f32 minY, maxY;
};

Points PointsOf(const TextSelectionWindowPoints& w) {
  base::PointF anchor{w.anchorX, w.anchorY}, focus{w.focusX, w.focusY};
  bool anchorTop = anchor.y < focus.y;
  Points p;
  p.top = anchorTop ? anchor : focus;
  p.bottom = anchorTop ? focus : anchor;
  p.minY = p.top.y;
  p.maxY = p.bottom.y;
  return p;
}

bool InLine(f32 y, f32 top, f32 bottom) { return y >= top && y < bottom; }

// Whether one measured rectangle of a code point puts it inside the selection.
bool RectSelected(const Bounds& r, const TextSelectionRun& run, const Points& pts) {
  f32 top = run.bounds.y + r.y, bottom = run.bounds.y + RectBottom(r, run.bounds.h);
  if (!(top <= pts.maxY && bottom > pts.minY)) return false;
  f32 width = r.w != 0 ? r.w : r.h / 2;
  f32 centre = run.bounds.x + r.x + width / 2;
  bool topHere = InLine(pts.top.y, top, bottom), bottomHere = InLine(pts.bottom.y, top, bottom);
  if (topHere && bottomHere) {
    f32 lo = std::min(pts.top.x, pts.bottom.x), hi = std::max(pts.top.x, pts.bottom.x);
    return centre >= lo && centre <= hi;
  }
  if (topHere) return centre >= pts.top.x;
  if (bottomHere) return centre <= pts.bottom.x;
  return true;  // the line lies strictly between the two points
}

// The byte length of the code point at i: as its lead byte says, one byte when bad or cut.
int CodePointLen(base::Str text, int i) {
  u32 cp = 0;
  int n = base::Utf8At(text, i, &cp);
  return n > 0 ? n : 1;
}

int LastCodePointStart(base::Str text) {
  int i = base::Utf8Prev(text, text.len);
  return i + CodePointLen(text, i) == text.len ? i : text.len - 1;
}

// Steps 3 and 4 need the layout to have been made from this very text.
int BandOfRun(const TextSelectionRun& run, const Points& pts) {
  Bounds first, last;
  int lastStart = LastCodePointStart(run.text);
  if (TextLayoutRangeRects(run.layout, run.text, 0, CodePointLen(run.text, 0), &first, 1) < 1) return BandPartial;
  if (TextLayoutRangeRects(run.layout, run.text, lastStart, run.text.len, &last, 1) < 1) return BandPartial;
  f32 top = run.bounds.y + std::min(first.y, last.y);
  f32 bottom = run.bounds.y + std::max(RectBottom(first, run.bounds.h), RectBottom(last, run.bounds.h));
  return TextSelectionBandFor(top, bottom, pts.top, pts.bottom);
}

TextSelectionRunRange ScanRun(const TextSelectionRun& run, const Points& pts) {
  TextSelectionRunRange out;
  int first = -1, end = -1;
  for (int i = 0; i < run.text.len;) {
    int n = CodePointLen(run.text, i);
    Bounds rects[2];
    int count = TextLayoutRangeRects(run.layout, run.text, i, i + n, rects, 2);
    bool selected = false;
    for (int k = 0; k < count && !selected; k++) selected = RectSelected(rects[k], run, pts);
    if (selected) {
      if (first < 0) first = i;
      end = i + n;
    }
    i += n;
  }
  if (first >= 0) out = TextSelectionRunRange{first, end, true};
  return out;
}

TextSelectionRunRange ProjectRun(const TextSelectionSnapshot* snap, const TextSelectionRun& run) {
  TextSelectionRunRange none;
  if (!snap || !run.layout || !run.text.s || run.text.len <= 0) return none;
  TextSelectionRunRange whole{0, run.text.len, true};
  if (snap->coverage == CoverageWhole) return whole;
  Points pts = PointsOf(snap->windowPoints);
  if (snap->hasWindowPoints && int(TextLayoutTextLen(run.layout)) == run.text.len) {
    int band = BandOfRun(run, pts);
    if (band == BandOutside) return none;
    if (band == BandWhole) return whole;
  }
  return ScanRun(run, pts);
}

}  // namespace

int TextSelectionBandFor(f32 top, f32 bottom, base::PointF a, base::PointF b) {
  f32 minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
  if (top > maxY || bottom <= minY) return BandOutside;
  if (bottom <= maxY && minY < top) return BandWhole;
  return BandPartial;
}

TextSelectionRunRanges TextSelectionProjectRanges(const TextSelectionSnapshot* snapshot, const TextSelectionRun* runs,
                                                  int count) {
  TextSelectionRunRanges out;
  out.hasSnapshot = snapshot != nullptr;
  for (int i = 0; runs && i < count; i++) out.ranges.Append(ProjectRun(snapshot, runs[i]));
  return out;
}

TextSelectionRunRanges TextSelectionHandle::UpdateRuns(const TextSelectionRun* runs, int count, App* app) const {
  TextSelectionParticipantState* p = app ? EntityGet(app, entity) : nullptr;
  if (!p) return TextSelectionRunRanges();
  for (TextSelectionRun& r : p->runs)
    if (r.layout) TextLayoutRelease(r.layout);
  p->runs.Clear();
  for (int i = 0; runs && i < count; i++) {
    if (runs[i].layout) TextLayoutAddRef(runs[i].layout);
    p->runs.Append(runs[i]);
  }
  TextSelectionRunRanges ranges =
      TextSelectionProjectRanges(p->hasSnapshot ? &p->snapshot : nullptr, runs, runs ? count : 0);
  base::Vec<int> order;
  for (int i = 0; i < ranges.ranges.Size(); i++)
    if (ranges.ranges[i].selected) order.Append(i);
  std::stable_sort(order.begin(), order.end(),
                   [runs](int a, int b) { return runs[a].documentOrder < runs[b].documentOrder; });
  base::StrBuilder text;
  for (int i : order) {
    const TextSelectionRunRange& r = ranges.ranges[i];
    text.Append(base::Str(runs[i].text.s + r.start, r.end - r.start));
  }
  base::StrFree(p->cachedSelectedText);
  p->cachedSelectedText = text.len > 0 ? base::StrDup(text.AsStr()) : base::Str();
  p->cachedTextValid = 1;
  return ranges;
}

}  // namespace vorn
