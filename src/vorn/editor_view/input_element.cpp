// The single-line input element, rebuilt every frame from its state. Offsets into the shown text
// (bullets, expanded tabs) are derived here and never stored in the state. A masked field's
// elements never carry its real text: the child shows bullets and no accessible value is set.
// The horizontal offset persists in the state; the after-layout hook clamps it and keeps the
// caret plus one point inside the frame.

#include "vorn/editor_view/input_element.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/editor_view/wrap_rows.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_layout.h"

namespace vorn {

// Counts the bytes that are not UTF-8 continuation bytes and writes one three-byte bullet for
// each, so "aé" (3 bytes, 2 code points) gives 6 bytes. MaskedOffset counts the same way, and the
// two must stay in step for carets to land between bullets.
base::Str InputMaskedText(base::Arena* arena, base::Str text) {
  i64 chars = 0;
  for (int i = 0; i < text.len; i++) chars += !base::Utf8IsCont(text.s[i]);
  i64 bytes = chars * 3;
  // The count is 64-bit because tripling it can pass what an int length holds; such a text,
  // terminator included, yields an empty string, as a failed allocation does.
  if (bytes + 1 > 0x7fffffff) return base::Str();
  auto* out = static_cast<char*>(base::Alloc(arena, int(bytes + 1)));
  if (!out) return base::Str();
  for (i64 i = 0; i < chars; i++) std::memcpy(out + i * 3, "\xE2\x80\xA2", 3);
  out[bytes] = 0;
  return base::Str(out, int(bytes));
}

bool InputMarkedRange(const InputState* s, Selection* out) {
  if (!s || !s->hasMarked) return false;
  if (out) *out = s->marked;
  return true;
}

// --- Render record ---

namespace {

f32 BaseSize(const Window* w) { return w && w->remSize > 0 ? w->remSize : 16; }

// Delivers pending hover events until none is left, reading onHover again each round because a
// callback may change it. Without a callback nothing is reconciled. Then it empties the chip table
// for the new frame and makes room for one entry per token span.
void ReconcileHover(Ctx* ctx, InputState* s) {
  InlineTokenStore* store = s->tokens;
  if (!store) return;
  InlineTokenHoverEvent e;
  while (store->onHover && InputReconcileTokenHover(s, &e)) store->onHover(&e, ctx, store->hoverData);
  store->chipCount = 0;
  int want = store->spans.len;
  // The table only grows; capacity changes together with the pointer, so a failed realloc leaves
  // both describing the old block.
  if (want <= store->chipCapacity) return;
  void* grown = std::realloc(store->chipBounds, size_t(want) * sizeof(TokenChipBounds));
  if (!grown) return;  // the old table stays
  store->chipBounds = static_cast<TokenChipBounds*>(grown);
  store->chipCapacity = want;
}

// True when the input itself is focused in this window, or when the window's focus is on the
// element named by selectionFocusId. The second case keeps the selection visible but shows no
// caret, which needs s->focused.
bool FocusWithin(const Ctx* ctx, const InputState* s) {
  if (s->focused && s->window == ctx->window) return true;
  return ctx->window && s->selectionFocusId != 0 && ctx->window->focusedId == s->selectionFocusId;
}

u16 MeasureBits(const InputState* s, const InputEditorStyle& style) {
  u16 bits = s->textStyle;
  if (style.mono) bits |= kTextMono;
  // Keeps the bits below the family shift and replaces everything from the shift up, so a family
  // already in textStyle cannot mix with the new one.
  if (style.font_family) bits = u16((bits & ((1u << kTextFamilyShift) - 1)) | (style.font_family << kTextFamilyShift));
  return bits;
}

}  // namespace

// Resolves the style and sizes for one frame and stores the line height, font bits and text colour
// in the state, where code outside the element build, such as the input-method geometry, reads
// them. It has to run before any child is built from the record.
InputRenderRecord InputRenderBegin(Ctx* ctx, InputState* s, const InputEditorStyle& style, bool editor) {
  ReconcileHover(ctx, s);
  InputRenderRecord r;
  r.style = InputEditorStyleResolveBase(style, ctx->app);
  r.font_size = style.font_size > 0 ? style.font_size : 12;
  f32 base = BaseSize(ctx->window);
  // A code editor's line is 1.5 times the font size, rounded and then scaled by the rem size: font
  // 14 gives 21 at a rem of 16 and 26.25 at 20. Everything else gets 1.25 rem, 20 at a rem of 16.
  if (editor && s->mode == InputCodeEditor) r.line_height = std::round(1.5f * r.font_size) * 0.0625f * base;
  else r.line_height = base * 1.25f;
  // Dividing by the rem size cancels it again: 26.25 * 16 / 20 / 14 is 1.5.
  r.line_height_factor = r.line_height * 16 / base / r.font_size;
  s->lineHeight = r.line_height;
  s->measureFontBits = MeasureBits(s, r.style);
  s->textColor = r.style.text_color;
  r.text = s->text.len > 0 ? InputValue(s) : base::Str();
  r.focus_within = FocusWithin(ctx, s);
  r.caret_visible = s->focused && !s->disabled && BlinkVisible(ctx->app, s->caretBlink);
  return r;
}

// --- Frame and child ---

namespace {

// The request is dropped at paint and not in the layout hook, so a layout that is repeated before
// painting still honours it.
void ClearScrollRequest(PaintCtx*, El* frame, void*) {
  if (frame->input) frame->input->scrollRequested = 0;
}

El* Frame(Ctx* ctx, InputState* s, const InputRenderRecord& r) {
  // Zero basis and minimum width let the frame become narrower than its text, which is clipped and
  // scrolled by InputSingleLinePrepaint.
  El* f = Div(ctx->arena)->Flex()->FlexRow()->ItemsCenter()->H(kSizeFull)->MinH(r.line_height)->MinW(0)->ClipX();
  f->Grow(1)->Shrink(1)->Basis(0)->BindInput(s);
  f->LayoutHook(InputSingleLinePrepaint);
  f->PaintHook(ClearScrollRequest);
  s->align = r.style.align;
  if (r.style.align == 1) f->W(kSizeFull)->JustifyCenter();
  if (r.style.align == 2) f->W(kSizeFull)->JustifyEnd();
  return f;
}

}  // namespace

void InputApplyAccessibility(El* f, const InputState* s, base::Str text, bool masked) {
  if (!s->accessibilitySet) return;
  const InputAccessibility& a = s->accessibility;
  f->Id(base::Str("input-state"));
  if (a.has_role) f->Role(a.role);
  if (a.label.s) f->AriaLabel(a.label);
  if (a.placeholder.s) f->AriaPlaceholder(a.placeholder);
  if (a.accessibility_id.s) f->AccessibilityId(a.accessibility_id);
  // A masked field withholds its value even when exposure was asked for; an exposed empty text
  // still sets an empty value.
  if (a.value_exposed && !masked) f->AriaValue(text.s ? text : base::Str(""));
  if (s->disabled) f->AriaDisabled(true);
}

namespace {

// A text offset as an offset of the masked text: three bytes per code point before it.
int MaskedOffset(base::Str text, int offset) {
  // In "aéb", offset 3 has two code points before it and gives 6. An offset inside a character
  // counts that character as passed.
  offset = std::clamp(offset, 0, text.len);
  int chars = 0;
  for (int i = 0; i < offset; i++) chars += !base::Utf8IsCont(text.s[i]);
  return 3 * chars;
}

struct Shown {
  Selection sel;
  Selection marked;
  bool hasMarked = false;
  int caret = 0;
};

// Offsets here are in the real text. A composition overrides the selection: the caret goes to the
// end of the marked range and the selection collapses onto it.
Shown CaretAndSelection(const InputState* s, const InputRenderRecord& r) {
  Shown v;
  if (r.focus_within) v.sel = s->selection;
  v.caret = s->selectionReversed ? s->selection.start : s->selection.end;
  v.hasMarked = InputMarkedRange(s, &v.marked);
  if (v.hasMarked) v.caret = v.marked.end, v.sel = Selection{v.caret, v.caret};
  return v;
}

// Caret, selection and marked range must go through the same mapping as the text, bullets or
// expanded tabs, or they would be drawn at the wrong characters.
void PlainChild(Ctx* ctx, El* f, InputState* s, const InputRenderRecord& r, bool masked, Shown v,
                InputCaretRecord* rec) {
  base::Str shownText = r.text;
  TabShown tabs{r.text, nullptr, r.text.len};
  if (masked) {
    shownText = InputMaskedText(ctx->arena, r.text);
    auto m = [&](int o) { return MaskedOffset(r.text, o); };
    v.caret = m(v.caret), v.sel = Selection{m(v.sel.start), m(v.sel.end)};
    v.marked = Selection{m(v.marked.start), m(v.marked.end)};
  } else {
    tabs = ShowTabs(ctx->arena, ctx->window ? &ctx->window->paint : nullptr, s, r.text);
    shownText = tabs.text;
    v.caret = tabs.Shown(v.caret), v.sel = Selection{tabs.Shown(v.sel.start), tabs.Shown(v.sel.end)};
    v.marked = Selection{tabs.Shown(v.marked.start), tabs.Shown(v.marked.end)};
  }
  // The layout hook measures the caret in the child's own text, so the record needs the mapped
  // offset; its caret field keeps the real one.
  rec->shown = v.caret;
  El* t = TextEl(ctx->arena, shownText)->Font(r.font_size)->LineHeight(r.line_height_factor)->Fg(r.style.text_color);
  t->Shrink0()->BindInputText(s);
  if (r.style.mono) t->Mono();
  if (r.style.font_family) t->FontFamilyId(r.style.font_family);
  int matchCursor = 0;
  if (!masked) RowMatchWashes(ctx->arena, t, r.style, s, 0, r.text.len, &matchCursor, &tabs);
  if (v.sel.start != v.sel.end)
    t->SelRange(std::min(v.sel.start, v.sel.end), std::max(v.sel.start, v.sel.end), r.style.selection_color);
  if (v.hasMarked) t->MarkRange(v.marked.start, v.marked.end);
  if (r.caret_visible) t->Caret(v.caret, r.style.caret_color, 1, false);
  f->Child(t);
}

// A chip row is not bound as the input's text, so its bounds are copied at paint for hit testing,
// which reads textBounds.
void CopyRowBounds(PaintCtx*, El* row, void* state) { static_cast<InputState*>(state)->textBounds = row->bounds; }

// Offsets stay in real text here, and the tokenChips flag tells CaretX to measure that way.
void ChipChild(Ctx* ctx, El* f, InputState* s, const InputRenderRecord& r, Shown v) {
  MeasureTokenWidths(ctx, s, r.style, r.font_size, r.line_height, 0);
  s->tokenChips = 1;
  s->fontSize = r.font_size;
  El* row = Div(ctx->arena)->Flex()->FlexRow()->ItemsCenter()->Shrink0();
  row->PaintHook(CopyRowBounds, s);
  AppendTokenPieces(row, ctx, s, r.style, r.font_size, r.line_height_factor, r.line_height, r.text, 0, v.sel,
                    r.caret_visible, v.caret, nullptr);
  f->Child(row);
}

}  // namespace

El* Input::New(Ctx* ctx, InputState* state) { return New(ctx, state, InputEditorStyle{}); }

El* Input::New(Ctx* ctx, InputState* s, const InputEditorStyle& style) {
  if (!s) return TextEl(ctx->arena, base::Str());
  InputRenderRecord r = InputRenderBegin(ctx, s, style, false);
  El* f = Frame(ctx, s, r);
  bool masked = r.style.password || s->masked;
  InputApplyAccessibility(f, s, r.text, masked);
  // Returns before a caret record is attached, so the layout hook counts the content width as 0
  // and does not reveal a caret.
  if (r.text.len <= 0) {
    if (r.caret_visible) f->Caret(0, r.style.caret_color, 1, false);
    f->Child(TextEl(ctx->arena, s->placeholder)
                 ->Font(r.font_size)
                 ->LineHeight(r.line_height_factor)
                 ->Fg(r.style.placeholder_color));
    return f;
  }
  Shown v = CaretAndSelection(s, r);
  // A heap field (no frame arena) has no frame to end a caret record with: it goes without one.
  auto* rec =
      ctx->arena ? static_cast<InputCaretRecord*>(base::Alloc(ctx->arena, int(sizeof(InputCaretRecord)))) : nullptr;
  if (rec) *rec = InputCaretRecord{v.caret, v.caret};
  f->HookCtx(rec);
  // Cleared each time so that a field which stops showing chips is measured as plain text again.
  s->tokenChips = 0;
  InputCaretRecord scratch;
  // Masked text takes the plain path even with tokens, because chips are built from the real text.
  if (InputTokensVisible(s) && !masked) ChipChild(ctx, f, s, r, v);
  else PlainChild(ctx, f, s, r, masked, v, rec ? rec : &scratch);
  return f;
}

// --- Horizontal scroll ---

namespace {

f32 CaretX(PaintCtx* pc, InputState* s, El* child, const InputCaretRecord* rec) {
  if (s->tokenChips) {
    base::Str text = InputValue(s);
    return f32(WrapRowX(pc, s, text, WrapRowSpan{0, text.len, 0, 0}, rec->caret));
  }
  f32 size = child->fontSizeResolved > 0 ? child->fontSizeResolved : ElTextFontSize(child);
  int at = std::clamp(int(rec->shown), 0, child->text.len);
  f32 x = 0, y = 0, h = 0;
  if (!TextPointAt(pc, child->text, size, 0, false, at, &x, &y, &h, ElTextWeight(child), child->style.lineHeight,
                   false))
    return 0;
  return x;
}

}  // namespace

// Settles the horizontal offset once widths are known. A frame without width returns early and
// leaves a pending reveal for a later layout.
void InputSingleLinePrepaint(PaintCtx* pc, El* frame, void* caretRecord) {
  InputState* s = frame ? frame->input : nullptr;
  El* child = frame ? frame->firstChild : nullptr;
  f32 w = frame ? frame->bounds.w : 0;
  if (!s || !child || !(w > 0)) return;
  auto* rec = static_cast<const InputCaretRecord*>(caretRecord);
  f32 slack = s->align == 1 || s->align == 2 ? 1.0f : 0.0f;
  // Left-aligned text gets one extra point for the caret after its last character; the other
  // alignments get it through slack. A left-aligned child 149 wide in a frame of 100 has content
  // 150 and limit 50.
  f32 content = rec ? child->bounds.w + (s->align == 0 ? 1.0f : 0.0f) : 0;
  s->contentW = content;
  f32 limit = slack + std::max(content - w, 0.0f);
  f32 offset = std::clamp(f32(s->offsetX), 0.0f, limit);
  if (s->revealPending && content > w && rec) {
    f32 x = CaretX(pc, s, child, rec);
    if (x < offset) offset = x;
    else if (x + 1 > offset + w) offset = x + 1 - w;
    offset = std::clamp(offset, 0.0f, limit);
  }
  s->revealPending = 0;
  // Comes after the reveal, so an explicit scroll request wins over it.
  if (s->scrollRequested) offset = std::clamp(f32(s->scrollRequestX), 0.0f, limit);
  s->offsetX = offset;
  // Overflowing text is placed from the frame's left edge, which cancels any centring: frame at
  // 10, child at -15 and offset 20 shift it by 5, to -10.
  if (content > w) child->PaintOffset(frame->bounds.x - child->bounds.x - offset, 0);
  else if (offset > 0) child->PaintOffset(-offset, 0);
}

}  // namespace vorn
