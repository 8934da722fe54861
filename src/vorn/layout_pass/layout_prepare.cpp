// Preparation of the element tree before synchronisation: state styles, preparation hooks,
// image placeholders, font size and text colour, the text attributes children inherit, and the
// intrinsic sizes of images and icons. Every element gets its path key here; the group stack
// and the window's image-cache stack are back at their entry values when an element is done.
// Elements kMaxTreeDepth levels below the pass's root are hidden and left unprepared.

#include "vorn/base/hash.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/layout_pass/width_from_text.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

bool gLayoutPlacementDue = false;

namespace {

constexpr u64 kPathGolden = 0x9e3779b185ebca87ull;
constexpr float kDefaultFontSize = 16;
constexpr double kLoadingElementDelay = 0.2;  // seconds

constexpr u32 kDisabledDrops =
    StyleHasHoverBg | StyleHasHoverFg | StyleHasActiveBg | StyleGroupHoverVisible | StyleHasGroupHoverBg;

bool Live(const PaintCtx* pc) { return pc && pc->window; }

bool IsAuto(float v, float frac) { return v == -1 && frac <= 0; }

// A placeholder (fallback or loading element) becomes the image's only child.
void ShowPlaceholder(El* el, El* ph) {
  ElImageData* im = el->EnsureImageRec();
  if (!im) return;
  ph->next = nullptr;
  el->firstChild = el->lastChild = ph;
  im->shownPlaceholder = ph;
}

// A failed image shows its fallback element as its only child. A loading image shows its loading
// element once it has loaded for kLoadingElementDelay, so a quick load never flashes it; until
// then it asks for frames, or nothing would draw the frame that shows it. A placeholder an
// earlier pass showed in a kept (heap) element is taken away first: the state decides afresh.
void PrepareImageState(PaintCtx* pc, El* el) {
  ElImageData* im = el->EnsureImageRec();
  if (!im) return;
  if (im->shownPlaceholder) {
    el->firstChild = el->lastChild = im->shownPlaceholder = nullptr;
  }
  double loading = 0;
  im->imageState = LayoutImageLoadState(pc, el, &loading);
  if (im->imageState == ImageFailed && im->fallbackEl) ShowPlaceholder(el, im->fallbackEl);
  if (im->imageState != ImageLoading || !im->loadingEl) return;
  if (loading >= kLoadingElementDelay) ShowPlaceholder(el, im->loadingEl);
  else if (pc) pc->wantsFrame = true;
}

float BaseFontSize(const PaintCtx* pc) {
  if (Live(pc)) return pc->window->remSize > 0 ? pc->window->remSize : kDefaultFontSize;
  return RuntimeStyleNow(pc ? pc->app : nullptr)->fontSize;
}

Rgba TextColour(const PaintCtx* pc, const El* el, Rgba inherited) {
  const ElStyle& s = el->style;
  Rgba c = (s.flags & StyleHasFg) ? s.fg : inherited;
  if ((s.flags & StyleHasHoverFg) && Live(pc) && el->clickId && el->clickId == pc->hoveredId)
    c = el->StateColors().hoverFg;
  return c;
}

void PassStyleWordToInput(PaintCtx* pc, El* el) {
  if (el->kind != ElText || !el->input) return;
  u16 word = ElTextWeight(el);
  InputState* in = el->input;
  bool changed = word != in->textStyle;
  in->textStyle = word;
  if (changed && Live(pc) && !pc->window->redraw) AppInvalidate(pc->window);
}

void InheritText(const El* parent, El* child) {
  const ElStyle& p = parent->style;
  ElStyle* c = &child->style;
  if (p.flags & StyleMono) c->flags |= StyleMono;
  if (c->weight == 0 && !(c->flags & kStyleWeightFlags)) {
    c->weight = p.weight;
    c->flags |= p.flags & kStyleWeightFlags;
  }
  if (p.lineHeight > 0 && c->lineHeight <= 0) c->lineHeight = p.lineHeight;
  if ((c->textBits & 0x18) == 0) c->textBits = u8(c->textBits | (p.textBits & 0x18));
  if ((p.layoutBits & 4) && !(c->layoutBits & 4)) {
    c->flags = (c->flags & ~(StyleTruncate | StyleWrap)) | (p.flags & (StyleTruncate | StyleWrap));
    c->textBits2 = u8((c->textBits2 & ~0x18) | (p.textBits2 & 0x18));
    c->layoutBits |= 4;
  }
  if ((p.textBits2 & 1) && !(c->textBits2 & 1)) {
    if (!(child->Cold().textWashColor == parent->Cold().textWashColor)) {
      if (ElCold* r = child->EnsureCold()) r->textWashColor = parent->Cold().textWashColor;
    }
    c->textBits2 |= 1;
  }
  if ((p.textBits2 & 2) && !(c->textBits2 & 2)) {
    c->flags = (c->flags & ~StyleUnderline) | (p.flags & StyleUnderline);
    c->decorationThickness = p.decorationThickness;
    c->textBits2 = u8((c->textBits2 & ~0x04) | (p.textBits2 & 0x04) | 2);
  }
  if (c->fontFamily == 0) c->fontFamily = p.fontFamily;
  if (c->fontFallbacks == 0) c->fontFallbacks = p.fontFallbacks;
  if ((c->textBits & 0x60) == 0) c->textBits = u8(c->textBits | (p.textBits & 0x60));
}

void SizeImage(PaintCtx* pc, El* el) {
  base::SizeF n = ImageNaturalSize(pc, el);
  ElStyle& s = el->style;
  bool autoW = IsAuto(s.w, s.wFrac), autoH = IsAuto(s.h, s.hFrac);
  if ((el->elFlags & ElNaturalWidthCapped) && autoW && autoH) {
    if (n.w > 0 && n.h > 0) s.aspect = n.w / n.h;
    return;
  }
  if (n.w <= 0 || n.h <= 0) return;
  s.aspect = n.w / n.h;
  if (autoW) s.w = (s.h > 0 && s.hFrac <= 0) ? n.w * s.h / n.h : n.w;
  if (autoH) s.h = (s.w > 0 && s.wFrac <= 0) ? n.h * s.w / n.w : n.h;
}

bool PushImageCache(PaintCtx* pc, const El* el) {
  if (el->ImageRec().imageCache.index < 0 || el->ImageRec().imageCache.gen == 0 || !Live(pc)) return false;
  return pc->window->imageCacheStack.Append(el->ImageRec().imageCache);
}

}  // namespace

