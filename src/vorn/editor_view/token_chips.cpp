// Token chips and the text pieces between them. Chips and their click and hover records live in
// the frame arena; the chip bounds table and the width cache persist in the store and the state.
// Widths are measured for every chip only when the text, font size, line height, width limit or
// token count changes; scrolling alone re-measures the chips near the viewport, so long
// documents with many tokens stay cheap to scroll.

#include "vorn/editor_view/token_chips.h"

#include <algorithm>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"

namespace vorn {

namespace {

// Called for drawing and for measuring alike, so a renderer sees the same fields in both passes,
// apart from the selection, which the caller supplies.
InlineTokenContext ContextFor(const InputState* s, const InlineTokenSpan& span, Selection sel, f32 lineHeight) {
  InlineTokenContext c;
  c.span = span;
  // Half-open ranges: selection 5..9 overlaps token 8..12, while 5..8 only touches it and does not
  // count.
  c.selected = sel.start < span.end && span.start < sel.end;
  c.disabled = s->disabled;
  c.read_only = s->readOnly;
  c.line_height = lineHeight > 0 ? lineHeight : 20;
  f32 avail = s->mode != InputSingleLine && s->wrapMap.width > 0 ? s->wrapMap.width : s->viewportW - 10;
  // A width of 1 or less becomes the "not known" value: a viewport width still at 0 gives -10
  // above and so -2 here.
  c.available_width = avail > 1 ? avail : -2;
  return c;
}

El* DefaultChip(Ctx* ctx, const InlineTokenContext& c) {
  El* chip = Div(ctx->arena)->Flex()->FlexRow()->ItemsCenter()->H(c.line_height);
  return chip->Child(TextEl(ctx->arena, c.span.token.label));
}

// The chip's slot in the bounds table (appended when missing and there is room).
Bounds* BoundsSlot(InlineTokenStore* store, int start) {
  for (int i = 0; i < store->chipCount; i++)
    if (store->chipBounds[i].start == start) return &store->chipBounds[i].bounds;
  // With a full table the chip goes without a slot: it is still drawn and clickable, and its hover
  // events carry empty bounds.
  if (store->chipCount >= store->chipCapacity) return nullptr;
  store->chipBounds[store->chipCount] = TokenChipBounds{start, Bounds{}};
  // The address goes into the chip and its hover record, so the array has to stay in place while
  // either is in use.
  return &store->chipBounds[store->chipCount++].bounds;
}

// Everything a hover needs after the chip is built, reached through the listener's integer
// argument.
struct TokenHover {
  InputState* state;
  int start;
  Bounds* slot;
  InlineTokenSpan span;  // frame-arena copies of the strings
};

void OnTokenChipHover(void*, Ctx* ctx, const void* event, u64 arg) {
  auto* h = reinterpret_cast<TokenHover*>(arg);
  // The store and its handler are looked up again at event time instead of being kept in the
  // record, as either may be gone by then.
  InlineTokenStore* store = InputTokens(h->state);
  if (!store || !store->onHover) return;
  bool inside = event && static_cast<const HoverEvent*>(event)->hovered;
  // The slot is read when the event arrives, so the bounds are the latest written there and not
  // those from when the chip was built.
  Bounds bounds = inside && h->slot ? *h->slot : Bounds{};
  InlineTokenHoverEvent e;
  if (InputTokenHover(h->state, h->start, bounds, inside, h->span, &e)) store->onHover(&e, ctx, store->hoverData);
}

// Needs state->tokens to be set; TokenChip checks that before calling.
void WireHover(El* chip, Ctx* ctx, InputState* state, const InlineTokenSpan& span, Bounds* slot) {
  InlineTokenStore* store = state->tokens;
  // The id combines the token's start, strings and the hover revision, so a change to one of them
  // gives the chip a different id.
  base::Str id = base::fmt("inline-token-%d-%s-%s-%s-%u", span.start, span.token.id, span.token.text, span.token.label,
                           u32(store->hoverRevision));
  chip->PathId(base::StrDup(ctx->arena, id));
  auto* h = static_cast<TokenHover*>(base::Alloc(ctx->arena, int(sizeof(TokenHover))));
  if (!h) return;
  *h = TokenHover{state, span.start, slot, span};
  // The struct copy above still shares the span's strings; these copies detach the record from
  // them.
  h->span.token.id = base::StrDup(ctx->arena, span.token.id);
  h->span.token.text = base::StrDup(ctx->arena, span.token.text);
  h->span.token.label = base::StrDup(ctx->arena, span.token.label);
  chip->OnHover(ListenerWithArg(ctx->self, OnTokenChipHover, reinterpret_cast<u64>(h)));
}

}  // namespace

// Serves drawing (interactive) and width measuring (not interactive). Both take the same path
// through renderer, font and colour, so the measured width matches the chip that is drawn.
El* TokenChip(Ctx* ctx, InputState* state, const InlineTokenSpan& span, Selection selection, f32 lineHeight,
              const InputEditorStyle& style, f32 fontSize, bool interactive) {
  InlineTokenContext c = ContextFor(state, span, selection, lineHeight);
  InlineTokenStore* store = state->tokens;
  El* chip = store && store->render ? store->render(ctx, &c, store->renderData) : nullptr;
  if (!chip) chip = DefaultChip(ctx, c);
  // A chip squeezed by its flex row would no longer have the width that soft wrapping counted on.
  chip->Shrink0();
  // Size and colour are filled in only where the renderer left them unset, so its own choices win.
  if (!(chip->style.fontSize > 0)) chip->Font(fontSize);
  if (!(chip->style.flags & StyleHasFg)) chip->Fg(style.text_color);
  if (state->disabled) return chip;
  auto* click = static_cast<TokenClick*>(base::Alloc(ctx->arena, int(sizeof(TokenClick))));
  if (click) {
    *click = TokenClick{state, ctx->app, ctx->window, span.start, span.end};
    chip->OnClick(base::MakeFunc0(OnTokenChipClick, click))->StopClick();
  }
  // Measuring stops here: it must not take slots in the bounds table or attach hover listeners for
  // chips that are never shown.
  if (!interactive || !store) return chip;
  Bounds* slot = BoundsSlot(store, span.start);
  if (slot) chip->BoundsOut(slot);
  if (store->onHover) WireHover(chip, ctx, state, span, slot);
  return chip;
}

// Selects the whole token first, handler or not, then reports the click to the owner.
void OnTokenChipClick(TokenClick* click) {
  InputState* s = click->state;
  InputSetSelectedRangeWithDirection(s, click->app, click->window, click->start, click->end, false);
  InlineTokenStore* store = s->tokens;
  if (!store || !store->onClick || s->disabled) return;
  InlineTokenClickEvent e;
  e.span.start = click->start, e.span.end = click->end;
  // The offsets date from when the chip was built. If a token still starts there, its current span
  // replaces them; otherwise the event carries the offsets alone.
  for (const InlineTokenSpan& span : store->spans)
    if (span.start == click->start) e.span = span;
  e.click.clickCount = 1;
  // Event and context live on this stack frame, so a handler must not keep pointers to them.
  Ctx ctx;
  ctx.app = click->app, ctx.window = click->window;
  ctx.arena = click->window ? click->window->frameArena : nullptr;
  store->onClick(&e, &ctx, store->clickData);
}

// --- Row pieces ---

namespace {

struct PieceRow {
  El* row;
  Ctx* ctx;
  const InputEditorStyle& style;
  f32 fontSize, factor;
  base::Str text;  // the row's text; byte a of the input is text.s[a - rowStart]
  int rowStart;
  Selection sel;
  bool caretVisible;
  int caret;
  base::ArenaVec<InputTokenPiece>* pieces;
};

void TextPiece(PieceRow& r, int a, int b) {
  if (a >= b) return;
  El* t = TextEl(r.ctx->arena, base::Str(r.text.s + (a - r.rowStart), b - a));
  t->Font(r.fontSize)->LineHeight(r.factor)->Fg(r.style.text_color)->Shrink0();
  if (r.style.mono == 1) t->Mono();
  if (r.style.font_family) t->FontFamilyId(r.style.font_family);
  if (r.sel.start != r.sel.end) {
    // The selection becomes piece-relative and is clipped: piece 10..20 with selection 15..30
    // gives 5..10.
    int s = std::max(r.sel.start - a, 0), e = std::min(r.sel.end - a, b - a);
    if (s < e) t->SelRange(s, e, r.style.selection_color);
  }
  // Both ends are inclusive, so a caret touching a chip is drawn at the edge of the neighbouring
  // text.
  if (r.caretVisible && a <= r.caret && r.caret <= b) t->Caret(r.caret - a, r.style.caret_color, 1, false);
  r.row->Child(t);
  if (r.pieces) r.pieces->Append(r.ctx->arena, InputTokenPiece{t, a, b, 0});
}

}  // namespace

// Walks the spans with p as the first byte not yet drawn. Row 0..20 with a token at 5..9 gives
// text 0..5, the chip, then text 9..20. The early break relies on spans being sorted by start.
void AppendTokenPieces(El* row, Ctx* ctx, InputState* state, const InputEditorStyle& style, f32 fontSize,
                       f32 lineHeightFactor, f32 lineHeight, base::Str rowText, int rowStart, Selection selection,
                       bool caretVisible, int caret, base::ArenaVec<InputTokenPiece>* pieces) {
  if (!row) return;
  PieceRow r{row, ctx, style, fontSize, lineHeightFactor, rowText, rowStart, selection, caretVisible, caret, pieces};
  int rowEnd = rowStart + rowText.len, p = rowStart;
  InlineTokenStore* store = state->tokens;
  for (int i = 0; store && i < store->spans.len; i++) {
    const InlineTokenSpan& span = store->spans[i];
    if (span.end <= rowStart) continue;
    if (span.start >= rowEnd) break;
    // A token that began before the row has no text ahead of it here, but its chip is still added
    // whole.
    if (span.start > p) TextPiece(r, p, span.start);
    El* chip = TokenChip(ctx, state, span, selection, lineHeight, style, fontSize, true);
    row->Child(chip);
    if (pieces) pieces->Append(ctx->arena, InputTokenPiece{chip, span.start, span.end, 1});
    p = span.end;
  }
  if (p < rowEnd) TextPiece(r, p, rowEnd);
}

// --- Width measurement ---

namespace {

u32 Bits(f32 f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Folds all inputs of a full measurement into one number. A new input that affects every chip's
// width has to be mixed in here, or stale widths are kept.
u64 WidthKey(const InputState* s, f32 fontSize, f32 maxWidth, f32 lineHeight, int count) {
  const u64 m = 1000003;
  u64 k = s->version;
  k = (k * m) ^ Bits(fontSize);
  k = (k * m) ^ Bits(maxWidth);
  k = (k * m) ^ Bits(lineHeight);
  return (k * m) ^ u64(count);
}

bool ChipsInUse(const InputState* s) { return InputTokensVisible(s) && !s->masked; }

// The byte band of the lines within a viewport height above and two below the visible area.
void NearViewport(InputState* s, int* firstByte, int* lastByte) {
  // With a viewport of 400 scrolled to 1000, the band runs from 600 to 2200.
  f64 band = s->viewportH > 0 ? s->viewportH : 600;
  f64 top = s->scrollOffsetY - band, bottom = s->scrollOffsetY + 2 * band;
  f64 lh = s->lineHeight > 0 ? s->lineHeight : 20;
  InputLineStartsTable t = InputLineStarts(s);
  *firstByte = 0;
  *lastByte = bottom < 0 ? 0 : s->text.len;
  f64 y = 0;
  bool firstFound = false;
  for (int line = 0; line < t.count; line++) {
    const i32* rows = nullptr;
    f32 indent = 0;
    // Reading the rows can itself bring the wrap map up to date, so this is not a pure lookup.
    int n = std::max(InputWrapRows(s, line, &rows, &indent), 1);
    f64 h = lh * n;
    if (!firstFound && y + h > top) *firstByte = t.starts[line], firstFound = true;
    if (y > bottom && bottom >= 0) {
      *lastByte = t.starts[line];
      break;
    }
    y += h;
  }
}

f32 MeasureOne(Ctx* ctx, InputState* s, const InlineTokenSpan& span, const InputEditorStyle& style, f32 fontSize,
               f32 lineHeight, f32 maxWidth) {
  El* chip = TokenChip(ctx, s, span, Selection{}, lineHeight, style, fontSize, false);
  f32 w = chip ? MeasureEl(&ctx->window->paint, chip, fontSize, RgbaBlack()).w : 0;
  if (maxWidth > 0 && w > maxWidth) w = maxWidth;
  // Applied after the limit, so the result is at least 1 even for an empty chip or a tiny limit.
  return std::max(w, 1.0f);
}

// Queues the token's line for the wrap map's next catch-up, which breaks it again with the new
// width.
void NoteRewrap(InputState* s, int tokenStart) {
  if (!s->softWrap || s->mode == InputSingleLine) return;
  InputLineStartsTable t = InputLineStarts(s);
  int line = InputLineStartsLineOf(t, tokenStart);
  // Tokens are visited in text order, so those sharing a line come one after another and checking
  // the last entry is enough to avoid repeats.
  if (s->rewrapLines.len > 0 && s->rewrapLines[s->rewrapLines.len - 1] == line) return;
  s->rewrapLines.Append(line);
}

}  // namespace

void MeasureTokenWidths(Ctx* ctx, InputState* s, const InputEditorStyle& style, f32 fontSize, f32 lineHeight,
                        f32 maxWidth) {
  if (!ChipsInUse(s)) {
    // Rows were broken around chips that no longer apply, so the map is dropped. Freeing the
    // widths makes this happen once, not on each call.
    if (s->tokenWidths.len > 0) {
      s->tokenWidths.Free();
      s->wrapMap.valid = 0;
    }
    return;
  }
  if (!ctx || !ctx->window) return;
  const base::Vec<InlineTokenSpan>& spans = s->tokens->spans;
  int n = spans.len;
  u64 key = WidthKey(s, fontSize, maxWidth, lineHeight, n);
  bool partial = key == s->tokenWidthKey && s->tokenWidths.len == n;
  int firstByte = 0, lastByte = s->text.len;
  if (partial) NearViewport(s, &firstByte, &lastByte);
  bool countChanged = !partial && s->tokenWidths.len != n;
  // Tokens added or removed without an edit leave no changed range for the catch-up to follow, so
  // the map is rebuilt. After an edit it stays, and the lines queued below are wrapped again.
  if (countChanged && s->wrapMap.wrapped_version == s->version) s->wrapMap.valid = 0;
  base::Vec<f32> previous;
  // The old widths are kept for comparison, so a full pass queues only lines where a chip's width
  // really changed.
  if (!partial && !countChanged) previous = s->tokenWidths;
  if (!partial) {
    s->tokenWidths.Clear();
    if (!s->tokenWidths.Resize(n)) return;
  }
  for (int i = 0; i < n; i++) {
    const InlineTokenSpan& span = spans[i];
    // Chips outside the band keep their cached width.
    if (partial && !(span.end >= firstByte && span.start <= lastByte)) continue;
    f32 w = MeasureOne(ctx, s, span, style, fontSize, lineHeight, maxWidth);
    // Measured widths are at least 1, so -1 never matches and forces a re-wrap.
    f32 before = partial ? s->tokenWidths[i] : previous.len == n ? previous[i] : -1;
    if (countChanged || w != before) NoteRewrap(s, span.start);
    s->tokenWidths[i] = w;
  }
  // Stored last: a failed resize returns earlier and does not mark the new inputs as measured.
  s->tokenWidthKey = key;
}

}  // namespace vorn
