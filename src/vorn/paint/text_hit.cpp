// Text hits: how the paint pass fills one from an element, and the lookups over the last painted
// frame's hits (the hit under or nearest a point, the byte offset inside it, its caret). A hit
// re-shapes its text from its element when that has font ranges, else from its own fields, which
// carry the element's style word and line height so bold or spaced text maps to the right byte.

#include "vorn/paint/text_hit.h"

#include <cmath>

#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/elements/sel_source.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr f32 kNoCandidate = 1e9f;  // a nearest-mode score must stay below this to count

bool Contains(const Bounds& b, f32 x, f32 y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

bool SameBounds(const Bounds& a, const Bounds& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Candidate(const TextHit& h, const TextHitQuery& q) {
  if (h.layer < q.minLayer || (q.scope >= 0 && h.scope != q.scope)) return false;
  if (q.clip && !SameBounds(h.clip, *q.clip)) return false;
  return !q.cell || (h.hasCell && SameBounds(h.cell, *q.cell));
}

// Distance from a point to a box along one axis, 0 inside.
f32 AxisDistance(f32 v, f32 start, f32 length) {
  if (v < start) return start - v;
  return v > start + length ? v - (start + length) : 0;
}

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

bool HasText(const TextHit& h) { return h.text.s != nullptr; }

TextFontRanges NoRanges() { return TextFontRanges{}; }

}  // namespace

// No element opens a selection scope of its own yet, so the scope is the element's focus trap.
// Inside a selection scope the hits carry its key; elsewhere the element's focus trap id.
int PaintSelectionScope(const PaintCtx* pc, const El* el) {
  const Window* w = pc ? pc->window : nullptr;
  if (w && !w->selectionScopes.IsEmpty()) return int(w->selectionScopes[w->selectionScopes.Size() - 1] & 0x7fffffffu);
  return el ? el->TrapIdGet() : 0;
}

TextHit ElTextHit(PaintCtx* pc, const El* el, int textStart) {
  TextHit h{};
  h.fontSize = kTextHitDefaultFontSize;
  h.owner = kNoEntity;
  if (!pc || !el) return h;
  h.box = ElTextContentBounds(el);
  h.clip = pc->hasClip ? pc->clip : Bounds{0, 0, pc->viewportW, pc->viewportH};
  if (el->ext && el->ext->fontRanges && el->ext->fontRangeCount > 0) h.el = const_cast<El*>(el);
  h.textStart = textStart;
  h.owner = el->Cold().selectionOwner;
  h.container = pc->selectionContainer;
  h.selSrc = el->Cold().selSrc, h.selMap = el->Cold().selMap;
  h.selBlock = h.selSrc ? h.selSrc->block : nullptr;
  h.selBlockContinues = h.selBlock && h.selBlock->continues;
  h.scope = PaintSelectionScope(pc, el);
  h.layer = pc->layer;
  if (pc->cellDepth > 0) h.hasCell = 1, h.cell = pc->cellBounds;
  h.style = ElTextWeight(el);
  h.lineHeightFactor = el->style.lineHeight;
  return h;
}

TextLayout* TextHitLayout(PaintCtx* pc, const TextHit* hit) {
  if (!pc || !hit) return nullptr;
  if (hit->el) return ElTextLayout(pc, hit->el);
  if (hit->text.len <= 0) return nullptr;
  f32 wrapWidth = hit->wrapWidth > 0 ? hit->wrapWidth : hit->box.w;
  return TextMeasLayout(pc, hit->text, hit->fontSize, wrapWidth, hit->wrap, hit->style, hit->lineHeightFactor, nullptr,
                        nullptr, TextAlign(hit->align), NoRanges());
}

TextHit* TextHitFind(PaintCtx* pc, f32 x, f32 y, const TextHitQuery& q, base::PointF* local, bool* usedNearest) {
  if (usedNearest) *usedNearest = false;
  if (!pc) return nullptr;
  int best = -1;
  f32 bestScore = kNoCandidate;
  for (int i = pc->textHits.len - 1; i >= 0; i--) {
    TextHit* h = &pc->textHits[i];
    if (!Candidate(*h, q)) continue;
    if (Contains(h->box, x, y)) {
      if (!HasText(*h)) return nullptr;  // a hit without text blocks what lies below it
      if (local) *local = base::PointF{x - h->box.x, y - h->box.y};
      return h;
    }
    if (!q.nearest) continue;
    f32 score = AxisDistance(y, h->box.y, h->box.h) * 1000 + AxisDistance(x, h->box.x, h->box.w);
    if (score < bestScore) best = i, bestScore = score;  // a tie keeps the later-registered hit
  }
  if (best < 0 || !HasText(pc->textHits[best])) return nullptr;
  TextHit* h = &pc->textHits[best];
  if (local)
    *local = base::PointF{Clamp(x, h->box.x, h->box.x + h->box.w) - h->box.x,
                          Clamp(y, h->box.y, h->box.y + h->box.h) - h->box.y};
  if (usedNearest) *usedNearest = true;
  return h;
}

int TextHitLocal(PaintCtx* pc, const TextHit* hit, base::PointF local) {
  if (!hit) return 0;
  int len = hit->text.len;
  if (hit->atomic) return local.x < hit->box.w * 0.5f ? 0 : len;
  TextLayout* layout = TextHitLayout(pc, hit);
  if (!layout) return 0;
  int at = TextLayoutHitPoint(layout, hit->el ? hit->el->text : hit->text, local.x, local.y);
  TextLayoutRelease(layout);
  return at < 0 ? 0 : at > len ? len : at;
}

int TextHitOffsetIn(PaintCtx* pc, f32 x, f32 y, const TextHitQuery& q, int* hitScope) {
  base::PointF local;
  TextHit* hit = TextHitFind(pc, x, y, q, &local, nullptr);
  if (!hit) return -1;
  if (hitScope) *hitScope = hit->scope;
  return hit->textStart + TextHitLocal(pc, hit, local);
}

int TextHitOffsetAt(PaintCtx* pc, f32 x, f32 y, bool nearest) {
  TextHitQuery q;
  q.nearest = nearest;
  return TextHitOffsetIn(pc, x, y, q, nullptr);
}

Bounds TextHitCaretBounds(PaintCtx* pc, const TextHit* hit, int offset, bool upstream) {
  if (!hit) return Bounds{};
  const Bounds& box = hit->box;
  TextLayout* layout = TextHitLayout(pc, hit);
  f32 x = 0, y = 0, h = 0;
  base::Str text = hit->el ? hit->el->text : hit->text;
  bool ok = layout && TextLayoutPointAt(layout, text, hit->wrap, offset, &x, &y, &h, upstream);
  TextLayoutRelease(layout);
  if (ok) return Bounds{box.x + x, box.y + y, 0, h};
  int len = hit->text.len;
  f32 along = len > 0 ? box.w * f32(offset) / f32(len) : 0;
  return Bounds{box.x + along, box.y, 0, box.h};
}

base::PointF TextHitCaretPoint(PaintCtx* pc, const TextHit* hit, int offset, bool upstream) {
  Bounds b = TextHitCaretBounds(pc, hit, offset, upstream);
  return base::PointF{b.x, b.y + b.h * 0.5f};
}

}  // namespace vorn
