// The path bar of a pane, the filter field beside it with its search help, and the
// toggle-favorite, edit-path and flat-view commands.

#include "window/chrome/path_bar.h"

#include <cctype>

#include "base/str_util.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/fs_archive.h"
#include "fs/remote_path.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// These widths repeat by hand what the element builders below use, because PathBarFilterW
// estimates the row before it is laid out. A changed padding or button size has to be changed here
// too, or the filter moves to its own row at the wrong pane width.
constexpr float kPathPadX = 8;
// PathSvgBtnColor makes a button 28 wide, so four take 112 and 16 is left for the space around
// them.
constexpr float kPathButtonsW = 128;  // the four buttons and their gaps
// Twice the PadX(5) of the box in PathCrumbEl.
constexpr float kPathCrumbPadW = 10;  // a crumb's horizontal padding
constexpr float kPathSeparatorW = 12;
// The 12 is twice the badge's PadX(6), the 4 its MarginR, and the 8 the same left padding as
// kPathPadX, which is why PathBarFilterW replaces its starting value with this sum.
constexpr float kPathBadgeExtraW = 12 + 4 + 8;  // padding, margin and the area's padding

// Listeners need a handle to the view: its own entity when that is valid, otherwise the entity the
// context is running for.
vorn::Entity<AppView> PathViewEntity(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// True for lists whose location is not a folder on disk or on a remote. The star's state, the up
// button and PathOnFavorite turn on this.
bool PathListIsSynthetic(const FileList* list) { return list->isInfo || list->isSpecial || list->placeKind != 0; }

// The pane being rendered; -1 outside rendering.
int PathPaneIndex(const AppView* view) { return view->renderLeaf; }

// Only the focused pane's bar is on the Tab path (also outside rendering, with one pane).
bool PathPaneFocused(const AppView* view) { return view->renderLeaf < 0 || view->renderLeaf == view->dockFocused; }

// Gives a pane its own block of kPathClickPerPane ids, so the same button in two panes has two
// ids: pane 2 starts at kPathClickBase + 2 x kPathClickPerPane. Outside rendering the pane is -1
// and the block of pane 0 is used. Offsets added to the base, crumb index included, have to stay
// below kPathClickPerPane or they run into the next pane's block.
int PathClickBase(const AppView* view) {
  int pane = PathPaneIndex(view);
  return kPathClickBase + kPathClickPerPane * (pane < 0 ? 0 : pane);
}

// The scheme of a remote or archive location ("s3", "archive"): the text before its first ':'
// found at index 1 or later; empty when the location has none.
base::Str PathSchemeOf(base::Str location) {
  if (location.len < 3 || !RemoteIsPath(location)) return base::Str();
  for (int i = 1; i < location.len; i++) {
    if (location.s[i] == ':') return base::Str(location.s, i);
  }
  return base::Str();
}

float PathTextW(vorn::Ctx* ctx, base::Str text, float size, bool bold) {
  constexpr float kPathGuessPerByte = 0.55f;
  // Without a window there is nothing to measure with, so the width is guessed per byte: 10 bytes
  // at size 13 give 13 x 10 x 0.55 = 71.5.
  if (!ctx || !ctx->window) return size * (float)text.len * kPathGuessPerByte;
  return UiMeasureText(&ctx->window->paint, text, size, bold).w;
}

// The registry place's crumbs: "Registry" for "reg://", then one per key of the path.
int PathRegistryCrumbs(base::Str location, PathCrumb* crumbs) {
  constexpr int kRegPrefixLen = 6;  // "reg://"
  int n = 0;
  crumbs[n++] = PathCrumb{base::Str("Registry"), kRegPrefixLen};
  base::Str rest = RegPathRest(location);
  if (rest.len <= 0) return n;
  int at = (int)(rest.s - location.s), end = at + rest.len;
  while (at < end && n < kPathMaxCrumbs) {
    while (at < end && location.s[at] == '\\') at++;
    // Reached when only backslashes were left; without this check a trailing one would add a crumb
    // with an empty label.
    if (at >= end) break;
    int stop = at;
    while (stop < end && location.s[stop] != '\\') stop++;
    crumbs[n++] = PathCrumb{base::Str(location.s + at, stop - at), stop};
    at = stop;
  }
  return n;
}

// The prefix of the location that crumb index stands for, as a temp copy.
base::Str PathCrumbTargetTemp(base::Str location, const PathCrumb& crumb) {
  // A crumb's end may be past a location that has become shorter, or 0 for a crumb without a
  // target, so it is clamped at both sides. For "/home/user" a crumb ending at 5 gives "/home".
  int end = crumb.end < location.len ? crumb.end : location.len;
  return base::StrDupTemp(location.s, end > 0 ? end : 0);
}

bool PathSameBytes(base::Str a, base::Str b) { return FsNameEq(a, b, true); }

// --- Pieces of the row ---

vorn::El* PathBadge(vorn::Ctx* ctx, const vorn::Theme& t, base::Str scheme) {
  base::Arena* arena = ctx->arena;
  vorn::El* badge = vorn::Div(arena)->FlexRow()->H(18)->Shrink0()->PadX(6)->MarginR(4)->Radius(4)->ItemsCenter();
  badge->Bg(vorn::BackgroundSolidOf(t.muted_background));
  vorn::El* text = vorn::TextEl(arena, base::StrDup(arena, scheme))->Font((float)(UiFont() - 2));
  return badge->Child(text->Fg(t.muted_foreground));
}

vorn::El* PathCrumbEl(vorn::Ctx* ctx, AppView* view, const vorn::Theme& t, const PathCrumb& crumb, int i, bool last,
                      bool navigable) {
  base::Arena* arena = ctx->arena;
  // OneLineNameTemp returns temporary text, so the label is copied into the arena that also holds
  // the element.
  vorn::El* text = vorn::TextEl(arena, base::StrDup(arena, OneLineNameTemp(crumb.label)))->Font((float)UiFont());
  if (last) text->Semibold();
  text->Fg(last ? t.foreground : t.muted_foreground);
  vorn::El* box = vorn::Div(arena)->FlexRow()->H(24)->PadX(5)->Radius(5)->ItemsCenter()->JustifyCenter()->Shrink0();
  box->Child(text);
  // A crumb that is not navigable gets no id and no listener; a click on it is left to the crumb
  // area around it, which starts editing.
  if (navigable) {
    box->Role(vorn::RoleButton);  // named by its folder
    box->Click(PathClickBase(view) + kPathClickCrumb + i);
    // Keyboard stops exist just in the focused pane, so Tab does not walk through the bars of the
    // other panes.
    if (PathPaneFocused(view)) AppKeyboardStop(box, PathClickBase(view) + kPathClickCrumb + i);
    box->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    // The crumb index travels as the listener's argument, and PathOnCrumb splits the location
    // again to find its target. StopClick keeps the click from the crumb area, whose own listener
    // would open the path for editing on top of the navigation.
    box->OnClick(vorn::ListenWithArg(PathViewEntity(view, ctx), &PathOnCrumb, (u64)i))->StopClick();
  }
  return box;
}

vorn::El* PathCrumbArea(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, AppTab* tab, bool filterShown) {
  base::Arena* arena = ctx->arena;
  vorn::El* area = vorn::Div(arena)->FlexRow()->MinW(0)->H(vorn::kSizeFull)->PadL(kPathPadX)->ItemsCenter()->ClipX();
  area->Click(PathClickBase(view) + kPathClickCrumbArea)->OnClick(vorn::Listen(PathViewEntity(view, ctx), &PathOnEdit));
  // With the filter beside it the path keeps its natural width and the filter box takes the rest.
  // Without it the area grows, so the empty space behind the last crumb can be clicked to edit as
  // well.
  if (filterShown) {
    area->Shrink0();
  } else {
    area->Grow(1);
  }
  PathCrumb crumbs[kPathMaxCrumbs];
  bool navigable = false;
  int n = TabCrumbs(tab, crumbs, &navigable);
  // A title that is not navigable is no location, so no scheme is looked for in it.
  base::Str scheme = navigable ? PathSchemeOf(tab->list.dir) : base::Str();
  if (scheme.len > 0) area->Child(PathBadge(ctx, t, scheme));
  for (int i = 0; i < n; i++) {
    if (i > 0) {
      vorn::El* sep = vorn::Div(arena)
                          ->FlexRow()
                          ->W(kPathSeparatorW)
                          ->H(vorn::kSizeFull)
                          ->Shrink0()
                          ->ItemsCenter()
                          ->JustifyCenter();
      area->Child(sep->Child(vorn::IconEl(arena, vorn::IconChevronRight, 10)->Fg(t.muted_foreground)));
    }
    area->Child(PathCrumbEl(ctx, view, t, crumbs[i], i, i == n - 1, navigable));
  }
  if (!filterShown) area->Child(vorn::Div(arena)->Grow(1)->MinW(0));
  return area;
}

// Drawn in place of the crumbs while the tab's path input has the focus. The input state belongs
// to the tab and the elements refer to it, so the typed text survives from frame to frame.
vorn::El* PathField(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, AppTab* tab) {
  base::Arena* arena = ctx->arena;
  constexpr int kPathBrightSum = 384;
  vorn::Rgba base = t.tab_active_background;
  // The three channels add up to at most 765, so 384 is about the middle. A background of 30, 30,
  // 30 sums to 90 and is lightened for the field; one of 240, 240, 240 sums to 720 and is
  // darkened, so the field stands out in both kinds of theme.
  bool dark = (int)base.r + (int)base.g + (int)base.b < kPathBrightSum;
  vorn::Rgba bg = dark ? vorn::RgbaLighten(base, 0.2f) : vorn::RgbaDarken(base, 0.06f);
  // The pane index keeps the ids of fields in different panes apart, as in "path-0" and "path-1".
  base::Str id = base::StrDup(arena, base::fmt("path-%d", PathPaneIndex(view)));
  vorn::El* field = vorn::InputBase::New(ctx, id, true, vorn::RoleTextInput)
                        ->BindInput(&tab->pathInput)
                        ->FlexRow()
                        ->W(vorn::kSizeFull)
                        ->H(26)
                        ->PadX(5)
                        ->Radius(6)
                        ->ItemsCenter()
                        ->ClipX()
                        ->Bg(vorn::BackgroundSolidOf(bg));
  if (tab->pathInput.placeholder.len > 0) field->AriaPlaceholder(tab->pathInput.placeholder);
  field->OnKeyDown(vorn::Listen(PathViewEntity(view, ctx), &PathOnKey));
  field->Child(vorn::Input::New(ctx, &tab->pathInput, AppInputStyle(t, (float)UiFont())));
  return vorn::Div(arena)
      ->FlexRow()
      ->Grow(1)
      ->MinW(0)
      ->H(vorn::kSizeFull)
      ->PadL(kPathPadX)
      ->ItemsCenter()
      ->Child(field);
}

// Does nothing until the quick list has been loaded once; the registry branch of PathOnFavorite
// instead loads it in any case and sets the flag.
void PathReloadQuickList(AppView* view) {
  if (view->quickListLoaded) FileListLoadHome(&view->quickList);
}

}  // namespace

