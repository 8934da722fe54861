// Record points of selectable content that is not plain text: the source blocks that tie text
// indices back to the sources of whole blocks (and the atom selections painted from them),
// blocks selected as a whole or as one atomic inline, selectable images (one unit of the
// window's text numbering each), the selection fill of a selected block, and the hit record of
// one link inside a text element.

#include <climits>

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// Link ids keep their flags in the bits above 29; a link without a number of its own is click id 1.
constexpr u32 kLinkIdBits = 0x3FFFFFFF;
constexpr u32 kLinkNumberBits = 0x3FFFFFFE;

bool BlockPlugin(const El* el) { return (el->elFlags & ElSelectable) && (el->elFlags & ElPluginSelection); }

bool SelectableImage(const PaintCtx* pc, const El* el) {
  u32 f = el->elFlags;
  return el->kind == ElImage && (f & ElSelectable) && !(f & ElPluginSelection) && el->Cold().selSrc &&
         pc->pluginDepth == 0;
}

SourceBlock OpenSourceBlock(const PaintCtx* pc, const El* el, base::Str source, int scope, int atom) {
  SourceBlock b;
  b.source = source;
  b.owner = el->Cold().selectionOwner;
  b.scope = scope;
  b.hitsStart = b.hitsEnd = pc->textHits.len;
  b.indexStart = b.indexEnd = pc->textIndex;
  b.atom = atom;
  return b;
}

// One of the two selection ends held as an atom position: earlier first by atom, then offset.
bool AtomBefore(SelAtomPos a, SelAtomPos b) { return a.atom < b.atom || (a.atom == b.atom && a.offset < b.offset); }

// A selection held as atom positions (its ends lie in blocks that may not be painted) selects,
// inside the atoms between its ends, from the earlier end's offset to the later end's. A view
// whose rows are built from the frame's reflow record takes its blocks' parts from the record,
// and a block of it outside the selection shows none.
void SelectAtom(PaintCtx* pc, const El* el, int atom, int scope) {
  EntityId owner = el->Cold().selectionOwner;
  int start = INT_MIN, end = INT_MIN;
  bool held = WindowSelectionBlockRange(pc, owner, atom, scope, &start, &end);
  if (held || start == -1) {
    pc->winSelStart = start, pc->winSelEnd = end, pc->winSelScope = scope;
    return;
  }
  const PaintSelectionState& sel = pc->selection;
  if (!sel.shown || !sel.byAtoms || sel.startIndex >= 0 || sel.endIndex >= 0) return;
  if (sel.owner != owner || sel.scope != scope) return;
  SelAtomPos earlier = sel.startAtom, later = sel.endAtom;
  if (AtomBefore(later, earlier)) earlier = sel.endAtom, later = sel.startAtom;
  if (!SelAtomRange(earlier, later, atom, pc->textIndex, &start, &end)) return;
  pc->winSelStart = start, pc->winSelEnd = end;
  pc->winSelScope = scope;
}

// The hits [from, to) as one text (see SourceBlock::hitsText), or null. Text elements of one
// paragraph are cut from its one text, so their hits usually qualify.
base::Str HitsAsOneText(const PaintCtx* pc, int from, int to) {
  if (from < 0 || from >= to || to > pc->textHits.len) return base::Str{};
  const TextHit& first = pc->textHits[from];
  const char* end = nullptr;
  for (int i = from; i < to; i++) {
    const TextHit& h = pc->textHits[i];
    bool text = h.text.s && h.text.len > 0 && h.selSrc && !h.atom && !h.atomic && !h.customBlock && !h.hasCell;
    bool same = h.scope == first.scope && h.owner == first.owner && h.selBlock == first.selBlock &&
                h.selBlockContinues == first.selBlockContinues;
    if (!text || !same) return base::Str{};
    if (i > from && (!h.continuesSource || h.text.s != end)) return base::Str{};
    end = h.text.s + h.text.len;
    if (end - first.text.s > INT_MAX) return base::Str{};
  }
  return base::Str(first.text.s, int(end - first.text.s));
}

}  // namespace

int PaintSelectionSources(PaintCtx* pc, const El* el) {
  const ElExt* x = el ? el->ext : nullptr;
  if (!pc || !x || (!x->selSourceChain && !x->selBlockGiven)) return -1;
  int scope = PaintSelectionScope(pc, el);
  for (const SelSourceTexts* n = x->selSourceChain; n; n = n->next)
    for (int i = 0; i < n->count && n->texts; i++)
      pc->selSources.Append(OpenSourceBlock(pc, el, n->texts[i], scope, -1));
  if (!x->selBlockGiven || (!x->mainSource.s && x->selAtom < 0)) return -1;
  int before = pc->selSources.len;
  pc->selSources.Append(OpenSourceBlock(pc, el, x->mainSource, scope, x->selAtom));
  if (x->selAtom >= 0) SelectAtom(pc, el, x->selAtom, scope);
  return pc->selSources.len > before ? before : -1;
}

void PaintSelectionSourcesDone(PaintCtx* pc, int block) {
  if (!pc || block < 0 || block >= pc->selSources.len) return;
  SourceBlock& b = pc->selSources[block];
  b.hitsEnd = pc->textHits.len;
  b.indexEnd = pc->textIndex;
  b.hitsText = HitsAsOneText(pc, b.hitsStart, b.hitsEnd);
}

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
  r.onClickFn = textEl->OnClickFnGet();
  r.onClick = textEl->Events().onClick;
  r.mouseDownPhase = r.mouseUpPhase = textEl->Events().mouseDownPhase;
  r.cursor = textEl->cursor;
  r.tooltipPlacement = -1;
  r.tipDelay = 0;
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
