// The stocks dialog: the search field with its match popup, the chosen list with its drag
// reordering, the move and delete buttons. The chosen symbols are the StocksPortfolio setting
// itself, read anew for every use, so the dialog keeps only its selection and scroll offsets.
//
//   AppOpenStocksDialog ── SymbolsEnsure ── RenderStocksDialog (each frame)
//   keys / clicks / drags ── SetChosen ── setting saved ── StockQuotesInvalidate

#include "places/stocks/stocks_dialog.h"

#include <math.h>

#include "base/temp_arena_scope.h"
#include "places/stocks/stock_quotes.h"
#include "places/stocks/stock_symbols_store.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_cells.h"
#include "window/file_list_keys.h"
#include "window/status_area.h"

namespace {

// Edits the portfolio setting and redraws everything from it on each frame. RenderStocksDialog
// splits the setting into views through DialogChosen and builds the rows, the buttons and, for a
// non-empty query, the match popup. Listeners change AppView fields, and edits pass through
// StocksMove, StocksRemove or PickMatch to SetChosen, which joins the symbols and saves them.
// Saving replaces the text the views point into, so those three copy the symbols to the temp arena
// beforehand. Bounds recorded while drawing later serve the drop position and the popup's height
// limit.
constexpr float kChosenRowH = 28;
// MatchPopup finds a row's position as its index times this height, so rows must neither grow nor
// shrink.
constexpr float kMatchRowH = 26;
// The list and the popup can be on screen together, so their scroll ids must differ.
constexpr int kChosenScrollId = 903;
constexpr int kMatchScrollId = 904;
constexpr int kDialogKeyEnter = 13;
constexpr int kDialogKeyEscape = 27;
constexpr int kDialogKeyUp = 38;
constexpr int kDialogKeyDown = 40;
// Ties the rows' drags to the list's drop listener; StocksOnDragMove and ChosenRow compare it to
// ignore drags of other kinds.
const char kDragType[] = "fm-stock";
// A drag reports its moves to the pressed element, which a click id names.
constexpr int kChosenRowClickBase = 903000;

// Listeners are bound to the view's own entity when it is valid, else to the one being rendered.
vorn::Entity<AppView> DialogSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// A null context is allowed, so the listeners can change state without a window to repaint.
void DialogRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The chosen symbols (views into the setting's text, valid until the setting changes).
int DialogChosen(base::Str* out) { return StockWords(SettingsStocksPortfolio(), out, kStockChosenMax); }

// The name of a chosen symbol in the list (same length, equal ignoring case); empty when unknown.
base::Str NameOf(base::Str symbol) {
  // The first hit wins. While the list is not loaded the name is empty and the row shows its
  // symbol alone.
  for (const StockSymbol& s : StockSymbols()) {
    if (s.symbol.len == symbol.len && symbol.len > 0 && base::StrEqIRest(s.symbol, symbol)) return s.name;
  }
  return base::Str();
}

void ClearSearch(AppView* view, vorn::Ctx* ctx) {
  vorn::InputSetValue(&view->stocksSearch, base::Str());
  view->stocksMatch = 0;
  view->stocksMatchScroll = 0;
  // The focus stays in the field, so another stock can be typed right after a pick.
  if (ctx && ctx->window) vorn::InputFocus(&view->stocksSearch, ctx->app, ctx->window);
}

// --- Listeners ---

void StocksOnDone(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // The Done button and the dialog's cancel both end here; the test of the open flag makes a
  // second call do nothing.
  if (!view || !view->stocksDialogOpen) return;
  view->stocksDialogOpen = false;
  view->stocksDropMarker = -1;
  // The field gives up the focus before the file list takes it, so that keys go to the list after
  // closing.
  if (ctx && ctx->window) vorn::InputBlur(&view->stocksSearch, ctx->app, ctx->window);
  if (ctx) AppFocusFileList(view, ctx);
  DialogRepaint(ctx);
}

void StocksOnSearch(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event) return;
  // Another query has other matches, so the old highlight and scroll offset no longer refer to
  // anything.
  if (event->kind == vorn::InputEventChange) {
    view->stocksMatch = 0;
    view->stocksMatchScroll = 0;
  }
  DialogRepaint(ctx);
}

void StocksOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  // Key releases and combinations with Ctrl or Alt pass through untouched.
  if (!view || !event || !event->down || event->ctrl || event->alt || !view->stocksDialogOpen) return;
  // The event arrives as const, yet its propagate flag is how a listener keeps the key from going
  // further.
  auto stop = [&] { const_cast<vorn::KeyEvent*>(event)->propagate = false; };
  base::Str query = base::StrTrimAscii(vorn::InputValue(&view->stocksSearch));
  switch (event->key) {
    case kDialogKeyEscape:
      // Looks at the raw value, not the trimmed query, so Escape on a field of spaces clears it
      // and leaves the dialog open.
      if (vorn::InputValue(&view->stocksSearch).len == 0) return;  // the dialog's cancel closes it
      ClearSearch(view, ctx);
      stop();
      DialogRepaint(ctx);
      return;
    case kDialogKeyEnter:
      // Enter is consumed even without a match; PickMatch then only clears the field.
      PickMatch(view, ctx, view->stocksMatch);
      stop();
      return;
    case kDialogKeyUp:
    case kDialogKeyDown: {
      StockMatch matches;
      FindMatches(query, &matches);
      // With no matches the arrow key is left to other listeners.
      if (matches.count == 0) return;
      int at = view->stocksMatch + (event->key == kDialogKeyUp ? -1 : 1);
      // Stops at the ends instead of wrapping: with 3 matches, Down on index 2 computes 3 and
      // stays at 2.
      view->stocksMatch = at < 0 ? 0 : at >= matches.count ? matches.count - 1 : at;
      // Asks the next MatchPopup to scroll the highlighted row into view.
      view->stocksMatchReveal = true;
      stop();
      DialogRepaint(ctx);
      return;
    }
    default:
      return;
  }
}