// --- Crumbs ---

int SplitPathCrumbs(base::Str path, PathCrumb* crumbs, int capacity) {
  // Fills crumbs from left to right and returns their number, 0 for an empty path. Labels are
  // views, most of them into path, so they must not outlive it. The root is found first, by the
  // kind of path, and the loop at the end cuts the remainder at separators.
  if (!crumbs || capacity <= 0 || path.len <= 0 || !path.s) return 0;
  int len = path.len;
  const char* p = path.s;
  int rootEnd = -1;
  base::Str label;
  // Tested first, so that the archive as a whole becomes the root crumb and is not read as scheme
  // and host by the next branch.
  if (ArchiveIsPath(path)) {
    base::Str root = ArchiveRootPathTemp(ArchiveFilePathTemp(path));
    // The root's length is used as an offset into path, which holds as long as the root is a
    // prefix of path; the clamp keeps it inside in any case.
    rootEnd = root.len < len ? root.len : len;
    label = PathBaseName(root);
  } else if (RemoteIsPath(path)) {
    int colon = 1;
    while (colon < len && p[colon] != ':') colon++;
    int start = colon + 3 < len ? colon + 3 : len;
    int stop = start;
    while (stop < len && !PathIsSep(p[stop])) stop++;
    rootEnd = stop;
    label = base::Str(p + start, stop - start);
  } else if (len >= 2 && PathIsSep(p[0]) && PathIsSep(p[1])) {
    // A network share: the server and the share name.
    int stop = 2;
    while (stop < len && !PathIsSep(p[stop])) stop++;
    // Steps over the separator between server and share, so "//server/share/docs" gets the single
    // root crumb "//server/share", then "docs". A path with just a server ends the root there.
    if (stop < len) stop++;
    while (stop < len && !PathIsSep(p[stop])) stop++;
    rootEnd = stop;
    label = base::Str(p, stop);
  } else if (PathIsSep(p[0])) {
    rootEnd = 1;
    label = base::Str("/");
  } else if (len >= 2 && isalpha((unsigned char)p[0]) && p[1] == ':') {
    // The separator belongs to the root's target but not to its label: "C:/x" shows "C:" and opens
    // "C:/", while a bare "C:" has a target of two bytes, which PathOnCrumb completes.
    rootEnd = len >= 3 && PathIsSep(p[2]) ? 3 : 2;
    label = base::Str(p, 2);
  } else {
    // A text without a recognised root is a single crumb that stands for all of it.
    crumbs[0] = PathCrumb{path, len};
    return 1;
  }
  int n = 0;
  crumbs[n++] = PathCrumb{label, rootEnd};
  int at = rootEnd;
  // Runs of separators count as one. "/home//user" gives "/", "home" ending at 5 and "user" ending
  // at 11.
  while (n < capacity) {
    while (at < len && PathIsSep(p[at])) at++;
    if (at >= len) break;
    int stop = at;
    while (stop < len && !PathIsSep(p[stop])) stop++;
    crumbs[n++] = PathCrumb{base::Str(p + at, stop - at), stop};
    at = stop;
  }
  // The last crumb stands for the whole path, including a trailing separator: for "/home/user/"
  // its end moves from 10 to 11. The same happens when the capacity stopped the loop early. At
  // least the root crumb exists here, so n - 1 is a valid index.
  crumbs[n - 1].end = len;
  return n;
}

