// Leaf measurement for the layout engine: the measure callback of a pass, the log of the
// engine's questions kept in each node's context record (at most four distinct questions; a
// fifth marks the log incomplete), the per-element memo of text sizes, and the measure key that
// tells a leaf's intrinsic content apart from the previous frame's.

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr u64 kKeySeed = 0x14650fb0739d0383ull;
constexpr float kIconDefault = 16;
constexpr float kProgressW = 48, kProgressH = 8;
constexpr float kGolden = 1.618034f;

u64 Mix(u64 h, u64 v) { return (h ^ v) * base::kFnv64Prime; }

u64 MixBytes(u64 h, const void* p, size_t n) {
  const u8* b = static_cast<const u8*>(p);
  for (size_t i = 0; i < n; i++) h = Mix(h, b[i]);
  return h;
}

// A float's bits in one step: keys are compared only with keys made here, in this process.
u64 MixFloat(u64 h, float f) {
  u32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Mix(h, bits);
}

bool SameKnown(base::SizeF a, base::SizeF b) {
  return taffy::FloatBits(a.w) == taffy::FloatBits(b.w) && taffy::FloatBits(a.h) == taffy::FloatBits(b.h);
}

bool SameAvail(taffy::AvailableSpace a, taffy::AvailableSpace b) { return a.kind == b.kind && a.value == b.value; }

bool Wraps(const El* el) { return (el->style.flags & StyleWrap) != 0; }
bool Truncates(const El* el) { return (el->style.flags & StyleTruncate) != 0; }

float KnownOr(float known, float fallback) { return taffy::IsSet(known) ? known : fallback; }

TextFontRanges RangesOf(const El* el) {
  if (!el->ext || !el->ext->fontRanges || el->ext->fontRangeCount <= 0) return {};
  return TextFontRanges{el->ext->fontRanges, el->ext->fontRangeCount};
}

// A text laid out at no width (neither wrapped, truncated nor aligned) whose node holds no layout
// for its content yet: measured by laying it out, the layout is handed to the node, where the
// synchronisation or the write-back finds it instead of asking the measurement cache once more
// for the same text (the write-back lays out every text in the pass, so it is no extra work).
bool HandsLayoutFromMeasure(const PaintCtx* pc, const LayoutNodeCtx* rec, const El* el) {
  if (!pc || !rec || pc->measFrame == 0 || !LayoutTextAtNoWidth(el)) return false;
  return !LayoutTextMemoFits(rec->text, pc, rec->measureKey, 0, 0);
}

base::SizeF MeasureHandingLayout(PaintCtx* pc, LayoutNodeCtx* rec, const El* el) {
  base::SizeF size{};
  TextLayout* l = TextMeasLayout(pc, el->text, el->fontSizeResolved, 0, false, ElTextWeight(el), el->style.lineHeight,
                                 &size, nullptr, kTextAlignLeft, {});
  // Kept only when the measurement cache holds the layout too, as the write-back keeps it.
  if (l && l->refCount > 1) {
    LayoutTextMemoRelease(rec);
    TextLayoutAddRef(l);
    rec->text = LayoutTextMemo{l, pc, rec->measureKey, 0, pc->measFrame, 0};
  }
  TextLayoutRelease(l);
  return size;
}