void StocksOnMatch(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 match) {
  // The number is the row's place in the popup as it was drawn. PickMatch searches again and
  // checks it against the new count.
  if (view) PickMatch(view, ctx, (int)match);
}

void StocksOnSelect(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 row) {
  if (!view) return;
  // Stored unchecked; ChosenList brings it back into range on the next frame.
  view->stocksChosen = (int)row;
  DialogRepaint(ctx);
}

void StocksOnRemove(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 row) {
  if (!view) return;
  StocksRemove(view, (int)row);
  DialogRepaint(ctx);
}

void StocksOnUp(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // Covers both no selection, -1, and the first row, which cannot go higher.
  if (!view || view->stocksChosen < 1) return;
  StocksMove(view, view->stocksChosen, view->stocksChosen - 1);
  DialogRepaint(ctx);
}

void StocksOnDown(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || view->stocksChosen < 0) return;
  // On the last row the target equals the count, which StocksMove refuses.
  StocksMove(view, view->stocksChosen, view->stocksChosen + 1);
  DialogRepaint(ctx);
}

void StocksOnDelete(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || view->stocksChosen < 0) return;
  StocksRemove(view, view->stocksChosen);
  DialogRepaint(ctx);
}

void StocksOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !e) return;
  // The offset is kept in the view because the list element is rebuilt each frame and takes its
  // position from there.
  view->stocksChosenScroll = e->offsetY;
  DialogRepaint(ctx);
}

void StocksOnMatchScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !e) return;
  view->stocksMatchScroll = e->offsetY;
  DialogRepaint(ctx);
}

void StocksOnDragMove(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* e) {
  if (!view || !ctx || !e) return;
  const vorn::ElementDrag* drag = vorn::WindowActiveDrag(ctx);
  if (!drag || !base::StrEq(drag->kind, kDragType)) return;
  base::Str chosen[kStockChosenMax];
  int at = StocksDropIndex(view, e->move.y, DialogChosen(chosen));
  // Repaints only when the marker reaches another gap, not for each pointer move.
  if (at == view->stocksDropMarker) return;
  view->stocksDropMarker = at;
  DialogRepaint(ctx);
}

void StocksOnDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* e) {
  if (!view || !e) return;
  base::Str chosen[kStockChosenMax];
  int at = StocksDropIndex(view, e->at.y, DialogChosen(chosen));
  view->stocksDropMarker = -1;
  int from = e->drag.value;
  // The drop index is a gap counted with the dragged row still in place, so a move downwards loses
  // one. With A B C D, row 0 dropped at gap 2 goes to 1 and gives B A C D; row 3 dropped at gap 1
  // goes to 1 and gives A D B C.
  StocksMove(view, from, from < at ? at - 1 : at);
  DialogRepaint(ctx);
}

// --- Elements ---

vorn::El* HighlightedText(vorn::Ctx* ctx, base::Str text, vorn::Rgba colour, const base::Str* words, int wordCount,
                          vorn::Rgba highlightBase, float size) {
  // The text is copied into the frame's arena, so the element does not depend on the setting's or
  // the symbol list's text.
  vorn::El* el = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(size)->Fg(colour)->Truncate();
  vorn::TextSpan* spans = nullptr;
  // Computed on the element's own copy, so that the spans belong to the text that is drawn.
  int n = HighlightAsciiSpans(ctx, el->text, words, wordCount, colour, highlightBase, &spans);
  if (n > 0) el->Spans(spans, n);
  return el;
}

vorn::El* SymbolRowText(vorn::Ctx* ctx, base::Str symbol, base::Str name, const base::Str* words, int wordCount,
                        vorn::Rgba highlightBase) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->Grow(1)->MinW(0)->Gap(10)->ItemsCenter();
  vorn::El* sym = HighlightedText(ctx, symbol, t.foreground, words, wordCount, highlightBase, 13)->Semibold();
  // The symbol column keeps its 64 units, so the names line up; the name gives way and is
  // truncated in a narrow dialog.
  row->Child(sym->W(64)->Shrink0());
  vorn::El* nm = HighlightedText(ctx, name, t.muted_foreground, words, wordCount, highlightBase, 12);
  return row->Child(nm->MinW(0)->Shrink(1));
}

vorn::El* StocksIconButton(vorn::Ctx* ctx, const char* id, const char* icon, const char* label, vorn::Listener listener,
                           bool disabled) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* b = vorn::Div(arena)->FlexRow()->W(28)->H(28)->Shrink0()->ItemsCenter()->JustifyCenter()->Radius(6);
  b->Border(1, t.border)->Bg(vorn::BackgroundSolidOf(t.background))->Id(base::Str(id))->AriaLabel(base::Str(label));
  b->Tip(base::Str(label));
  // A disabled button gets no click listener at all, so it is inert and not just faded.
  if (disabled) {
    b->Opacity(0.4f);
  } else {
    b->HoverBg(vorn::BackgroundSolidOf(t.muted_background))->ActiveBg(vorn::BackgroundSolidOf(t.border));
    b->Cursor(vorn::CursorPointingHand)->OnClick(listener);
  }
  // If the icon cannot be made, the button remains, with its tip and label.
  if (vorn::El* i = AppIconEl(arena, base::Str(icon), 14)) b->Child(i->Fg(t.foreground));
  return b;
}