u64 LayoutChildPathKey(u64 k, int i) {
  u64 g = kPathGolden * u64(i);
  if (g == k) return 1;
  return (g ^ k) * base::kFnv64Prime;
}

bool PrepareEl(PaintCtx* pc, El* el, float fontSize, Rgba color, u64 pathKey, bool groups, int depth) {
  LayoutPrefetchAhead(el);
  if (depth >= kMaxTreeDepth) return true;
  int groupMark = StyleGroupMark(pc);
  StyleResolveStates(pc, el, pathKey, groups);
  if (el->ext && el->ext->prepareHook) el->ext->prepareHook(pc, el, color, el->ext->hookCtx);
  if (el->kind == ElImage) PrepareImageState(pc, el);
  ElStyle& s = el->style;
  if (el->elFlags & ElDisabled) {
    s.flags &= ~kDisabledDrops;
    s.textBits2 &= u8(~0x40);
  }
  float resolved = s.fontSize > 0 ? s.fontSize * BaseFontSize(pc) / 16 : fontSize;
  Rgba fg = TextColour(pc, el, color);
  s.fg = fg;
  s.flags |= StyleHasFg;
  PassStyleWordToInput(pc, el);
  el->fontSizeResolved = resolved;
  LayoutWidthFromText(pc, el);
  if (el->kind == ElImage && !el->ImageRec().shownPlaceholder) SizeImage(pc, el);
  if (el->kind == ElIcon && IsAuto(s.w, s.wFrac) && IsAuto(s.h, s.hFrac)) {
    s.w = s.h = resolved > 0 ? resolved : kDefaultFontSize;
  }
  // Hooks may restyle or add elements the walk has passed or that layout has yet to place.
  if (LayoutMayPlace(el) || el->LayoutHookGet() || (el->ext && (el->ext->prepareHook || el->ext->layoutHook)))
    gLayoutPlacementDue = true;
  bool pushed = PushImageCache(pc, el);
  bool cut = false;
  int i = 1;
  // Each child inherits just before it is prepared: one visit of a child's style instead of two,
  // which in a wide element (thousands of rows) would read every child again from memory.
  for (El* c = el->firstChild; c; c = c->next, i++) {
    InheritText(el, c);
    cut |= PrepareEl(pc, c, resolved, fg, LayoutChildPathKey(pathKey, i), groups, depth + 1);
  }
  if (Live(pc)) StyleGroupRestore(pc, groupMark);
  if (pushed) pc->window->imageCacheStack.RemoveAt(pc->window->imageCacheStack.len - 1);
  return cut;
}

}  // namespace vorn
