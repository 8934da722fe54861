// The walk along a long stretch of an input's text on one line and the marks that shorten it.
// A step of the walk is a tab (to the next stop after the x before it) or a piece of the run up
// to the next tab, at most 4 KiB, cut after a space or at a cluster boundary; a mark is a hard
// boundary between steps, so a walk from any mark meets the same steps and stands at the marks'
// own x. Marks are at least 4 KiB apart (one double and an offset per piece) and lie on the
// walk's steps; after an edit the marks before it hold, the walk from the last of them to the
// first mark past the edit gives that mark's new x, and the marks after it move by the same
// amount as long as no tab lies between them (a tab's stop does not move with the text before it).

#include "vorn/editor_view/line_positions.h"

#include <algorithm>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

constexpr int kLpMarkSpacing = kTextMeasPieceLen;
// Steps a window of stretches is built from at most: a window a few viewports wide holds far
// fewer unless every other character is a tab.
constexpr int kLpWindowSteps = 4096;

struct LpWalk {
  PaintCtx* pc = nullptr;
  InputState* s = nullptr;
  base::Str text;
  LinePosFont font;
  LineRuler* r = nullptr;
};

// Where the walk stands: at byte `at` with x, mark k being the last at or before it.
struct LpCursor {
  int k = 0, at = 0;
  f64 x = 0;
};

struct LpStep {
  int a = 0, b = 0;
  f64 x = 0, after = 0;
  bool tab = false;
};

LineRuler* LpRulerFor(InputState* s, int start, int len, LinePosFont f) {
  LineRuler* pick = nullptr;
  for (LineRuler& r : s->lineRulers) {
    if (r.start == start && r.len == len && r.size == f.size && r.bits == f.bits && r.stop == f.stop) {
      pick = &r;
      break;
    }
  }
  if (!pick) {
    for (LineRuler& r : s->lineRulers) {
      if (!pick || (r.start < 0) > (pick->start < 0) || ((r.start < 0) == (pick->start < 0) && r.used < pick->used))
        pick = &r;
    }
    LineRulerReset(pick);
    pick->start = start, pick->len = len;
    pick->size = f.size, pick->bits = f.bits, pick->stop = f.stop;
  }
  pick->used = ++s->lineRulerClock;
  if (pick->marks.len == 0) pick->marks.Append(LineRulerMark{0, 1, 0});
  return pick;
}

// The end of the step at `at`, not past limit: a tab alone, else a piece of the run up to the
// next tab. Only the piece's own reach is searched for a tab.
int LpStepEnd(const LpWalk& w, int at, int limit, bool* tab) {
  const char* t = w.text.s;
  bool stops = w.font.stop > 0;
  *tab = stops && t[at] == '\t';
  if (*tab) return at + 1;
  int reach = std::min(limit, at + kTextMeasPieceLen);
  if (stops) {
    const void* p = std::memchr(t + at, '\t', size_t(reach - at));
    if (p) return int(static_cast<const char*>(p) - t);
  }
  if (reach >= limit || (stops && t[reach] == '\t')) return reach;
  return TextMeasPieceEnd(w.text, at, limit);
}

// The piece [a, b) as it is shaped: line breaks as blanks, in the temp arena.
base::Str LpPiece(const LpWalk& w, int a, int b) {
  return TextNoLineBreaks(base::GetTempArena(), base::Str(w.text.s + a, b - a));
}

bool LpPieceAdvance(const LpWalk& w, int a, int b, f64* width) {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  bool ok = TextMeasPieceAdvance(w.pc, LpPiece(w, a, b), w.font.size, w.font.bits, width);
  temp->PopTo(mark);
  return ok;
}

// The step from byte `at` (standing at x) not past limit, with the x after it.
bool LpStepFrom(const LpWalk& w, int at, f64 x, int limit, LpStep* st) {
  bool tab = false;
  int b = LpStepEnd(w, at, limit, &tab);
  f64 after = 0;
  if (tab) {
    after = TabNextStop(x, w.font.stop);
  } else {
    f64 width = 0;
    if (!LpPieceAdvance(w, at, b, &width)) return false;
    after = x + width;
  }
  *st = LpStep{at, b, x, after, tab};
  return true;
}

