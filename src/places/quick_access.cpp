// The quick-access sidebar left of the panes: the home view's locations, stores and favourites in
// collapsible sections under a filter field, with its keys while the filter has focus, its own
// wheel scrolling and a draggable right edge. The rows are the view's own home list, loaded on
// first use; texts are plain (a label holding "<" shows as it is) and the folder shown in the
// active tab is found by its exact path, since local paths are case-sensitive here.

#include "places/quick_access.h"

#include "base/str_util.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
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
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// QuickAccessW falls back to this width when the stored setting is zero or negative.
constexpr int kQuickAccessDefaultW = 220;
constexpr int kSections = 8;  // sections 0 to 7 are tracked; a header of a later one never shows
constexpr int kLocationsSection = 1;
// A header or entry takes its click id from kRowClickBase plus its index in quickList, so row 5
// has id 300005. The fixed ids here must stay below that base to remain distinct.
constexpr int kRowClickBase = 300000, kScrollId = 900, kSplitterClickId = 24, kAddStorageClickId = 28;
// RowsEl adds kHeaderH and kHeaderGapTop to its running height, so these values must match what
// HeaderEl lays out, or scrolling to a row lands off target.
constexpr float kFilterRowH = 36, kHeaderH = 24, kHeaderGapTop = 6, kSplitterW = 4;
// The panes keep at least this much of the window when the edge is dragged.
constexpr float kPanesLeastW = 300;
constexpr int kKeyEnter = 13, kKeyUp = 38, kKeyDown = 40;
constexpr vorn::Rgba kFolderColour{0xF2, 0xB9, 0x30, 0xFF};

vorn::Entity<AppView> SelfOf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// Click listeners carry an index taken when the row was drawn, and KeyRow may give -1, so an index
// outside the list gives null here instead of a bad read.
const FileRow* RowAt(const FileList* list, int i) {
  return list && i >= 0 && i < list->count ? list->rows[i] : nullptr;
}

// Calls visit with each non-empty item of the comma-separated collapsed list, spaces trimmed;
// stops when visit returns false.
template <class Visit>
void EachCollapsed(base::Str list, Visit visit) {
  int start = 0;
  // The loop runs one step past the text so that the last item, which has no comma after it, is
  // visited too. For "a, b" the comma at 1 yields "a" and the end at 4 yields "b". An empty list
  // makes one pass with an empty item, which is dropped.
  for (int i = 0; i <= list.len; i++) {
    if (i < list.len && list.s[i] != ',') continue;
    base::Str item = base::StrTrimAscii(base::Str(list.s + start, i - start));
    start = i + 1;
    if (item.len > 0 && !visit(item)) return;
  }
}

bool IsCollapsed(base::Str label) {
  bool found = false;
  // Labels are compared without regard to case, and the walk ends at the first match because the
  // visitor returns false then.
  EachCollapsed(SettingsQuickAccessCollapsed(), [&](base::Str item) {
    found = str::EqI(item, label);
    return !found;
  });
  return found;
}

bool InSection(const FileRow* row) { return row->section >= 0 && row->section < kSections; }

// Which sections have an entry to show: every section with an entry, or with a filter those with
// an entry whose label holds it.
void MarkSections(const FileList* list, base::Str filter, bool shows[kSections]) {
  for (int s = 0; s < kSections; s++) shows[s] = false;
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    // Headers don't count, so a filter that matches just a section's title doesn't show that
    // section. The collapsed state is not looked at either: a collapsed section keeps its header,
    // which is what the user clicks to open it again.
    if (row->isHeader || !InSection(row)) continue;
    if (filter.len == 0 || base::StrFindI(FileRowLabel(row), filter) >= 0) shows[row->section] = true;
  }
}

int FirstVisible(const FileList* list, base::Str filter) {
  for (int i = 0; i < list->count; i++) {
    if (QuickRowVisible(list, i, filter)) return i;
  }
  return -1;
}

// The next visible entry from `from` in the direction (+1 or -1); `from` when there is none.
int StepVisible(const FileList* list, base::Str filter, int from, int step) {
  // Headers, filtered rows and rows of collapsed sections are stepped over. There is no
  // wrap-around: going up from the first visible entry, or down from the last, returns the
  // starting row.
  for (int i = from + step; i >= 0 && i < list->count; i += step) {
    if (QuickRowVisible(list, i, filter)) return i;
  }
  return from;
}

base::Str FilterText(const AppView* view) { return vorn::InputValue(&view->quickFilterInput); }

