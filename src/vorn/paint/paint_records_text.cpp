// Record points of selectable content that is not plain text: blocks selected as a whole or as
// one atomic inline, selectable images (one unit of the window's text numbering each), the
// selection fill of a selected block, and the hit record of one link inside a text element.

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {

namespace {

// Link ids keep their flags in the bits above 29; a link without a number of its own is click id 1.
constexpr u32 kLinkIdBits = 0x3FFFFFFF;
constexpr u32 kLinkNumberBits = 0x3FFFFFFE;

bool BlockPlugin(const El* el) { return (el->elFlags & ElSelectable) && (el->elFlags & ElPluginSelection); }

bool SelectableImage(const PaintCtx* pc, const El* el) {
  u32 f = el->elFlags;
  return el->kind == ElImage && (f & ElSelectable) && !(f & ElPluginSelection) && el->selSrc && pc->pluginDepth == 0;
}

}  // namespace

int PaintBlockHit(PaintCtx* pc, El* el) {
  bool block = BlockPlugin(el);
  if (!block && !SelectableImage(pc, el)) return -1;
  int index = pc->textIndex;
  TextHit h = ElTextHit(pc, el, index);
  h.continuesSource = (el->elFlags & ElSelSourceGiven) ? 1 : 0;
  int advance = 1;
  if (!block) {
    h.atom = 1;
  } else {
    h.text = el->text;
    if (el->elFlags & ElAtomicInline) {
      h.atomic = 1;
      advance = el->text.len + 1;
    } else {
      h.customBlock = 1;
    }
  }
  pc->textHits.Append(h);
  pc->textIndex += advance;
  return block ? index : -1;
}

void PaintBlockSelection(PaintCtx* pc, const El* el, int blockIndex) {
  if (blockIndex < 0) return;
  bool dragged = pc->selectByPoints && CustomBlockIsSelected(el->bounds, pc->selPointA, pc->selPointB);
  bool ranged = pc->winSelStart >= 0 && pc->winSelStart < pc->winSelEnd && pc->winSelStart <= blockIndex &&
                blockIndex < pc->winSelEnd;
  if (dragged || ranged) CanvasFillRect(pc, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, el->selColor);
}

void PaintInlineLinkHit(PaintCtx* pc, const El* textEl, Bounds rect, u32 linkId) {
  if (!pc || !textEl) return;
  if (pc->hasClip) rect = BoundsIntersect(rect, pc->clip);
  if (!(rect.w > 0) || !(rect.h > 0)) return;
  HitRect r{};
  r.chain = pc->deferredChain;
  r.id = (linkId & kLinkNumberBits) ? int(linkId & kLinkIdBits) : 1;
  r.clickSub = int(linkId);
  r.bounds = rect;
  r.onClickFn = textEl->onClickFn;
  r.onClick = textEl->onClick;
  r.mouseDownPhase = r.mouseUpPhase = textEl->mouseDownPhase;
  r.cursor = textEl->cursor;
  if (textEl->ext && textEl->ext->linkTips) {
    r.linkTips = textEl->ext->linkTips;
    pc->hasLinkTips = true;
  }
  r.parent = pc->hitIndex;
  r.layer = pc->layer;
  r.sceneContext = PaintSceneCurrentContext(pc);
  pc->hits.Append(r);
}

}  // namespace vorn
