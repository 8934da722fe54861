// The command palette's view and keys: opening and closing, the floating panel drawn over the
// window each frame (query row, mode tabs, result list, the settings description, the footer of
// key hints), and its keys, wheel and clicks. Rows and what they do come from the model
// (command_palette_model.cpp); the view keeps only the query, the selection and the scroll.

#include "commands/command_palette.h"

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/component/icon.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_cells.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// Key codes of the window's key events.
constexpr int kPaletteKeyTab = 9;
constexpr int kPaletteKeyEnter = 13;
constexpr int kPaletteKeyEscape = 27;
constexpr int kPaletteKeyPageUp = 33;
constexpr int kPaletteKeyPageDown = 34;
constexpr int kPaletteKeyEnd = 35;
constexpr int kPaletteKeyHome = 36;
constexpr int kPaletteKeyUp = 38;
constexpr int kPaletteKeyDown = 40;
constexpr int kPaletteKeyDelete = 46;

// Geometry of the panel, in points.
constexpr float kRowH = 22;
// The fixed parts, kTopPad 56, the query row 44, the mode tabs 34 and the footer 32, take 166 of
// these 214 points, so about 48 stay free under the panel. A change to one of those heights has to
// be matched here.
constexpr float kListChrome = 214;   // the window height the list does not get
// Used twice, by PaletteListHeight to shorten the list and by DescriptionBox as its height. The
// two uses must agree for the panel to keep the same height in the settings mode.
constexpr float kDescriptionH = 84;  // the settings description box
constexpr float kPanelMinW = 560, kPanelMaxW = 720, kPanelSide = 256, kPanelEdge = 32;
constexpr float kTopPad = 56;
constexpr int kHighlightWordsMax = 8;
// The folder icon of the favourite rows: the file list's amber.
constexpr vorn::Rgba kFolderAmber{242, 185, 48, 255};

// Gives the handle that listeners are bound to: the view's own entity when it is valid, otherwise
// the entity the context is running for.
vorn::Entity<AppView> Self(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

void Redraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The upper bound is applied first, so with no rows the selection goes to -1 and then to 0. Index
// 0 therefore does not prove that a row exists, and code that reads the selected row checks it
// against the build's count.
void ClampSelection(AppView* view) {
  int n = view->paletteRowCount;
  if (view->paletteSelected >= n) view->paletteSelected = n - 1;
  if (view->paletteSelected < 0) view->paletteSelected = 0;
}

// Expects the search text without its mode character, so the query "=font=12" arrives as "font=12"
// and gives true, while "=font" arrives as "font" and gives false.
bool SettingsValueTyped(base::Str search) {
  for (int i = 0; i < search.len; i++)
    if (search.s[i] == '=') return true;
  return false;
}

}  // namespace

// --- Open and close ---

void PaletteSetQuery(AppView* view, vorn::Ctx* ctx, base::Str text) {
  if (!view) return;
  vorn::App* app = vorn::CtxApp(ctx);
  vorn::Window* window = ctx ? ctx->window : nullptr;
  vorn::InputSetValue(&view->paletteQuery, text);
  vorn::InputFocus(&view->paletteQuery, app, window);
  // The length is read back from the field after the value is set, and an empty range at that
  // position puts the caret at the end.
  int end = vorn::InputValue(&view->paletteQuery).len;
  vorn::InputSetSelectedRange(&view->paletteQuery, app, window, end, end);
  view->paletteSelected = 0;
  view->paletteScroll = 0;
  // A one-time request that ResultList carries out and clears when it next draws the list.
  view->paletteScrollToSelection = true;
}

bool AppCanRunCommands(AppView* view) { return view && !RemoteIsPath(view->list.dir); }

void PaletteOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  // Only a change of the text resets the list; other input events leave the selection and the
  // scroll where they are.
  if (!view || !event || event->kind != vorn::InputEventChange) return;
  view->paletteSelected = 0;
  view->paletteScroll = 0;
  view->paletteScrollToSelection = true;
  Redraw(ctx);
}