// The row the keys act on: the cursor when it is a visible entry, else the first one (-1 none).
int KeyRow(const AppView* view) {
  base::Str filter = FilterText(view);
  // A cursor of -1, or one whose row was filtered away or collapsed, fails this test. The cursor
  // itself is left unchanged; QuickAccessOnKey moves it.
  if (QuickRowVisible(&view->quickList, view->quickCursor, filter)) return view->quickCursor;
  return FirstVisible(&view->quickList, filter);
}

void Redraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// Opens the row in the active tab; the file list takes focus when something opened.
void ActivateRow(AppView* view, vorn::Ctx* ctx, int index) {
  const FileRow* row = RowAt(&view->quickList, index);
  // An index of -1 arrives here as a null row and opens nothing. Focus stays in the filter when
  // the activation fails.
  if (row && AppActivateHomeRow(view, row)) AppFocusFileList(view, ctx);
  Redraw(ctx);
}

// --- Listeners ---

void QuickOnSection(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  const FileRow* row = view ? RowAt(&view->quickList, int(index)) : nullptr;
  if (!row) return;
  base::Str label = FileRowLabel(row);
  bool present = IsCollapsed(label);
  // The list is rebuilt rather than edited: it starts empty when the label was present and with
  // the label when it was not, then the other items are appended. With "Drives,Favourites" stored,
  // clicking Favourites leaves "Drives"; clicking it again gives "Favourites,Drives".
  base::Str next = present ? base::Str() : str::DupTemp(label);
  EachCollapsed(SettingsQuickAccessCollapsed(), [&](base::Str item) {
    // Skipping each equal item, not just the first, ensures one click expands the section even if
    // the setting holds its label twice or in different case.
    if (str::EqI(item, label)) return true;
    next = next.len > 0 ? base::fmt("%s,%s", next, item) : str::DupTemp(item);
    return true;
  });
  SettingsSetQuickAccessCollapsed(next);
  Redraw(ctx);
}

void QuickOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  if (view) ActivateRow(view, ctx, int(index));
}

void QuickOnSplitterDrag(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag) {
  if (!view || !drag) return;
  // The new width is the distance from the sidebar's left edge to the pointer, not a change added
  // to the old width, so errors don't build up during a drag.
  float width = drag->move.x - view->quickBounds.x;
  float windowW = ctx && ctx->window ? vorn::WindowSize(ctx->window).width : 0;
  // In a window 1000 wide, a drag to 800 is cut to 700. Without a window the width reads as 0 and
  // this cap is skipped.
  if (windowW > 0 && width > windowW - kPanesLeastW) width = windowW - kPanesLeastW;
  // The setter keeps the width within its ends.
  SettingsSetQuickAccessWidth(int(width));
  Redraw(ctx);
}

void QuickOnAddStorage(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  WindowCall(gWindowHooks.commands.run, view, ctx, kCmdAddOnlineStorage);
}

void QuickOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view) return;
  // After an edit the old offset and cursor refer to a different set of rows. Resetting the cursor
  // to -1 makes KeyRow choose the first match, so typing and pressing Enter opens the top result.
  // Other input events only redraw.
  if (event && event->kind == vorn::InputEventChange) {
    view->quickScroll = 0;
    view->quickCursor = -1;
  }
  Redraw(ctx);
}

// --- Rows ---

vorn::El* HeaderEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, int i, bool first, bool expanded) {
  base::Arena* arena = ctx->arena;
  vorn::El* header =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kHeaderH)->Shrink0()->PadX(8)->Gap(4)->ItemsCenter();
  // The gap is left out for the first header, just as RowsEl leaves it out of its height sum.
  if (!first) header->MarginT(kHeaderGapTop);
  header->Radius(5)->Click(kRowClickBase + i)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  header->OnClick(vorn::ListenWithArg(SelfOf(view, ctx), &QuickOnSection, u64(i)));
  base::Str label = base::StrDup(arena, FileRowLabel(view->quickList.rows[i]));
  header->Child(
      vorn::TextEl(arena, label)->Font(float(UiFont() - 2))->Semibold()->Fg(t.muted_foreground)->Truncate()->MinW(0));
  vorn::IconName chevron = expanded ? vorn::IconChevronDown : vorn::IconChevronRight;
  return header->Child(vorn::IconEl(arena, chevron, 10)->Fg(t.muted_foreground));
}