// Chooses what the bar shows: registry keys, the parts of a real directory, or a single title for
// other lists. Drawing, measuring and PathOnCrumb all go through it, so a crumb's index means the
// same in each. The array must hold kPathMaxCrumbs entries.
int TabCrumbs(AppTab* tab, PathCrumb* crumbs, bool* navigable) {
  if (navigable) *navigable = false;
  if (!tab || !crumbs) return 0;
  const FileList* list = &tab->list;
  if (list->placeKind == kPlaceKindRegistry) {
    if (navigable) *navigable = true;
    return PathRegistryCrumbs(list->dir, crumbs);
  }
  if (FileListIsRealDir(list)) {
    if (navigable) *navigable = true;
    return SplitPathCrumbs(list->dir, crumbs, kPathMaxCrumbs);
  }
  // The end is 0 because a title has no target; navigable stays false, and callers must not build
  // a path from it.
  crumbs[0] = PathCrumb{list->dir.len > 0 ? list->dir : AppLocationTitleTemp(list), 0};
  return 1;
}

// --- Widths ---

float PathBarFilterW(AppView* view, vorn::Ctx* ctx) {
  // Returns what the path and the buttons leave of the pane's width, which can be negative in a
  // narrow pane. For a pane of 900 without a badge and crumbs measuring 40 and 60, used is 8 + 50
  // + 70 + 12 + 128 + 8 = 276, and 624 is left for the filter.
  constexpr float kPathNoWindowW = 800;
  float paneW = 0;
  if (view) {
    int leaf = PathPaneIndex(view);
    if (leaf >= 0 && leaf < (int)view->dock.size()) paneW = view->dock[(size_t)leaf].paneBounds.w;
  }
  // A pane whose bounds hold no width yet, or a call outside rendering, is measured by the window
  // instead.
  if (paneW <= 0) paneW = ctx && ctx->window ? vorn::WindowSize(ctx->window).width : kPathNoWindowW;
  if (!view) return paneW;
  AppTab* tab = AppPaintTab(view);
  float size = (float)UiFont();
  float used = kPathPadX;
  PathCrumb crumbs[kPathMaxCrumbs];
  bool navigable = false;
  int n = TabCrumbs(tab, crumbs, &navigable);
  base::Str scheme = navigable ? PathSchemeOf(tab->list.dir) : base::Str();
  // Assigned, not added: the badge's extra width already contains the left padding that used
  // started with.
  if (scheme.len > 0) used = PathTextW(ctx, scheme, size - 2, false) + kPathBadgeExtraW;
  // The last crumb is measured bold because PathCrumbEl draws it semibold.
  for (int i = 0; i < n; i++) used += PathTextW(ctx, crumbs[i].label, size, i == n - 1) + kPathCrumbPadW;
  if (n > 1) used += kPathSeparatorW * (float)(n - 1);
  used += kPathButtonsW + kPathPadX;
  return paneW - used;
}

// --- The row ---

