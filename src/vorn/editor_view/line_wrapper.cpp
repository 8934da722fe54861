// The opportunity list over the line-break iterator and the greedy word wrapper. The wrapper
// keeps one candidate cut (the start of the last word or of the last non-word character) and,
// once the first cut fixes the line's indentation, carries that indent into every later row.

#include "vorn/editor_view/line_wrapper.h"

#include <algorithm>

#include "vorn/text/line_break.h"

namespace vorn {

void LineBreakOpportunities(base::Str text, base::Vec<int>* out) {
  if (!out) return;
  unicode_linebreak::LineBreakIterator it = unicode_linebreak::LineBreaks(text);
  unicode_linebreak::LineBreak b;
  while (it.Next(&b)) out->Append(b.position);
}

int LineWrapperIsWordChar(unsigned c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  static const struct {
    unsigned lo, hi;
  } kRanges[] = {{0xC0, 0x24F},    {0x300, 0x36F},   {0x400, 0x4FF},   {0x980, 0x9FF},   {0x1E00, 0x1EFF},
                 {0xA0, 0xA0},     {0xBB, 0xBB},     {0x2011, 0x2011}, {0x2018, 0x2019}, {0x201D, 0x201D},
                 {0x2026, 0x2026}, {0x202F, 0x202F}, {0x22EF, 0x22EF}};
  for (const auto& r : kRanges) {
    if (c >= r.lo && c <= r.hi) return 1;
  }
  // The ASCII punctuation that stays with the word before it.
  static const char kPunct[] = "!\"#$%'),-.:;=@]^_}~";
  return c < 128 && c != 0 && std::find(kPunct, kPunct + sizeof kPunct - 1, char(c)) != kPunct + sizeof kPunct - 1;
}

namespace {

constexpr int kMaxIndent = 256;

struct WordWrap {
  float wrap_width;
  LineWrapCharWidthFn char_width;
  void* ctx;
  base::Vec<WrapBoundary>* out;
  float width = 0;
  int first_non_space = -1;
  int indent = -1;
  int candidate = 0;
  float candidate_width = 0;
  int last_wrap = 0;
  unsigned prev = 0;
  bool has_prev = false;
};

// Step 5: the step at ix (whose own width is step_width) made the row overflow.
void MaybeCut(WordWrap& w, int ix, float step_width) {
  if (!(w.width > w.wrap_width) || ix <= w.last_wrap) return;
  if (w.indent < 0 && w.first_non_space >= 0) w.indent = std::min(w.first_non_space - w.last_wrap, kMaxIndent);
  if (w.candidate > 0) {
    w.last_wrap = w.candidate;
    w.width -= w.candidate_width;
  } else {
    w.last_wrap = ix;
    w.width = step_width;
  }
  int carried = 0;
  if (w.indent >= 0) {
    w.width += float(w.indent) * w.char_width(w.ctx, ' ');
    carried = w.indent;
  }
  w.candidate = 0;
  w.out->Append(WrapBoundary{w.last_wrap, carried});
}

void TextChar(WordWrap& w, unsigned c, int ix) {
  bool space = c == ' ';
  if (w.first_non_space >= 0 && !space && (!LineWrapperIsWordChar(c) || (w.has_prev && w.prev == ' '))) {
    w.candidate = ix;
    w.candidate_width = w.width;
  }
  if (w.first_non_space < 0 && !space) w.first_non_space = ix;
  float step = w.char_width(w.ctx, c);
  w.width += step;
  w.prev = c;
  w.has_prev = true;
  MaybeCut(w, ix, step);
}

void Element(WordWrap& w, const LineFragment& f, int ix) {
  if (w.first_non_space >= 0 && w.has_prev && w.prev == ' ') {
    w.candidate = ix;
    w.candidate_width = w.width;
  }
  if (w.first_non_space < 0) w.first_non_space = ix;
  w.width += f.element_width;
  MaybeCut(w, ix, f.element_width);
}

}  // namespace

void LineWrapperWrapLine(const LineFragment* fragments, int count, float wrap_width, LineWrapCharWidthFn char_width,
                         void* ctx, base::Vec<WrapBoundary>* out) {
  if (!fragments || !char_width || !out) return;
  WordWrap w{wrap_width, char_width, ctx, out};
  int offset = 0;
  for (int i = 0; i < count; i++) {
    const LineFragment& f = fragments[i];
    if (!f.text.s && f.element_len >= 1) {
      Element(w, f, offset);
      offset += f.element_len;
      continue;
    }
    for (int k = 0; k < f.text.len;) {
      u32 c = 0;
      int n = std::max(base::Utf8At(f.text, k, &c), 1);
      if (c != '\n') TextChar(w, c, offset);
      offset += n;
      k += n;
    }
  }
}

}  // namespace vorn
