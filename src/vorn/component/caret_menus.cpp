// The completion and code-action menus at the caret. Width and stacking are worked out when the
// menu is built from the caret the last frame painted; after layout a hook checks them against
// the viewport the frame is painted in (a frame whose answer differs asks for another, built
// right) and moves the laid-out menu above the caret line when it does not fit below and the
// room above is larger.

#include "vorn/component/caret_menus.h"

#include <algorithm>

#include "vorn/base/arena.h"
#include "vorn/component/editor_popovers.h"
#include "vorn/component/placement_shift.h"
#include "vorn/component/popover.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_cursors.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The floor for both menus, also used when the caret is so close to the right edge that less room
// is left.
constexpr f32 kMenuMinWidth = 120;
constexpr f32 kCodeActionMaxWidth = 320;
// Assumed by the code-action menu while no window width is known.
constexpr f32 kNoWindowWidth = 320;
// Bounds the two range arrays on the stack in CompletionRow, and so the highlighted pieces of one
// label.
constexpr int kMaxHighlights = 32;

// The record the placement hook reads, in the frame arena.
struct CaretMenuPlacement {
  // Selects which width rule the hook runs again. maxWidth and stacked matter only when this is
  // true.
  bool completion = false;
  Window* window = nullptr;
  f32 maxWidth = 0;  // the completion maximum width W
  f32 x = 0, y = 0, lineHeight = 20;
  // The width and stacking chosen at build time, kept for the hook to compare with its own answer.
  f32 width = 0;
  bool stacked = false;
};

// Changes only the alpha, cutting off the fraction: 255 at 0.8 becomes 204. f must lie in 0..1, or
// the result may not fit the byte.
Rgba Scaled(Rgba c, f32 f) { return Rgba{c.r, c.g, c.b, u8(f32(c.a) * f)}; }

// The viewport a frame of the window is painted in, as the placement hook sees it: the paint
// context's, else the window's size (0 without a window). Build and hook must agree, or a frame
// would ask for another forever.
f32 ViewportWidth(const Window* w) {
  if (!w) return 0;
  return w->paint.viewportW > 0 ? w->paint.viewportW : WindowSize(const_cast<Window*>(w)).width;
}
f32 ViewportHeight(const Window* w) {
  if (!w) return 0;
  return w->paint.viewportH > 0 ? w->paint.viewportH : WindowSize(const_cast<Window*>(w)).height;
}
f32 WindowWidthOf(Ctx* ctx) { return ctx ? ViewportWidth(ctx->window) : 0; }

// The content builders and the IntoEl methods must give the same name for one menu, so that its
// rows and its outside press go through the same view.
Entity<InputMenuViewState> ViewOf(Ctx* ctx, InputState* input, const char* name) {
  return Entity<InputMenuViewState>{InputMenuView(ctx, input, name)};
}

// Step 4 of both menus: the fixed wrapper at the caret with the placement hook.
El* CaretMenuWrapper(Ctx* ctx, const char* id, El* content, Entity<InputMenuViewState> view, Listener outside,
                     CaretMenuPlacement* place) {
  El* wrap = Div(ctx->arena)->Id(base::Str(id))->Fixed()->Deferred()->Left(place->x)->Top(place->y);
  // A press on the menu stops too, not only the click: the editor under it would take the press,
  // move its caret there, and the row's insertion would then replace up to the wrong caret.
  wrap->StopClick()->StopMouseDown()->OnMouseDown(Listen(view, &CaretMenuHandlers::MenuPress));
  wrap->OnMouseDownOut(outside)->Child(content);
  // The hook captures nothing and gets all it needs through place, which is why the record lives
  // in the frame arena: it must outlast the build and still be there after layout.
  wrap->LayoutHook(
      [](PaintCtx* pc, El* el, void* data) {
        auto* p = static_cast<CaretMenuPlacement*>(data);
        f32 vw = pc && pc->viewportW > 0 ? pc->viewportW : ViewportWidth(p->window);
        f32 vh = pc && pc->viewportH > 0 ? pc->viewportH : ViewportHeight(p->window);
        bool same = true;
        if (p->completion) {
          CompletionMenuLayout l = CompletionMenuLayoutFor(p->maxWidth, p->x, vw);
          // Exact comparison of floats works here because the same function runs on the stored x
          // and maximum width; only a different viewport can change the result.
          same = l.width == p->width && l.stacked == p->stacked;
        } else {
          same = CodeActionMenuWidthFor(p->x, vw) == p->width;
        }
        if (!same && p->window) AppInvalidate(p->window);  // the next frame builds it for this viewport
        // Without a viewport height there is nothing to fit into, so the menu stays where Top put
        // it.
        if (vh <= 0) return;
        // The menu's height is known only after layout, so the flip above the line can't be
        // decided at build time. The shift is the distance from where layout placed the menu to
        // the wanted top, and is 0 when it stays below.
        f32 top = CaretMenuTop(p->y, p->lineHeight, el->bounds.h, vh);
        ShiftMenu(el, 0, top - el->bounds.y);
      },
      place);
  return wrap;
}