vorn::El* EntryEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, int i, bool current, bool highlighted) {
  base::Arena* arena = ctx->arena;
  const FileRow* row = view->quickList.rows[i];
  vorn::El* el =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(float(UiRowH()))->Shrink0()->PadX(8)->Gap(8)->ItemsCenter();
  el->Radius(5)->Click(kRowClickBase + i)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  el->OnClick(vorn::ListenWithArg(SelfOf(view, ctx), &QuickOnRow, u64(i)));
  if (current) el->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  // This comes after the current-row background so that the keyboard highlight wins on a row that
  // is both.
  if (highlighted) el->Bg(vorn::BackgroundSolidOf(t.secondary_hover_background))->Border(1, t.list_active_border);
  vorn::El* icon = row->isDir ? AppIconEl(arena, base::Str("icons/folder-fill.svg"), 16)
                              : AppIconEl(arena, base::Str("icons/file.svg"), 16);
  if (icon) el->Child(icon->Fg(row->isDir ? kFolderColour : t.muted_foreground)->Shrink0());
  base::Str label = base::StrDup(arena, FileRowLabel(row));
  el->Child(vorn::TextEl(arena, label)->Font(float(UiFont()))->Fg(t.foreground)->Truncate()->MinW(0));
  // Only rows without a place id get their path as a tooltip; QuickAccessCurrentRow compares paths
  // for the same rows.
  if (row->placeId == 0) AppTip(ctx, el, FileRowPathTemp(&view->quickList, i), base::Str());
  return el;
}

// Brings the highlighted row (top y) into the viewport when the keys asked for it.
void ScrollToRow(AppView* view, float top) {
  float rowH = float(UiRowH()), viewH = view->quickViewport.h;
  // The offset moves by the least that shows the whole row. With rows 28 high, a viewport of 280
  // and offset 0, a row at 280 gives 280 + 28 - 280 = 28. A viewport height of 0, before any
  // layout, allows only the upward move.
  if (top < view->quickScroll) {
    view->quickScroll = top;
  } else if (viewH > 0 && top + rowH > view->quickScroll + viewH) {
    view->quickScroll = top + rowH - viewH;
  }
}

vorn::El* RowsEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  const FileList* list = &view->quickList;
  base::Str filter = FilterText(view);
  bool shows[kSections];
  // This must run before the loop, because a header is built before its entries are reached and
  // needs to know whether any of them will show.
  MarkSections(list, filter, shows);
  int highlighted = view->quickFilterInput.focused ? KeyRow(view) : -1;
  int current = QuickAccessCurrentRow(view);
  vorn::El* rows = vorn::Div(arena)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->PadX(4);
  rows->ScrollId(kScrollId)->HideScrollbar()->BoundsOut(&view->quickViewport);
  // y repeats the heights of the elements added below. Any change to a row's height or margin must
  // be made here as well, since y gives both the highlighted row's top and the scrollable content
  // height.
  float y = 0, highlightTop = -1;
  int section = -1;               // the section of the nearest header above, -1 before any
  bool sectionCollapsed = false;  // that header is collapsed
  auto addStorageRow = [&] {
    // The row is left out while filtering and when the locations section is collapsed.
    if (filter.len > 0 || section != kLocationsSection || sectionCollapsed) return;
    rows->Child(AddStorageRowEl(view, ctx));
    y += float(UiRowH());
  };
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (row->isHeader) {
      // This is called before section changes, because it tests the section that is just ending;
      // that puts the row after the last location. The call after the loop covers a locations
      // section that ends the list.
      addStorageRow();
      section = row->section;
      sectionCollapsed = IsCollapsed(FileRowLabel(row));
      if (!InSection(row) || !shows[row->section]) continue;
      bool first = y == 0;
      // A filter opens collapsed sections without touching the setting, in step with
      // QuickRowVisible, which ignores the collapsed state while there is filter text.
      bool expanded = filter.len > 0 || !sectionCollapsed;
      rows->Child(HeaderEl(view, ctx, t, i, first, expanded));
      // A first header and two rows of 28 bring y to 24 + 56 = 80; the next header adds 24 + 6,
      // making 110.
      y += kHeaderH + (first ? 0 : kHeaderGapTop);
      continue;
    }
    if (!QuickRowVisible(list, i, filter)) continue;
    if (i == highlighted) highlightTop = y;
    rows->Child(EntryEl(view, ctx, t, i, i == current, i == highlighted));
    y += float(UiRowH());
  }
  addStorageRow();
  view->quickContentH = y;
  if (view->quickScrollToCursor && highlightTop >= 0) ScrollToRow(view, highlightTop);
  // The request is cleared even when no row was highlighted; left set, it would pull the list back
  // to the cursor after the user scrolls with the wheel.
  view->quickScrollToCursor = false;
  return rows->ScrollY(view->quickScroll);
}

