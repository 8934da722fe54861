// The wrap function of the wrap map. A line that carries token chips is cut by the word wrapper
// (chips are atomic, their widths known) and gets an empty valid range, so every width change
// wraps it again; any other line goes to the measured wrap search, which records the widths its
// rows hold for, over the cheapest measurer that is exact for the font: counting for printable
// ASCII in a proven fixed-pitch font, prefix sums for characters proven additive, else shaping.

#include "vorn/editor_view/line_wrap_strategy.h"

#include <algorithm>
#include <cmath>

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

namespace {

bool PrintableAscii(base::Str text) {
  for (int i = 0; i < text.len; i++) {
    if (u8(text.s[i]) < 0x20 || u8(text.s[i]) > 0x7E) return false;
  }
  return true;
}

bool Agree(f32 a, f32 b) { return std::fabs(a - b) <= std::max(std::fabs(b) * 0.00001f, 0.01f); }

// Characters above ASCII that the tables do not know yet are measured 16 at a time in one
// shaping each, instead of one shaping (and one of 8 copies) per character; false when a
// character may not be added up, which sends the line to shaping.
bool MeasureNewCharacters(WrapMeasure* m, base::Str text) {
  unsigned batch[kWrapBatchMax];
  int count = 0;
  for (int i = 0; i < text.len;) {
    u32 cp = 0;
    int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s + i), text.len - i, &cp);
    if (n <= 0 || !WrapPrefixChar(cp)) return false;
    i += n;
    if (cp < 128 || WrapOtherWidthKnown(m->map, cp) || std::find(batch, batch + count, cp) != batch + count) continue;
    batch[count++] = cp;
    if (count == kWrapBatchMax) {
      if (!MeasureWrapWidthBatch(m, batch, count)) return false;
      count = 0;
    }
  }
  return count == 0 || MeasureWrapWidthBatch(m, batch, count);
}

// Step 4: the prefix sums of the text; false when some character is not proven additive (or a
// tab has no width), which sends the line to shaping.
bool BuildPrefix(WrapLineContext* c, base::Str text, WrapPrefixContext* pc) {
  WrapMeasure* m = c->measure;
  const InputWrapMap* map = m->map;
  pc->measure = m, pc->line = text.s, pc->length = text.len;
  pc->tab_width = map->space_advance > 0 && map->tab_size > 0 ? map->space_advance * f32(map->tab_size) : 0;
  if (!m->prefix.Resize(text.len + 1)) return false;
  if (m->paint && !MeasureNewCharacters(m, text)) return false;
  m->tabs.Clear();
  f64* p = m->prefix.els;
  p[0] = 0;
  bool ascii = true;
  for (int i = 0; i < text.len;) {
    u32 cp = 0;
    int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s + i), text.len - i, &cp);
    if (n <= 0 || !WrapPrefixChar(cp)) return false;  // a malformed byte is shaped as a replacement
    ascii = ascii && cp < 128;
    f32 w = 0;
    if (cp == '\t') {
      if (!(pc->tab_width > 0)) return false;
      m->tabs.Append(i);
    } else if (!WrapAdditiveWidth(m, base::Str(text.s + i, n), cp, &w)) {
      return false;
    }
    for (int k = 1; k < n; k++) p[i + k] = p[i];
    p[i + n] = p[i] + w;
    i += n;
  }
  if (!m->paint) return true;
  // One shaped check of the whole text; for all-ASCII text once per pass.
  if (ascii && m->additive_state) return m->additive_state == 1;
  bool agree = Agree(WrapPrefixWidth(pc, text), WrapShapedWidth(m, text));
  if (ascii) m->additive_state = agree ? 1 : 2;
  return agree;
}

// Step 6: a text that fits needs no search; the rest go to the measured wrap search.
void FitOrSearch(WrapLineContext* c, base::Str text, WrapMeasureFn fn, void* ctx, bool codepoints,
                 base::Vec<WrapBoundary>* out, WidthRange* local) {
  if (local->Fits(fn(ctx, text), c->width, 0)) return;
  MeasuredWrap(text, c->width, c->indent, fn, ctx, out, local, &c->measure->scratch, codepoints);
}

// Shaped text longer than this is not shaped whole to see whether it fits: it hardly ever does,
// and its search, which settles a text that fits as well, shapes its rows alone.
constexpr int kShapedWholeMax = 4096;

}  // namespace

void WrapLineFragments(void* ctx, base::Str text, int base, base::Vec<WrapBoundary>* out) {
  auto* c = static_cast<WrapLineContext*>(ctx);
  if (c->spans && c->span_count > 0) {
    WrapWithChips(c, text, base, out);
    return;
  }
  if (text.len <= 0) return;
  WrapMeasure* m = c->measure;
  const WrapMonoEntry* mono = WrapMonoFor(m);
  WidthRange local;
  WrapPrefixContext prefix;
  if (mono && PrintableAscii(text)) {
    FitOrSearch(c, text, WrapAsciiWidth, m, true, out, &local);
  } else if ((mono || !m->paint) && BuildPrefix(c, text, &prefix)) {
    FitOrSearch(c, text, WrapPrefixWidth, &prefix, false, out, &local);
  } else {
    // Most lines fit: one measurement of the whole line settles them; it stays in the cache for
    // the search when the line does not fit.
    m->shaped = 1;
    if (text.len > kShapedWholeMax)
      MeasuredWrap(text, c->width, c->indent, WrapShapedWidth, m, out, &local, &m->scratch, false);
    else FitOrSearch(c, text, WrapShapedWidth, m, false, out, &local);
  }
  c->range->lo = std::max(c->range->lo, local.lo);
  c->range->hi = std::min(c->range->hi, local.hi);
}

}  // namespace vorn