// row is the item's index in the session. It serves as the click id and as the argument of both
// listeners, which check it against the list again when they run.
El* CompletionRow(Ctx* ctx, const Theme& t, InputState* input, int row, Entity<InputMenuViewState> view) {
  const CompletionSession& c = input->completionSession;
  const CompletionItem& item = c.items[row];
  bool selected = row == c.selected;
  f32 r = UiRem(ctx) / 16;
  Rgba accentFg = t.accent_foreground;
  El* el = Div(ctx->arena)
               ->PathClick(ElementIdInteger(ctx->arena, u64(row)))
               ->FlexRow()
               ->W(kSizeFull)
               ->H(26 * r)
               ->PadX(8 * r)
               ->PadB(2 * r)
               ->ItemsCenter()
               ->Radius(t.radius);
  el->Font(14)->AriaLabel(item.label)->HoverBg(ThemeTokenByKey(t, "accent.background"));
  if (selected) el->Bg(ThemeTokenByKey(t, "accent.background"))->Fg(accentFg);
  el->OnClick(ListenWithArg(view, &CaretMenuHandlers::CompletionClick, u64(row)));
  el->OnHover(ListenWithArg(view, &CaretMenuHandlers::CompletionHover, u64(row)));
  El* line = Div(ctx->arena)->FlexRow()->W(kSizeFull)->Gap(12 * r)->ItemsCenter()->JustifyBetween();
  El* label = TextEl(ctx->arena, item.label)->LineHeight(1);
  if (item.deprecated) label->Strikethrough();
  // The matched characters of the label in blue.
  ByteRange found[kMaxHighlights], kept[kMaxHighlights];
  int n = 0;
  // An empty query has nothing to match, so the highlighter isn't called and the label stays in
  // one colour.
  if (input->completionHighlighter.fn && c.query.len > 0) {
    n = input->completionHighlighter.fn(input->completionHighlighter.context, c.query, &item, found, kMaxHighlights);
    // The callback's count is clamped before found is read, so a return of 40 counts as 32 and -1
    // as 0. The ranges are then filtered against the label, and n becomes the number kept.
    n = RetainHighlightRanges(item.label, found, std::clamp(n, 0, kMaxHighlights), kept, kMaxHighlights);
  }
  if (n > 0) {
    // The spans are used after this function has returned, so they can't stay on the stack. If the
    // arena gives no memory the row simply shows its label without highlights.
    auto* spans = static_cast<TextSpan*>(ctx->arena ? ctx->arena->Push(u64(n) * sizeof(TextSpan), 8, true) : nullptr);
    if (spans) {
      for (int i = 0; i < n; i++) {
        spans[i].start = kept[i].start;
        spans[i].end = kept[i].end;
        spans[i].color = t.base_blue;
      }
      label->Spans(spans, n);
    }
  }
  line->Child(label);
  if (item.detail.len > 0) {
    El* detail = TextEl(ctx->arena, item.detail)->Italic()->LineHeight(1)->Fg(selected ? accentFg : t.muted_foreground);
    if (item.deprecated) detail->Strikethrough();
    line->Child(detail);
  }
  return el->Child(line);
}