void InstallFilter(AppView* view, vorn::Ctx* ctx) {
  // Each render calls this, but the placeholder and listener are set just once.
  if (view->quickFilterInstalled) return;
  vorn::InputSetPlaceholder(&view->quickFilterInput, base::Str("Filter quick access"));
  view->quickFilterInput.onEvent = vorn::Listen(SelfOf(view, ctx), &QuickOnInput);
  view->quickFilterInstalled = true;
}

}  // namespace

int QuickAccessCurrentRow(AppView* view) {
  const FileList& shown = view->list;
  bool folder = shown.placeKind == kPlaceKindNone && !shown.isInfo && !shown.isSpecial;
  // Only an ordinary folder or the registry place with a non-empty path can match a row; other
  // places, info pages and special lists have no current row.
  if ((!folder && shown.placeKind != kPlaceKindRegistry) || shown.dir.len == 0) return -1;
  for (int i = 0; i < view->quickList.count; i++) {
    const FileRow* row = view->quickList.rows[i];
    if (row->isHeader || row->placeId != 0) continue;
    if (str::Eq(FileRowPathTemp(&view->quickList, i), shown.dir)) return i;
  }
  return -1;
}

bool QuickRowVisible(const FileList* list, int index, base::Str filter) {
  const FileRow* row = RowAt(list, index);
  if (!row || row->isHeader) return false;
  if (filter.len > 0) return base::StrFindI(FileRowLabel(row), filter) >= 0;
  // Without a filter the nearest header above decides. An entry with no header above it is
  // visible.
  for (int i = index - 1; i >= 0; i--) {
    if (list->rows[i]->isHeader) return !IsCollapsed(FileRowLabel(list->rows[i]));
  }
  return true;
}

vorn::El* AddStorageRowEl(AppView* view, vorn::Ctx* ctx) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  // The height must stay UiRowH, which RowsEl adds for this row. The row is not part of quickList,
  // so the arrow keys never stop on it.
  vorn::El* el =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(float(UiRowH()))->Shrink0()->PadX(8)->Gap(8)->ItemsCenter();
  el->Radius(5)->Fg(t.muted_foreground)->HoverFg(t.foreground);
  el->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))->Cursor(vorn::CursorPointingHand);
  el->Click(kAddStorageClickId)->OnClick(vorn::Listen(SelfOf(view, ctx), &QuickOnAddStorage));
  // The box is as wide as an entry's icon, which lines this text up with the labels above.
  vorn::El* box = vorn::Div(arena)->FlexRow()->W(16)->Shrink0()->ItemsCenter()->JustifyCenter();
  el->Child(box->Child(vorn::IconEl(arena, vorn::IconPlus, 14)));
  return el->Child(vorn::TextEl(arena, base::Str("Add online storage"))->Font(float(UiFont()))->Truncate()->MinW(0));
}

vorn::El* RenderQuickAccess(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app || !view->quickAccessShown) return nullptr;
  // The home list is loaded on the first render that shows the sidebar, and the flag keeps later
  // renders from loading it again.
  if (!view->quickListLoaded) {
    FileListLoadHome(&view->quickList);
    view->quickListLoaded = true;
  }
  InstallFilter(view, ctx);
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* outer = vorn::Div(arena)->FlexCol()->W(QuickAccessW())->H(vorn::kSizeFull)->Shrink0();
  outer->Bg(vorn::BackgroundSolidOf(t.tab_active_background))->BorderR(1, t.border)->StopMouseDown();
  outer->BoundsOut(&view->quickBounds);
  vorn::El* filterRow =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kFilterRowH)->Shrink0()->PadX(8)->ItemsCenter();
  filterRow->Child(AppSearchFieldEl(ctx, base::Str("quick-access-filter"), &view->quickFilterInput));
  outer->Child(filterRow)->Child(RowsEl(view, ctx, t));
  // The splitter is positioned absolutely over the right edge, so it takes no width from the rows.
  vorn::El* splitter = vorn::Div(arena)->Absolute()->Top(0)->Right(0)->W(kSplitterW)->H(vorn::kSizeFull);
  splitter->HoverBg(vorn::BackgroundSolidOf(t.list_active_border))->Cursor(vorn::CursorResizeLeftRight);
  splitter->Click(kSplitterClickId)->StopMouseDown()->OnDrag(base::Str("fm-quick-split"), 0, nullptr);
  splitter->OnDragMove(vorn::Listen(SelfOf(view, ctx), &QuickOnSplitterDrag));
  return outer->Child(splitter);
}

