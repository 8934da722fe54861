// The code column of a line side: the line's display text cut into runs at its syntax span edges,
// coloured by the spans, washed by the intra-line changes and the caller's span highlights,
// underlined and recoloured where highlights ask, with the text selection drawn on the runs.
// Every range is in display offsets (tabs expanded). Runs record their painted geometry for hit
// testing, and the container's painted width feeds the horizontal range.

#include <algorithm>

#include "vorn/component/syntax.h"
#include "vorn/component/translations.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/elements/element.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_layout.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The lists of one line, sorted by start and without overlaps.
struct SpanList {
  // Holds up to `capacity` entries that ListInit allocates; a default-built list has no storage,
  // and Compose ignores it.
  TextSpan* spans = nullptr;
  int count = 0;
  int capacity = 0;
  // Working space of the same capacity, handed to InputComposeSpans, so composing needs no
  // allocation per span.
  TextSpan* scratch = nullptr;
};

// Laying one span over another can split the older one in two, so each added span raises the count
// by at most two. The doubled size covers this: for 3 spans there is room for 8 entries, and they
// can form no more than 5 pieces. False means the arena gave no memory for one of the arrays.
bool ListInit(Ctx* ctx, SpanList* l, int capacity) {
  l->capacity = std::max(capacity, 1) * 2 + 2;
  l->spans = static_cast<TextSpan*>(ctx->arena->Push(sizeof(TextSpan) * u64(l->capacity), alignof(TextSpan), true));
  l->scratch = static_cast<TextSpan*>(ctx->arena->Push(sizeof(TextSpan) * u64(l->capacity), alignof(TextSpan), true));
  return l->spans && l->scratch;
}

// The new span wins where it overlaps; one that starts at or after the last end is appended.
void Compose(SpanList* l, const TextSpan& span) {
  // Empty and inverted spans are dropped here, so callers may pass the result of a clamp
  // unchecked.
  if (!l->spans || span.end <= span.start) return;
  // The common case of spans arriving in order needs no merge. With 2..5 as the last entry, a span
  // 5..8 is appended, while 4..8 goes through the merge and takes 4..5 from the older one.
  if (l->count == 0 || span.start >= l->spans[l->count - 1].end) {
    if (l->count < l->capacity) l->spans[l->count++] = span;
    return;
  }
  l->count = InputComposeSpans(l->spans, l->count, &span, 1, l->capacity, l->scratch);
}

// What the steps share while one line is built. DiffCodeColumn fills it, the Add functions and
// SelectedRange add ranges, and Run reads them, so the ranges must be complete before the first
// run is made.
struct CodeLine {
  Ctx* ctx;
  Diff* b;
  DiffState* s;
  int file;
  const DiffFile* f;
  DiffSide side;
  int line;
  const DiffSourceLine* l;
  bool syntax;
  // Indices into the state's `syntax_spans`, not spans themselves; SpanAt resolves them.
  const int* syntax_spans;
  int syntax_count;
  // Backgrounds, text colours and underlines are kept apart because they stack differently: the
  // first two are composed so that the later span wins, while underlines are kept as given.
  SpanList washes, colours, underlines;
  int sel_start = 0, sel_end = 0;  // display offsets; empty for none
  ThemeMode mode;
};

// Step 2: the intra-line changes of a changed, unselected line.
void AddInlineWashes(CodeLine& c) {
  int n = 0;
  const DiffRun* runs = c.f->InlineAt(c.side, c.line, &n);
  Rgba tint =
      DiffAlphaTimes(DiffToken(c.ctx, c.side == DiffSide::Original ? "danger.background" : "success.background"), 0.3f);
  for (int i = 0; i < n; i++) {
    int a = std::clamp(runs[i].start, 0, c.l->text.len), e = std::clamp(runs[i].end, 0, c.l->text.len);
    TextSpan w;
    w.start = DiffDisplayOffset(c.f, c.side, c.line, a);
    w.end = DiffDisplayOffset(c.f, c.side, c.line, e);
    w.background = tint;
    w.color = tint;
    Compose(&c.washes, w);
  }
}

