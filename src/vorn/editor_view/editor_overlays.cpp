// The language-feature overlays of a text area. The inline completion's further lines are rows
// of their own under the caret's line (the display geometry counts them, so hit testing and the
// caret keep working below), its first line a box painted over the text after the caret. Row
// underlines are frame-arena spans, one per diagnostic meeting the row, replaced by the link's
// single underline where the link meets it. The hover request is a small machine over the word
// under the pointer: a word reached from nowhere waits kHoverDelay, one reached while a hover
// shows is asked at once, and leaving the text, a gesture, a hovered diagnostic or the definition
// modifier clears it.

#include "vorn/editor_view/editor_overlays.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/base/platform.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/editor_view/textarea_build.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/lsp.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

// Room right of the box's text, so the ghost text ends clear of what it covers.
constexpr f32 kOverlayBoxPadRight = 4;

struct CompletionBoxRecord {
  const RangeDecorationRow* row = nullptr;
  int caret = 0;
  u8 affinity = 0;
};

Rgba OverlayGhostColor(const InputEditorStyle& style) {
  Rgba c = style.placeholder_color;
  c.a = u8(c.a / 2);
  return c;
}

El* OverlayGhostText(TextareaBuild* b, base::Str text) {
  const InputRenderRecord& r = b->r;
  El* t = TextEl(b->ctx->arena, text)->Font(r.font_size)->LineHeight(r.line_height_factor);
  t->Fg(OverlayGhostColor(r.style));
  if (r.style.mono) t->Mono();
  if (r.style.font_family) t->FontFamilyId(r.style.font_family);
  return t;
}

int OverlayNewlines(base::Str s) {
  int n = 0;
  for (int i = 0; i < s.len; i++) n += s.s[i] == '\n';
  return n;
}

Rgba OverlaySeverityColor(const InputEditorStyle& st, u8 severity) {
  switch (severity) {
    case 0:
      return st.diag_color_0;
    case 1:
      return st.diag_color_1;
    case 2:
      return st.diag_color_2;
    default:
      return st.diag_color_3;
  }
}

bool OverlayMeets(Selection r, int rs, int re) { return r.start < re && r.end > rs; }

TextSpan OverlayUnderline(const TabShown& tabs, int rs, int re, Selection r, Rgba color, bool wavy) {
  TextSpan span;
  span.start = tabs.Shown(std::max(r.start, rs)) - tabs.Shown(rs);
  span.end = tabs.Shown(std::min(r.end, re)) - tabs.Shown(rs);
  span.color = color;
  span.style[0] = 1;
  span.style[1] = wavy ? 1 : 0;
  return span;
}

void OverlayRequestFrame(Window* w) {
  if (w) WindowRequestAnimationFrame(w);
}

bool OverlayHasLink(const InputState* s) {
  return s->hoverDefinition.links.len > 0 && s->hoverDefinition.range.start < s->hoverDefinition.range.end;
}

void OverlayClearLink(InputState* s) {
  InputClearHoverDefinition(s);
  s->hoverLink = false;
  s->linkStart = s->linkEnd = -1;
  s->linkBounds = Bounds{};
}

void OverlayClearHover(InputState* s) {
  s->hoverPopover = HoverPopover{};
  s->hoverWord = Selection{};
  s->hoverRequested = true;
}

// Step 11: the hover request for the word at the offset.
void OverlayHoverRequest(Ctx* ctx, InputState* s, int offset, base::PointF at) {
  base::Str text = InputValue(s);
  Selection word = s->hoverWord;
  bool outside = offset < word.start || offset >= word.end || word.start >= word.end;
  if (outside) {
    int ws = offset, we = offset;
    word = TextWordRangeAt(text, offset, &ws, &we) ? Selection{ws, we} : Selection{offset, offset};
  } else {
    return;  // still over the word whose hover is kept
  }
  double now = TimeNow();
  bool pending = word.start == s->hoverPending.start && word.end == s->hoverPending.end && !s->hoverRequested;
  if (s->hoverPopover.text.len > 0 || (pending && now >= s->hoverDue)) {
    s->hoverPopover = HoverPopover{};
    if (word.start < word.end) {
      if (s->hoverArena) base::ArenaDelete(s->hoverArena);
      s->hoverArena = base::ArenaNew();
      Selection range = word;
      base::Str answer = s->hoverProvider.hover(s->hoverProvider.context, s->hoverArena, text, offset, &range);
      if (answer.len > 0) s->hoverPopover = HoverPopover{range, answer};
    }
    s->hoverWord = word;
    s->hoverPending = word;
    s->hoverPoint = at;
    s->hoverRequested = true;
    s->hoverDismissed = false;
    return;
  }
  if (pending) {
    OverlayRequestFrame(ctx->window);
    return;
  }
  s->hoverPending = word;
  s->hoverDue = now + kHoverDelay;
  s->hoverRequested = false;
  s->hoverPopover = HoverPopover{};
  s->hoverWord = Selection{};
  OverlayRequestFrame(ctx->window);
}

}  // namespace