vorn::El* PathSvgBtnColor(vorn::Ctx* ctx, int click_id, base::Str icon, base::Str tooltip, CmdId command,
                          vorn::Rgba colour, vorn::Listener listener, bool disabled, bool keyStop) {
  base::Arena* arena = ctx->arena;
  vorn::El* button = vorn::Div(arena)->FlexRow()->W(28)->H(28)->Radius(6)->Shrink0()->ItemsCenter()->JustifyCenter();
  if (vorn::El* el = AppIconEl(arena, icon, 16)) button->Child(el->Fg(colour));
  // The label is set before the disabled check, so a disabled button still has a name for screen
  // readers.
  button->Role(vorn::RoleButton)->AriaLabel(base::StrDup(arena, tooltip));  // an icon: its tip names it
  // A disabled button leaves here without id, hover colour, keyboard stop, listener or tip.
  if (disabled) return button->AriaDisabled(true);
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  button->Click(click_id)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  if (keyStop) AppKeyboardStop(button, click_id);
  if (!listener.Empty()) button->OnClick(listener);
  return AppCmdTip(ctx, button, tooltip, command);
}

vorn::El* RenderPathBar(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->arena) return nullptr;
  base::Arena* arena = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  AppTab* tab = AppPaintTab(view);
  const FileList* list = &tab->list;
  vorn::Entity<AppView> self = PathViewEntity(view, ctx);
  int base = PathClickBase(view);

  // The field's listener is installed once per tab: the tab's input keeps it across frames.
  if (!tab->pathListenerInstalled) {
    tab->pathInput.onEvent = vorn::Listen(self, &PathOnInput);
    tab->pathListenerInstalled = true;
  }
  // The focus of the input is the whole editing state: PathStartEdit focuses it and the next frame
  // draws the field, and a blur brings the crumbs back.
  bool editing = tab->pathInput.focused;

  vorn::El* row =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kPathBarH)->Shrink0()->ItemsCenter()->PadX(kPathPadX);
  row->Bg(vorn::ThemeTokenByKey(t, "tab.active.background"));
  row->Role(vorn::RoleToolbar)->AriaLabel(base::Str("Path bar"));

  bool keyStops = PathPaneFocused(view);
  bool synthetic = PathListIsSynthetic(list);
  // Real folders and registry keys can show a filled star; other places, info lists and special
  // lists keep the empty one.
  bool favouriteKind = (!synthetic || list->placeKind == kPlaceKindRegistry) && !list->isSpecial;
  bool favourite = favouriteKind && list->dir.len > 0 && FavoriteContains(list->dir);
  // The star shows whether the location is a favourite, but a click opens the palette; adding and
  // removing is done by PathOnFavorite.
  row->Child(PathSvgBtnColor(ctx, base + kPathClickStar,
                             base::Str(favourite ? "icons/star-fill.svg" : "icons/star.svg"), base::Str("Favorites"),
                             kCmdNone, favourite ? t.base_yellow : t.muted_foreground,
                             vorn::Listen(self, &PathOnFavoritesClick), false, keyStops));
  row->Child(PathSvgBtnColor(ctx, base + kPathClickBack, base::Str("icons/arrow-left.svg"),
                             base::Str("Back in history"), kCmdGoBack, t.foreground, vorn::Listen(self, &PathOnBack),
                             false, keyStops));
  row->Child(PathSvgBtnColor(ctx, base + kPathClickForward, base::Str("icons/arrow-right.svg"),
                             base::Str("Forward in history"), kCmdGoForward, t.foreground,
                             vorn::Listen(self, &PathOnFwd), false, keyStops));
  bool special = FileListIsSpecial(list);
  // A special list keeps the button, as the way home. Other lists without a real folder have no
  // parent, so there it is disabled.
  bool upDisabled = !special && (synthetic || list->isSpecial);
  row->Child(PathSvgBtnColor(
      ctx, base + kPathClickUp, base::Str("icons/arrow-up.svg"), base::Str(special ? "Home" : "Parent directory"),
      kCmdGoUp, upDisabled ? t.muted_foreground : t.foreground, vorn::Listen(self, &PathOnUp), upDisabled, keyStops));

  float minW = FilterMinW(ctx);
  // RenderFilterRow tests the same two widths the other way round, so the filter field is drawn
  // either here or in its own row, not in both.
  bool filterShown = PathBarFilterW(view, ctx) >= minW;
  row->Child(editing ? PathField(view, ctx, t, tab) : PathCrumbArea(view, ctx, t, tab, filterShown));
  if (filterShown) {
    vorn::El* box = vorn::Div(arena)->FlexRow()->MinW(minW)->PadL(kPathPadX)->ItemsCenter();
    if (editing) {
      // While editing, the filter box is held at its minimum, plus the padding counted in its
      // width, so that the path field gets the rest of the row.
      box->W(minW + kPathPadX)->Shrink0();
    } else {
      box->Grow(1);
    }
    if (vorn::El* field = RenderFilterField(view, ctx)) box->Child(field);
    row->Child(box);
  }
  return row;
}

// --- Commands and listeners ---

void PathStartEdit(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  // The text is brought up to date before it is selected, so the selection covers the current
  // location and typing replaces it.
  AppSyncPathInput(view);
  vorn::InputFocus(&view->pathInput, ctx->app, ctx->window);
  vorn::InputSelectAll(&view->pathInput, ctx->app, ctx->window);
}

void PathOnEdit(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  PathStartEdit(view, ctx);
  if (view && ctx) vorn::Notify(ctx);
}

void PathOnFavoritesClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !ctx) return;
  AppFocusFileList(view, ctx);
  WindowCall(gWindowHooks.commands.openPalette, view, ctx, base::Str("$"));
  vorn::Notify(ctx);
}

void PathOnBack(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // The move is made even without a context; a redraw is asked for just when there was somewhere
  // to go.
  if (view && AppGoBack(view) && ctx) vorn::Notify(ctx);
}

void PathOnFwd(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (view && AppGoFwd(view) && ctx) vorn::Notify(ctx);
}

void PathOnUp(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (view && AppGoUp(view) && ctx) vorn::Notify(ctx);
}

