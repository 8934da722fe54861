// The wrap function of the wrap map. A line that carries token chips is cut by the word wrapper
// (chips are atomic, their widths known) and gets an empty valid range, so every width change
// wraps it again; any other line goes to the measured wrap search over shaped widths, which
// records the widths its rows hold for.

#include "vorn/editor_view/line_wrap_strategy.h"

#include <algorithm>

#include "vorn/editor_view/wrap_map.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

f32 ChipWidth(const WrapLineContext* c, int i) {
  if (c->widths) return std::max(c->widths[i], 1.0f);
  const InlineToken& t = c->spans[i].token;
  base::Str label = t.label.len > 0 ? t.label : t.text;
  f64 w = 0;
  for (int k = 0; k < label.len;) {
    u32 cp = 0;
    int n = base::Utf8At(label, k, &cp);
    w += WrapCharWidthOf(c->measure, cp);
    k += n > 0 ? n : 1;
  }
  return std::max(f32(w), 1.0f);
}

void WrapWithChips(const WrapLineContext* c, base::Str text, int base, base::Vec<WrapBoundary>* out) {
  base::Vec<LineFragment> frags;
  int from = c->line_start + base, to = from + text.len, pos = from;
  for (int i = 0; i < c->span_count; i++) {
    int a = std::max(c->spans[i].start, from), b = std::min(c->spans[i].end, to);
    if (b <= a) continue;
    if (a > pos) frags.Append(LineFragment{base::Str(text.s + (pos - from), a - pos), 0, 0});
    frags.Append(LineFragment{base::Str(), ChipWidth(c, i), b - a});
    pos = b;
  }
  if (pos < to) frags.Append(LineFragment{base::Str(text.s + (pos - from), to - pos), 0, 0});
  LineWrapperWrapLine(frags.els, frags.len, c->width, WrapCharWidthOf, c->measure, out);
  c->range->lo = std::max(c->range->lo, 0.0f);
  c->range->hi = std::min(c->range->hi, 0.0f);
}

}  // namespace

void WrapLineFragments(void* ctx, base::Str text, int base, base::Vec<WrapBoundary>* out) {
  auto* c = static_cast<WrapLineContext*>(ctx);
  if (c->spans && c->span_count > 0) {
    WrapWithChips(c, text, base, out);
    return;
  }
  if (text.len <= 0) return;
  WidthRange local;
  // Most lines fit: one measurement of the whole line settles them, with the range the search
  // would record (from just above that width upwards); the measurement stays in the cache for
  // the search when the line does not fit.
  if (local.Fits(WrapShapedWidth(c->measure, text), c->width, 0)) {
    c->range->lo = std::max(c->range->lo, local.lo);
    return;
  }
  MeasuredWrap(text, c->width, c->indent, WrapShapedWidth, c->measure, out, &local, &c->measure->scratch, false);
  c->range->lo = std::max(c->range->lo, local.lo);
  c->range->hi = std::min(c->range->hi, local.hi);
}

}  // namespace vorn