// --- Upkeep and placement ---

void EditorOverlaysUpkeep(Ctx* ctx, InputState* s) {
  if (!s) return;
  if (s->disabled || s->readOnly) {
    InputHideContextMenu(s);
    InputClearInlineCompletion(s);
    return;
  }
  // A due inline completion is asked for now (held back while a popup menu is open); one still
  // waiting for its delay keeps frames coming until it is due.
  if (InputUpdateInlineCompletion(s, InputIsContextMenuOpen(s)) && ctx) WindowRequestAnimationFrame(ctx->window);
}

void EditorOverlaysPlaceCompletion(TextareaBuild* b) {
  InputState* s = b->s;
  InlineCompletion& ic = s->inlineCompletion;
  ic.ghostRows = 0;
  ic.ghostLine = -1;
  if (!s->focused || ic.text.len <= 0) return;
  int line = InputOffsetToPoint(s, b->caret).line;
  if (b->folded && FoldMapLineHidden(&s->foldMap, line)) return;
  f64 lh = b->r.line_height;
  int start = line < b->table.count ? b->table.starts[line] : 0;
  f64 y = InputOffsetDisplayY(s, start, f32(lh));
  f64 rows = std::max(InputWrapRows(s, line, nullptr, nullptr), 1);
  if (!(b->scroll < y + lh * rows && y < b->scroll + b->viewport)) return;
  ic.ghostLine = line;
  ic.ghostRows = OverlayNewlines(ic.text);
}

// --- Ghost rows and the completion box ---

void EditorOverlaysGhostRows(TextareaBuild* b, El* root, int line) {
  const InlineCompletion& ic = b->s->inlineCompletion;
  if (ic.ghostRows < 1 || line != ic.ghostLine) return;
  base::Str rest = ic.text;
  int at = 0;
  while (at < rest.len && rest.s[at] != '\n') at++;
  for (int row = 0; row < ic.ghostRows && at < rest.len; row++) {
    int from = at + 1, to = from;
    while (to < rest.len && rest.s[to] != '\n') to++;
    El* div = Div(b->ctx->arena)->H(b->r.line_height)->Shrink0()->PadL(b->P);
    if (to > from) div->Child(TextareaClipToText(b, OverlayGhostText(b, base::Str(rest.s + from, to - from))));
    root->Child(div);
    at = to;
  }
}

void EditorOverlaysCompletionBox(TextareaBuild* b, El* root) {
  const InlineCompletion& ic = b->s->inlineCompletion;
  if (ic.ghostLine < 0 || ic.text.len <= 0 || !b->caretRow || b->caretRowLine != ic.ghostLine) return;
  int n = 0;
  while (n < ic.text.len && ic.text.s[n] != '\n') n++;
  if (n == 0) return;
  auto* rec = base::ArenaNew<CompletionBoxRecord>(b->ctx->arena);
  if (!rec) return;
  rec->row = b->caretRow;
  rec->caret = b->caret;
  rec->affinity = b->s->affinity;
  // Not clipped like the rows: the clip's hook would take the box's hook data, and the box stands
  // at the caret, inside the text area.
  El* box = Div(b->ctx->arena)->Absolute()->Left(0)->Top(0)->H(b->r.line_height)->PadR(kOverlayBoxPadRight);
  box->Bg(BackgroundSolidOf(b->r.style.background_color))->LayoutHook(PositionInlineCompletion, rec);
  box->Child(OverlayGhostText(b, base::Str(ic.text.s, n)));
  root->Child(box);
}

void PositionInlineCompletion(PaintCtx* pc, El* box, void* data) {
  auto* rec = static_cast<CompletionBoxRecord*>(data);
  if (!rec || !rec->row || !rec->row->el || !box) return;
  base::PointF caret = ShapedInputRowCaretPoint(pc, rec->row, rec->caret, rec->affinity != 0);
  box->PaintOffset(caret.x + 1 - box->bounds.x, rec->row->el->bounds.y - box->bounds.y);
}

// --- Row underlines and reported bounds ---

