// Shaping a text into a `TextLayout` and the layout's lifetime. The text is split into
// paragraphs at line feeds, carriage returns and CR LF pairs (the separators belong to no line);
// each paragraph is one PangoLayout, wrapped at the wrap width, and its lines become the
// layout's lines in order. Sizes and widths are clamped before they reach Pango.

#include "vorn/text/text_layout.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "vorn/base/paint_generation.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/font_for_pango.h"
#include "vorn/text/text_layout_pango.h"
#include "vorn/text/text_layout_utf8.h"

namespace vorn {

namespace {

// Beyond this a wrap width cannot change where lines break, and in Pango units it still fits
// an int.
constexpr f32 kWrapWidthMax = 1e6f;

// NaN, zero, negative widths and negative infinity give 0, which callers read as no wrapping;
// positive infinity gives the maximum. At 1e6 the Pango value is 1e6 × 1024 = 1,024,000,000, below
// the int limit.
f32 WrapWidthClamped(f32 w) {
  if (!std::isfinite(w) || w <= 0) return std::isinf(w) && w > 0 ? kWrapWidthMax : 0;
  return w > kWrapWidthMax ? kWrapWidthMax : w;
}

struct ParaSpan {
  int start, end;  // shaped byte range, separator excluded
};

// Paragraph ranges of the shaped text. A final separator opens no paragraph of its own, except
// that a text holding only a separator still has one empty paragraph.
base::Vec<ParaSpan> SplitParagraphs(const char* s, int n) {
  base::Vec<ParaSpan> out;
  int p = 0;
  // For "a\r\nb\n" the spans are {0,1} and {3,4}: the CR closes the first, the extra i++ swallows
  // its LF, and the final LF leaves p == n. "\n\n" gives two empty spans, {0,0} and {1,1}.
  for (int i = 0; i < n; i++) {
    if (s[i] != '\n' && s[i] != '\r') continue;
    out.Append(ParaSpan{p, i});
    if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') i++;
    p = i + 1;
  }
  if (p < n || out.IsEmpty()) out.Append(ParaSpan{p, n});
  return out;
}

struct ShapeInput {
  PaintCtx* ctx;
  PlatFont* base;
  u16 style;
  f32 wrapWidth;  // clamped; 0 means no wrapping
  const ShapedText* shaped;
  base::Str text;
};

// Each range is clamped to the text, cut to the paragraph and rebased, because Pango counts
// attribute indices from the start of the layout's own text. With valid text, range 0..5 over
// paragraph {3,8} becomes 3..5, then 0..2.
void AddFontRanges(const ShapeInput& in, PangoAttrList* attrs, ParaSpan para) {
  for (int i = 0; i < in.ctx->fontRangeCount; i++) {
    const TextFontRange& r = in.ctx->fontRanges[i];
    int lo = r.start < 0 ? 0 : (r.start > in.text.len ? in.text.len : r.start);
    int hi = r.end < 0 ? 0 : (r.end > in.text.len ? in.text.len : r.end);
    if (in.shaped->origToShaped) lo = in.shaped->origToShaped[lo], hi = in.shaped->origToShaped[hi];
    if (lo < para.start) lo = para.start;
    if (hi > para.end) hi = para.end;
    if (lo >= hi) continue;
    // A zero range style inherits the base style whole. Otherwise the low four bits come from the
    // range alone and the higher ones are merged: base 0x0013 with range 0x0002 gives 0x0012.
    // Italic 1 then clears the italic bit, 2 sets it, and other values leave it.
    u16 word = r.style ? u16(r.style | (in.style & 0xFFF0)) : in.style;
    if (r.italic == 1) word &= u16(~kTextItalic);
    if (r.italic == 2) word |= kTextItalic;
    PlatFont* font = FontFor(in.ctx->paintApp, in.base->size, word);
    if (!font) continue;
    // The attribute copies the description, so it does not depend on the cached font staying put
    // when a later FontFor call evicts it. The list takes ownership of the attribute on insert.
    PangoAttribute* a = pango_attr_font_desc_new(font->desc);
    a->start_index = guint(lo - para.start), a->end_index = guint(hi - para.start);
    pango_attr_list_insert(attrs, a);
    if (font->tabular && !in.base->tabular) {
      PangoAttribute* f = pango_attr_font_features_new("tnum 1");
      f->start_index = a->start_index, f->end_index = a->end_index;
      pango_attr_list_insert(attrs, f);
    }
  }
}

// Returns a new reference, which ends up in TextParagraph::plat and is dropped by
// TextLayoutDestroy. Attributes inserted here without indices cover the whole paragraph.
PangoLayout* ShapeParagraph(const ShapeInput& in, ParaSpan para) {
  PangoLayout* layout = pango_layout_new(PaintAppPangoContext(in.ctx->paintApp));
  pango_layout_set_text(layout, in.shaped->bytes + para.start, para.end - para.start);
  pango_layout_set_font_description(layout, in.base->desc);
  PangoAttrList* attrs = pango_attr_list_new();
  if (in.style & kTextUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (in.base->tabular) pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
  AddFontRanges(in, attrs, para);
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the list by now.
  pango_attr_list_unref(attrs);
  // A layout whose width is never set does not wrap. WORD_CHAR breaks between words first and
  // inside a word only when it is too wide for a line.
  if (in.wrapWidth > 0) {
    pango_layout_set_width(layout, int(in.wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  return layout;
}

// Odd bidi embedding levels run right to left, so one such run marks a mixed line. The resolved
// direction also covers a line without runs.
bool LineHasRtl(PangoLayoutLine* line) {
  if (line->resolved_dir == PANGO_DIRECTION_RTL) return true;
  for (GSList* r = line->runs; r; r = r->next) {
    if (static_cast<PangoGlyphItem*>(r->data)->item->analysis.level & 1) return true;
  }
  return false;
}

// Appends at lineCount, so the array must already have room for every paragraph's lines and
// paragraphs must be visited in order. The line pointers are borrowed from the PangoLayout and
// live only as long as it does.
void CollectLines(TextLayout* l, int paraIndex) {
  PangoLayoutIter* it = pango_layout_get_iter(TextParagraphPango(&l->paras[paraIndex]));
  do {
    PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    TextLine& line = l->lines[l->lineCount++];
    line.plat = pl;
    line.para = paraIndex;
    line.shapedStart = pl->start_index;
    line.shapedLen = pl->length;
    line.start = TextLineOrigOffset(l, &line, pl->start_index);
    // The length is the difference of two mapped ends because shaped and original lengths can
    // differ: one invalid byte is shaped as the three bytes of U+FFFD, yet counts 1 here.
    line.len = TextLineOrigOffset(l, &line, pl->start_index + pl->length) - line.start;
    line.width = f32(logical.width) / PANGO_SCALE;
    line.platX = f32(logical.x) / PANGO_SCALE;
    line.rtl = LineHasRtl(pl);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
}

int CountLines(const TextLayout* l) {
  int n = 0;
  for (int i = 0; i < l->paraCount; i++) n += pango_layout_get_line_count(TextParagraphPango(&l->paras[i]));
  return n;
}

void ApplyMetrics(TextLayout* l, const PlatFont* base, f32 size, f32 factor, u16 style) {
  l->lineHeight = TextLineHeightOf(size, factor);
  // Splits the spare line height evenly above and below the font box: ascent 12, descent 4 and
  // line height 24 give 12 + (24 - 16) / 2 = 16. A line height below the font box moves the
  // baseline up instead.
  l->baseline = base->ascent + (l->lineHeight - (base->ascent + base->descent)) * 0.5f;
  l->height = l->lineHeight * f32(l->lineCount);
  for (int i = 0; i < l->lineCount; i++) {
    if (l->lines[i].width > l->maxLineWidth) l->maxLineWidth = l->lines[i].width;
  }
  if (style & kTextStrikethrough) {
    l->strike = 1;
    l->strikeOffset = base->ascent * 0.31f;
    l->strikeThickness = base->underlineThickness > 0 ? base->underlineThickness : 1;
  }
}

// Needs maxLineWidth from ApplyMetrics. With 100 available, a 60 wide line gets x = 20 centred or
// 40 right-aligned, and the layout's width grows to at least 80 or 100. A line wider than the
// available width gets a negative x.
void ApplyAlignment(TextLayout* l, TextAlign align, f32 wrapWidth) {
  l->width = l->maxLineWidth;
  if (align == kTextAlignLeft) return;
  f32 available = wrapWidth > 0 ? wrapWidth : l->maxLineWidth;
  f32 share = align == kTextAlignCenter ? 0.5f : 1.0f;
  for (int i = 0; i < l->lineCount; i++) {
    TextLine& line = l->lines[i];
    line.x = share * (available - line.width);
    if (line.x + line.width > l->width) l->width = line.x + line.width;
  }
}

// On failure the layout is left half built for the caller to destroy; paraCount rises with each
// stored paragraph, so only filled entries are released.
bool BuildParagraphs(TextLayout* l, const ShapeInput& in) {
  base::Vec<ParaSpan> spans = SplitParagraphs(in.shaped->bytes, in.shaped->len);
  if (spans.IsEmpty()) return false;
  l->paras = static_cast<TextParagraph*>(std::calloc(size_t(spans.Size()), sizeof(TextParagraph)));
  if (!l->paras) return false;
  for (const ParaSpan& span : spans) {
    l->paras[l->paraCount++] = TextParagraph{ShapeParagraph(in, span), span.start};
  }
  int lines = CountLines(l);
  // Zeroed memory matches the default member values of TextLine, so no constructor has to run.
  l->lines = static_cast<TextLine*>(std::calloc(size_t(lines > 0 ? lines : 1), sizeof(TextLine)));
  if (!l->lines) return false;
  for (int i = 0; i < l->paraCount; i++) CollectLines(l, i);
  return l->lineCount > 0;
}

}  // namespace

f32 TextLineHeightOf(f32 size, f32 factor) {
  // The negated comparison also catches NaN. Size 16 with factor 0 gives about 25.89.
  if (!(factor > 0) || !std::isfinite(factor)) factor = kTextLineHeightDefault;
  return size * factor;
}

TextLayout* TextLayoutShape(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                            f32 lineHeightFactor, base::SizeF* outSize, TextAlign align) {
  if (!ctx || !ctx->paintApp || !text.s || text.len <= 0) return nullptr;
  ctx->shapedBytes += u64(text.len);
  size = FontSizeClamped(size);
  PlatFont* base = FontFor(ctx->paintApp, size, style);
  if (!base) return nullptr;
  // Font ranges may push the base font out of the 32-entry cache: keep a copy of what is needed.
  PlatFont baseCopy = *base;
  // The struct copy shares the cached font's description pointer, so the description is duplicated
  // too; each exit below frees the duplicate.
  baseCopy.desc = pango_font_description_copy(base->desc);
  ShapedText shaped;
  if (!ShapedTextMake(text, &shaped)) {
    pango_font_description_free(baseCopy.desc);
    return nullptr;
  }
  // Wrapping uses this width only when wrap is set, but alignment uses it either way.
  f32 wrapClamped = WrapWidthClamped(wrapWidth);
  ShapeInput in{ctx, &baseCopy, style, wrap ? wrapClamped : 0, &shaped, text};
  TextLayout* l = new (std::nothrow) TextLayout();
  if (l) {
    l->textLen = u32(text.len);
    l->shapedLen = shaped.len;
    l->origToShaped = shaped.origToShaped, shaped.origToShaped = nullptr;
    l->shapedToOrig = shaped.shapedToOrig, shaped.shapedToOrig = nullptr;
    if (BuildParagraphs(l, in)) {
      ApplyMetrics(l, &baseCopy, size, lineHeightFactor, style);
      ApplyAlignment(l, align, wrapClamped);
    } else {
      TextLayoutDestroy(l);
      l = nullptr;
    }
  }
  ShapedTextFree(&shaped);
  pango_font_description_free(baseCopy.desc);
  // Reports the widest line without alignment offsets, unlike TextLayoutSize, and leaves outSize
  // untouched on failure.
  if (outSize && l) *outSize = base::SizeF{l->maxLineWidth, l->height};
  return l;
}

// Adds what TextLayoutShape leaves out: a default for sizes that are zero, negative or NaN, and a
// fresh generation number in place of 0.
TextLayout* TextLayoutNew(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, u16 style,
                          f32 lineHeightFactor, base::SizeF* outSize, TextAlign align) {
  if (!ctx || !ctx->paintApp || !text.s || text.len <= 0) return nullptr;
  if (!(size > 0)) size = kFontSizeDefault;
  TextLayout* l = TextLayoutShape(ctx, text, size, wrapWidth, wrap, style, lineHeightFactor, outSize, align);
  if (l) {
    l->textLen = u32(text.len);
    l->generation = PaintResourceGenerationNew();
  }
  return l;
}

void TextLayoutAddRef(TextLayout* layout) {
  if (layout) layout->refCount++;
}

// A new layout starts with a count of 1 owned by its creator. The count is a plain int, so
// concurrent calls on one layout need outside locking.
void TextLayoutRelease(TextLayout* layout) {
  if (!layout) return;
  if (layout->refCount <= 1) {
    TextLayoutDestroy(layout);
    return;
  }
  layout->refCount--;
}

// Frees whatever the count says, and accepts half-built layouts. Line objects are not released
// because they belong to their paragraphs.
void TextLayoutDestroy(TextLayout* layout) {
  if (!layout) return;
  for (int i = 0; i < layout->paraCount; i++) {
    if (layout->paras[i].plat) g_object_unref(TextParagraphPango(&layout->paras[i]));
  }
  std::free(layout->paras);
  std::free(layout->lines);
  std::free(layout->origToShaped);
  std::free(layout->shapedToOrig);
  delete layout;
}

bool TextLayoutFitsUnwrapped(const TextLayout* l, f32 wrapWidth) {
  // Each paragraph has at least one line, so equal counts mean exactly one line each.
  if (!l || l->lineCount != l->paraCount) return false;
  // Compares in whole Pango units: width 100.5 gives 102912, and a line of 102913 does not fit. A
  // zero, negative or NaN width gives limit 0 and ends in false even when all lines are empty.
  int limit = int(WrapWidthClamped(wrapWidth) * PANGO_SCALE);
  for (int i = 0; i < l->lineCount; i++) {
    const TextLine& line = l->lines[i];
    if (line.rtl) return false;
    PangoRectangle logical;
    pango_layout_line_get_extents(TextLinePango(&line), nullptr, &logical);
    if (logical.width > limit) return false;
  }
  return limit > 0;
}

u64 TextLayoutGeneration(const TextLayout* layout) { return layout ? layout->generation : 0; }
u32 TextLayoutTextLen(const TextLayout* layout) { return layout ? layout->textLen : 0; }
base::SizeF TextLayoutSize(const TextLayout* layout) {
  return layout ? base::SizeF{layout->width, layout->height} : base::SizeF{};
}
f32 TextLayoutBaseline(const TextLayout* layout) { return layout ? layout->baseline : 0; }

int TextLayoutLineCount(const TextLayout* layout) { return layout ? layout->lineCount : 0; }

// The pointer stays owned by the layout and is valid until that is destroyed.
const TextLine* TextLayoutLineAt(const TextLayout* layout, int index) {
  if (!layout || index < 0 || index >= layout->lineCount) return nullptr;
  return &layout->lines[index];
}

}  // namespace vorn
