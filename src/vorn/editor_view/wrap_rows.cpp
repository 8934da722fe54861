// The x of a byte offset within a wrapped row, from the row's fragments: text measured in the
// input's font with tabs at their stops, chips at their cached widths (a caret inside a chip sits
// on its left edge). At most 62 chips and text pieces are walked per row.

#include "vorn/editor_view/wrap_rows.h"

#include <algorithm>
#include <cstring>

#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/line_positions.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_measure.h"

namespace vorn {

int WrapRowFragments(const InputState* s, base::Str, WrapRowSpan span, WrapFragment* out, int capacity) {
  if (!out || capacity < 1) return 0;
  int n = 0, pos = span.start;
  bool chips = InputTokensVisible(s), any = false;
  const base::Vec<InlineTokenSpan>* spans = chips ? &s->tokens->spans : nullptr;
  bool widths = spans && s->tokenWidths.len == spans->len;
  for (int i = 0; spans && i < spans->len && n < std::min(capacity - 1, 62); i++) {
    int a = (*spans)[i].start - span.line_start, b = (*spans)[i].end - span.line_start;
    if (b <= span.start || a >= span.end) continue;
    if (a > pos) out[n++] = WrapFragment{pos, a, 0, 0};
    out[n++] = WrapFragment{a, b, 1, widths ? s->tokenWidths[i] : 0};
    pos = b;
    any = true;
  }
  if (!(any && pos >= span.end) && n < capacity) out[n++] = WrapFragment{pos, span.end, 0, 0};
  return n;
}

namespace {

constexpr int kWrapCountedLength = 4096;

struct AdvanceFont {
  PaintCtx* pc;
  f32 size;
  u16 bits;
};

f64 MeasurePiece(void* context, base::Str text) {
  auto* f = static_cast<AdvanceFont*>(context);
  f64 w = 0;
  return TextMeasureAdvanceF64(f->pc, TextNoLineBreaks(base::GetTempArena(), text), f->size, f->bits, &w) ? w : 0;
}

// The advance of the text's first upTo bytes. A tab-free run that is not counted is summed in the
// pieces of the whole run (up to the next tab), as its width is, so that the x of an offset, the
// run's width and the offset found at an x agree however long the run.
f64 AdvanceTo(PaintCtx* pc, const InputState* s, base::Str text, int upTo) {
  upTo = std::clamp(upTo, 0, std::max(text.len, 0));
  if (upTo <= 0 || !pc) return 0;
  base::Str head(text.s, upTo);
  // A text of printable ASCII and line feeds holds no tab: a long piece of it is not scanned.
  bool plain = head.len > kWrapCountedLength && InputTextIsPlainAscii(s);
  bool tabbed = !plain && std::memchr(head.s, '\t', size_t(head.len));
  // A long piece is counted when it can be: shaping it would cost the whole line per caret move.
  f32 size = s->fontSize > 0 ? s->fontSize : 14;
  f64 counted =
      !tabbed && head.len > kWrapCountedLength ? InputMonoAsciiWidth(s, pc, size, s->measureFontBits, head) : -1;
  if (counted >= 0) return counted;
  // A long stretch of the text is walked from the mark before the offset, tabs and all.
  f64 along = LinePositionsApply(s, text) ? LinePositionX(pc, s, text, upTo, InputLinePosFont(pc, s)) : -1;
  if (along >= 0) return along;
  if (!tabbed) {
    AdvanceFont font{pc, size, s->measureFontBits};
    const void* tab = plain ? nullptr : std::memchr(text.s + upTo, '\t', size_t(text.len - upTo));
    base::Str run(text.s, tab ? int(static_cast<const char*>(tab) - text.s) : text.len);
    base::Arena* temp = base::GetTempArena();
    u64 mark = base::ArenaUsed(temp);
    f64 w = 0;
    if (!TextMeasureAdvanceToF64(pc, TextNoLineBreaks(temp, run), upTo, font.size, font.bits, &w)) w = 0;
    temp->PopTo(mark);
    return w;
  }
  InputTabMetrics m = InputTabMetricsOf(pc, s);
  AdvanceFont font{pc, m.size, m.bits};
  return TabExpandedWidthF64(head, m.stop, MeasurePiece, &font);
}

}  // namespace

f64 WrapTextAdvance(PaintCtx* pc, const InputState* s, base::Str text) { return AdvanceTo(pc, s, text, text.len); }

f64 WrapRowX(PaintCtx* pc, const InputState* s, base::Str line, WrapRowSpan span, int offset) {
  if (const RangeDecorationRow* row = ShapedRowFor(pc, s, span)) {
    int at = std::clamp(offset, span.start, span.end);
    // Both window x's belong to one painted row: their difference is small and exact.
    f32 within = ShapedInputRowCaretPoint(pc, row, span.line_start + at, true).x - row->el->bounds.x;
    return span.x + within;
  }
  WrapFragment frags[kWrapFragmentsMax];
  int n = WrapRowFragments(s, line, span, frags, kWrapFragmentsMax);
  f64 x = span.x;
  for (int i = 0; i < n; i++) {
    const WrapFragment& f = frags[i];
    if (f.start >= offset) break;
    if (f.is_chip) {
      if (offset < f.end) break;
      x += f.width;
      continue;
    }
    int end = std::min(offset, f.end);
    x += AdvanceTo(pc, s, base::Str(line.s + f.start, f.end - f.start), end - f.start);
    if (offset < f.end) break;
  }
  return x;
}

}  // namespace vorn