void EditorOverlaysRow(TextareaBuild* b, El* t, int rs, int re, bool firstOfLine, const TabShown& tabs) {
  InputState* s = b->s;
  const InputEditorStyle& st = b->r.style;
  base::Arena* arena = b->ctx->arena;
  TextSpan* spans = nullptr;
  int n = 0;
  if (OverlayHasLink(s) && st.link_underline_color.a != 0 && OverlayMeets(s->hoverDefinition.range, rs, re)) {
    Selection link = s->hoverDefinition.range;
    if ((spans = TextareaArray<TextSpan>(arena, 1)))
      spans[n++] = OverlayUnderline(tabs, rs, re, link, st.link_underline_color, false);
    if (firstOfLine || (link.start >= rs && link.start < re))
      t->RangeOut(spans ? spans[0].start : 0, spans ? spans[0].end : 0, &s->linkBounds);
  } else {
    for (int i = 0; i < s->diagnosticCount; i++) {
      const Diagnostic& d = s->diagnostics[i];
      Rgba c = OverlaySeverityColor(st, d.severity);
      if (c.a == 0 || !OverlayMeets(Selection{d.start, d.end}, rs, re)) continue;
      if (!spans && !(spans = TextareaArray<TextSpan>(arena, s->diagnosticCount))) break;
      spans[n++] = OverlayUnderline(tabs, rs, re, Selection{d.start, d.end}, c, true);
    }
  }
  if (n > 0) t->Underlines(spans, n);
  // The hover anchor: the hovered diagnostic's range, else the hover word.
  bool diagnostic = s->diagnosticPopover >= 0 && s->diagnosticPopover < s->diagnosticCount;
  Selection anchor =
      diagnostic ? Selection{s->diagnostics[s->diagnosticPopover].start, s->diagnostics[s->diagnosticPopover].end}
                 : s->hoverWord;
  if (anchor.start >= anchor.end || !OverlayMeets(anchor, rs, re)) return;
  if (!firstOfLine && !(anchor.start >= rs && anchor.start < re)) return;
  if (anchor.start != s->hoverAnchorRange.start || anchor.end != s->hoverAnchorRange.end) {
    s->hoverAnchorRange = anchor;
    s->hoverAnchor = Bounds{};
    OverlayRequestFrame(b->ctx->window);
  }
  if (!t->Marks().rangeOut) {
    TextSpan a = OverlayUnderline(tabs, rs, re, anchor, Rgba{}, false);
    t->RangeOut(a.start, a.end, &s->hoverAnchor);
  }
}

// --- Pointer ---

void EditorOverlaysPointer(Ctx* ctx, InputState* s) {
  Window* w = ctx ? ctx->window : nullptr;
  if (!w || !s) return;
  if (s->diagnosticCount <= 0 && !s->hoverProvider.hover && !s->definitionProvider.definitions) return;
  base::PointF at{w->pointerX, w->pointerY};
  const Bounds& v = s->screenBounds;
  const Bounds& pop = s->hoverPopoverBounds;
  bool overText = at.x >= v.x && at.x < v.x + v.w && at.y >= v.y && at.y < v.y + v.h;
  bool overPopover = pop.w > 0 && at.x >= pop.x && at.x < pop.x + pop.w && at.y >= pop.y && at.y < pop.y + pop.h;
  // Only a diagnostic the pointer hovered goes when it leaves: one presented otherwise stays.
  if (!overPopover && s->diagnosticHovered) s->diagnosticPopover = -1, s->diagnosticHovered = false;
  int offset = overText ? InputIndexForPosition(s, &w->paint, at.x, at.y, nullptr, nullptr) : -1;
  bool gesture = s->dragSelecting || w->buttonsHeld != 0;
  const Modifiers& m = w->modifiers;
  bool platform = base::PlatSecondaryIsCommand() ? m.cmd : m.ctrl;
  bool definitionMode = !gesture && platform && !m.alt;
  if (overText && definitionMode && s->definitionProvider.definitions) {
    InputHoverDefinition(s, offset);
    s->hoverLink = OverlayHasLink(s);
    s->linkStart = s->hoverLink ? s->hoverDefinition.range.start : -1;
    s->linkEnd = s->hoverLink ? s->hoverDefinition.range.end : -1;
  } else if (OverlayHasLink(s) || s->hoverLink) {
    OverlayClearLink(s);
  }
  if (overText && !overPopover) {
    for (int i = 0; i < s->diagnosticCount; i++) {
      if (s->diagnostics[i].start <= offset && offset < s->diagnostics[i].end) {
        s->diagnosticPopover = i;
        s->diagnosticHovered = true;
        s->diagnosticHoverPoint = at;
        break;
      }
    }
  }
  // Without a provider the hover shown is someone else's to keep.
  if (overPopover || !s->hoverProvider.hover) return;
  bool ask = s->hoverProvider.hover && overText && !gesture && s->diagnosticPopover < 0 && !definitionMode;
  if (!ask) {
    OverlayClearHover(s);
    return;
  }
  OverlayHoverRequest(ctx, s, offset, at);
}

}  // namespace vorn