// CompletionMenuContent.
El* CompletionContent(Ctx* ctx, InputState* input, f32 width, bool stacked, f32 maxWidth) {
  const Theme& t = *ThemeNow(ctx->app);
  f32 r = UiRem(ctx) / 16;
  Entity<InputMenuViewState> view = ViewOf(ctx, input, "completion-menu");
  // Minimum, maximum and width are all set, so the list keeps its width whatever the length of its
  // labels. Rows beyond the 240 maximum height are clipped.
  El* list = Div(ctx->arena)->FlexCol()->MinW(kMenuMinWidth)->MaxW(width)->W(width)->MaxH(240 * r)->ClipY()->Font(14);
  list->PadX(4 * r)->PadT(4 * r)->PadB(2 * r);
  PopoverSurface(ctx, list);
  for (int i = 0; i < input->completionSession.items.len; i++) list->Child(CompletionRow(ctx, t, input, i, view));
  El* outer = Div(ctx->arena)->Gap(4 * r)->Child(list);
  if (stacked) outer->FlexCol();
  else outer->FlexRow();
  const CompletionSession& c = input->completionSession;
  // The documentation panel belongs to the selected row; with none selected the menu is the list
  // alone.
  if (!c.open || c.selected < 0 || c.selected >= c.items.len) return outer;
  base::Str doc = InputCompletionDocumentation(input);  // asks the resolver once per item
  // Below the list only the first line is shown, while a panel at the side gets the whole text.
  if (stacked) doc = FirstLine(doc);
  if (doc.len <= 0) return outer;
  // The panel takes the full maximum width even where the list was narrowed to the room right of
  // the caret.
  El* panel = Div(ctx->arena)->FlexCol()->W(maxWidth)->MaxH(240 * r)->ClipY()->PadX(8 * r)->PadY(4 * r);
  PopoverSurface(ctx, panel);
  if (El* text = EditorMarkdownText(ctx, doc, 14, 8 * r)) panel->Child(text);
  return outer->Child(panel);
}

// CodeActionMenuContent.
El* CodeActionContent(Ctx* ctx, InputState* input, f32 width) {
  const Theme& t = *ThemeNow(ctx->app);
  f32 r = UiRem(ctx) / 16;
  Entity<InputMenuViewState> view = ViewOf(ctx, input, "code-action-menu");
  El* list = Div(ctx->arena)->FlexCol()->MinW(kMenuMinWidth)->MaxW(width)->MaxH(480 * r)->ClipY()->Pad(4 * r);
  PopoverSurface(ctx, list);
  Background hover = ThemeTokenByKey(t, "accent.background");
  // Hovering uses the accent at 80 percent of its alpha, which keeps it apart from the selected
  // row's full accent.
  hover.color = Scaled(hover.color, 0.8f);
  const CodeActionSession& s = input->codeActionSession;
  for (int i = 0; i < s.items.len; i++) {
    El* row = Div(ctx->arena)
                  ->PathClick(ElementIdInteger(ctx->arena, u64(i)))
                  ->FlexRow()
                  ->W(kSizeFull)
                  ->Gap(8 * r)
                  ->Pad(4 * r)
                  ->ItemsCenter()
                  ->Radius(t.radius / 2)
                  ->Font(12);
    row->HoverBg(hover)->Child(TextEl(ctx->arena, s.items[i].title)->LineHeight(1));
    if (i == s.selected) row->Bg(ThemeTokenByKey(t, "accent.background"))->Fg(t.accent_foreground);
    row->OnClick(ListenWithArg(view, &CaretMenuHandlers::CodeActionClick, u64(i)));
    row->OnHover(ListenWithArg(view, &CaretMenuHandlers::CodeActionHover, u64(i)));
    list->Child(row);
  }
  return list;
}

