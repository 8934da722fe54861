// Tab expansion, run composition and row washes of input text. A tab's spaces reach the stop
// that the measured widths of the text before it put it at, so a tab lands where the expanded
// width measurement says in a proportional font too. Buffer sizes are computed in 64 bits from a
// tab size clamped to 1-255: a settings value must never overflow them.

#include "vorn/editor_view/shown_tabs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/tab_stops.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_measure.h"

namespace vorn {

// Without a map a non-negative offset is its own shown offset, with no upper bound. With one,
// origin is subtracted first and the result is held to 0..map_len. The entry at map_len is the
// shown text's length, so an offset past the source lands at the shown end.
int TabShown::Shown(int offset) const {
  if (!map) return offset < 0 ? 0 : offset;
  offset -= origin;
  if (offset < 0) offset = 0;
  return map[std::min(offset, int(map_len))];
}

namespace {

// Code points as the lenient decoder steps them: a lead byte with all its continuation bytes is
// one, any other byte is one of its own.
int LenientCodePoints(base::Str text) {
  int n = 0;
  for (int i = 0; i < text.len; n++) {
    u32 cp = 0;
    // The step is at least 1, so the loop ends even if the decoder reports no bytes consumed.
    i += std::max(base::Utf8At(text, i, &cp), 1);
  }
  return n;
}

}  // namespace

// Context is a SliceMeasureContext or null. The temporary arena is rewound after measuring,
// whether or not it succeeded, so calling this for each run of a long text does not pile up
// copies.
f32 TabSliceWidth(void* context, base::Str text) {
  if (!text.s || text.len <= 0) return 0;
  auto* m = static_cast<const SliceMeasureContext*>(context);
  f32 size = m ? m->fontSize : 0;
  if (m && m->pc && m->pc->paintApp) {
    base::Arena* temp = base::GetTempArena();
    u64 mark = base::ArenaUsed(temp);
    f32 w = 0;
    bool measured = TextMeasureAdvance(m->pc, TextNoLineBreaks(temp, text), size, m->fontBits, &w);
    temp->PopTo(mark);
    if (measured) return w;
  }
  // With no paint context or a failed measurement the width is estimated per code point, not per
  // byte: two characters at size 10 give 12. Without a size each counts 8.
  return (size > 0 ? size * 0.6f : 8.0f) * f32(LenientCodePoints(text));
}

namespace {

// Short texts, and long ones whose piecewise measurement fails, go through a single MeasureText
// layout.
f64 MeasureUnwrapped(void* context, base::Str text) {
  auto* m = static_cast<const TabStopMeasureContext*>(context);
  // A long run is summed from pieces in double precision: one layout of it would overflow the
  // platform's 32-bit units, and single precision would blur its last columns.
  if (text.len > kTextMeasPieceLen && m->pc && m->pc->paintApp) {
    base::Arena* temp = base::GetTempArena();
    u64 mark = base::ArenaUsed(temp);
    f64 w = 0;
    bool measured = TextMeasureAdvanceF64(m->pc, TextNoLineBreaks(temp, text), m->fontSize, m->fontBits, &w);
    temp->PopTo(mark);
    if (measured) return w;
  }
  return MeasureText(m->pc, text, m->fontSize, 0, false, m->fontBits, 0).w;
}

}  // namespace

// The context has to be a TabStopMeasureContext: it is cast unchecked here, and again in
// MeasureUnwrapped, which gets the same pointer. A null context or an empty line measures 0.
f64 TabStopLineWidth(void* context, base::Str line) {
  auto* m = static_cast<TabStopMeasureContext*>(context);
  if (!m || !line.s || line.len <= 0) return 0;
  return TabExpandedWidthF64(line, m->tabAdvance, MeasureUnwrapped, m);
}

InputTabMetrics InputTabMetricsOf(PaintCtx* pc, const InputState* state) {
  return InputTabMetricsAt(pc, state, state && state->fontSize > 0 ? state->fontSize : 14);
}

InputTabMetrics InputTabMetricsAt(PaintCtx* pc, const InputState* state, f32 size) {
  InputTabMetrics m{};
  m.size = size > 0 ? size : 14;
  m.bits = state ? state->measureFontBits : 0;
  // An unset or negative tab size counts as 2 columns, and 300 is cut to 255. ShowTabsFrom sizes
  // its buffers from this value.
  m.columns = std::clamp<i64>(state && state->layoutMode.tabSize > 0 ? state->layoutMode.tabSize : 2, 1, 255);
  SliceMeasureContext font{pc, m.size, m.bits};
  m.space = TabSliceWidth(&font, base::Str(" ", 1));
  // WriteTab divides by the space width, so it must be positive. Written as a negated comparison,
  // the test also catches NaN.
  if (!(m.space > 0)) m.space = 0.6 * m.size;
  m.stop = m.space * f64(m.columns);
  return m;
}

// --- Shown tabs ---

namespace {

// State of one expansion. The pen's x is w + k: w sums the measured widths of the source slices,
// tabs included, and k is the correction that puts the pen on the last tab's stop. Before the
// first tab k is the starting x.
struct TabWalk {
  SliceMeasureContext font;
  char* out;
  i32* map;
  i64 limit;  // the most bytes the shown text may hold
  i64 p = 0;
  f64 w = 0, k = 0;
};

// Writes one tab as the whole number of spaces nearest to the distance left, but at least one so
// that the tab stays visible. With the pen at 20, the next stop at 32 and a space of 8, 12 / 8
// rounds to 2 spaces. Returns false before writing anything when they would not fit.
bool WriteTab(TabWalk& t, int i, f64 tabWidth, f64 space) {
  f64 x = t.w + t.k;
  f64 stop = TabNextStop(x, tabWidth);
  i64 spaces = std::max<i64>(1, i64(std::floor((stop - x) / space + 0.5)));
  if (t.p + spaces > t.limit) return false;
  t.map[i] = i32(t.p);
  std::memset(t.out + t.p, ' ', size_t(spaces));
  t.p += spaces;
  t.w += TabSliceWidth(&t.font, base::Str("\t", 1));
  // Recomputing k makes w + k equal the stop exactly, whatever width the tab character measured.
  // The rounding of the spaces therefore does not carry over into later tabs.
  t.k = stop - t.w;
  return true;
}

// Bytes are copied one to one and each gets its own map entry, so offsets inside a multi-byte
// character map too. The width is taken over the whole run, not summed byte by byte.
bool WriteRun(TabWalk& t, base::Str text, int i, int j) {
  if (t.p + (j - i) > t.limit) return false;
  for (int b = i; b < j; b++) {
    t.map[b] = i32(t.p);
    t.out[t.p++] = text.s[b];
  }
  t.w += TabSliceWidth(&t.font, base::Str(text.s + i, j - i));
  return true;
}

}  // namespace

TabShown ShowTabs(base::Arena* arena, PaintCtx* pc, const InputState* state, base::Str text) {
  return ShowTabsFrom(arena, pc, state, text, 0);
}

// Expands tabs for a text whose first byte sits at x0, which decides how far the first tab
// reaches. When there is no tab, or the buffers would be too large or cannot be had, the result is
// the unexpanded text with a null map, which Shown treats as identity.
TabShown ShowTabsFrom(base::Arena* arena, PaintCtx* pc, const InputState* state, base::Str text, f64 x0) {
  TabShown none{text, nullptr, text.len};
  if (!arena || text.len <= 0) return none;
  text = TextNoLineBreaks(arena, text);
  none.text = text;
  if (!std::memchr(text.s, '\t', size_t(text.len))) return none;
  InputTabMetrics m = InputTabMetricsOf(pc, state);
  // Every source byte is budgeted as if it were a tab, with one column more for rounding: 100
  // bytes at 4 columns allow 508. The terminating zero is added at the allocation.
  i64 limit = i64(text.len) * (m.columns + 1) + 8;
  // Both sizes are narrowed to int for the allocations below, so they are checked in 64 bits
  // first.
  if (limit + 1 > 0x7fffffff || i64(text.len) + 1 > 0x7fffffff / i64(sizeof(i32))) return none;
  auto* out = static_cast<char*>(base::Alloc(arena, int(limit + 1)));
  auto* map = static_cast<i32*>(base::Alloc(arena, int((text.len + 1) * sizeof(i32))));
  if (!out || !map) return none;
  TabWalk t{{pc, m.size, m.bits}, out, map, limit};
  t.k = x0;
  for (int i = 0; i < text.len;) {
    int j = i;
    while (j < text.len && text.s[j] != '\t') j++;
    // j equals i exactly when byte i is a tab.
    bool ok = j > i ? WriteRun(t, text, i, j) : WriteTab(t, i, m.stop, m.space);
    if (!ok) return none;
    i = j > i ? j : i + 1;
  }
  // The extra last entry gives the end of the text a shown offset, which half-open ranges ending
  // there need.
  map[text.len] = i32(t.p);
  out[t.p] = 0;
  return TabShown{base::Str(out, int(t.p)), map, text.len};
}

// --- Run composition ---

namespace {

bool SameLook(const TextSpan& a, const TextSpan& b) {
  return a.color == b.color && a.background == b.background && std::memcmp(a.style, b.style, sizeof a.style) == 0;
}

// The overlay wins field by field where it sets something; alpha 0 or a zero style leaves the
// run's value. Underline and wavy travel together, so a straight overlay underline also replaces a
// wavy one.
TextSpan Combined(const TextSpan& run, const TextSpan& overlay) {
  TextSpan c = run;
  if (overlay.color.a) c.color = overlay.color;
  if (overlay.background.a) c.background = overlay.background;
  if (overlay.style[kSpanUnderline] == 1) {
    c.style[kSpanUnderline] = overlay.style[kSpanUnderline];
    c.style[kSpanWavy] = overlay.style[kSpanWavy];
  }
  if (overlay.style[kSpanWeight]) c.style[kSpanWeight] = overlay.style[kSpanWeight];
  if (overlay.style[kSpanStyle]) c.style[kSpanStyle] = overlay.style[kSpanStyle];
  return c;
}

struct RunList {
  TextSpan* items;
  int count;
  int capacity;