void PathOnCrumb(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  if (!view) return;
  PathCrumb crumbs[kPathMaxCrumbs];
  bool navigable = false;
  // The crumbs are split again from the current location, because the index was handed out when
  // the bar was drawn. An index that no longer fits is ignored.
  int n = TabCrumbs(view, crumbs, &navigable);
  if (index >= (u64)n) return;
  int i = (int)index;
  base::Str location = view->list.dir;
  if (view->list.placeKind == kPlaceKindRegistry) {
    // The last crumb is the key already shown, so a click on it edits the path instead of opening
    // it again.
    if (i == n - 1) {
      PathOnEdit(view, ctx, nullptr);
      return;
    }
    if (AppGoRegistry(view, PathCrumbTargetTemp(location, crumbs[i]), base::Str()) && ctx) vorn::Notify(ctx);
    return;
  }
  if (!FileListIsRealDir(&view->list)) return;
  base::Str target = PathCrumbTargetTemp(location, crumbs[i]);
  // A bare drive opens its root, not the drive's working folder.
  if (target.len == 2 && target.s[1] == ':') {
    target = base::fmt("%s%s", target, DirectoryScannerSeparator(view->scanner));
  }
  // Local paths compare exactly on this platform: a crumb differing only in case is a folder.
  if (i == n - 1 || PathSameBytes(target, location)) {
    PathOnEdit(view, ctx, nullptr);
    return;
  }
  if (AppGoDir(view, target) && ctx) vorn::Notify(ctx);
}

namespace {

void PathBlur(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !ctx) return;
  vorn::InputBlur(&view->pathInput, ctx->app, ctx->window);
  vorn::Notify(ctx);
}

}  // namespace

void PathOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event) return;
  switch (event->kind) {
    case vorn::InputEventSubmit: {
      // Quotes around a pasted path are dropped, so "/home/user" in quotes opens that folder. The
      // text is copied first, so it stays valid if the field changes while the location is opened.
      base::Str typed = base::StrDupTemp(StripOuterQuotes(vorn::InputValue(&view->pathInput)));
      // When the path cannot be opened the field is synced again before the failure is reported.
      if (!AppGoPath(view, typed)) {
        AppSyncPathInput(view);
        AppTellLoadFailed(view);
      }
      // The field lets go of the keyboard after this key press: the window's key listener hears the
      // same Enter next, and while the field still has it the Enter is not taken for the list's
      // cursor row as well.
      if (ctx && ctx->window)
        vorn::WindowPost(ctx->window, vorn::Listen(PathViewEntity(view, ctx), &PathBlur), nullptr);
      if (ctx) vorn::Notify(ctx);
      return;
    }
    case vorn::InputEventFocus:
      if (ctx) vorn::Notify(ctx);
      return;
    case vorn::InputEventBlur:
      // Leaving the field syncs its text, so input that was not submitted does not stay behind for
      // the next edit.
      AppSyncPathInput(view);
      return;
    default:
      return;
  }
}

void PathOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  constexpr int kPathKeyTab = 9;
  if (!view || !ctx || !event || !event->down || event->key != kPathKeyTab) return;
  AppFocusFileList(view, ctx);
  // Tab is used up here: it moves the focus to the file list, and stopping it keeps later
  // listeners from moving the focus once more. The event arrives const, hence the cast.
  const_cast<vorn::KeyEvent*>(event)->propagate = false;
  vorn::Notify(ctx);
}

void PathOnFavorite(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  FileList* list = &view->list;
  // In the registry the path comes from AppRegistryFavoritePathTemp and one entry is toggled; an
  // empty path means there is nothing to mark.
  if (list->placeKind == kPlaceKindRegistry) {
    base::Str path = AppRegistryFavoritePathTemp(view);
    if (path.len <= 0) return;
    if (FavoriteContains(path)) {
      FavoriteRemove(path);
    } else {
      FavoriteAdd(path);
    }
    FileListLoadHome(&view->quickList);
    view->quickListLoaded = true;
    if (ctx) vorn::Notify(ctx);
    return;
  }
  if (FileListIsSpecial(list)) return;
  // Counts the selected rows that can be favourites. If there is one, the command applies to the
  // selection, otherwise to the folder shown.
  int qualifying = 0;
  bool anyFavourite = false;
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (!row->selected || !FileRowIsItem(row)) continue;
    base::Str path = FileRowPathTemp(list, i);
    if (path.len <= 0 || !PathCanBeFavorite(path, row->isDir != 0)) continue;
    qualifying++;
    anyFavourite = anyFavourite || FavoriteContains(path);
  }
  if (qualifying > 0) {
    // A mixed selection is cleared first: with three rows of which one is a favourite the argument
    // is false, and the next call, with none left, passes true.
    AppChangeFavorites(view, !anyFavourite);
  } else {
    // Without a usable selection a list that is no folder offers nothing to mark.
    if (PathListIsSynthetic(list) || list->dir.len <= 0) return;
    // Copied, so the path does not depend on the list while the favourites change.
    base::Str dir = base::StrDupTemp(list->dir);
    if (FavoriteContains(dir)) {
      FavoriteRemove(dir);
    } else {
      FavoriteAdd(dir);
    }
  }
  // Reached for such a list just after its selected rows were changed. The refresh comes after the
  // change, so the list is rebuilt from the new favourites.
  if (PathListIsSynthetic(list)) AppRefresh(view);
  PathReloadQuickList(view);
  if (ctx) vorn::Notify(ctx);
}

// --- The filter field ---