// Takes the step from the cursor; a step that reaches the next mark stands at that mark's x.
bool LpAdvance(const LpWalk& w, LpCursor* c, LpStep* st) {
  const base::Vec<LineRulerMark>& m = w.r->marks;
  if (!LpStepFrom(w, c->at, c->x, c->k + 1 < m.len ? m[c->k + 1].at : w.text.len, st)) return false;
  if (c->k + 1 < m.len && st->b == m[c->k + 1].at) st->after = m[++c->k].x;
  c->at = st->b, c->x = st->after;
  return true;
}

// Walks on from the last mark up to `limit` (not past the next mark), laying a mark every
// kLpMarkSpacing bytes until `enough` holds for the last one; leaves the cursor where it stopped.
template <class Enough>
bool LpLay(const LpWalk& w, int limit, Enough enough, LpCursor* c, bool* sawTab) {
  base::Vec<LineRulerMark>& m = w.r->marks;
  *c = LpCursor{m.len - 1, m.Last().at, m.Last().x};
  *sawTab = false;
  while (c->at < limit && !enough(m.Last())) {
    LpStep st;
    if (!LpStepFrom(w, c->at, c->x, limit, &st)) return false;
    *sawTab |= st.tab;
    c->at = st.b, c->x = st.after;
    if (st.b < limit && st.b - m.Last().at >= kLpMarkSpacing) {
      m.Last().tabFreeAfter = !*sawTab;
      m.Append(LineRulerMark{st.b, 1, st.after});
      *c = LpCursor{m.len - 1, st.b, st.after};
      *sawTab = false;
    }
  }
  return true;
}

// Lays marks until `enough` holds for the last one or the stretch's end is marked.
template <class Enough>
bool LpExtend(const LpWalk& w, Enough enough) {
  LineRuler* r = w.r;
  if (r->complete || enough(r->marks.Last())) return true;
  LpCursor c;
  bool sawTab = false;
  if (!LpLay(w, w.text.len, enough, &c, &sawTab)) return false;
  if (c.at < w.text.len) return true;
  r->marks.Last().tabFreeAfter = !sawTab;
  if (r->marks.Last().at < c.at) r->marks.Append(LineRulerMark{c.at, 1, c.x});
  r->complete = 1;
  return true;
}

// After edits: walks from the last mark before them to the first mark past them, which takes the
// walk's x there; the marks after it move with it up to the first tab between two of them.
bool LpMend(const LpWalk& w) {
  LineRuler* r = w.r;
  if (r->dirtyFrom < 0) return true;
  base::Vec<LineRulerMark>& m = r->marks;
  auto byAt = [](int at, const LineRulerMark& mk) { return at < mk.at; };
  int k = int(std::upper_bound(m.begin(), m.end(), r->dirtyFrom, byAt) - m.begin()) - 1;
  k = std::max(k, 0);
  int later = m.len - k - 1;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  auto* old = later > 0 ? static_cast<LineRulerMark*>(base::Alloc(temp, later * int(sizeof(LineRulerMark)))) : nullptr;
  if (old) std::memcpy(old, m.begin() + k + 1, size_t(later) * sizeof(LineRulerMark));
  m.Resize(k + 1);
  r->dirtyFrom = r->dirtyTo = -1;
  r->complete = 0;
  bool ok = true;
  if (old) {
    LpCursor c;
    bool sawTab = false;
    ok = LpLay(
        w, old[0].at, [](const LineRulerMark&) { return false; }, &c, &sawTab);
    if (ok && c.at == old[0].at) {
      f64 dx = c.x - old[0].x;
      if (m.Last().at < c.at) {
        m.Last().tabFreeAfter = !sawTab;
        m.Append(LineRulerMark{c.at, old[0].tabFreeAfter, c.x});
      }
      for (int i = 1; i < later && old[i - 1].tabFreeAfter; i++)
        m.Append(LineRulerMark{old[i].at, old[i].tabFreeAfter, old[i].x + dx});
      r->complete = m.Last().at == w.text.len;
    }
  }
  temp->PopTo(mark);
  return ok;
}