void AppOpenCommandPalette(AppView* view, vorn::Ctx* ctx, base::Str initial_text) {
  if (!view || !ctx) return;
  TempArenaScope scope;
  // The text is copied before the field is touched, so PaletteSetQuery does not read from the
  // caller's storage while it replaces the query.
  base::Str text = base::StrDupTemp(initial_text);
  if (!view->paletteOpen) {
    bool fieldFocused = ctx->window && ctx->window->focusedInput;
    // This has to be worked out before PaletteSetQuery focuses the query, since from then on the
    // focused input is the palette's own field. It is also left alone when the palette is already
    // open, so it keeps describing the moment of opening.
    view->paletteOverList = !fieldFocused && !view->textEditor && !view->terminal;
    if (!view->paletteListenerInstalled) {
      view->paletteQuery.onEvent = vorn::Listen(Self(view, ctx), &PaletteOnInput);
      vorn::InputSetPlaceholder(&view->paletteQuery, base::Str("Type to search"));
      // A field to a reader, which names it by that placeholder.
      const u8 field = vorn::RoleTextInput;
      vorn::InputSetAccessibility(&view->paletteQuery, vorn::InputAccessibility::New(&field));
      view->paletteListenerInstalled = true;
    }
    view->paletteOpen = true;
    // Each opening marks the palette's home list as not loaded; DeleteRow sets the flag again
    // after it has reloaded that list itself.
    view->paletteHomeLoaded = false;
  }
  // Runs for an open palette too, so a second call replaces the query and goes back to row 0.
  PaletteSetQuery(view, ctx, text);
  Redraw(ctx);
}

void ClosePalette(AppView* view, vorn::Ctx* ctx) {
  if (!view || !view->paletteOpen) return;
  vorn::InputBlur(&view->paletteQuery, vorn::CtxApp(ctx), ctx ? ctx->window : nullptr);
  // RenderCommandPalette gives the query the focus in each frame while this flag is set, so the
  // blur above lasts only because the flag is cleared with it.
  view->paletteOpen = false;
  Redraw(ctx);
}

void AppToggleCommandPalette(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  if (view->paletteOpen) {
    ClosePalette(view, ctx);
  } else {
    AppOpenCommandPalette(view, ctx, base::Str());
  }
}

// --- Keys ---