namespace {

// What caused a change of the field's text; it decides where the cursor goes.
enum class FilterChange { Typed, EscapeCleared, Toggled };

vorn::Entity<AppView> FilterViewEntity(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// The one way a new filter text takes effect, for typing, Escape and the flat-view command. The
// order matters: remember the selected name, leave a flat result, parse, apply, then place the
// cursor in the rows that remain.
void FilterApplyChange(AppView* view, vorn::Ctx* ctx, FilterChange change) {
  base::Str text = vorn::InputValue(&view->filterInput);
  // Enter can hide the search help. That choice lasts while the text starts with '?', so a '?'
  // typed afresh shows the help again.
  if (text.len <= 0 || text.s[0] != '?') view->filterHelpHidden = 0;
  TempArenaScope scope;
  // Taken before anything below changes the rows, and copied because the row that holds the name
  // may go away with them. The scope above releases the copy on return.
  base::Str remembered = view->list.isSpecial ? base::Str() : base::StrDupTemp(AppSelectedNameTemp(view));
  bool reloaded = FilterLeaveFlatResult(view);
  ParseFileFilter(view);
  AppApplyFilterMode(view);
  if (view->list.placeKind == kPlaceKindRegistry) {
    const PlaceDef* registry = PlaceFromListKind(kPlaceKindRegistry);
    if (auto changed = PlaceOpsOf(*registry).filterChanged) changed(view);
    AppRegistryFilterChanged(view);
  }
  view->scroll = 0;
  // Checked after the filter was applied, since the cursor is an index into rows that may have
  // been replaced.
  bool cursorValid = view->cursor >= 0 && view->cursor < view->list.count;
  // Typing jumps to the first match. Escape keeps the cursor row and scrolls to it, provided the
  // list was not reloaded. A toggle, or Escape after a reload, looks for the remembered name and
  // falls back to the first visible row.
  if (change == FilterChange::Typed) {
    AppSelectFirstVisibleRow(view);
  } else if (change == FilterChange::EscapeCleared && !reloaded && cursorValid) {
    view->scrollToCursor = 1;
  } else if (!AppSelectRowNamed(view, remembered)) {
    AppSelectFirstVisibleRow(view);
  }
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

void FilterOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event || event->kind != vorn::InputEventChange) return;
  if (view->slashFocus) {
    // "/" focused the field and was typed into it: the field gets back what it held.
    view->slashFocus = 0;
    // The view owns the saved text and gives it up here: it is put back with its selection, then
    // freed and reset, so a later pass cannot free it twice. The filter is not applied again,
    // because the text is what it was before the slash.
    vorn::InputSetValue(&view->filterInput, view->slashFocusText);
    vorn::InputSetSelectedRange(&view->filterInput, ctx ? ctx->app : nullptr, ctx ? ctx->window : nullptr,
                                view->slashFocusSelStart, view->slashFocusSelEnd);
    base::StrFree(view->slashFocusText);
    view->slashFocusText = base::Str();
    if (ctx) vorn::Notify(ctx);
    return;
  }
  // The flag marks one change as caused by Escape; it is read and cleared at once so that the next
  // typed character counts as typing.
  bool escaping = view->filterEscapeClearing != 0;
  view->filterEscapeClearing = 0;
  FilterApplyChange(view, ctx, escaping ? FilterChange::EscapeCleared : FilterChange::Typed);
}

void AppToggleFlatView(AppView* view, vorn::Ctx* ctx) {
  if (!view || !FileListIsRealDir(&view->list)) return;
  TempArenaScope scope;
  // The words below are views into this copy, so they stay valid when the field gets its new text.
  base::Str text = base::StrDupTemp(vorn::InputValue(&view->filterInput));
  base::Str others;
  bool flat = false;
  for (int i = 0; i < text.len;) {
    while (i < text.len && text.s[i] == ' ') i++;
    int start = i;
    while (i < text.len && text.s[i] != ' ') i++;
    if (i == start) continue;
    base::Str word(text.s + start, i - start);
    // Compared without regard to case and as a whole word: ":FLAT" counts, ":flatten" stays among
    // the others.
    if (str::EqI(word, ":flat")) {
      flat = true;
    } else {
      others = others.len > 0 ? base::fmt("%s %s", others, word) : word;
    }
  }
  // With "pdf  :flat report" the word is removed and "pdf report" remains; "pdf" becomes ":flat
  // pdf", an empty field ":flat", and a lone ":flat" an empty field. Runs of spaces shrink to one
  // on the way.
  base::Str next = flat ? others : others.len > 0 ? base::fmt(":flat %s", others) : base::Str(":flat");
  vorn::InputSetValue(&view->filterInput, next);
  FilterApplyChange(view, ctx, FilterChange::Toggled);
}

vorn::El* RenderFilterField(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->arena) return nullptr;
  AppTab* tab = AppPaintTab(view);
  vorn::Entity<AppView> self = FilterViewEntity(view, ctx);
  // The input belongs to the tab and keeps its listener, so it is installed on the first draw and
  // not again.
  if (!tab->filterListenerInstalled) {
    tab->filterInput.onEvent = vorn::Listen(self, &FilterOnChange);
    tab->filterListenerInstalled = true;
  }
  base::Str placeholder(tab->filterInput.focused ? "? for help" : "/ to search");
  // The hint depends on the focus and is set just when it differs, not on every frame.
  if (!str::Eq(tab->filterInput.placeholder, placeholder)) vorn::InputSetPlaceholder(&tab->filterInput, placeholder);
  base::Str id = base::StrDup(ctx->arena, base::fmt("filter-%d", view->renderLeaf));
  vorn::El* field = AppSearchFieldEl(ctx, id, &tab->filterInput);
  if (!field) return nullptr;
  field->OnKeyDown(vorn::Listen(self, &FilterOnKey));
  // The tab receives the place of the field; RenderSearchHelp hangs its panel below these bounds
  // and shows nothing while their width is 0.
  field->BoundsOut(&tab->filterBounds);
  return field;
}

// --- The search help ---