bool LpBegin(LpWalk* w, PaintCtx* pc, const InputState* state, base::Str text, LinePosFont font) {
  if (!pc || !pc->paintApp || !LinePositionsApply(state, text)) return false;
  // The rulers are a cache of how the text measures: queries that read the state keep them.
  auto* s = const_cast<InputState*>(state);
  w->pc = pc, w->s = s, w->text = text, w->font = font;
  w->r = LpRulerFor(s, int(text.s - s->text.els), text.len, font);
  return LpMend(*w);
}

// A cursor at the last mark whose offset (or x) is at or before v.
LpCursor LpFromAt(const LpWalk& w, int at) {
  const base::Vec<LineRulerMark>& m = w.r->marks;
  auto byAt = [](int v, const LineRulerMark& mk) { return v < mk.at; };
  int k = std::max(int(std::upper_bound(m.begin(), m.end(), at, byAt) - m.begin()) - 1, 0);
  return LpCursor{k, m[k].at, m[k].x};
}

LpCursor LpFromX(const LpWalk& w, f64 x) {
  const base::Vec<LineRulerMark>& m = w.r->marks;
  auto byX = [](f64 v, const LineRulerMark& mk) { return v < mk.x; };
  int k = std::max(int(std::upper_bound(m.begin(), m.end(), x, byX) - m.begin()) - 1, 0);
  return LpCursor{k, m[k].at, m[k].x};
}

}  // namespace

bool LinePositionsApply(const InputState* s, base::Str text) {
  if (!s || !text.s || text.len < kLinePosMin || !s->text.els) return false;
  return text.s >= s->text.els && text.s + text.len <= s->text.els + s->text.len;
}

LinePosFont InputLinePosFont(PaintCtx* pc, const InputState* state, f32 size) {
  InputTabMetrics m = size > 0 ? InputTabMetricsAt(pc, state, size) : InputTabMetricsOf(pc, state);
  return LinePosFont{m.size, m.bits, m.stop};
}

f64 LinePositionX(PaintCtx* pc, const InputState* state, base::Str text, int upTo, LinePosFont font) {
  upTo = std::clamp(upTo, 0, std::max(text.len, 0));
  LpWalk w;
  if (!LpBegin(&w, pc, state, text, font)) return -1;
  if (upTo == 0) return 0;
  if (!LpExtend(w, [&](const LineRulerMark& m) { return m.at >= upTo; })) return -1;
  LpCursor c = LpFromAt(w, upTo);
  while (c.at < upTo) {
    const base::Vec<LineRulerMark>& m = w.r->marks;
    bool tab = false;
    int b = LpStepEnd(w, c.at, c.k + 1 < m.len ? m[c.k + 1].at : text.len, &tab);
    if (b > upTo) {
      // Inside a piece: the advance of its part before upTo.
      f64 part = 0;
      return LpPieceAdvance(w, c.at, upTo, &part) ? c.x + part : -1;
    }
    LpStep st;
    if (!LpAdvance(w, &c, &st)) return -1;
  }
  return c.x;
}

int LinePositionIndexAt(PaintCtx* pc, const InputState* state, base::Str text, f64 x, LinePosFont font) {
  LpWalk w;
  if (!LpBegin(&w, pc, state, text, font)) return -1;
  if (!(x > 0)) return 0;
  if (!LpExtend(w, [&](const LineRulerMark& m) { return m.x > x; })) return -1;
  for (LpCursor c = LpFromX(w, x); c.at < text.len;) {
    LpStep st;
    if (!LpAdvance(w, &c, &st)) return -1;
    if (!(x < st.after)) continue;
    if (st.tab) return st.a;  // anywhere on a tab's span lands before it
    base::Arena* temp = base::GetTempArena();
    u64 mark = base::ArenaUsed(temp);
    base::Str piece = LpPiece(w, st.a, st.b);
    int k = TextIndexAt(pc, piece, font.size, 0, false, f32(x - st.x), 0, font.bits, 0, kTextAlignLeft);
    temp->PopTo(mark);
    return k < 0 ? -1 : st.a + std::clamp(k, 0, st.b - st.a);
  }
  return text.len;
}