namespace {

// The rows of the last frame are not kept, so they are built again here and the selected index is
// looked up in the new build. The result is true even when there is no row at that index, which
// makes Enter a used key on an empty list as well.
bool RunSelected(AppView* view, vorn::Ctx* ctx) {
  base::Arena* arena = base::ArenaNew();
  PaletteBuild b;
  BuildPaletteRows(view, ctx, arena, &b);
  if (view->paletteSelected >= 0 && view->paletteSelected < b.count)
    RunPaletteRow(view, ctx, &b.rows[view->paletteSelected]);
  // The row handed to RunPaletteRow points into this arena, so the arena may go only after that
  // call has returned.
  base::ArenaDelete(arena);
  return true;
}

// Tab in the Run mode completes the query from a shell row; false when Tab is of no use here.
bool CompleteFromRow(AppView* view, vorn::Ctx* ctx) {
  base::Str query = vorn::InputValue(&view->paletteQuery);
  // The mode is tested before any rows are built, so Tab in another mode costs nothing and is
  // reported as not used.
  if (PaletteModeOf(query, AppCanRunCommands(view), nullptr) != kPaletteRun) return false;
  base::Arena* arena = base::ArenaNew();
  PaletteBuild b;
  BuildPaletteRows(view, ctx, arena, &b);
  bool used = false;
  int i = view->paletteSelected;
  if (i >= 0 && i < b.count && b.rows[i].kind == kPaletteRowShell && b.rows[i].commandLine.len > 0) {
    TempArenaScope scope;
    // The "!" is put back in front so that the new query stays in the Run mode: "!gi" with the row
    // "git status" selected becomes "!git status". PaletteSetQuery also moves the selection back
    // to row 0.
    PaletteSetQuery(view, ctx, base::fmt("%s%s", base::Str("!"), b.rows[i].commandLine));
    used = true;
  }
  base::ArenaDelete(arena);
  return used;
}

// Escape works in two steps in the settings mode. With "=font=12" it returns to the list with the
// setting "font" selected, and a second Escape closes the palette. With an empty name, as in
// "==12", the split fails and the palette closes at once.
bool EscapeKey(AppView* view, vorn::Ctx* ctx) {
  base::Str query = vorn::InputValue(&view->paletteQuery);
  bool canRun = AppCanRunCommands(view);
  base::Str search = QueryWithoutMode(query, canRun);
  base::Str name, value;
  if (PaletteModeOf(query, canRun, nullptr) == kPaletteSettings && SettingsValueTyped(search) &&
      SplitSettingValueQuery(search, &name, &value)) {
    TempArenaScope scope;
    // The name is a view into the query, and ReturnToSettings replaces the query with "=", so the
    // name is copied first.
    ReturnToSettings(view, ctx, base::StrDupTemp(name));
    return true;
  }
  ClosePalette(view, ctx);
  return true;
}

// Delete on a removable row removes what it stands for; false on any other row.
bool DeleteRow(AppView* view, vorn::Ctx* ctx) {
  base::Arena* arena = base::ArenaNew();
  PaletteBuild b;
  BuildPaletteRows(view, ctx, arena, &b);
  int i = view->paletteSelected;
  // Any other row gives false, so Delete is not consumed and stays available to the query field.
  bool used = i >= 0 && i < b.count && b.rows[i].removable;
  if (used) {
    const PaletteRow& row = b.rows[i];
    if (row.kind == kPaletteRowLocation) {
      FavoriteRemove(row.path);
      // The active tab is refreshed only when it shows the info list or a place; an ordinary
      // folder listing is left as it is.
      if (view->list.isInfo || view->list.placeKind != 0) AppRefresh(view);
      // The palette holds its own home list, which is reloaded here so that the next build is made
      // from the favourites as they are after the removal.
      FileListLoadHome(&view->paletteHome);
      view->paletteHomeLoaded = true;
    } else if (row.kind == kPaletteRowShell) {
      CommandHistoryRemove(row.commandLine, row.directory);
    } else if (row.kind == kPaletteRowTab) {
      // AppCloseTab is given no tab, only the view, so the row's tab has to be made active first;
      // without this step the call would act on whichever tab was active before.
      AppActivateTab(view, ctx, row.pane, row.index);
      AppCloseTab(view, ctx);
    }
  }
  base::ArenaDelete(arena);
  return used;
}

int PageRows(const AppView* view) {
  // One row less than fits, so a page move keeps a row of the old page in sight: a list of 400
  // points fits 18 rows and moves by 17. The height is the one stored by the last frame, and the
  // result is at least 1 so that the key still moves in a tiny window.
  int fit = (int)(view->paletteListH / kRowH) - 1;
  return fit < 1 ? 1 : fit;
}

// The moves of the selection; false for a key that is not one.
bool MoveKey(AppView* view, const vorn::KeyEvent* e) {
  // The target may run past either end, as ClampSelection brings it back below. Up on row 0 gives
  // -1 and stays at 0, so the selection does not wrap around.
  int to = view->paletteSelected;
  switch (e->key) {
    case kPaletteKeyUp:
      to--;
      break;
    case kPaletteKeyDown:
      to++;
      break;
    case kPaletteKeyPageUp:
      to -= PageRows(view);
      break;
    case kPaletteKeyPageDown:
      to += PageRows(view);
      break;
    case kPaletteKeyHome:
      // Home and End count as list moves only with Ctrl; without it the key is not used here and
      // remains for the caret in the query.
      if (!e->ctrl) return false;
      to = 0;
      break;
    case kPaletteKeyEnd:
      if (!e->ctrl) return false;
      to = view->paletteRowCount - 1;
      break;
    default:
      return false;
  }
  // The bound is the row count stored by the last frame, not a fresh build. The next frame stores
  // the new count and clamps again.
  view->paletteSelected = to;
  ClampSelection(view);
  view->paletteScrollToSelection = true;
  return true;
}

bool PaletteKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  // The key codes share their numbers with ASCII characters, 46 being "." and 33 being "!", so an
  // event that carries a character is turned away before the switch and left to the query field.
  if (e->character != 0 || e->key == 0) return false;
  switch (e->key) {
    case kPaletteKeyEnter:
      return RunSelected(view, ctx);
    case kPaletteKeyTab:
      return CompleteFromRow(view, ctx);
    case kPaletteKeyEscape:
      return EscapeKey(view, ctx);
    case kPaletteKeyDelete:
      return DeleteRow(view, ctx);
    default:
      return MoveKey(view, e);
  }
}

}  // namespace

