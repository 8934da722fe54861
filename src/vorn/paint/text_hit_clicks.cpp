// What double and triple clicks select across the window's text hits: a word (or a run of
// spaces, or one other character) in the hit under the pointer, the line around the pointer, or
// every hit of the selection container the pointer is in; and whether a block selected as a
// whole lies inside a selection dragged between two points, decided like one character in the
// text flow.

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_hit.h"
#include "vorn/text/grapheme.h"

namespace vorn {

namespace {

constexpr int kWordReach = 128;  // characters a double click extends over on each side at most
constexpr int kWholeTextRects = 64;

bool Inside(const Bounds& b, f32 x, f32 y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// The character starting at `at`: its length and class; a malformed byte is one character whose
// byte value is its code point.
int KindAt(base::Str text, int at, int* len) {
  u32 cp = 0;
  *len = base::Utf8At(text, at, &cp);
  if (*len <= 0) *len = 1;
  return CharKindOf(cp);
}

// The start of the character that ends at `at`.
int CharStartBefore(base::Str text, int at) {
  int p = base::Utf8Prev(text, at);
  int n = 0;
  if (p < 0 || p >= at || (KindAt(text, p, &n), p + n != at)) return at - 1;
  return p;
}

// The start of the character that holds byte `at`: a continuation byte belongs to the lead byte
// before it only when that lead byte's sequence reaches it.
int CharStartAt(base::Str text, int at) {
  int n = 0;
  for (int p = at - 1; p >= 0 && p >= at - 3 && base::Utf8IsCont(text.s[p + 1]); p--) {
    if (base::Utf8IsCont(text.s[p])) continue;
    KindAt(text, p, &n);
    return p + n > at ? p : at;
  }
  return at;
}

// Whether the local point lies on the hit's text (one of its line rectangles).
bool OnText(PaintCtx* pc, const TextHit* hit, base::PointF local) {
  TextLayout* layout = TextHitLayout(pc, hit);
  if (!layout) return false;
  Bounds rects[kWholeTextRects];
  base::Str text = hit->el ? hit->el->text : hit->text;
  int n = TextLayoutRangeRects(layout, text, 0, text.len, rects, kWholeTextRects);
  TextLayoutRelease(layout);
  for (int i = 0; i < n && i < kWholeTextRects; i++)
    if (Inside(rects[i], local.x, local.y)) return true;
  return false;
}

// A word, the line or an atomic inline inside one hit.
bool RangeInHit(PaintCtx* pc, const TextHit* hit, base::PointF local, int clicks, int* start, int* end) {
  int s = 0, e = 0;
  if (hit->atomic) {
    e = hit->text.len;
  } else {
    if (clicks == 2 && !OnText(pc, hit, local)) return false;  // beside the text: nothing
    int at = TextHitLocal(pc, hit, local);
    if (clicks == 2 && !TextClickWordRangeAt(hit->text, at, &s, &e)) return false;
    if (clicks > 2) TextLineRangeAt(hit->text, at, &s, &e);
  }
  if (s >= e) return false;
  *start = hit->textStart + s, *end = hit->textStart + e;
  return true;
}

// Every hit of the container in the scope, from the smallest start to the largest end.
bool ContainerRange(PaintCtx* pc, const TextHit* hit, int* start, int* end, base::PointF* ends) {
  const TextHit* first = nullptr;
  const TextHit* last = nullptr;
  int lo = 0, hi = 0;
  for (int i = 0; i < pc->textHits.len; i++) {
    const TextHit& h = pc->textHits[i];
    if (h.container != hit->container || h.scope != hit->scope) continue;
    int stop = h.textStart + (h.atom ? 1 : h.text.len);
    if (!first || h.textStart < lo) first = &h, lo = h.textStart;
    if (!last || stop > hi) last = &h, hi = stop;
  }
  if (!first || lo >= hi) return false;
  *start = lo, *end = hi;
  if (ends) {
    ends[0] = base::PointF{first->box.x, first->box.y + first->box.h * 0.5f};
    ends[1] = base::PointF{last->box.x + last->box.w, last->box.y + last->box.h * 0.5f};
  }
  return true;
}

}  // namespace

bool TextMultiClickRangeIn(PaintCtx* pc, f32 x, f32 y, int clicks, int scope, int* start, int* end, int* outScope,
                           base::PointF* ends) {
  if (!pc || clicks < 2 || !start || !end) return false;
  TextHitQuery q;
  q.scope = scope;
  base::PointF local;
  TextHit* hit = TextHitFind(pc, x, y, q, &local, nullptr);
  if (clicks == 2 || (hit && !hit->container)) {
    if (!hit || !RangeInHit(pc, hit, local, clicks, start, end)) return false;
    if (outScope) *outScope = hit->scope;
    return true;
  }
  if (!hit) {
    q.nearest = true;
    hit = TextHitFind(pc, x, y, q, &local, nullptr);
    if (!hit || !hit->container || !Inside(hit->container->bounds, x, y) || !Inside(hit->clip, x, y)) return false;
  }
  if (!ContainerRange(pc, hit, start, end, ends)) return false;
  if (outScope) *outScope = hit->scope;
  return true;
}

bool TextMultiClickRange(PaintCtx* pc, f32 x, f32 y, int clicks, int* start, int* end) {
  return TextMultiClickRangeIn(pc, x, y, clicks, -1, start, end, nullptr, nullptr);
}

bool TextClickWordRangeAt(base::Str text, int offset, int* start, int* end) {
  if (!text.s || text.len <= 0 || offset >= text.len) return false;
  int at = CharStartAt(text, offset < 0 ? 0 : offset);
  int n = 0;
  int kind = KindAt(text, at, &n);
  int s = at, e = at + n;
  if (kind == kCharWord || kind == kCharSpace) {
    for (int i = 0; i < kWordReach && s > 0; i++) {
      int p = CharStartBefore(text, s);
      if (KindAt(text, p, &n) != kind) break;
      s = p;
    }
    for (int i = 0; i < kWordReach && e < text.len; i++) {
      if (KindAt(text, e, &n) != kind) break;
      e += n;
    }
  }
  if (start) *start = s;
  if (end) *end = e;
  return true;
}

void TextLineRangeAt(base::Str text, int offset, int* start, int* end) {
  int s = 0, e = 0;
  if (text.s && text.len > 0) {
    int at = offset < 0 ? 0 : offset > text.len ? text.len : offset;
    s = at;
    while (s > 0 && text.s[s - 1] != '\n') s--;
    e = at;
    while (e < text.len && text.s[e] != '\n') e++;
  }
  if (start) *start = s;
  if (end) *end = e;
}

}  // namespace vorn