// The first span highlight of the line in the builder's sorted array.
int FirstHighlight(const Diff* b, base::Str path, DiffSide side, u64 number) {
  int lo = 0, hi = b->span_highlight_count;
  // Must give the same order as the array was sorted in: path bytes, then path length, side and
  // line. By the length step "a/b" comes before "a/bc".
  auto before = [&](const DiffSpanHighlight* h) {
    base::Str p = h->position.path;
    int n = std::min(p.len, path.len);
    int cmp = n > 0 ? std::memcmp(p.s, path.s, size_t(n)) : 0;
    if (cmp != 0) return cmp < 0;
    if (p.len != path.len) return p.len < path.len;
    if (h->position.side != side) return h->position.side < side;
    return h->position.line < number;
  };
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (before(b->span_highlights[mid])) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Step 3: the caller's span highlights, widened to whole characters.
void AddSpanHighlights(CodeLine& c) {
  u64 number = std::max<u64>(c.l->number, 1);
  base::Str text = c.l->text;
  for (int i = FirstHighlight(c.b, c.f->path, c.side, number); i < c.b->span_highlight_count; i++) {
    const DiffSpanHighlight* h = c.b->span_highlights[i];
    // Records of one line sit next to each other, so the first mismatch ends the walk.
    if (!DiffPathEq(h->position.path, c.f->path) || h->position.side != c.side ||
        std::max<u64>(h->position.line, 1) != number) {
      break;
    }
    int a = std::clamp(h->range.start, 0, text.len), e = std::clamp(h->range.end, 0, text.len);
    // Tested before the widening, so an empty range inside a character stays empty. For a
    // character at bytes 4..7, the range 5..6 grows to 4..7, while 5..5 is skipped.
    if (a >= e) continue;
    while (a > 0 && base::Utf8IsCont(text.s[a])) a--;
    while (e < text.len && base::Utf8IsCont(text.s[e])) e++;
    TextSpan span;
    span.start = DiffDisplayOffset(c.f, c.side, c.line, a);
    span.end = DiffDisplayOffset(c.f, c.side, c.line, e);
    span.background = h->has_background ? h->background : DiffAlphaTimes(DiffToken(c.ctx, "warning.background"), 0.5f);
    span.color = span.background;
    // Added after the intra-line washes and in the caller's order, so a highlight covers those
    // washes and a later highlight covers an earlier one.
    Compose(&c.washes, span);
    if (h->underline) {
      TextSpan u = span;
      u.background = Rgba{0, 0, 0, 0};
      // Zero alpha stands for "no colour given"; AddUnderlines replaces it with the colour of the
      // run it lands on.
      u.color = h->has_foreground ? h->foreground : Rgba{0, 0, 0, 0};
      u.style[0] = 1;
      if (c.underlines.count < c.underlines.capacity) c.underlines.spans[c.underlines.count++] = u;
    }
    if (h->has_foreground) {
      TextSpan fg = span;
      fg.background = Rgba{0, 0, 0, 0};
      fg.color = h->foreground;
      Compose(&c.colours, fg);
    }
  }
}

// Step 4: the part of the text selection on this line.
void SelectedRange(CodeLine& c) {
  const DiffState* s = c.s;
  // Draws only a selection whose two ends lie in the same file, on this column's side. On every
  // early return the range stays 0..0, which Run takes as no selection.
  if (!s->text_selected || s->text_anchor_run != s->text_head_run || s->text_anchor_run != c.file ||
      s->text_range[0] == s->text_range[1] || s->text_side != c.side) {
    return;
  }
  int lo = std::min(s->text_range[0], s->text_range[1]), hi = std::max(s->text_range[0], s->text_range[1]);
  int a = std::max(lo, c.l->start), e = std::min(hi, c.l->content_end);
  if (a >= e) return;
  a = std::min(a - c.l->start, c.l->text.len);
  e = std::min(e - c.l->start, c.l->text.len);
  c.sel_start = DiffDisplayOffset(c.f, c.side, c.line, a);
  c.sel_end = DiffDisplayOffset(c.f, c.side, c.line, e);
}

const DiffSyntaxSpan& SpanAt(const CodeLine& c, int k) { return c.s->syntax_spans.els[c.syntax_spans[k]]; }

// Tokens 1 to 12 take the theme's syntax colour, higher ones the plain foreground, and the rest
// the span's own colour if it has one. On false `out` is left untouched and the caller sets no
// colour.
bool StyledColour(const CodeLine& c, const DiffSyntaxSpan& span, Rgba* out) {
  if (span.token >= 1 && span.token <= 12) {
    *out = SyntaxTokColor(span.token, c.mode, DiffToken(c.ctx, "foreground"));
    return true;
  }
  if (span.token > 12) {
    *out = DiffToken(c.ctx, "foreground");
    return true;
  }
  if (span.has_foreground) *out = span.foreground;
  return span.has_foreground;
}

// Lives in the frame arena and serves twice: AddUnderlines reads it to place underlines, and
// RecordDiffCodeRun reads it at paint. `text` points into the line's display string, and the state
// is named by id so the hook can look it up again.
struct RunRecord {
  EntityId owner;
  int file;
  DiffSide side;
  int line;
  int offset;
  base::Str text;
};

// Step 7: one run of [a, a + n) of the display.
El* Run(CodeLine& c, int a, int n, const DiffSyntaxSpan* span) {
  Ctx* ctx = c.ctx;
  base::Str display = c.l->display;
  El* run = TextEl(ctx->arena, base::Str(display.s + a, n))->Mono()->SelectionOwner(c.s->entity);
  // Without a record the run still shows, but it is neither underlined nor recorded for hit
  // testing.
  if (auto* rec = base::ArenaNew<RunRecord>(ctx->arena)) {
    *rec = RunRecord{c.s->entity, c.file, c.side, c.line, a, base::Str(display.s + a, n)};
    run->PaintHook(&RecordDiffCodeRun, rec);
  }
  if (span) {
    if (span->weight) run->Weight(span->weight);
    if (span->italic) run->Italic();
    Rgba colour;
    if (StyledColour(c, *span, &colour)) run->Fg(colour);
    if (span->has_background) run->Bg(BackgroundSolidOf(span->background));
    if (span->underline) run->Underline();
  }
  // Ranges given to a run count from its own start. A selection 4..10 over the runs 0..6 and 6..12
  // becomes 4..6 on the first and 0..4 on the second.
  if (c.sel_end > c.sel_start && c.sel_start < a + n && c.sel_end > a) {
    run->GlyphSelection()->SelRange(std::max(c.sel_start, a) - a, std::min(c.sel_end, a + n) - a,
                                    DiffToken(ctx, "selection.background"));
  }
  int count = 0;
  if (const TextSpan* w = DiffHighlightSlice(ctx, c.washes.spans, c.washes.count, a, a + n, &count))
    run->Washes(w, count);
  if (const TextSpan* f = DiffHighlightSlice(ctx, c.colours.spans, c.colours.count, a, a + n, &count))
    run->Spans(f, count);
  return run;
}

void AddRuns(CodeLine& c, El* container) {
  int length = c.l->display.len;
  if (length == 0) {
    // An empty line keeps its height and a place for the caret: a box one point wide, which
    // paints (and so records itself) where an empty text would not.
    El* run = Div(c.ctx->arena)->W(1)->H(DiffFontSize(c.ctx))->Shrink0()->SelectionOwner(c.s->entity);
    if (auto* rec = base::ArenaNew<RunRecord>(c.ctx->arena)) {
      *rec = RunRecord{c.s->entity, c.file, c.side, c.line, 0, base::Str(c.l->display.s, 0)};
      run->PaintHook(&RecordDiffCodeRun, rec);
    }
    container->Child(run);
    return;
  }
  if (!c.syntax || c.syntax_count == 0) {
    container->Child(Run(c, 0, length, nullptr));
    return;
  }
  // `p` is the end of what the runs cover so far. Gaps become plain runs and an overlapping span
  // loses its covered part: for length 20 with spans 2..5 and 4..9, the runs are 0..2, 2..5, 5..9
  // and 9..20.
  int p = 0;
  for (int k = 0; k < c.syntax_count; k++) {
    const DiffSyntaxSpan& span = SpanAt(c, k);
    int s = std::clamp(span.start, 0, length), e = std::clamp(span.end, 0, length);
    if (p < s) container->Child(Run(c, p, s - p, nullptr));
    int a = std::max(p, s);
    if (a < e) container->Child(Run(c, a, e - a, &span));
    // Taking the maximum keeps a span nested in an earlier one from moving `p` back and showing
    // text twice.
    p = std::max(p, e);
  }
  if (p < length) container->Child(Run(c, p, length - p, nullptr));
}

// Soft wrap: one run, its syntax spans as highlights cut at the foreground spans' edges.
void AddWrappedRun(CodeLine& c, El* container) {
  Ctx* ctx = c.ctx;
  int length = c.l->display.len;
  float size = DiffFontSize(ctx);
  // The whole line stays one run so that the text layout can wrap it as a single paragraph;
  // separate runs would each wrap in a box of their own.
  El* run = Run(c, 0, length, nullptr);
  run->Font(size)->LineHeight(24 / size)->Wrap()->Grow(1)->Shrink(1)->Basis(0)->MinW(0);
  if (length == 0) run->H(size);
  if (c.syntax && c.syntax_count > 0) {
    // Each foreground span adds at most two cuts to a syntax span, giving up to 2 * colours + 1
    // stretches. With 3 syntax spans and 2 foreground spans, that is 3 * 5 + 1 = 16 entries.
    int cap = c.syntax_count * (2 * c.colours.count + 1) + 1;
    auto* list =
        static_cast<TextHighlight*>(ctx->arena->Push(sizeof(TextHighlight) * u64(cap), alignof(TextHighlight), true));
    int n = 0;
    for (int k = 0; list && k < c.syntax_count; k++) {
      const DiffSyntaxSpan& span = SpanAt(c, k);
      int s = std::clamp(span.start, 0, length), e = std::clamp(span.end, 0, length);
      // The stretches of [s, e) between the foreground spans' edges.
      int at = s;
      while (at < e && n < cap) {
        int next = e;
        const TextSpan* over = nullptr;
        // `next` ends up at the nearest edge after `at`, so the loop always advances. Over a
        // syntax span 0..10, a foreground span 3..6 gives 0..3, 3..6 and 6..10, the middle one in
        // the caller's colour.
        for (int j = 0; j < c.colours.count; j++) {
          const TextSpan& f = c.colours.spans[j];
          if (f.start <= at && f.end > at) {
            over = &f;
            next = std::min(next, f.end);
          } else if (f.start > at) {
            next = std::min(next, f.start);
          }
        }
        TextHighlight h{};
        h.start = at;
        h.end = next;
        // Weight, italic, background and underline still come from the syntax span where the
        // caller's foreground replaces its colour.
        h.weight = span.weight;
        h.italic = span.italic;
        Rgba colour;
        if (over) {
          h.fg = over->color;
          h.fgGiven = 1;
        } else if (StyledColour(c, span, &colour)) {
          h.fg = colour;
          h.fgGiven = 1;
        }
        if (span.has_background) h.wash = span.background;
        if (span.underline) h.underlineThickness = 1;
        list[n++] = h;
        at = next;
      }
    }
    if (n > 0) run->Highlights(list, n);
  }
  container->Child(run);
}

// Step 8: underlines clipped to each run; without a colour the run's text colour.
void AddUnderlines(CodeLine& c, El* container) {
  if (c.underlines.count == 0) return;
  Rgba foreground = DiffToken(c.ctx, "foreground");
  for (El* run = container->firstChild; run; run = run->next) {
    // The cast relies on the container's children being made by Run or AddRuns alone, whose hooks
    // carry a RunRecord.
    auto* rec = static_cast<RunRecord*>(run->HookCtxGet());
    if (!rec || rec->text.len == 0) continue;
    // Underlines may overlap one another, so they are walked in full rather than searched.
    int start = rec->offset, end = rec->offset + rec->text.len, count = 0;
    for (int i = 0; i < c.underlines.count; i++)
      count += c.underlines.spans[i].start < end && c.underlines.spans[i].end > start;
    if (count == 0) continue;
    auto* own = static_cast<TextSpan*>(c.ctx->arena->Push(sizeof(TextSpan) * u64(count), alignof(TextSpan), false));
    if (!own) continue;
    Rgba run_colour = (run->style.flags & StyleHasFg) ? run->style.fg : foreground;
    int n = 0;
    for (int i = 0; i < c.underlines.count; i++) {
      TextSpan u = c.underlines.spans[i];
      if (u.start >= end || u.end <= start) continue;
      // An underline 4..9 on a run that covers 6..12 becomes 0..3 within that run.
      u.start = std::max(u.start, start) - start;
      u.end = std::min(u.end, end) - start;
      if (u.color.a == 0) u.color = run_colour;
      own[n++] = u;
    }
    run->Underlines(own, n);
  }
}

}  // namespace

