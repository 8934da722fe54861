// Text elements in the paint pass, as far as painting needs them before full text painting
// exists: the text hit of a selectable text (which advances the window-wide text index by the
// length plus one) and the glyphs of a layout the layout pass left on the element, in the
// foreground colour. Washes, selections, decorations and carets are not painted yet; a text
// without a prebuilt layout paints no glyphs. The line-clamp walk stops kMaxTreeDepth levels
// down, as every walk of the tree does.

#include "vorn/paint/text_el_paint.h"

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_draw.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {

namespace {

f32 Wider(f32 side, f32 border) { return side > border ? side : border; }

Rgba TextColor(PaintCtx* pc, const El* el) {
  if (el->style.flags & StyleHasFg) return el->style.fg;
  return RuntimeStyleNow(pc->app)->foreground;
}

}  // namespace

Bounds ElTextPaintBox(const El* el) {
  const Style& st = el->style;
  f32 l = st.padL + Wider(st.borderL, st.border), r = st.padR + Wider(st.borderR, st.border);
  f32 t = st.padT + Wider(st.borderT, st.border), b = st.padB + Wider(st.borderB, st.border);
  Bounds c{el->bounds.x + l, el->bounds.y + t, el->bounds.w - l - r, el->bounds.h - t - b};
  if (c.w < 0) c.w = 0;
  if (c.h < 0) c.h = 0;
  return c;
}

namespace {

// The hit of a selectable text, in the box its glyphs are drawn in, shaped as they are.
void RegisterTextHit(PaintCtx* pc, El* el, Bounds box) {
  TextHit hit = ElTextHit(pc, el, pc->textIndex);
  hit.box = box;
  hit.text = el->text;
  hit.fontSize = ElTextFontSize(el);
  hit.wrapWidth = el->textWidth > 0 ? el->textWidth : el->bounds.w;
  hit.wrap = (el->style.flags & StyleWrap) ? 1 : 0;
  hit.align = ElTextAlign(el);
  hit.continuesSource = (el->elFlags & ElSelSourceGiven) ? 1 : 0;
  pc->textHits.Append(hit);
  pc->textIndex += int(el->text.len) + 1;
}

}  // namespace

void PaintTextElement(PaintCtx* pc, El* el) {
  if ((el->elFlags & ElPluginSelection) || pc->pluginDepth > 0) return;
  Bounds box = ElTextPaintBox(el);
  if ((el->elFlags & ElSelectable) && el->text.len > 0) RegisterTextHit(pc, el, box);
  if (!el->textLayout) return;
  bool truncate = el->style.flags & StyleTruncate;
  TextLayoutDraw(pc, el->textLayout, box.x, box.y, TextColor(pc, el), truncate, el->textWidth);
}

namespace {

void LineClampCollectBelow(El* el, f32* bottom, int depth) {
  if (depth + 1 >= kMaxTreeDepth) return;
  for (El* c = el->firstChild; c; c = c->next) {
    if (c->style.flags & StyleAbsolute) continue;
    f32 b = c->bounds.y + c->bounds.h;
    if (b > *bottom) *bottom = b;
    LineClampCollectBelow(c, bottom, depth + 1);
  }
}

}  // namespace

void LineClampCollect(El* el, base::Vec<LineSpan>*, f32* bottom) {
  if (el && bottom) LineClampCollectBelow(el, bottom, 0);
}

}  // namespace vorn