// A text that does not wrap measures the same at every width (a truncated one too: truncating
// happens when it is drawn), so all its questions share one measurement.
base::SizeF MeasureTextAt(PaintCtx* pc, LayoutNodeCtx* rec, El* el, float width) {
  float e = Wraps(el) ? width : 0;
  LayoutTextSizes* memo = rec ? &rec->measured : nullptr;
  for (int i = 0; memo && i < memo->count; i++) {
    if (memo->widths[i] == e) return memo->sizes[i];
  }
  base::SizeF size{};
  TextFontRanges ranges = RangesOf(el);
  if (ranges.count == 0 && HandsLayoutFromMeasure(pc, rec, el)) {
    size = MeasureHandingLayout(pc, rec, el);
  } else if (ranges.count == 0) {
    size = MeasureText(pc, el->text, el->fontSizeResolved, e, Wraps(el), ElTextWeight(el), el->style.lineHeight);
  } else {
    TextLayout* l = TextMeasLayout(pc, el->text, el->fontSizeResolved, e, Wraps(el), ElTextWeight(el),
                                   el->style.lineHeight, &size, nullptr, kTextAlignLeft, ranges);
    TextLayoutRelease(l);
  }
  if (!memo) return size;
  int slot = memo->count < kLayoutMeasureLogMax ? memo->count++ : memo->next;
  memo->widths[slot] = e;
  memo->sizes[slot] = size;
  memo->next = u8((memo->next + 1) % kLayoutMeasureLogMax);
  return size;
}

base::SizeF MeasureTextLeaf(PaintCtx* pc, LayoutNodeCtx* rec, El* el, base::SizeF known, taffy::SizeAvail avail) {
  base::SizeF m = MeasureTextAt(pc, rec, el, LayoutTextEffectiveWidth(el, known, avail));
  return {KnownOr(known.w, m.w), KnownOr(known.h, m.h)};
}

base::SizeF MeasureImageUncapped(PaintCtx* pc, El* el, float kw, float kh, float a) {
  base::SizeF n = ImageNaturalSize(pc, el);
  if (n.w > 0 && n.h > 0) {
    float r = n.h / n.w;
    float w = kw > 0 ? kw : kh > 0 ? kh / r : n.w;
    if (kw <= 0 && a > 0 && w > a) w = a;
    return {w, kh > 0 ? kh : w * r};
  }
  if (el->ImageRec().imageState != 0) {
    base::SizeF t = MeasureText(pc, el->text, el->fontSizeResolved, a > 0 ? a : 0, Wraps(el), ElTextWeight(el),
                                el->style.lineHeight);
    return {kw > 0 ? kw : t.w, kh > 0 ? kh : t.h};
  }
  return {kw > 0 ? kw : 0, kh > 0 ? kh : 0};
}

base::SizeF MeasureImageCapped(PaintCtx* pc, El* el, float a) {
  base::SizeF n = ImageNaturalSize(pc, el);
  if (n.w > 0 && n.h > 0) return (a > 0 && n.w > a) ? base::SizeF{a, n.h * a / n.w} : n;
  float s = el->fontSizeResolved > 0 ? el->fontSizeResolved * kGolden * 0.75f : 0;
  if (s < 1) s = 1;
  return {s, s};
}

base::SizeF MeasureImage(PaintCtx* pc, El* el, base::SizeF known, taffy::SizeAvail avail) {
  float a = avail.width.IsDefinite() ? avail.width.value : 0;
  if (el->elFlags & ElNaturalWidthCapped) return MeasureImageCapped(pc, el, a);
  return MeasureImageUncapped(pc, el, taffy::UnsetToZero(known.w), taffy::UnsetToZero(known.h), a);
}

}  // namespace

f32 LayoutTextEffectiveWidth(const El* el, base::SizeF known, taffy::SizeAvail avail) {
  if (taffy::IsSet(known.w)) return known.w;
  if (!Wraps(el) && !Truncates(el)) return 0;
  switch (avail.width.kind) {
    case taffy::AvailableKind::MinContent:
      return Wraps(el) ? kTextMeasNarrowWidth : 0;
    case taffy::AvailableKind::Definite:
      return avail.width.value > 0 ? avail.width.value : 0;
    default:
      return 0;
  }
}