vorn::El* ChosenRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, base::Str symbol, int row, int count) {
  base::Arena* arena = ctx->arena;
  bool selected = row == view->stocksChosen;
  vorn::El* el = vorn::Div(arena)->FlexRow()->WFrac(1)->H(kChosenRowH)->Shrink0()->PadL(8)->PadR(4)->Gap(6);
  el->Radius(4)->ItemsCenter()->Cursor(vorn::CursorPointingHand)->Id(base::fmt("stocks-row-%d", row));
  el->Click(kChosenRowClickBase + row);
  if (selected) el->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  el->HoverBg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.secondary_hover_background));
  el->OnClick(vorn::ListenWithArg(DialogSelf(view, ctx), &StocksOnSelect, (u64)row));
  el->OnDrag(base::Str(kDragType), row, nullptr)->OnDragMove(vorn::Listen(DialogSelf(view, ctx), &StocksOnDragMove));
  // Only the first row is measured; StocksDropIndex derives the others from the fixed row height.
  if (row == 0) el->BoundsOut(&view->stocksFirstRowBounds);
  const vorn::ElementDrag* drag = ctx->window ? vorn::WindowActiveDrag(ctx) : nullptr;
  bool dragging = drag && base::StrEq(drag->kind, kDragType);
  // The drag's value is the row index given to OnDrag, so this is the row being dragged.
  if (dragging && drag->value == row) {
    el->Opacity(0.4f)->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  }
  el->Child(SymbolRowText(ctx, symbol, NameOf(symbol), nullptr, 0, t.list_background));
  vorn::El* remove = vorn::Div(arena)->FlexRow()->W(20)->H(20)->Shrink0()->Radius(3)->ItemsCenter()->JustifyCenter();
  remove->Id(base::fmt("stocks-remove-%d", row))->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  // Stops the click and the press, so using the cross neither selects the row nor starts dragging
  // it.
  remove->OnClick(vorn::ListenWithArg(DialogSelf(view, ctx), &StocksOnRemove, (u64)row))->StopClick()->StopMouseDown();
  if (vorn::El* i = AppIconEl(arena, base::Str("icons/window-close.svg"), 10)) remove->Child(i->Fg(t.muted_foreground));
  el->Child(remove);
  // The drop marker: at the top of the row it names, or at the bottom of the last row.
  int marker = view->stocksDropMarker;
  int from = dragging ? drag->value : -1;
  // The gaps on either side of the dragged row would leave it where it is, so no bar is drawn
  // there: for row 2 those are 2 and 3.
  bool shown = marker >= 0 && marker != from && marker != from + 1;
  // There are count + 1 gaps but only count rows, so the last row also draws the final gap.
  if (shown && (marker == row || (marker == count && row == count - 1))) {
    // The top one sits on the row's top edge (an inset of -1 would read as none).
    vorn::El* bar = vorn::Div(arena)->Absolute()->Left(0)->Right(0)->H(2)->Top(marker == row ? 0 : 27);
    el->Child(bar->Bg(vorn::BackgroundSolidOf(t.primary_background))->Id(base::Str("stocks-drop-marker")));
  }
  return el;
}

vorn::El* ChosenList(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const base::Str* chosen, int count) {
  base::Arena* arena = ctx->arena;
  vorn::El* list = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Pad(4)->Id(base::Str("stocks-chosen"));
  list->Bg(vorn::BackgroundSolidOf(t.list_background))->Border(1, t.border)->Radius(t.radius);
  list->ScrollY(view->stocksChosenScroll)->ScrollId(kChosenScrollId);
  list->OnScroll(vorn::Listen(DialogSelf(view, ctx), &StocksOnScroll))->BoundsOut(&view->stocksListBounds);
  list->OnDrop(base::Str(kDragType), vorn::Listen(DialogSelf(view, ctx), &StocksOnDrop));
  // Brings the selection back into range when the list has become shorter; an empty list gives -1,
  // no selection. This must happen before the rows are drawn.
  if (view->stocksChosen >= count) view->stocksChosen = count - 1;
  for (int i = 0; i < count; i++) list->Child(ChosenRow(view, ctx, t, chosen[i], i, count));
  if (count == 0) {
    list->Child(vorn::TextEl(arena, base::Str("No stocks chosen"))->Font(13)->Fg(t.muted_foreground)->PadX(8)->PadY(6));
  }
  return list;
}