bool CommandPaletteOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  // Key releases are ignored, so one press acts once.
  if (!view || !event || !view->paletteOpen || !event->down) return false;
  if (!PaletteKey(view, ctx, event)) return false;
  // The listener's signature passes the event as const, yet the stop has to be written into the
  // event itself. Both the window hook and the panel's capture listener lead to this function, and
  // the flag marks the key as taken.
  const_cast<vorn::KeyEvent*>(event)->propagate = false;
  Redraw(ctx);
  return true;
}

bool CommandPaletteOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  if (!view || !view->paletteOpen) return false;
  // The offset is not limited here, as ResultList brings it into range when it draws. A missing
  // wheel record moves nothing but still counts as used.
  if (wheel) {
    // The same direction as the file list under it: a delta down the screen shows later rows.
    view->paletteScroll -= wheel->dy;
    Redraw(ctx);
  }
  return true;
}

void PaletteOnKeyDown(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  CommandPaletteOnKey(view, ctx, event);
}

void PaletteOnScroll(AppView* view, vorn::Ctx*, const vorn::ScrollEvent* event) {
  // Takes over the offset reported by the list element, so its own scrolling and the wheel handler
  // above work on one value.
  if (view && event) view->paletteScroll = event->offsetY;
}

void PaletteOnRowClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  if (!view || !view->paletteOpen) return;
  // The index was bound when the list was drawn. RunSelected builds the rows anew and checks the
  // index against them, so a click on a row that has since gone past the end does nothing.
  view->paletteSelected = (int)index;
  RunSelected(view, ctx);
  Redraw(ctx);
}

void PaletteOnSwitch(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 mode) {
  // The argument is a position in kPaletteModes, bound by ModeTabs, and is checked before the
  // table is read.
  if (!view || mode >= (u64)kPaletteModeCount) return;
  char prefix[2] = {kPaletteModes[mode].prefix, 0};
  // The whole query becomes the mode's prefix, so search text typed in the previous mode is
  // dropped.
  PaletteSetQuery(view, ctx, base::Str(prefix));
  Redraw(ctx);
}

// Bound to the overlay. A press inside the panel does not get here because the panel stops its
// mouse-down events.
void PaletteOnOutside(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*) { ClosePalette(view, ctx); }

// --- Drawing ---

float PalettePanelWidth(float w) {
  float p = w - kPanelSide;
  if (p < kPanelMinW) p = kPanelMinW;
  if (p > kPanelMaxW) p = kPanelMaxW;
  // The window edge comes last so that it wins over the minimum: a width of 1000 gives 744 and
  // then 720, 800 gives 544 and then 560, and 500 gives 560 and then 468.
  if (p > w - kPanelEdge) p = w - kPanelEdge;
  return p;
}

float PaletteListHeight(float h, bool settingsMode) {
  // A window 800 high gives a list of 586 points, or 502 in the settings mode. One 200 high would
  // give -14 and gets a single row of 22 instead.
  float l = h - kListChrome - (settingsMode ? kDescriptionH : 0);
  return l < kRowH ? kRowH : l;
}

vorn::El* PaletteText(vorn::Ctx* ctx, base::Str text, const base::Str* words, int wordCount, vorn::Rgba colour,
                      float size) {
  base::Arena* arena = vorn::CtxArena(ctx);
  vorn::El* el = vorn::TextEl(arena, base::StrDup(arena, text))->Font(size)->Fg(colour)->Truncate();
  vorn::TextSpan* spans = nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  // The spans are made from el->text, the copy held in the frame's arena, rather than from the
  // caller's text. Without a match the element keeps its plain colour.
  int n = HighlightAsciiSpans(ctx, el->text, words, wordCount, colour, t.popover_background, &spans);
  if (n > 0) el->Spans(spans, n);
  return el;
}