bool QuickAccessOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !event || event->ctrl || event->alt) return false;
  const FileList* list = &view->quickList;
  base::Str filter = FilterText(view);
  if (event->key == kKeyEnter) {
    int row = KeyRow(view);
    // Enter counts as handled even when nothing matches the filter.
    if (row >= 0) {
      ActivateRow(view, ctx, row);
    } else {
      Redraw(ctx);
    }
    return true;
  }
  if (event->key != kKeyUp && event->key != kKeyDown) return false;
  // KeyRow already highlights the first visible entry when the cursor is not on one, so the step
  // below starts from there. With entries 1, 2 and 3 visible and the cursor at -1, Down goes to 2,
  // while Up stays at 1.
  if (!QuickRowVisible(list, view->quickCursor, filter)) {
    view->quickCursor = FirstVisible(list, filter);
    if (view->quickCursor < 0) {
      Redraw(ctx);
      return true;
    }
  }
  view->quickCursor = StepVisible(list, filter, view->quickCursor, event->key == kKeyUp ? -1 : +1);
  view->quickScrollToCursor = true;
  Redraw(ctx);
  return true;
}

bool QuickAccessOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  if (!view || !wheel || !view->quickAccessShown || view->compactMode) return false;
  const vorn::Bounds& b = view->quickBounds;
  // The right and bottom edges are exclusive, so a pointer at exactly b.x + b.w belongs to what
  // lies beside the sidebar. Bounds without width mean it was not laid out yet.
  if (b.w <= 0 || wheel->x < b.x || wheel->x >= b.x + b.w || wheel->y < b.y || wheel->y >= b.y + b.h) return false;
  float most = view->quickContentH - view->quickViewport.h;
  float next = view->quickScroll - wheel->dy;
  // The lower limit must be applied last. With content 200 high in a viewport of 300, most is -100
  // and next drops to -100 before the following line lifts it to 0.
  next = next > most ? most : next;
  next = next < 0 ? 0 : next;
  if (next != view->quickScroll) {
    view->quickScroll = next;
    Redraw(ctx);
  }
  // The wheel is consumed even when the list is already at its end or too short to scroll.
  return true;
}

float QuickAccessW() {
  int w = SettingsQuickAccessWidth();
  // This test comes before the limits, so an unset width gives the default and not the minimum.
  if (w <= 0) return kQuickAccessDefaultW;
  return float(w < kQuickAccessWidthMin ? kQuickAccessWidthMin : w > kQuickAccessWidthMax ? kQuickAccessWidthMax : w);
}

void AppToggleQuickAccess(AppView* view, vorn::Ctx* ctx, bool focus) {
  if (!view) return;
  view->quickAccessShown = !view->quickAccessShown;
  SettingsSetShowQuickAccess(view->quickAccessShown);
  // Hiding the sidebar while its filter has focus hands focus to the file list, so that keys don't
  // go to a field that is no longer drawn.
  if (!view->quickAccessShown && view->quickFilterInput.focused) {
    AppFocusFileList(view, ctx);
  } else if (view->quickAccessShown && focus && ctx) {
    vorn::InputFocus(&view->quickFilterInput, ctx->app, ctx->window);
  }
  Redraw(ctx);
}

namespace {

void QuickRunToggle(AppView* view, vorn::Ctx* ctx, CmdId) { AppToggleQuickAccess(view, ctx, true); }

// The caption bar, the keys and the wheel of the window reach the sidebar through these hooks;
// the toggle-quick-access command shows it with its filter focused.
const bool kQuickAccessWindowHooks = [] {
  // This runs during static initialisation, so nothing has to call the sidebar to install it; the
  // constant exists to hold the result of the command registration.
  gWindowHooks.chrome.quickAccessW = &QuickAccessW;
  gWindowHooks.chrome.toggleQuickAccess = &AppToggleQuickAccess;
  gWindowHooks.chrome.quickAccessOnKey = &QuickAccessOnKey;
  gWindowHooks.chrome.quickAccessOnWheel = &QuickAccessOnWheel;
  return CmdRegisterOperation(kCmdToggleQuickAccess, 0, &QuickRunToggle);
}();

}  // namespace