// The binary search needs ends that rise along the list, which holds for composed lists but not
// for the underlines. Spans 0..4, 6..9 and 12..15 cut to [8, 13) give 0..1 and 4..5.
const TextSpan* DiffHighlightSlice(Ctx* ctx, const TextSpan* spans, int count, int start, int end, int* out_count) {
  *out_count = 0;
  if (!spans || count <= 0 || end <= start) return nullptr;
  // The first span that ends after the start.
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (spans[mid].end <= start) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  int last = lo;
  while (last < count && spans[last].start < end) last++;
  if (last == lo) return nullptr;
  auto* out = static_cast<TextSpan*>(ctx->arena->Push(sizeof(TextSpan) * u64(last - lo), alignof(TextSpan), false));
  if (!out) return nullptr;
  int n = 0;
  for (int i = lo; i < last; i++) {
    TextSpan s = spans[i];
    s.start = std::max(s.start, start) - start;
    s.end = std::min(s.end, end) - start;
    // An entry that is empty after clipping is left out, so the count may be smaller than the
    // space allocated.
    if (s.end > s.start) out[n++] = s;
  }
  *out_count = n;
  return n > 0 ? out : nullptr;
}

// `file` and `line` must be valid indices, since both are used unchecked. The order matters: lists
// are sized and filled, the selection is worked out, runs are built from both, and underlines and
// handlers come last.
El* DiffCodeColumn(Ctx* ctx, Diff* b, DiffState* s, int file, DiffSide side, int line, bool changed, bool selected) {
  const DiffFile* f = s->files.els[file];
  CodeLine c{ctx, b, s, file, f, side, line, &f->Lines(side)[line], false, nullptr, 0, {}, {}, {}};
  c.mode = ThemeGet(ctx->app);
  // The limit is compared with the byte length of the source text; a longer line is drawn without
  // syntax colours.
  c.syntax = b->syntax_highlight && c.l->text.len <= s->syntax_max_line_length;
  if (c.syntax) c.syntax_spans = DiffLineSyntaxSpans(s, file, side, line, &c.syntax_count);
  int inline_count = 0;
  f->InlineAt(side, line, &inline_count);
  // Only this line's span highlights size its lists.
  int highlights = 0;
  if (b->span_highlight_count > 0) {
    u64 number = std::max<u64>(c.l->number, 1);
    for (int i = FirstHighlight(b, f->path, side, number); i < b->span_highlight_count; i++) {
      const DiffSpanHighlight* h = b->span_highlights[i];
      if (!DiffPathEq(h->position.path, f->path) || h->position.side != side ||
          std::max<u64>(h->position.line, 1) != number) {
        break;
      }
      highlights++;
    }
  }
  // The washes hold intra-line changes and highlights together, the other two lists only
  // highlights. The intra-line count is included even if the line is selected and does not draw
  // them.
  bool lists = ListInit(ctx, &c.washes, inline_count + highlights) && ListInit(ctx, &c.colours, highlights) &&
               ListInit(ctx, &c.underlines, highlights);
  if (lists) {
    if (changed && !selected) AddInlineWashes(c);
    if (highlights > 0) AddSpanHighlights(c);
  } else {
    // If one list fails, all three are emptied, so the line still shows its text, syntax colours
    // and selection.
    c.washes = c.colours = c.underlines = SpanList{};
  }
  SelectedRange(c);

  El* container = Div(ctx->arena)->FlexRow();
  if (b->soft_wrap) {
    AddWrappedRun(c, container);
    container->Grow(1)->Shrink(1)->Basis(0)->MinW(0);
  } else {
    AddRuns(c, container);
    container->ItemsCenter();
  }
  AddUnderlines(c, container);

  // Shared by all handlers of this line, which receive its address as a number. When the
  // allocation fails the line is drawn without handlers.
  auto* record = base::ArenaNew<DiffLineHandler>(ctx->arena);
  if (record) *record = DiffLineHandler{b, file, side, line};
  u64 rec = u64(reinterpret_cast<uintptr_t>(record));
  // Only unwrapped lines with text have a width that matters to horizontal scrolling; a wrapped
  // line takes the width it is given.
  if (!b->soft_wrap && c.l->display.len > 0) {
    container->SelectionOwner(s->entity)->PaintHook(&RecordDiffCodeWidth, s);
  }
  if (record && (b->on_line_click || b->on_text_click))
    container->OnClick(ListenWithArg(b->state, &OnDiffTextClick, rec));
  if (record) container->OnMouseMove(ListenWithArg(b->state, &OnDiffTextMove, rec));
  container->Cursor(b->has_text_cursor ? b->text_cursor : CursorIBeam);
  if (WindowAccessibilityActive(ctx->window)) {
    char number[32];
    int n = std::snprintf(number, sizeof number, "%zu", size_t(c.l->number));
    TrArg args[2] = {{"side", Tr(side == DiffSide::Original ? "Diff.Original" : "Diff.Modified")},
                     {"line", base::Str(number, n)}};
    const char* key = !changed ? "Diff.SourceLine" : side == DiffSide::Original ? "Diff.RemovedLine" : "Diff.AddedLine";
    container->Role(RoleLabel)->AriaValue(c.l->text)->AriaDescription(ui_diff_Own(ctx->arena, TrFmtTemp(key, args, 2)));
  }

  El* outer = container;
  if (!b->soft_wrap) {
    // The container keeps its natural width and is shifted by the scroll offset, while the outer
    // box fills the column and clips it. Letting it shrink would spoil the width that
    // RecordDiffCodeWidth measures.
    container->PathClick(base::Str("text"))->Shrink0()->PaintOffset(-s->scroll_x, 0);
    outer = Div(ctx->arena)->FlexRow()->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->H(kSizeFull)->ItemsCenter()->ClipX();
    // The outer box also covers the space beside the text, so moves past the end of a short line
    // are handled too.
    if (record) outer->OnMouseMove(ListenWithArg(b->state, &OnDiffTextMove, rec));
    outer->Child(container);
  }
  outer->PathClick(base::Str(side == DiffSide::Original ? "original-code" : "modified-code"))->SuppressTextSelection();
  if (record) {
    outer->OnMouseDown(ListenWithArg(b->state, &OnDiffCodeDown, rec), PhaseBubble);
    outer->OnLongPress(ListenWithArg(b->state, &OnDiffCodeLongPress, rec));
    if (b->on_text_hover) outer->OnHover(ListenWithArg(b->state, &OnDiffTextLeave, rec));
  }
  return outer;
}