namespace {

// The part of piece step st that lies in [from, to), as TextMeasureChunksF64 cuts a piece.
bool LpTrim(const LpWalk& w, const LpStep& st, f64 from, f64 to, TextMeasChunk* out) {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  TextMeasChunk c;
  int n = TextMeasureChunksF64(w.pc, LpPiece(w, st.a, st.b), w.font.size, w.font.bits, from - st.x, to - st.x, &c, 1);
  temp->PopTo(mark);
  if (n != 1) return false;
  *out = TextMeasChunk{st.a + c.start, st.a + c.end, st.x + c.x};
  return true;
}

// Groups the window's steps into at most cap stretches: a step ends a stretch when it is a tab or
// the next step is another piece; when that makes too many, neighbours share a stretch evenly.
int LpGroup(const LpStep* steps, int n, int cap, TextMeasChunk* out) {
  auto endsUnit = [&](int i) { return i == n - 1 || steps[i].tab || !steps[i + 1].tab; };
  int units = 0;
  for (int i = 0; i < n; i++) units += endsUnit(i);
  int per = (units + cap - 1) / cap;
  int count = 0, inGroup = 0;
  for (int i = 0; i < n; i++) {
    if (inGroup == 0) out[count++] = TextMeasChunk{steps[i].a, steps[i].b, steps[i].x};
    out[count - 1].end = steps[i].b;
    if (endsUnit(i) && ++inGroup == per) inGroup = 0;
  }
  return count;
}

}  // namespace

int LinePositionStretches(PaintCtx* pc, const InputState* state, base::Str text, LinePosFont font, f64 from, f64 to,
                          TextMeasChunk* out, int cap) {
  if (!text.s || text.len <= 0 || !out || cap <= 0 || !(to > from)) return 0;
  LpWalk w;
  if (!LpBegin(&w, pc, state, text, font)) return -1;
  if (!LpExtend(w, [&](const LineRulerMark& m) { return m.x > to; })) return -1;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  auto* steps = static_cast<LpStep*>(base::Alloc(temp, kLpWindowSteps * int(sizeof(LpStep))));
  int n = 0;
  LpCursor c = LpFromX(w, from);
  bool ok = steps != nullptr;
  while (ok && c.at < text.len && n < kLpWindowSteps) {
    LpStep st;
    ok = LpAdvance(w, &c, &st);
    if (!ok || st.x >= to) break;
    if (st.after > from) steps[n++] = st;
  }
  int count = 0;
  if (ok && n > 0) {
    count = LpGroup(steps, n, cap, out);
    // The outer pieces begin and end near the window's edges: a piece can be far wider.
    const LpStep &first = steps[0], &last = steps[n - 1];
    bool trimStart = !first.tab && from > first.x, trimEnd = !last.tab && to < last.after;
    TextMeasChunk edge;
    if (n == 1 && (trimStart || trimEnd)) {
      ok = LpTrim(w, first, from, to, &edge);
      if (ok) out[0] = edge;
    } else {
      if (trimStart && (ok = LpTrim(w, first, from, to, &edge))) out[0].start = edge.start, out[0].x = edge.x;
      if (ok && trimEnd && (ok = LpTrim(w, last, from, to, &edge))) out[count - 1].end = edge.end;
    }
  } else if (ok && c.at >= text.len && c.x <= from) {
    // A range past the end holds the end itself, where a caret there stands.
    out[count++] = TextMeasChunk{text.len, text.len, c.x};
  }
  temp->PopTo(mark);
  return ok ? count : -1;
}

}  // namespace vorn