// Returns null when there is no arena or no memory, and the menu is then not built at all.
CaretMenuPlacement* NewPlacement(Ctx* ctx, const InputState* input, bool completion) {
  auto* p =
      ctx->arena ? static_cast<CaretMenuPlacement*>(ctx->arena->Push(sizeof(CaretMenuPlacement), 8, true)) : nullptr;
  if (!p) return nullptr;
  *p = CaretMenuPlacement{};
  CaretMenuAnchor a = CaretMenuAnchorOf(input);
  p->completion = completion;
  p->window = ctx->window;
  p->x = a.x;
  // Leaves a gap of 4 under the caret line. CaretMenuTop counts on it when it works out the room
  // above.
  p->y = a.y + 4;
  p->lineHeight = a.lineHeight;
  return p;
}

void Redraw(Ctx* ctx) {
  if (ctx && ctx->window) AppInvalidate(ctx->window);
}

}  // namespace

// --- Rules ---

CaretMenuAnchor CaretMenuAnchorOf(const InputState* s) {
  // Each value has its own fallback: a caret position that isn't positive counts as not painted
  // yet, and the input's own bounds take its place. With no caret and bounds at 40, 100 and a line
  // of 20, the anchor is 40, 120.
  CaretMenuAnchor a;
  if (!s) return a;
  a.lineHeight = s->lineHeight > 0 ? s->lineHeight : 20;
  a.x = s->caretPointX > 0 ? s->caretPointX - 4 : s->screenBounds.x;
  a.y = s->caretBottom > 0 ? s->caretBottom : s->screenBounds.y + a.lineHeight;
  return a;
}

// Side by side needs room for two full widths and 8 more. With a maximum of 320 in a window of
// 800, x = 100 needs 748 and stays side by side; x = 200 needs 848 and stacks, still 320 wide; x =
// 600 stacks and narrows to 200; x = 750 leaves 50 and is raised to 120. With an unknown window
// width the maximum is used unstacked.
CompletionMenuLayout CompletionMenuLayoutFor(f32 maxWidth, f32 x, f32 windowWidth) {
  CompletionMenuLayout l;
  l.width = maxWidth;
  if (windowWidth > 0) {
    l.width = std::min(maxWidth, windowWidth - x);
    l.stacked = x + 2 * maxWidth + 8 > windowWidth;
  }
  l.width = std::max(l.width, kMenuMinWidth);
  return l;
}

// The room right of x, held between 120 and 320: in a window of 1000, x = 300 gives 320, x = 800
// gives 200 and x = 950 gives 120.
f32 CodeActionMenuWidthFor(f32 x, f32 windowWidth) {
  f32 w = windowWidth > 0 ? windowWidth : kNoWindowWidth;
  f32 width = x < w ? w - x : kMenuMinWidth;
  return std::clamp(width, kMenuMinWidth, kCodeActionMaxWidth);
}

// y is 4 below the caret line, so taking off the line height and 8 ends the room above 4 over the
// line. With y = 504, a line of 20 and a viewport of 600 there is 96 below and 476 above: a menu
// of 240 goes to 236 and ends at 476, over a line spanning 480 to 500. Equal room keeps it below,
// and a menu taller than the room above starts at 0.
f32 CaretMenuTop(f32 y, f32 lineHeight, f32 menuHeight, f32 viewportHeight) {
  f32 below = viewportHeight - y;
  f32 above = y - lineHeight - 8;
  if (menuHeight <= below || above <= below) return y;
  return std::max(above - menuHeight, 0.0f);
}

// The result points into the given text and is valid only as long as that is. Text without a
// newline comes back whole, and a null pointer becomes an empty string.
base::Str FirstLine(base::Str text) {
  if (!text.s) return base::Str("", 0);
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == '\n') return base::Str(text.s, i);
  }
  return text;
}

// --- Completion menu ---

