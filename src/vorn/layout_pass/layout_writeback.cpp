// Write-back of computed boxes into the elements: bounds and content extents, fractional
// spacing turned into points, bound text inputs' scroll state, ellipses and text layouts, then
// the children (in-flow ones shifted by the parent's scroll offsets, fixed ones skipped: the
// pass writes those at the window's origin), layout hooks and caret reports. Elements
// kMaxTreeDepth levels below the pass's root have no nodes and are not written.

#include <cmath>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr u16 kRelSpacing = 0x1FF8;  // rel bits 3-12
constexpr u16 kRelPads = 0x0078, kRelMargins = 0x0780, kRelGapX = 0x0800, kRelGapY = 0x1000;
constexpr float kCaretFontSize = 14;

bool ScrollsX(const El* el) { return el->style.overflowX == 2; }
bool ScrollsY(const El* el) { return el->style.overflowY == 2; }

float ContentW(const taffy::Layout& l) {
  return l.size.w - l.padding.left - l.padding.right - l.border.left - l.border.right;
}
float ContentH(const taffy::Layout& l) {
  return l.size.h - l.padding.top - l.padding.bottom - l.border.top - l.border.bottom;
}

void ResolveFractions(El* el, const taffy::Layout& l) {
  ElStyle& s = el->style;
  if (!(s.relBits & kRelSpacing)) return;
  if (s.relBits & kRelPads)
    s.padL = l.padding.left, s.padR = l.padding.right, s.padT = l.padding.top, s.padB = l.padding.bottom;
  if (s.relBits & kRelMargins)
    s.marginL = l.margin.left, s.marginR = l.margin.right, s.marginT = l.margin.top, s.marginB = l.margin.bottom;
  if (s.relBits & kRelGapX) s.gapX *= ContentW(l);
  if (s.relBits & kRelGapY) s.gapY *= ContentH(l);
  s.relBits = u16(s.relBits & ~kRelSpacing);
}

void SyncInputScroll(El* el, const taffy::Layout& l) {
  InputState* in = el->input;
  bool managed = in->managesScroll != 0;
  if (managed && ScrollsY(el)) in->viewportH = l.size.h - l.padding.top - l.padding.bottom;
  if (in->mode == InputSingleLine) return;
  float padX = l.padding.left + l.padding.right;
  float view = l.size.w - padX, content = 0, offset = 0;
  if (ScrollsX(el)) {
    content = el->contentW - padX;
    offset = managed ? in->managedOffset : el->scrollX;
  } else if (ScrollsY(el) && in->softWrap) {
    content = view;
    offset = managed ? in->managedOffset : in->offsetX;
  } else {
    return;
  }
  float hi = std::fmax(content - view, 0) + (in->trailingCaretRoom ? 1 : 0);
  offset = std::fmin(std::fmax(offset, 0), hi);
  el->scrollX = offset;
  in->offsetX = offset;
  in->contentW = content;
  if (managed) in->viewportW = view;
}

void LayOutText(PaintCtx* pc, El* el, const taffy::Layout& l, LayoutNodeCtx* rec) {
  // A truncated text is rewritten to fit the box, which the measure key does not follow.
  bool memo = pc && rec && rec->el == el && !(el->style.flags & StyleTruncate);
  LayoutEllipsize(pc, el);
  const ElStyle& s = el->style;
  int align = ((s.textBits >> 3) & 3) - 1;
  if (align < 0) align = 0;
  bool wraps = s.flags & StyleWrap;
  if (wraps) el->textWidth = ContentW(l);
  else if ((s.flags & StyleTruncate) || align == 1 || align == 2) el->textWidth = el->bounds.w;
  else el->textWidth = 0;
  if (memo && LayoutTextMemoFits(rec->text, pc, rec->measureKey, el->textWidth, u8(align))) {
    rec->text.frame = pc->measFrame;
    el->textLayout = rec->text.layout;
    return;
  }
  TextFontRanges ranges;
  if (el->ext && el->ext->fontRanges) ranges = TextFontRanges{el->ext->fontRanges, el->ext->fontRangeCount};
  base::SizeF size{};
  TextLayout* layout = TextMeasLayout(pc, el->text, el->fontSizeResolved, el->textWidth, wraps, ElTextWeight(el),
                                      s.lineHeight, &size, nullptr, TextAlign(align), ranges);
  // The measurement cache holds its own reference when it kept the layout; the element borrows
  // that one for the frame, and the node takes one more for the next frames.
  bool kept = layout && layout->refCount > 1;
  if (memo && kept && pc->measFrame != 0) {
    LayoutTextMemoRelease(rec);
    TextLayoutAddRef(layout);
    rec->text = LayoutTextMemo{layout, pc, rec->measureKey, el->textWidth, pc->measFrame, u8(align)};
  }
  TextLayoutRelease(layout);
  el->textLayout = kept ? layout : nullptr;
}

float CaretFontSize(const El* el) {
  return el->fontSizeResolved > 0 ? el->fontSizeResolved : el->style.fontSize > 0 ? el->style.fontSize : kCaretFontSize;
}