vorn::El* MatchPopup(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, base::Str query) {
  base::Arena* arena = ctx->arena;
  StockMatch matches;
  FindMatches(query, &matches);
  // The list can shrink under the highlight, for instance after a new download, so the index is
  // limited here; without matches it is 0.
  if (view->stocksMatch >= matches.count) view->stocksMatch = matches.count < 2 ? 0 : matches.count - 1;
  // Tied to the height of the chosen list recorded in an earlier layout; 216 serves until there is
  // one.
  float limit = view->stocksListBounds.h > 0 ? view->stocksListBounds.h + 6 : 216;
  if (view->stocksMatchReveal) {
    // The 10 is the popup's padding of 4 and border of 1, at top and bottom. With a limit of 216,
    // 206 are visible: row 10 spans 260 to 286, so from offset 0 the popup scrolls to 80.
    float top = (float)view->stocksMatch * kMatchRowH, visible = limit - 10;
    if (top < view->stocksMatchScroll) view->stocksMatchScroll = top;
    if (top + kMatchRowH > view->stocksMatchScroll + visible) view->stocksMatchScroll = top + kMatchRowH - visible;
    // Done once per key press; otherwise the popup would jump back to the highlighted row whenever
    // the user scrolls away.
    view->stocksMatchReveal = false;
  }
  vorn::El* popup = vorn::Div(arena)->Absolute()->Top(28)->Left(0)->Right(0)->MaxH(limit)->FlexCol()->Pad(4);
  popup->Bg(vorn::BackgroundSolidOf(t.popover_background))->Border(1, t.border)->Radius(t.radius);
  popup->ScrollY(view->stocksMatchScroll)->ScrollId(kMatchScrollId)->Id(base::Str("stocks-matches"));
  popup->OnScroll(vorn::Listen(DialogSelf(view, ctx), &StocksOnMatchScroll))->StopMouseDown();
  base::Str words[8];
  int wordCount = StockWords(query, words, 8);
  const base::Vec<StockSymbol>& symbols = StockSymbols();
  for (int i = 0; i < matches.count; i++) {
    // The indexes were found in this same call, so they fit the list as it is now.
    const StockSymbol& s = symbols[matches.indexes[i]];
    bool on = i == view->stocksMatch;
    vorn::El* row = vorn::Div(arena)->FlexRow()->WFrac(1)->H(kMatchRowH)->Shrink0()->PadX(8)->Radius(4)->ItemsCenter();
    row->Id(base::fmt("stocks-match-%d", i))->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    if (on) row->Bg(vorn::BackgroundSolidOf(t.list_active_background));
    row->Cursor(vorn::CursorPointingHand)->OnClick(vorn::ListenWithArg(DialogSelf(view, ctx), &StocksOnMatch, (u64)i));
    row->Child(SymbolRowText(ctx, s.symbol, s.name, words, wordCount, t.popover_background));
    popup->Child(row);
  }
  if (matches.count == 0) {
    // A running download is named first. A failure is mentioned only when the list has nothing but
    // the five indexes; with an older list loaded, an empty result really is "No matches".
    const char* line = StockSymbolsPending()                            ? "Downloading the list of stocks..."
                       : StockSymbolsFailed() && StockSymbols().len < 6 ? "Could not download the list of stocks"
                                                                        : "No matches";
    popup->Child(vorn::TextEl(arena, base::Str(line))->Font(12)->Fg(t.muted_foreground)->PadX(8)->PadY(5));
  }
  return popup;
}

}  // namespace

// --- Changes to the chosen list ---

void SetChosen(const base::Str* symbols, int count) {
  TempArenaScope scope;
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  // Joined in the temp arena before anything is saved, while the symbols passed in are still
  // valid.
  for (int i = 0; i < count; i++) {
    if (i > 0) b.AppendChar(' ');
    b.Append(symbols[i]);
  }
  // The dialog reads only the first symbols of a longer portfolio; the rest, from the end of the
  // last one it read, stay as they were instead of being dropped by the dialog's change.
  base::Str text = SettingsStocksPortfolio();
  base::Str shown[kStockChosenMax];
  int seen = StockWords(text, shown, kStockChosenMax);
  // The offset just past the last symbol the dialog reads, taken from its view into the text; 0
  // for an empty portfolio.
  int at = seen > 0 ? int(shown[seen - 1].s + shown[seen - 1].len - text.s) : 0;
  base::Str rest = base::StrTrimAscii(base::Str(text.s + at, text.len - at));
  // With 300 symbols, the dialog edits the first 256 and 44 follow unchanged. Removing one leaves
  // 255 plus 44, and the first of the 44 moves into the dialog's reach. With fewer than 256 words
  // there is no rest.
  if (seen == kStockChosenMax && rest.len > 0) {
    if (b.len > 0) b.AppendChar(' ');
    b.Append(base::StrDupTemp(rest));
  }
  // From here on, views taken from the old setting must not be used.
  SettingsSetStocksPortfolio(b.AsStr());
  // Comes after the save, so whoever reacts to the new generation reads the new portfolio.
  StockQuotesInvalidate();
}