namespace {

struct FilterHelpRow {
  const char* example;
  const char* description;
};

// Shown text only: changing a row here does not change what the filter accepts. The order matters
// for two columns, where the first five of these nine rows go to the left and the other four to
// the right.
constexpr FilterHelpRow kHelpFiles[] = {
    {"report pdf", "names with all the words"},
    {"-tmp", "names without the word"},
    {":r", "search subdirectories too"},
    {":flat", "all files below this folder in one list"},
    {":type [-]dir|file", "only directories, or only files"},
    {":size > 1mb", "size; also <, >=, <=, ==; kb, mb, gb"},
    {":age < 2 weeks", "modified within; also y, mo, w, d"},
    {":date-after 2024-01-31", "modified after the day"},
    {":date-before 2024-01-31", "modified before the day"},
};
constexpr FilterHelpRow kHelpRegistry[] = {
    {"run", "names, string values and numbers with all the words"},
    {"-microsoft", "without the word"},
    {":r", "search subkeys too"},
    {":type [-]key|value", "only keys, or only values"},
};
constexpr FilterHelpRow kHelpProcesses[] = {
    {"chrome", "names with all the words"},
    {"-svchost", "names without the word"},
    {":cpu > 5", "CPU percent; also <, >=, <=, ="},
    {":mem > 500mb", "memory; kb, mb, gb"},
    {":pid [-]1234", "the process with the id, or all but it"},
};
constexpr FilterHelpRow kHelpConnections[] = {
    {"chrome 443", "rows where every word is in some column"},
    {"-svchost", "rows without the word"},
    {":proto [-]tcp|udp|v4|v6", "only, or all but, the protocol"},
    {":state [-]established", "by state: listening, time wait..."},
    {":port [-]443", "local or remote port"},
    {":pid [-]1234", "connections of the process"},
};
constexpr FilterHelpRow kHelpPackages[] = {
    {"git", "names, ids and monikers with all the words"},
    {"-microsoft", "without the word"},
    {":status [-]installed", "only, or all but, installed packages"},
    {":status upgradable", "installed with a newer version"},
    {":tag [-]editor", "packages with the tag"},
};
// Used for info and special lists and for places without a table of their own.
constexpr FilterHelpRow kHelpGeneral[] = {
    {"word more", "rows with all the words"},
    {"-word", "rows without the word"},
};

struct FilterHelpTable {
  const FilterHelpRow* rows = nullptr;
  int count = 0;
  int columns = 1;  // the most columns the table may take
};

// The row count is deduced from the array, so a row added to a table above needs no other change.
template <int N>
FilterHelpTable HelpTable(const FilterHelpRow (&rows)[N], int columns) {
  return FilterHelpTable{rows, N, columns};
}

// The table for the list shown; no rows for the stock quotes, which have no help.
FilterHelpTable HelpTableFor(const FileList& list) {
  switch (list.placeKind) {
    case 0:
      // Place kind 0 covers ordinary folders as well as info and special lists; the file filters
      // are offered just for the folders.
      return list.isInfo || list.isSpecial ? HelpTable(kHelpGeneral, 1) : HelpTable(kHelpFiles, 2);
    case kPlaceKindRegistry:
      return HelpTable(kHelpRegistry, 1);
    case kPlaceKindProcesses:
      return HelpTable(kHelpProcesses, 1);
    case kPlaceKindConnections:
      return HelpTable(kHelpConnections, 2);
    case kPlaceKindPackages:
      return HelpTable(kHelpPackages, 1);
    case kPlaceKindStocks:
      return FilterHelpTable{};
    default:
      return HelpTable(kHelpGeneral, 1);
  }
}

// The widths of one column of the help: its example cells and its widest description.
struct FilterHelpColumn {
  // The column shows the rows from first up to first + count; count can be smaller than in the
  // column before it, or 0.
  int first = 0, count = 0;
  float exampleW = 0, descriptionW = 0;
};

constexpr float kHelpColumnGap = 24;
constexpr float kHelpCellGap = 12;
constexpr float kHelpRowGap = 4;
constexpr float kHelpEdge = 4;  // from the field and from the window's edges
constexpr float kHelpPadX = 12, kHelpPadY = 8;
// Examples are bold and measured plain: the extra share and the two points keep them on one line.
constexpr float kHelpBoldSlack = 1.08f, kHelpBoldExtra = 2;

// Deals the rows into columns (ceil(rows / columns) each) and measures them; the table's width.
float HelpLayout(vorn::PaintCtx* pc, const FilterHelpTable& table, int columns, FilterHelpColumn* out) {
  float size = (float)UiFont();
  // Rounds up, so the last column is the short one: nine rows in two columns give (9 + 1) / 2 = 5,
  // then 4. The column count must be at least 1, and out must have room for that many entries.
  int perColumn = (table.count + columns - 1) / columns;
  // Counts one gap per column although there is one fewer between them. The extra 24 matches the
  // panel's padding of 12 at both sides, so the result is the width of the panel and not just of
  // the grid.
  float width = kHelpColumnGap * (float)columns;
  for (int c = 0; c < columns; c++) {
    FilterHelpColumn& col = out[c];
    col = FilterHelpColumn{c * perColumn, 0, 0, 0};
    for (int r = col.first; r < table.count && r < col.first + perColumn; r++) {
      col.count++;
      float example =
          UiMeasureText(pc, base::Str(table.rows[r].example), size, false).w * kHelpBoldSlack + kHelpBoldExtra;
      float description = UiMeasureText(pc, base::Str(table.rows[r].description), size, false).w;
      col.exampleW = example > col.exampleW ? example : col.exampleW;
      col.descriptionW = description > col.descriptionW ? description : col.descriptionW;
    }
    width += col.exampleW + col.descriptionW + kHelpCellGap;
  }
  return width;
}

vorn::El* HelpKeycap(base::Arena* arena, const vorn::Theme& t, float size) {
  vorn::El* cap = vorn::Div(arena)->FlexRow()->PadX(6)->Radius(4)->Border(1, t.border)->BorderB(2, t.border);
  cap->Bg(vorn::BackgroundSolidOf(t.background));
  return cap->Child(vorn::TextEl(arena, base::Str("Enter"))->Font(size - 1)->Fg(t.foreground));
}

vorn::El* HelpColumnEl(base::Arena* arena, const vorn::Theme& t, const FilterHelpTable& table,
                       const FilterHelpColumn& col, float size) {
  vorn::El* column = vorn::Div(arena)->FlexCol()->Gap(kHelpRowGap);
  for (int r = col.first; r < col.first + col.count; r++) {
    vorn::El* row = vorn::Div(arena)->FlexRow()->Gap(kHelpCellGap)->ItemsCenter();
    vorn::El* example = vorn::TextEl(arena, base::Str(table.rows[r].example))->Font(size)->Bold()->Fg(t.foreground);
    // The fixed width from HelpLayout makes the descriptions of a column start at the same place.
    row->Child(vorn::Div(arena)->W(col.exampleW)->Shrink0()->Child(example));
    row->Child(vorn::TextEl(arena, base::Str(table.rows[r].description))->Font(size)->Fg(t.muted_foreground));
    column->Child(row);
  }
  return column;
}

}  // namespace