CompletionMenu* CompletionMenu::New(Ctx* ctx, InputState* input) {
  CompletionMenu* m = BuilderNew<CompletionMenu>(ctx);
  if (!m) return nullptr;
  m->arena = CtxArena(ctx);
  m->ctx = ctx;
  m->input = input;
  return m;
}

// Keeps a word start the session already has and fills it in only when it is negative. The query
// stays in this builder, so call this before Show on the same one.
CompletionMenu* CompletionMenu::UpdateQuery(int start, base::Str q) {
  query = q;
  if (input && input->completionSession.wordStart < 0) input->completionSession.wordStart = start;
  return this;
}

void CompletionMenu::Show(int start, const CompletionItem* items, int count) {
  if (!input) return;
  // The items are presented from the word start the session already had, if any, and from the
  // given start otherwise.
  int from = input->completionSession.wordStart >= 0 ? input->completionSession.wordStart : start;
  InputPresentCompletionItems(input, from, query, items, count);
  // Written after the items are presented, so start holds from here on. CompletionClick uses it as
  // the left end of the text it replaces.
  input->completionSession.wordStart = start;
  Redraw(ctx);
}

void CompletionMenu::Hide() {
  InputDismissCompletion(input);
  Redraw(ctx);
}

bool CompletionMenu::HandleAction(InputAction action) {
  return input && InputCompletionAction(input, CtxApp(ctx), ctx ? ctx->window : nullptr, action);
}

// Gives null unless the session is open and has items. BuilderDone runs on that path too.
El* CompletionMenu::IntoEl() {
  El* out = nullptr;
  if (ctx && ctx->app && input && input->completionSession.open && input->completionSession.items.len > 0) {
    CaretMenuPlacement* p = NewPlacement(ctx, input, true);
    if (p) {
      // A negative width option counts as 0, and the layout rule then raises the list to the
      // minimum.
      p->maxWidth = std::max(input->completionMenuOptions.width, 0.0f);
      CompletionMenuLayout l = CompletionMenuLayoutFor(p->maxWidth, p->x, WindowWidthOf(ctx));
      p->width = l.width;
      p->stacked = l.stacked;
      El* content = CompletionContent(ctx, input, l.width, l.stacked, p->maxWidth);
      Entity<InputMenuViewState> view = ViewOf(ctx, input, "completion-menu");
      Listener outside = Listen(view, &CaretMenuHandlers::CompletionOutside);
      out = CaretMenuWrapper(ctx, "completion-menu", content, view, outside, p);
    }
  }
  BuilderDone(this);
  return out;
}

// --- Code-action menu ---

CodeActionMenu* CodeActionMenu::New(Ctx* ctx, InputState* input) {
  CodeActionMenu* m = BuilderNew<CodeActionMenu>(ctx);
  if (!m) return nullptr;
  m->arena = CtxArena(ctx);
  m->ctx = ctx;
  m->input = input;
  return m;
}

// The position is ignored: the session takes only the items, and the menu is placed from the caret
// at build time.
void CodeActionMenu::Show(int, const CodeActionItem* items, int count) {
  if (!input) return;
  InputPresentCodeActions(input, items, count);
  Redraw(ctx);
}

void CodeActionMenu::Hide() {
  InputDismissCodeActions(input);
  Redraw(ctx);
}

bool CodeActionMenu::HandleAction(InputAction action) {
  return input && InputCodeActionAction(input, CtxApp(ctx), ctx ? ctx->window : nullptr, action);
}

El* CodeActionMenu::IntoEl() {
  El* out = nullptr;
  if (ctx && ctx->app && input && input->codeActionSession.open && input->codeActionSession.items.len > 0) {
    CaretMenuPlacement* p = NewPlacement(ctx, input, false);
    if (p) {
      // maxWidth and stacked keep their defaults, since the hook reads just the width for this
      // menu.
      p->width = CodeActionMenuWidthFor(p->x, WindowWidthOf(ctx));
      El* content = CodeActionContent(ctx, input, p->width);
      Entity<InputMenuViewState> view = ViewOf(ctx, input, "code-action-menu");
      Listener outside = Listen(view, &CaretMenuHandlers::CodeActionOutside);
      out = CaretMenuWrapper(ctx, "code-action-menu", content, view, outside, p);
    }
  }
  BuilderDone(this);
  return out;
}

