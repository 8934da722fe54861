// The selectable text builder and its reveal. The element is an ordinary wrapping text element
// marked selectable, so the paint pass numbers its text among the window's text hits; its click
// id comes from its element id alone (not the id path), so a press handler finds it by id. The
// reveal keeps the last revealed range in window state keyed by the id path: a range asked for
// frame after frame is revealed once, and one that cannot be located yet is tried again.

#include "vorn/text_view/selectable_text.h"

#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

// The kind mixed into the reveal state's key, so that it never meets other state of the same id.
constexpr u32 kRevealKind = 137509549u;

struct RevealRecord {
  SelectableRevealState* state;
  Selection range;
  Listener onReveal;
};

// 0 <= start <= end <= length, neither end inside a UTF-8 sequence.
bool ValidRange(base::Str text, Selection r) {
  if (r.start < 0 || r.start > r.end || r.end > text.len) return false;
  return (r.start == text.len || !base::Utf8IsCont(text.s[r.start])) &&
         (r.end == text.len || !base::Utf8IsCont(text.s[r.end]));
}

}  // namespace

SelectableText* SelectableText::New(Ctx* ctx, base::Str id, base::Str text) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  void* mem =
      arena ? base::Alloc(arena, int(sizeof(SelectableText))) : ::operator new(sizeof(SelectableText), std::nothrow);
  if (!mem) return nullptr;
  SelectableText* t = new (mem) SelectableText();
  t->arena = arena;
  t->ctx = ctx;
  t->id = id;
  t->text = text;
  return t;
}

SelectableText* SelectableText::WithHandle(Ctx* ctx, base::Str id, TextSelectionHandle handle, base::Str text) {
  SelectableText* t = New(ctx, id, text);
  if (t) t->handle = handle, t->hasHandle = true;
  return t;
}

SelectableText* SelectableText::DocumentOrder(u64 order) {
  documentOrder = order;
  return this;
}

SelectableText* SelectableText::TextStyle(f32 size, Rgba colour) {
  fontSize = size;
  textColour = colour;
  hasTextColour = true;
  return this;
}

SelectableText* SelectableText::Font(f32 size) {
  fontSize = size;
  return this;
}

SelectableText* SelectableText::Semibold() {
  weightLevel = 2;
  return this;
}

SelectableText* SelectableText::Highlights(const TextHighlight* list, int count) {
  highlights = nullptr;
  highlightCount = 0;
  if (!list || count <= 0 || count > kSelectableTextMaxHighlights) return this;
  int bytes = count * int(sizeof(TextHighlight));
  void* mem = arena ? base::Alloc(arena, bytes) : nullptr;
  if (!mem) return this;
  auto* copy = static_cast<TextHighlight*>(mem);
  for (int i = 0; i < count; i++) new (&copy[i]) TextHighlight(list[i]);
  highlights = copy;
  highlightCount = count;
  return this;
}

SelectableText* SelectableText::SelectionColor(Rgba colour) {
  selectionColour = colour;
  hasSelectionColour = true;
  return this;
}

SelectableText* SelectableText::RevealRange(Selection range) {
  revealRange = range;
  return this;
}

SelectableText* SelectableText::OnReveal(Listener listener) {
  onReveal = listener;
  return this;
}

El* SelectableText::IntoEl() {
  El* el = TextEl(arena, text);
  if (!el) return nullptr;
  el->Wrap();
  el->style.w = kSizeFull;  // the full width, as SizeFull sets it, without growing the height
  if (fontSize > 0) el->Font(fontSize);
  if (hasTextColour) el->Fg(textColour);
  if (weightLevel > 1) el->Weight(600);
  if (highlights) el->Highlights(highlights, highlightCount);
  if (id.len > 0) {
    el->Id(id);
    el->clickId = i32(HashClickId(id));
    el->elFlags &= ~u32(ElClickFromPath);
  }
  el->Selectable();
  if (hasHandle) el->SelectionOwner(handle.entity.id);
  Window* w = ctx ? ctx->window : nullptr;
  if (!w || id.len <= 0 || !ValidRange(text, revealRange)) return el;
  SelectableRevealState* state =
      FrameKeyedState<SelectableRevealState>(ctx, KeyedStateKey(ctx->scope, id, kRevealKind));
  void* mem = state && arena ? base::Alloc(arena, int(sizeof(RevealRecord))) : nullptr;
  if (!mem) return el;
  auto* record = new (mem) RevealRecord{state, revealRange, onReveal};
  el->PaintHook(&SelectableRevealLine, record);
  return el;
}

void SelectableRevealLine(PaintCtx* pc, El* el, void* data) {
  auto* r = static_cast<RevealRecord*>(data);
  Window* w = pc ? pc->window : nullptr;
  if (!w || !el || !r || !r->state) return;
  Selection& last = r->state->revealed;
  if (last.start == r->range.start && last.end == r->range.end) return;
  f32 top = 0, height = ElTextFontSize(el);
  if (el->text.len > 0) {
    TextLayout* layout = ElTextLayout(pc, el);
    f32 x = 0;
    int at = r->range.start < 0 ? 0 : r->range.start > el->text.len ? el->text.len : r->range.start;
    bool found = layout && TextLayoutPointAt(layout, el->text, true, at, &x, &top, &height, false);
    TextLayoutRelease(layout);
    if (!found) return;  // tried again at the next paint
  }
  last = r->range;
  Bounds line{el->bounds.x, el->bounds.y + top, el->bounds.w, height};
  if (!r->onReveal.Empty() && EntityGet(w->app, r->onReveal.target)) {
    ListenerCall(w->app, w, r->onReveal, &line);
  } else {
    WindowRequestAutoscroll(w, line);
  }
}

}  // namespace vorn