vorn::El* RenderSearchHelp(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window || !ctx->app || !ctx->arena || !view->filterInput.focused) return nullptr;
  // The help is open while the focused filter starts with '?' and Enter has not hidden it. The
  // text after the '?' plays no part.
  base::Str text = vorn::InputValue(&view->filterInput);
  const vorn::Bounds field = view->filterBounds;
  if (text.len <= 0 || text.s[0] != '?' || view->filterHelpHidden || field.w <= 0) return nullptr;
  FilterHelpTable table = HelpTableFor(view->list);
  const vorn::Theme* theme = vorn::ThemeNow(ctx->app);
  // The stock list has a table without rows, so no empty panel is drawn there.
  if (table.count <= 0 || !theme) return nullptr;
  const vorn::Theme& t = *theme;
  base::Arena* arena = ctx->arena;
  float size = (float)UiFont();
  float fieldRight = field.x + field.w;
  // Room for the two columns that the largest tables ask for; a table with more would need a
  // longer array.
  FilterHelpColumn cols[2];
  int columns = table.columns;
  float width = HelpLayout(&ctx->window->paint, table, columns, cols);
  // The panel extends to the left from the field's right edge, so that edge limits its width. With
  // the field ending at 700, a table 800 wide exceeds 696 and is laid out again as one column.
  if (columns == 2 && width > fieldRight - kHelpEdge) {
    columns = 1;
    width = HelpLayout(&ctx->window->paint, table, columns, cols);
  }
  vorn::El* grid = vorn::Div(arena)->FlexRow()->Gap(kHelpColumnGap)->ItemsStart();
  for (int c = 0; c < columns; c++) grid->Child(HelpColumnEl(arena, t, table, cols[c], size));
  vorn::El* keys = vorn::Div(arena)->FlexRow()->Gap(kHelpCellGap)->ItemsCenter()->MarginT(8);
  // The key cap sits in a cell as wide as the first column's examples, which lines its text up
  // with the descriptions above.
  keys->Child(vorn::Div(arena)->W(cols[0].exampleW)->Shrink0()->FlexRow()->Child(HelpKeycap(arena, t, size)));
  keys->Child(vorn::TextEl(arena, base::Str("hide / show this help"))->Font(size)->Fg(t.muted_foreground));

  float windowW = vorn::WindowSize(ctx->window).width;
  float left = kHelpEdge;
  // The panel is right-aligned with the field where it fits: for a field ending at 900 in a window
  // of 1000, a width of 600 starts at 300. One that is too wide even as a single column starts at
  // the window's left edge instead.
  if (width <= fieldRight - kHelpEdge) {
    float right = fieldRight < windowW - kHelpEdge ? fieldRight : windowW - kHelpEdge;
    left = right - width > kHelpEdge ? right - width : kHelpEdge;
  }
  vorn::Rgba fill = vorn::RgbaMix(t.warning_background, t.popover_background, 0.15f);
  vorn::Rgba edge = vorn::RgbaMix(t.warning_background, t.border, 0.5f);
  vorn::El* panel = vorn::Div(arena)->FlexCol()->Absolute()->Left(left)->Top(field.y + field.h + kHelpEdge);
  panel->PadX(kHelpPadX)->PadY(kHelpPadY)->Radius(6)->Bg(vorn::BackgroundSolidOf(fill))->Border(1, edge);
  // A press on the panel goes no further, so it does not act on what lies beneath.
  panel->StopMouseDown();
  return panel->Child(grid)->Child(keys);
}

vorn::El* RenderFilterRow(AppView* view, vorn::Ctx* ctx) {
  constexpr float kFilterRowH = 28, kFilterRowPadX = 8;
  // The second place for the filter field: drawn just when RenderPathBar found too little room
  // beside the path, by the same comparison.
  if (!view || !ctx || !ctx->app || PathBarFilterW(view, ctx) >= FilterMinW(ctx)) return nullptr;
  vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->W(vorn::kSizeFull)->H(kFilterRowH)->Shrink0()->PadX(kFilterRowPadX);
  row->ItemsCenter()->JustifyStart();
  if (const vorn::Theme* t = vorn::ThemeNow(ctx->app)) row->Bg(vorn::ThemeTokenByKey(*t, "tab.active.background"));
  if (vorn::El* field = RenderFilterField(view, ctx)) row->Child(field);
  return row;
}

// The smallest useful field: 16 digits at the current font plus the icon and padding. A zero 7
// wide gives 16 x 7 + 37 = 149, the value used without a window. It follows the font, so a larger
// font moves the filter to its own row sooner.
float FilterMinW(vorn::Ctx* ctx) {
  constexpr float kFilterMinWNoWindow = 149;
  constexpr float kFilterDigitCount = 16;
  constexpr float kFilterChrome = 37;  // icon, gap and padding
  if (!ctx || !ctx->window) return kFilterMinWNoWindow;
  float zero = UiMeasureText(&ctx->window->paint, base::Str("0", 1), (float)UiFont(), false).w;
  return kFilterDigitCount * zero + kFilterChrome;
}