// --- Paint hooks ---

void RecordDiffCodeRun(PaintCtx* pc, El* run, void* record) {
  auto* rec = static_cast<RunRecord*>(record);
  if (!pc || !rec || !pc->app) return;
  // Looked up by id, so a state that no longer exists ends the hook here.
  DiffState* s = EntityGet(pc->app, Entity<DiffState>{rec->owner});
  if (!s) return;
  Bounds box = run->bounds;
  Bounds visible = box;
  if (pc->hasClip) {
    float x0 = std::max(box.x, pc->clip.x), y0 = std::max(box.y, pc->clip.y);
    float x1 = std::min(box.x + box.w, pc->clip.x + pc->clip.w), y1 = std::min(box.y + box.h, pc->clip.y + pc->clip.h);
    visible = Bounds{x0, y0, x1 - x0, y1 - y0};
  }
  // A run outside the clip gives a negative size: a box 0..50 with a clip starting at 60 yields 50
  // - 60 = -10. Such runs are not recorded, and the negated test turns away NaN as well.
  if (!(visible.w > 0) || !(visible.h > 0)) return;
  DiffCodeRunGeometry g;
  g.file = rec->file;
  g.side = rec->side;
  g.line = rec->line;
  g.offset = rec->offset;
  g.text = rec->text;
  g.origin[0] = box.x;
  g.origin[1] = box.y;
  g.size[0] = box.w;
  g.size[1] = box.h;
  g.visible[0] = visible.x;
  g.visible[1] = visible.y;
  g.visible[2] = visible.w;
  g.visible[3] = visible.h;
  g.layout = rec->text.len > 0 ? ElTextLayout(pc, run) : nullptr;
  // On success the recorded geometry keeps the layout until the runs are released; if the append
  // fails, it must be released here or it would leak.
  if (!s->code_runs.Append(g) && g.layout) TextLayoutRelease(g.layout);
}

// Measures from the left edge of the first run to the right edge of the last, so the scroll offset
// cancels out.
void RecordDiffCodeWidth(PaintCtx* pc, El* container, void* state) {
  auto* s = static_cast<DiffState*>(state);
  if (!pc || !s || !container->firstChild) return;
  // The state is alive while its viewer paints: the builder resolved it this frame.
  float width = container->lastChild->bounds.x + container->lastChild->bounds.w - container->firstChild->bounds.x;
  // The width only grows here. The small tolerance keeps rounding differences from requesting a
  // new frame again and again.
  if (width > s->code_width + 0.01f) {
    s->code_width = width;
    // This frame was laid out with the smaller width, so another is needed for the horizontal
    // range to take in the new one.
    if (pc->window) WindowRequestAnimationFrame(pc->window);
  }
}

}  // namespace vorn::component