void StocksMove(AppView* view, int from, int to) {
  TempArenaScope scope;
  base::Str chosen[kStockChosenMax];
  int n = DialogChosen(chosen);
  // The move buttons and drops rely on this check: a target outside the list or equal to the
  // source changes nothing and saves nothing.
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  // Copies the symbols so that they no longer depend on the setting, which SetChosen replaces.
  for (int i = 0; i < n; i++) chosen[i] = base::StrDupTemp(chosen[i]);
  base::Str moved = chosen[from];
  // The rows in between close up by one towards the source. Moving 0 to 2 in A B C D gives B C A
  // D.
  if (from < to) {
    for (int i = from; i < to; i++) chosen[i] = chosen[i + 1];
  } else {
    for (int i = from; i > to; i--) chosen[i] = chosen[i - 1];
  }
  chosen[to] = moved;
  if (view) {
    // The selection follows its symbol, not its position. When 0 moves to 2, a selected row 1
    // becomes 0; when 3 moves to 1, a selected row 1 becomes 2.
    int sel = view->stocksChosen;
    if (sel == from) {
      view->stocksChosen = to;
    } else if (from < to && sel > from && sel <= to) {
      view->stocksChosen = sel - 1;
    } else if (to < from && sel >= to && sel < from) {
      view->stocksChosen = sel + 1;
    }
  }
  SetChosen(chosen, n);
}

void StocksRemove(AppView* view, int row) {
  TempArenaScope scope;
  base::Str chosen[kStockChosenMax];
  int n = DialogChosen(chosen);
  // A row number that no longer fits the list changes nothing.
  if (row < 0 || row >= n) return;
  for (int i = 0; i < n; i++) chosen[i] = base::StrDupTemp(chosen[i]);
  for (int i = row; i + 1 < n; i++) chosen[i] = chosen[i + 1];
  n--;
  if (view) {
    // n is already the new count. A selection below the removed row moves up with its symbol;
    // removing the selected row selects the one that takes its place, or the new last row, or -1
    // when none is left.
    int sel = view->stocksChosen;
    if (sel > row) view->stocksChosen = sel - 1;
    else if (sel == row && sel >= n) view->stocksChosen = n - 1;
  }
  SetChosen(chosen, n);
}

int StocksDropIndex(AppView* view, float pointerY, int rowCount) {
  float top = view ? view->stocksFirstRowBounds.y : 0;
  // Rounds to the nearest gap, not to a row. With rows of 28, a pointer 35 below the top is in the
  // upper half of row 1 and gives 1; at 50, in its lower half, it gives 2.
  int at = (int)floorf((pointerY - top) / kChosenRowH + 0.5f);
  // The result can equal rowCount, the gap after the last row, so it must not be used as a row
  // index directly.
  return at < 0 ? 0 : at > rowCount ? rowCount : at;
}

void PickMatch(AppView* view, vorn::Ctx* ctx, int match) {
  if (!view) return;
  TempArenaScope scope;
  StockMatch matches;
  // Trims the query as RenderStocksDialog does, so the index refers to the same matches that the
  // popup shows.
  FindMatches(base::StrTrimAscii(vorn::InputValue(&view->stocksSearch)), &matches);
  if (match >= 0 && match < matches.count) {
    base::Str symbol = StockSymbols()[matches.indexes[match]].symbol;
    base::Str chosen[kStockChosenMax + 1];
    int n = DialogChosen(chosen);
    bool taken = false;
    // Compared without regard to case, because the portfolio may hold symbols in lower case.
    for (int i = 0; i < n && !taken; i++) taken = chosen[i].len == symbol.len && base::StrEqIRest(chosen[i], symbol);
    // A full list takes no more: the new symbol could not be shown.
    if (!taken && n < kStockChosenMax) {
      for (int i = 0; i < n; i++) chosen[i] = base::StrDupTemp(chosen[i]);
      // The change to upper case is made on a copy, which leaves the symbol list's own text as it
      // is.
      base::Str upper = base::StrDupTemp(symbol);
      for (int i = 0; i < upper.len; i++) {
        if (upper.s[i] >= 'a' && upper.s[i] <= 'z') upper.s[i] = char(upper.s[i] - 'a' + 'A');
      }
      chosen[n++] = upper;
      SetChosen(chosen, n);
    }
  }
  // Runs also when nothing was added, so the field is empty and focused after every pick.
  ClearSearch(view, ctx);
  DialogRepaint(ctx);
}

// --- Opening and drawing ---

void AppOpenStocksDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  // Called before the first frame, so a cached list can be searched at once; a download may still
  // be running when the dialog appears.
  SymbolsEnsure(StocksNow());
  vorn::InputSetValue(&view->stocksSearch, base::Str());
  vorn::InputSetPlaceholder(&view->stocksSearch, base::Str("Add a stock by symbol or company name"));
  view->stocksMatch = 0;
  view->stocksMatchScroll = 0;
  view->stocksChosenScroll = 0;
  // No row is selected at first, which leaves the move and delete buttons disabled.
  view->stocksChosen = -1;
  view->stocksDropMarker = -1;
  view->stocksDialogOpen = true;
  if (ctx && ctx->window) vorn::InputFocus(&view->stocksSearch, ctx->app, ctx->window);
  DialogRepaint(ctx);
}

vorn::El* RenderStocksDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->stocksDialogOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  // Set anew each frame on the input's state, which lives in the view, unlike the elements.
  view->stocksSearch.onEvent = vorn::Listen(DialogSelf(view, ctx), &StocksOnSearch);
  base::Str chosen[kStockChosenMax];
  int count = DialogChosen(chosen);
  // A drag that ends anywhere but on the list never reaches StocksOnDrop, so its marker is cleared
  // here once no drag is active.
  if (!ctx->window || !vorn::WindowActiveDrag(ctx)) view->stocksDropMarker = -1;

  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Gap(8);
  vorn::El* field = AppSearchFieldEl(ctx, base::Str("stocks-search"), &view->stocksSearch);
  body->Child(field->OnKeyDown(vorn::Listen(DialogSelf(view, ctx), &StocksOnKey)));
  // Built before the buttons because ChosenList corrects the selection they test.
  body->Child(ChosenList(view, ctx, t, chosen, count));
  vorn::El* buttons = vorn::Div(arena)->FlexRow()->Gap(6)->ItemsCenter()->Shrink0();
  buttons->Child(StocksIconButton(ctx, "stocks-up", "icons/arrow-up.svg", "Move up",
                                  vorn::Listen(DialogSelf(view, ctx), &StocksOnUp), view->stocksChosen < 1));
  buttons->Child(StocksIconButton(ctx, "stocks-down", "icons/arrow-down.svg", "Move down",
                                  vorn::Listen(DialogSelf(view, ctx), &StocksOnDown),
                                  view->stocksChosen < 0 || view->stocksChosen >= count - 1));
  buttons->Child(AppButtonEl(ctx, base::Str("stocks-delete"), base::Str("Delete"), AppButtonDefault,
                             vorn::Listen(DialogSelf(view, ctx), &StocksOnDelete), base::Str(),
                             view->stocksChosen < 0));
  body->Child(buttons);
  base::Str query = base::StrTrimAscii(vorn::InputValue(&view->stocksSearch));
  // Added last and positioned absolutely, so the popup takes no room from the list and buttons.
  if (query.len > 0) body->Child(MatchPopup(view, ctx, t, query));

  AppDialogSpec spec;
  spec.id = base::Str("stocks");
  spec.open = true;
  spec.title = base::Str("Stocks");
  spec.message = base::Str("Drag a stock to change the order.");
  spec.body = body;
  spec.width = 460;
  float windowH = ctx->window ? vorn::WindowSize(ctx->window).height : 600;
  float h = 0.9f * windowH - AppStatusAreaH(view) - 12;
  // In a window 1000 high with a status area of 22 this is 900 - 22 - 12 = 866; in one 300 high
  // the result would be 236, and 320 is used.
  spec.height = h > 320 ? h : 320;
  // Enter belongs to the search field, where it picks a match, so it must not also confirm the
  // dialog.
  spec.enterOk = false;
  // Cancelling takes the same way out as Done: every change has been saved already, so there is
  // nothing to undo.
  spec.onCancel = vorn::Listen(DialogSelf(view, ctx), &StocksOnDone);
  spec.footer = AppButtonEl(ctx, base::Str("stocks-done"), base::Str("Done"), AppButtonPrimary,
                            vorn::Listen(DialogSelf(view, ctx), &StocksOnDone), base::Str(), false);
  return AppDialogEl(view, ctx, spec);
}