// --- Handlers ---

void CaretMenuHandlers::CompletionClick(InputMenuViewState* s, Ctx* ctx, const ClickEvent*, u64 row) {
  InputState* in = s ? s->input : nullptr;
  // The row number comes from the frame that was painted, and the list may have become shorter
  // since, so it is checked before use.
  if (!in || row >= u64(in->completionSession.items.len)) return;
  CompletionSession& c = in->completionSession;
  c.selected = int(row);
  if (c.open) {
    const CompletionItem& item = c.items[int(row)];
    int caret = InputCursor(in);
    // The word start is used only when it lies between 0 and the caret. With 4 and a caret at 7
    // the text 4..7 is replaced; with 9, or none, the range is empty and the text is inserted at
    // 7.
    int from = c.wordStart >= 0 && c.wordStart <= caret ? c.wordStart : caret;
    // Items without an insert text insert their label.
    base::Str text = item.insertText.len > 0 ? item.insertText : item.label;
    InsertCompletionEdits(in, CtxApp(ctx), ctx ? ctx->window : nullptr, &item, Selection{from, caret}, text, true);
  }
  if (ctx) Notify(ctx);
}

void CaretMenuHandlers::CompletionHover(InputMenuViewState* s, Ctx* ctx, const HoverEvent* e, u64 row) {
  InputState* in = s ? s->input : nullptr;
  // Leaving a row is ignored, so the last row hovered stays selected and its documentation stays
  // up.
  if (!in || !e || !e->hovered || row >= u64(in->completionSession.items.len)) return;
  // Without this check a hover on the row already selected would ask for a needless redraw.
  if (in->completionSession.selected == int(row)) return;
  in->completionSession.selected = int(row);
  if (ctx) Notify(ctx);
}

// Closes the menu without inserting anything.
void CaretMenuHandlers::CompletionOutside(InputMenuViewState* s, Ctx* ctx, const MouseDownEvent*) {
  if (!s || !s->input) return;
  InputDismissCompletion(s->input);
  if (ctx) Notify(ctx);
}

void CaretMenuHandlers::CodeActionClick(InputMenuViewState* s, Ctx* ctx, const ClickEvent*, u64 row) {
  InputState* in = s ? s->input : nullptr;
  if (!in || row >= u64(in->codeActionSession.items.len)) return;
  // Must come before the call below, which is given no row and so has to take the action from the
  // session.
  in->codeActionSession.selected = int(row);
  InputPerformCodeAction(in, CtxApp(ctx), ctx ? ctx->window : nullptr);
  if (ctx) Notify(ctx);
}

// Follows the same rules as CompletionHover, on the code-action session.
void CaretMenuHandlers::CodeActionHover(InputMenuViewState* s, Ctx* ctx, const HoverEvent* e, u64 row) {
  InputState* in = s ? s->input : nullptr;
  if (!in || !e || !e->hovered || row >= u64(in->codeActionSession.items.len)) return;
  if (in->codeActionSession.selected == int(row)) return;
  in->codeActionSession.selected = int(row);
  if (ctx) Notify(ctx);
}

// Prevents the default of a press on the menu, in addition to the stops set in CaretMenuWrapper.
void CaretMenuHandlers::MenuPress(InputMenuViewState*, Ctx* ctx, const MouseDownEvent*) {
  if (ctx) WindowPreventDefault(ctx);
}

void CaretMenuHandlers::CodeActionOutside(InputMenuViewState* s, Ctx* ctx, const MouseDownEvent*) {
  if (!s || !s->input) return;
  InputDismissCodeActions(s->input);
  if (ctx) Notify(ctx);
}

}  // namespace vorn::component