namespace {

// The values shared by the drawing helpers during one frame. The arena, the search text and the
// words are the frame's own, so nothing here may be kept for a later one.
struct PaletteDraw {
  AppView* view;
  vorn::Ctx* ctx;
  base::Arena* arena;
  const vorn::Theme* t;
  int mode;
  bool canRun;
  base::Str search;
  base::Str* words;  // highlight words
  int wordCount;
  float panelW;
};

vorn::El* QueryRow(PaletteDraw& d) {
  const vorn::Theme& t = *d.t;
  vorn::El* row = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->H(44)->PadX(14)->Gap(10)->Shrink0();
  vorn::El* icon =
      vorn::component::Icon::New(d.ctx, vorn::IconSearch)->Size(15.0f)->Color(t.muted_foreground)->IntoEl();
  if (icon) row->Child(icon->Shrink0());
  vorn::El* input = vorn::Input::New(d.ctx, &d.view->paletteQuery, AppInputStyle(t, 15.0f));
  // The minimum width of 0 lets the field shrink with the row instead of being held open by a long
  // query.
  vorn::El* box = vorn::Div(d.arena)->Id(base::Str("palette-query"))->Grow(1)->MinW(0)->Child(input);
  return row->Child(box);
}

vorn::El* ModeTabs(PaletteDraw& d) {
  const vorn::Theme& t = *d.t;
  vorn::Entity<AppView> self = Self(d.view, d.ctx);
  vorn::El* bar = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->JustifyCenter()->H(34)->Pad(8)->Gap(2)->Shrink0();
  bar->BorderB(1, t.border)->Role(vorn::RoleTabList);
  for (int i = 0; i < kPaletteModeCount; i++) {
    const PaletteMode& m = kPaletteModes[i];
    // Skipping the tab does not renumber the others: i remains the position in kPaletteModes,
    // which is what PaletteOnSwitch expects.
    if (m.mode == kPaletteRun && !d.canRun) continue;
    bool current = m.mode == d.mode;
    char prefix[2] = {m.prefix, 0};
    vorn::El* tab = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->H(24)->PadX(8)->Gap(5)->Radius(6);
    tab->Role(vorn::RoleTab)->AriaLabel(base::Str(m.name))->AriaSelected(current);
    // The prefix is copied because its buffer ends with this pass of the loop while the element is
    // still needed; the name comes from the constant table and is used as it is.
    tab->Child(
        vorn::TextEl(d.arena, base::StrDup(d.arena, base::Str(prefix)))->Mono()->Font(12)->Fg(t.muted_foreground));
    tab->Child(vorn::TextEl(d.arena, base::Str(m.name))->Font(12)->Fg(current ? t.foreground : t.muted_foreground));
    if (current) {
      tab->Bg(vorn::BackgroundSolidOf(t.accent_background));
    } else {
      tab->HoverBg(vorn::BackgroundSolidOf(t.accent_background));
    }
    tab->OnClick(vorn::ListenWithArg(self, &PaletteOnSwitch, (u64)i));
    bar->Child(tab);
  }
  return bar;
}

// The parent folder shown after a location's base name, without its trailing separator when
// that part is longer than 3 characters ("/" and "C:\" keep theirs).
base::Str ParentShown(base::Str path) {
  base::Str name = PathBaseName(path);
  // The result is a view into the path. "/home/ann/docs" gives "/home/ann", while "/etc" gives "/"
  // and "C:\work" gives "C:\".
  base::Str parent(path.s, path.len - name.len);
  if (parent.len > 3 && (parent.s[parent.len - 1] == '/' || parent.s[parent.len - 1] == '\\')) parent.len--;
  return parent;
}

vorn::El* LocationContent(PaletteDraw& d, vorn::El* el, const PaletteRow& row) {
  const vorn::Theme& t = *d.t;
  vorn::El* icon = nullptr;
  if (row.kind == kPaletteRowFavoriteToggle) {
    icon = vorn::component::Icon::New(d.ctx, row.favorite ? vorn::IconStarOff : vorn::IconStar)
               ->Size(14.0f)
               ->Color(t.muted_foreground)
               ->IntoEl();
  } else {
    icon = AppIconEl(d.arena, base::Str(row.folder ? "icons/folder-fill.svg" : "icons/file.svg"), 14);
    if (icon) icon->Fg(row.folder ? kFolderAmber : t.muted_foreground);
  }
  if (icon) el->Child(icon->Shrink0());
  base::Str name = PathBaseName(row.path);
  if (name.len <= 0) name = row.path;
  vorn::El* line = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->Gap(4)->MinW(0)->Grow(1);
  // For a toggle the name stands between two fixed texts, as in "Add docs to favorites", which are
  // separate elements so that only the name is highlighted.
  bool toggle = row.kind == kPaletteRowFavoriteToggle;
  if (toggle)
    line->Child(
        vorn::TextEl(d.arena, base::Str(row.favorite ? "Remove " : "Add "))->Font(13)->Fg(t.popover_foreground));
  line->Child(PaletteText(d.ctx, name, d.words, d.wordCount, t.popover_foreground, 13)->Medium()->Shrink0());
  if (toggle)
    line->Child(vorn::TextEl(d.arena, base::Str(row.favorite ? " from favorites" : " to favorites"))
                    ->Font(13)
                    ->Fg(t.popover_foreground));
  base::Str parent = ParentShown(row.path);
  // The parent may shrink to nothing while the name may not, so in a narrow panel the parent is
  // cut first.
  if (parent.len > 0) line->Child(PaletteText(d.ctx, parent, d.words, d.wordCount, t.muted_foreground, 12)->MinW(0));
  return el->Child(line);
}

vorn::El* RowContent(PaletteDraw& d, vorn::El* el, const PaletteRow& row) {
  const vorn::Theme& t = *d.t;
  if (row.kind == kPaletteRowPlace) {
    // A place row carries a command and borrows its icon; the folder icon stands in when the
    // command is not found.
    const CmdDef* def = CmdFind(row.commandId);
    vorn::El* icon = vorn::component::Icon::New(d.ctx, def ? def->icon : vorn::IconFolder)
                         ->Size(14.0f)
                         ->Color(t.muted_foreground)
                         ->IntoEl();
    if (icon) el->Child(icon->Shrink0());
  }
  el->Child(PaletteText(d.ctx, row.text, d.words, d.wordCount, t.popover_foreground, 13)->Grow(1)->MinW(0));
  if (row.detail.len <= 0) return el;
  // The value of a changed setting is drawn in the main text colour and semibold, which sets it
  // apart from the muted details of other rows.
  bool strong = row.kind == kPaletteRowSetting && row.changed;
  vorn::El* detail =
      PaletteText(d.ctx, row.detail, d.words, d.wordCount, strong ? t.popover_foreground : t.muted_foreground, 12);
  if (strong) detail->Semibold();
  // Depends on the order of PaletteRowKind: commands and places, the two lowest kinds, keep their
  // whole detail, and later kinds get at most 60 percent of the panel, 432 of 720 points. The
  // detail does not shrink, so without the limit a long one would push the row's text out.
  if (row.kind > kPaletteRowPlace) detail->MaxW(d.panelW * 0.6f);
  return el->Child(detail->Shrink0());
}

// A result as a reader meets it: an option of the list, selected while it is the one Enter
// takes; a command by its title with its key or value as the description, a location by its
// path, and a favourite's toggle by the words it shows.
void RowAccessible(PaletteDraw& d, vorn::El* el, const PaletteRow& row, int i, int count) {
  el->Role(vorn::RoleListBoxOption)->AriaSelected(i == d.view->paletteSelected);
  // Positions in a set count from 1, so the first of 12 rows is read as 1 of 12.
  el->AriaPositionInSet(i + 1)->AriaSizeOfSet(count);
  if (row.kind == kPaletteRowLocation) {
    el->AriaLabel(base::StrDup(d.arena, row.path));
  } else if (row.kind != kPaletteRowFavoriteToggle && row.text.len > 0) {
    el->AriaLabel(base::StrDup(d.arena, row.text));
    if (row.detail.len > 0) el->AriaDescription(base::StrDup(d.arena, row.detail));
  }
}

vorn::El* ResultList(PaletteDraw& d, const PaletteBuild& b, float listH) {
  const vorn::Theme& t = *d.t;
  AppView* view = d.view;
  vorn::Entity<AppView> self = Self(view, d.ctx);
  vorn::El* list = vorn::Div(d.arena)->FlexCol()->H(listH)->Pad(4)->Shrink0();
  // The list's padding of 4 above and below is not available to the rows.
  float inner = listH - 8;
  if (view->paletteScrollToSelection) {
    // Cleared once handled, otherwise each frame would pull the list back to the selection and the
    // wheel could not move away from it.
    view->paletteScrollToSelection = false;
    float top = view->paletteSelected * kRowH;
    if (top < view->paletteScroll) view->paletteScroll = top;
    // Scrolls only as far as needed. With 220 points inside and the scroll at 0, row 12 spans 264
    // to 286, so the scroll becomes 66; going back up to row 2 then sets it to 44.
    if (top + kRowH > view->paletteScroll + inner) view->paletteScroll = top + kRowH - inner;
  }
  float maxScroll = b.count * kRowH - inner;
  if (view->paletteScroll > maxScroll) view->paletteScroll = maxScroll;
  // This check must follow the upper one, because the maximum is negative when the rows do not
  // fill the list: 3 rows in 220 points give -154, which ends as 0.
  if (view->paletteScroll < 0) view->paletteScroll = 0;
  list->ScrollY(view->paletteScroll)->ScrollFromPath()->OnScroll(vorn::Listen(self, &PaletteOnScroll));
  list->Role(vorn::RoleListBox);  // without rows, named by its "No results"
  if (b.count == 0) {
    return list->Child(vorn::Div(d.arena)->H(kRowH)->PadX(6)->FlexRow()->ItemsCenter()->Child(
        vorn::TextEl(d.arena, base::Str("No results"))->Font(13)->Fg(t.muted_foreground)));
  }
  for (int i = 0; i < b.count; i++) {
    const PaletteRow& row = b.rows[i];
    vorn::El* el = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->H(kRowH)->Shrink0()->PadX(6)->Gap(10)->Radius(6);
    if (i == view->paletteSelected) {
      el->Bg(vorn::BackgroundSolidOf(t.selection_background));
    } else {
      el->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    }
    el->OnClick(vorn::ListenWithArg(self, &PaletteOnRowClick, (u64)i));
    RowAccessible(d, el, row, i, b.count);
    bool location = row.kind == kPaletteRowLocation || row.kind == kPaletteRowFavoriteToggle;
    list->Child(location ? LocationContent(d, el, row) : RowContent(d, el, row));
  }
  return list;
}

vorn::El* DescriptionBox(PaletteDraw& d, const PaletteBuild& b) {
  const vorn::Theme& t = *d.t;
  // The box keeps its height even when the selected row has no description, so the panel does not
  // change size while the selection moves.
  vorn::El* box = vorn::Div(d.arena)->H(kDescriptionH)->PadX(14)->PadY(10)->Shrink0()->ClipY()->BorderT(1, t.border);
  int i = d.view->paletteSelected;
  if (i >= 0 && i < b.count && b.rows[i].description.len > 0)
    box->Child(vorn::TextEl(d.arena, b.rows[i].description)->Font(12)->Fg(t.popover_foreground)->Wrap());
  return box;
}

vorn::El* Footer(PaletteDraw& d) {
  const vorn::Theme& t = *d.t;
  static const char* const kHints[][8] = {
      {"Enter", "run command", "Esc", "close"},
      {"Enter", "switch to tab", "Del", "close tab", "Esc", "close"},
      {"Enter", "go to", "Esc", "close"},
      {"Enter", "select", "Del", "remove favorite", "Esc", "close"},
      {"Enter", "go to", "Esc", "close"},
      {"Enter", "run", "Tab", "complete", "Del", "remove from history", "Esc", "close"},
      {"Enter", "change", "Esc", "close"},
  };
  static const char* const kValueHints[] = {"Enter", "apply", "Esc", "go back", nullptr};
  // The table is indexed by the mode number, so its lines must stay in the order of
  // PaletteModeNumber, and a new mode needs its own line.
  const char* const* hints = kHints[d.mode];
  if (d.mode == kPaletteSettings && SettingsValueTyped(d.search)) hints = kValueHints;
  vorn::El* bar = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->JustifyEnd()->H(32)->PadX(12)->Gap(14)->Shrink0();
  bar->BorderT(1, t.border);
  // Walks key and label pairs. Unfilled places in the table are null and end the loop; the Run
  // line fills all 8, so there the bound ends it. The shorter kValueHints relies on its closing
  // null.
  for (int i = 0; i + 1 < 8 && hints[i]; i += 2) {
    vorn::El* hint = vorn::Div(d.arena)->FlexRow()->ItemsCenter()->Gap(5);
    hint->Child(KeycapEl(d.arena, t, vorn::TextEl(d.arena, base::Str(hints[i]))->Font(11)));
    hint->Child(vorn::TextEl(d.arena, base::Str(hints[i + 1]))->Font(11)->Fg(t.muted_foreground));
    bar->Child(hint);
  }
  return bar;
}

}  // namespace