  // Callers pass ranges that may be empty or reversed, and those are dropped here. Joining equal
  // neighbours comes before the capacity test, so a full list can still extend its last run; other
  // runs are then discarded.
  void Emit(const TextSpan& look, int start, int end) {
    if (start >= end) return;
    if (count > 0 && items[count - 1].end == start && SameLook(items[count - 1], look)) {
      items[count - 1].end = end;
      return;
    }
    if (count >= capacity) return;
    items[count] = look;
    items[count].start = start, items[count].end = end;
    count++;
  }
};

// One overlay over the runs into `out`.
void ComposeOne(const TextSpan* runs, int n, const TextSpan& o, RunList* out) {
  // Needs runs sorted and not overlapping. Runs 0-3 and 6-9 under an overlay 2-8 give run 0-2,
  // combined 2-3, overlay alone 3-6, combined 6-8 and run 8-9.
  int covered = o.start;  // the overlay is emitted up to here
  for (int i = 0; i < n; i++) {
    const TextSpan& r = runs[i];
    if (covered < std::min(r.start, o.end)) {
      out->Emit(o, covered, std::min(r.start, o.end));
      covered = std::min(r.start, o.end);
    }
    out->Emit(r, r.start, std::min(r.end, o.start));
    int a = std::max(r.start, o.start), b = std::min(r.end, o.end);
    if (a < b) {
      out->Emit(Combined(r, o), a, b);
      covered = std::max(covered, b);
    }
    out->Emit(r, std::max(r.start, o.end), r.end);
  }
  out->Emit(o, covered, o.end);
}

}  // namespace

// Composes in place and returns the new run count. Both runs and scratch need room for capacity
// entries, since splitting can add runs. Overlays apply in order, each over the result of the ones
// before, so a later one wins where both set a field.
int InputComposeSpans(TextSpan* runs, int runCount, const TextSpan* overlays, int overlayCount, int capacity,
                      TextSpan* scratch) {
  if (capacity <= 0 || !runs || !scratch) return 0;
  int n = 0;
  for (int i = 0; i < std::min(runCount, capacity); i++)
    if (runs[i].start < runs[i].end) runs[n++] = runs[i];
  if (!overlays || overlayCount <= 0) return n;
  for (int k = 0; k < overlayCount; k++) {
    if (overlays[k].start >= overlays[k].end) continue;
    RunList out{scratch, 0, capacity};
    ComposeOne(runs, n, overlays[k], &out);
    std::memcpy(runs, scratch, size_t(out.count) * sizeof(TextSpan));
    n = out.count;
  }
  return n;
}

// --- Rows ---

namespace {

TextHighlight HighlightOf(const TextSpan& s) {
  TextHighlight h;
  h.start = s.start, h.end = s.end;
  h.fg = s.color;
  h.fgGiven = s.color.a != 0;
  h.wash = s.background;
  h.underlineThickness = s.style[kSpanUnderline] == 1 ? 1.0f : 0.0f;
  h.underlineColor = RgbaBlack();
  h.wavy = s.style[kSpanWavy];
  h.strikeColor = RgbaBlack();
  // The span stores weight in hundreds: 7 becomes 700, and 0 stays 0.
  h.weight = u16(s.style[kSpanWeight] * 100);
  h.italic = s.style[kSpanStyle];
  return h;
}

}  // namespace

// Rows must come in ascending order with the same cursor over sorted runs. The cursor passes just
// the runs that end at or before this row, so a run reaching into the next row is found again
// there.
void ApplyInputDocumentSpans(El* el, const TextSpan* runs, int runCount, int rowStart, int rowEnd, const TabShown* tabs,
                             int* cursor) {
  if (!el || !runs || !cursor) return;
  while (*cursor < runCount && runs[*cursor].end <= rowStart) (*cursor)++;
  int first = *cursor, last = first;
  while (last < runCount && runs[last].start < rowEnd) last++;
  if (last == first) return;
  auto* copy = static_cast<TextSpan*>(ElSideAlloc(el, int((last - first) * sizeof(TextSpan))));
  if (!copy) return;
  TabShown plain{};
  const TabShown& t = tabs ? *tabs : plain;
  int base = t.Shown(rowStart), n = 0;
  bool styled = false;
  for (int i = first; i < last; i++) {
    int a = std::max(runs[i].start, rowStart), b = std::min(runs[i].end, rowEnd);
    if (a >= b) continue;
    copy[n] = runs[i];
    // Offsets become relative to the row's shown text. If a row starts with a tab shown as 4
    // spaces, a run over the two plain bytes after it becomes 4-6.
    copy[n].start = t.Shown(a) - base, copy[n].end = t.Shown(b) - base;
    // A run with a background is drawn with its wash: plain spans carry colours only.
    styled |= copy[n].style[kSpanWeight] != 0 || copy[n].style[kSpanStyle] != 0 || copy[n].background.a != 0;
    n++;
  }
  if (n == 0) return;
  // One styled run switches the whole row to highlights, so the row's runs are handed over in a
  // single list.
  if (!styled) {
    el->Spans(copy, n);
    return;
  }
  auto* hl = static_cast<TextHighlight*>(ElSideAlloc(el, int(n * sizeof(TextHighlight))));
  if (!hl) return;
  for (int i = 0; i < n; i++) hl[i] = HighlightOf(copy[i]);
  el->Highlights(hl, n);
}

// The match cursor works as in ApplyInputDocumentSpans and needs sorted matches and ascending
// rows. Document colours have no cursor: the full list is scanned for each row, so their order
// does not matter for finding them.
void RowMatchWashes(base::Arena* arena, El* el, const InputEditorStyle& style, const InputState* state, int rowStart,
                    int rowLen, int* matchCursor, const TabShown* tabs) {
  if (!el || !state || !matchCursor) return;
  int a = rowStart, e = rowStart + rowLen;
  int colours = 0;
  for (const DocumentColor& c : state->documentColors)
    if (c.start < e && c.end > a) colours++;
  int firstMatch = 0, matches = 0;
  if (style.match_count > 0 && style.matches) {
    while (*matchCursor < style.match_count && style.matches[*matchCursor].end <= a) (*matchCursor)++;
    firstMatch = *matchCursor;
    while (firstMatch + matches < style.match_count && style.matches[firstMatch + matches].start < e) matches++;
  }
  if (matches + colours == 0) return;
  auto* washes = static_cast<TextSpan*>(base::Alloc(arena, int((matches + colours) * sizeof(TextSpan))));
  if (!washes) return;
  TabShown plain{};
  const TabShown& t = tabs ? *tabs : plain;
  int base = t.Shown(a), n = 0;
  auto add = [&](int start, int end, Rgba colour) {
    // Clips to the row: for a row at 100 of length 20, a match 95-105 gives 0-5. A range left
    // empty is skipped, so n may end below the allocated count.
    int s = std::max(start - a, 0), f = std::min(end - a, rowLen);
    if (s >= f) return;
    washes[n] = TextSpan{};
    washes[n].start = t.Shown(a + s) - base, washes[n].end = t.Shown(a + f) - base;
    washes[n].background = colour;
    n++;
  };
  for (int i = firstMatch; i < firstMatch + matches; i++)
    add(style.matches[i].start, style.matches[i].end,
        i == style.current_match ? style.current_match_color : style.match_color);
  for (const DocumentColor& c : state->documentColors)
    if (c.start < e && c.end > a) add(c.start, c.end, c.color);
  if (n > 0) el->Washes(washes, n);
}

}  // namespace vorn