// A text element showing a bound input records where and how its text was laid out, so that
// the input can answer the caret point of any offset between frames (accessibility asks).
void RecordInputText(El* el, const taffy::Layout& l) {
  InputState* in = el->input;
  float left = l.padding.left + l.border.left, top = l.padding.top + l.border.top;
  in->textBounds =
      Bounds{el->bounds.x + left - el->scrollX, el->bounds.y + top - el->scrollY, ContentW(l), ContentH(l)};
  in->fontSize = CaretFontSize(el);
  in->textStyle = ElTextWeight(el);
  in->textWrapWidth = el->textWidth;
  in->textWraps = (el->style.flags & StyleWrap) != 0;
  in->textLineHeightFactor = el->style.lineHeight;
  in->textLaidOutVersion = in->version + 1;
}

void ReportCaret(PaintCtx* pc, El* el, const taffy::Layout& l) {
  if (!pc || el->caret < 0 || !(el->Marks().caretOutX || el->Marks().caretOutY || el->input)) return;
  float size = CaretFontSize(el);
  float x = 0, y = 0, h = 0;
  bool wraps = el->style.flags & StyleWrap;
  if (!TextPointAt(pc, el->text, size, el->textWidth, wraps, el->caret, &x, &y, &h, ElTextWeight(el),
                   el->style.lineHeight, (el->elFlags & ElCaretFlag) != 0))
    return;
  float relX = l.padding.left + l.border.left + x - el->scrollX;
  float top = el->bounds.y + l.padding.top + l.border.top + y - el->scrollY;
  if (el->input) el->input->caretX = relX;
  if (el->Marks().caretOutX) *el->Marks().caretOutX = el->bounds.x + relX;
  if (el->Marks().caretOutY) *el->Marks().caretOutY = top + h;
}

}  // namespace

bool LayoutTextMemoFits(const LayoutTextMemo& m, const PaintCtx* pc, u64 key, f32 width, u8 align) {
  return m.layout && m.pc == pc && m.measureKey == key && m.width == width && m.align == align && pc->measFrame != 0 &&
         (m.frame == pc->measFrame || m.frame + 1 == pc->measFrame);
}

bool LayoutTextAtNoWidth(const El* el) {
  const ElStyle& s = el->style;
  return !(s.flags & (StyleWrap | StyleTruncate)) && ((s.textBits >> 3) & 3) <= 1;
}

void WriteBackEl(LayoutCache* cache, PaintCtx* pc, El* el, float originX, float originY, int depth) {
  LayoutPrefetchAhead(el);
  if (depth >= kMaxTreeDepth) return;
  taffy::TaffyTree& tree = cache->tree;
  const taffy::Layout& l = tree.useRounding ? tree.GetLayout(el->layoutNode) : tree.UnroundedLayout(el->layoutNode);
  el->bounds = Bounds{originX + l.location.x, originY + l.location.y, l.size.w, l.size.h};
  el->contentW = l.scrollableOverflow.right;
  el->contentH = l.scrollableOverflow.bottom;
  if (el->input && el->text.len <= 0 && ScrollsX(el) && el->contentW > l.size.w) el->contentW = l.size.w;
  ResolveFractions(el, l);
  bool measuring = LayoutInScratchPass();
  if (el->input && !measuring) SyncInputScroll(el, l);
  if (el->kind == ElText) {
    if (el->elFlags & ElTextLaidOutInSync)
      el->elFlags &= ~u32(ElTextLaidOutInSync);  // its layout came with synchronisation
    else LayOutText(pc, el, l, static_cast<LayoutNodeCtx*>(tree.GetNodeContext(el->layoutNode)));
  }
  if (el->kind == ElText && el->input && !measuring) RecordInputText(el, l);
  // A bound input places its own text by its horizontal offset (the editor moves its column, a
  // one-line field paints its text shifted), so only other elements move their children by it.
  float shiftX = el->input ? 0 : el->scrollX;
  for (El* c = el->firstChild; c; c = c->next) {
    u32 f = c->style.flags;
    if (f & StyleFixed) continue;
    if (f & StyleAbsolute) WriteBackEl(cache, pc, c, el->bounds.x, el->bounds.y, depth + 1);
    else WriteBackEl(cache, pc, c, el->bounds.x - shiftX, el->bounds.y - el->scrollY, depth + 1);
  }
  InputState* in = el->input;
  if (in && in->managesScroll && ScrollsY(el) && !measuring) {
    el->scrollY = std::fmax(float(in->scrollPos - in->scrollOrigin), 0);
    el->scrollX = in->offsetX;
    if (ScrollsX(el)) el->contentW = in->contentW + l.padding.left + l.padding.right;
  }
  if (ElHookFn hook = el->LayoutHookGet()) hook(pc, el, el->HookCtxGet());
  if (el->ext && el->ext->layoutHook) el->ext->layoutHook(pc, el, el->ext->hookCtx);
  ReportCaret(pc, el, l);
}

}  // namespace vorn