vorn::El* RenderCommandPalette(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->paletteOpen || !ctx->window) return nullptr;
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  base::Str query = vorn::InputValue(&view->paletteQuery);
  PaletteDraw d{view, ctx, arena, &t, 0, AppCanRunCommands(view), {}, nullptr, 0, 0};
  d.mode = PaletteModeOf(query, d.canRun, nullptr);
  d.search = base::StrDup(arena, QueryWithoutMode(query, d.canRun));
  base::Str name, value;
  // While a value is typed only the value is highlighted: "=font=12" marks "12" in the rows and
  // not "font".
  base::Str highlight = d.search;
  if (d.mode == kPaletteSettings && SettingsValueTyped(d.search) && SplitSettingValueQuery(d.search, &name, &value))
    highlight = value;
  d.wordCount = PaletteWords(highlight, arena, &d.words);
  // Limits highlighting only; the rows are built from the query by BuildPaletteRows, which does
  // not receive this count.
  if (d.wordCount > kHighlightWordsMax) d.wordCount = kHighlightWordsMax;

  // The query field takes the keyboard whenever it does not have it (a click on the list or a
  // mode tab does not keep it away).
  if (ctx->window->focusedInput != &view->paletteQuery)
    vorn::InputFocus(&view->paletteQuery, vorn::CtxApp(ctx), ctx->window);

  PaletteBuild b;
  // Built in the frame's arena, so the elements below can point at row strings without copying
  // them.
  BuildPaletteRows(view, ctx, arena, &b);
  // The count has to be stored before ClampSelection reads it, and both must come before the list
  // and the description box, which use the selected index.
  view->paletteRowCount = b.count;
  ClampSelection(view);

  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  float listH = PaletteListHeight(size.height, d.mode == kPaletteSettings);
  // Kept for PageRows, which needs the height between frames.
  view->paletteListH = listH;
  d.panelW = PalettePanelWidth(size.width);

  vorn::Entity<AppView> self = Self(view, ctx);
  vorn::El* panel = vorn::Div(arena)->Id(base::Str("palette-panel"))->FlexCol()->W(d.panelW)->Radius(10)->ClipY();
  panel->Bg(vorn::BackgroundSolidOf(t.popover_background))->Border(1, t.border);
  static const vorn::BoxShadow kShadows[2] = {{0, 4, 12, 0, vorn::Rgba{0, 0, 0, 40}, 0},
                                              {0, 16, 40, 0, vorn::Rgba{0, 0, 0, 50}, 0}};
  panel->Shadows(kShadows, 2)->StopMouseDown()->Role(vorn::RoleDialog)->AriaLabel(base::Str("Command Palette"));
  // Listening in the capture phase lets the palette see a key before the query field inside the
  // panel handles it.
  panel->CaptureKeyDown(vorn::Listen(self, &PaletteOnKeyDown));
  panel->Child(QueryRow(d))->Child(ModeTabs(d))->Child(ResultList(d, b, listH));
  if (d.mode == kPaletteSettings) panel->Child(DescriptionBox(d, b));
  panel->Child(Footer(d));

  vorn::El* overlay =
      vorn::Div(arena)->Id(base::Str("palette-overlay"))->Absolute()->Inset0()->FlexCol()->ItemsCenter();
  overlay->PadY(0)->Bg(vorn::BackgroundSolidOf(vorn::Rgba{0, 0, 0, 20}));
  overlay->OnMouseDown(vorn::Listen(self, &PaletteOnOutside));
  vorn::El* top = vorn::Div(arena)->H(kTopPad)->Shrink0();
  return overlay->Child(top)->Child(panel);
}

namespace {

// The window's keys, wheel and path bar open and feed the palette through its hooks.
const bool kPaletteWindowHooks = [] {
  // This runs while the program's globals are initialised, and the constant exists only to make
  // that happen. It stores function addresses and calls nothing.
  gWindowHooks.commands.canRun = &AppCanRunCommands;
  gWindowHooks.commands.togglePalette = &AppToggleCommandPalette;
  gWindowHooks.commands.openPalette = &AppOpenCommandPalette;
  gWindowHooks.commands.paletteOnKey = &CommandPaletteOnKey;
  gWindowHooks.commands.paletteOnWheel = &CommandPaletteOnWheel;
  return true;
}();

}  // namespace