base::SizeF LayoutMeasureSizeOf(base::SizeF known, taffy::SizeAvail avail, LayoutMeasureSizeCtx* ctx) {
  if (!ctx || !ctx->node || !ctx->node->el) return {0, 0};
  El* el = ctx->node->el;
  PaintCtx* pc = ctx->data ? ctx->data->pc : nullptr;
  switch (el->kind) {
    case ElText:
      return MeasureTextLeaf(pc, ctx->node, el, known, avail);
    case ElProgress:
      return {KnownOr(known.w, kProgressW), KnownOr(known.h, kProgressH)};
    case ElIcon: {
      float s = el->fontSizeResolved > 0 ? el->fontSizeResolved : kIconDefault;
      return {KnownOr(known.w, s), KnownOr(known.h, s)};
    }
    case ElImage:
      return MeasureImage(pc, el, known, avail);
    default:
      return {0, 0};
  }
}

base::SizeF LayoutMeasureSize(base::SizeF known, taffy::SizeAvail avail, void* sizeCtx) {
  auto* ctx = static_cast<LayoutMeasureSizeCtx*>(sizeCtx);
  base::SizeF r = LayoutMeasureSizeOf(known, avail, ctx);
  LayoutNodeCtx* rec = ctx ? ctx->node : nullptr;
  if (!rec || !rec->el || rec->logOverflow) return r;
  const El* el = rec->el;
  bool isText = el->kind == ElText;
  float e = isText ? LayoutTextEffectiveWidth(el, known, avail) : 0;
  if (rec->logCount == 0) {
    rec->wrapBits = u8((Wraps(el) ? 1 : 0) | (Truncates(el) ? 2 : 0));
  } else {
    for (int i = 0; i < rec->logCount; i++) {
      const LayoutMeasureLogEntry& g = rec->log[i];
      if (!SameKnown(g.known, known) || g.isText != isText) continue;
      if (isText ? g.effectiveWidth == e
                 : SameAvail(g.avail.width, avail.width) && SameAvail(g.avail.height, avail.height))
        return r;
    }
    if (rec->logCount >= kLayoutMeasureLogMax) {
      rec->logOverflow = true;
      return r;
    }
  }
  LayoutMeasureLogEntry& n = rec->log[rec->logCount++];
  n.known = known;
  n.avail = avail;
  n.effectiveWidth = e;
  n.isText = isText;
  n.result = r;
  return r;
}

taffy::LayoutOutput LayoutMeasure(const taffy::LayoutInput& input, taffy::NodeId, void* nodeCtx,
                                  const taffy::Style& style, void* data) {
  auto* md = static_cast<LayoutMeasureData*>(data);
  LayoutMeasureSizeCtx ctx{md, static_cast<LayoutNodeCtx*>(nodeCtx)};
  return taffy::ComputeLeafLayout(input, style, md ? md->calc : taffy::CalcResolver{}, LayoutMeasureSize, &ctx);
}

u64 LayoutMeasureKey(PaintCtx* pc, El* el) {
  if (!el) return 0;
  u64 h = Mix(kKeySeed, el->kind);
  if (el->kind == ElProgress) return h;
  // An icon measures as its resolved font size alone (LayoutMeasureSizeOf).
  if (el->kind == ElIcon) return MixFloat(h, el->fontSizeResolved);
  bool leaf = el->kind == ElText || (el->kind == ElImage && !el->ImageRec().shownPlaceholder);
  if (!leaf) return 0;
  if (el->text.len > 0 && el->text.s) h = MixBytes(h, el->text.s, size_t(el->text.len));
  h = MixFloat(h, el->fontSizeResolved);
  u32 word = ElTextWeight(el);
  h = Mix(h, word & 0xFF);
  h = Mix(h, word >> 8);
  TextFontRanges ranges = RangesOf(el);
  if (ranges.count > 0) h = MixBytes(h, ranges.ranges, sizeof(TextFontRange) * size_t(ranges.count));
  h = MixFloat(h, el->style.lineHeight);
  h = Mix(h, (Truncates(el) ? 2 : 0) + (Wraps(el) ? 1 : 0));
  if (el->kind == ElImage) {
    base::SizeF n = ImageNaturalSize(pc, el);
    h = MixFloat(MixFloat(h, n.w), n.h);
  }
  return h;
}

}  // namespace vorn
