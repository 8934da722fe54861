// The compact launcher: toggle-compact-mode shrinks a window to a one-line bar whose field
// finds applications and PATH programs; a drop-down lists the matches and Enter starts one
// detached. Invariants: the window's frame and size limits from before compact mode are saved
// once and restored when it is left; the items live in the view's own arena and are collected
// again only when the query changes; a program's path goes into a shell line only single-quoted.

#include "app/launcher.h"

#include <math.h>

#include "commands/command_palette.h"
#include "commands/command_palette_posix.h"
#include "commands/commands.h"
#include "commands/user_commands.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "transfer/local_files.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/text/input_selection.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

constexpr float kBarH = 36;
constexpr float kRowH = 22;
// One status row of 22 plus the 1-point border above and below makes 24.
constexpr float kDropExtra = 24;  // the drop-down's status line and border beyond its rows
// Eleven rows need 11 * 22 + 24 = 266 and fit; twelve would need 288 and are capped here.
constexpr float kDropMaxH = 280;  // rows and status line together
// This is kDropMaxH less the status row, 280 - 22. Keep the three in step when one changes.
constexpr float kListMaxH = 258;  // the rows' area: eleven rows and a little
constexpr int kShownRows = 11;
// Sizes the item array and is also the limit passed to the collector, so the two cannot disagree.
constexpr int kMaxItems = 80;
constexpr int kNoticeMs = 4000;

// Falls back to the context's own entity while the view has none, so ctx must not be null in that
// case.
vorn::Entity<AppView> LauncherSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

void Repaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

base::Str Query(AppView* view) { return vorn::InputValue(&view->launcherQuery); }

}  // namespace

// --- Items ---

int CollectItems(AppView* view, RunCommandItem** out) {
  // Returns the cached matches while the query is unchanged, so rendering, key handling and sizing
  // can all call it freely. A changed query resets the arena, which invalidates item pointers
  // taken from an earlier call.
  base::Str query = Query(view);
  // A count of -1 marks the cache as empty; entering compact mode sets it, which forces a new
  // collection even for an equal query. The lengths are compared first because StrEqRest is used
  // only on strings of equal length.
  bool same = view->launcherCount >= 0 && view->launcherCachedQuery.len == query.len &&
              (query.len == 0 || base::StrEqRest(view->launcherCachedQuery, query));
  if (!same) {
    if (!view->launcherArena) view->launcherArena = base::ArenaNew();
    view->launcherArena->Reset();
    // The copy has to follow the reset, since it lives in the same arena as the items.
    view->launcherCachedQuery = base::StrDup(view->launcherArena, query);
    view->launcherItems = (RunCommandItem*)base::Alloc(view->launcherArena, kMaxItems * (int)sizeof(RunCommandItem));
    // A failed allocation is cached as zero matches and is not tried again until the query
    // changes.
    view->launcherCount =
        view->launcherItems ? CollectLauncherItems(view->launcherArena, view->launcherItems, kMaxItems, query) : 0;
    // A new list starts at its top; the old scroll position could lie beyond its end.
    view->launcherFirstVisible = 0;
  }
  if (out) *out = view->launcherItems;
  return view->launcherCount;
}

base::Str QueryArgs(base::Str query) {
  base::Str program, rest;
  SplitCommandQuery(query, &program, &rest);
  return rest;
}

// --- Window size ---

void ApplyLauncherSize(AppView* view, vorn::Ctx* ctx) {
  // The width stays as it is; only the height follows the number of matches. It has to be called
  // after every change of the query, or the window would not match the drop-down being drawn.
  vorn::Window* w = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  if (!w) return;
  vorn::ScreenBounds frame = vorn::WindowFrameBounds(w);
  vorn::ScreenBounds content = vorn::WindowContentBounds(w);
  if (frame.w <= 0 || frame.h <= 0 || content.w <= 0 || content.h <= 0) return;
  // An empty query is not collected at all: the window shrinks to the bar, just as
  // RenderLauncherDrop then draws nothing.
  int count = Query(view).len == 0 ? 0 : CollectItems(view, nullptr);
  // Three matches give 36 + (3 * 22 + 24) = 126; twelve or more give 36 + 280 = 316.
  float height = count == 0 ? kBarH : kBarH + fminf((float)count * kRowH + kDropExtra, kDropMaxH);
  base::SizeF size{(float)content.w, height};
  // Equal minimum and maximum pin the window, so the user cannot resize the bar.
  vorn::WindowSetMinSize(w, size);
  vorn::WindowSetMaxSize(w, size);
  vorn::ScreenBounds fitted = frame;
  // The limits above are content sizes, but the frame includes the decorations. Their height is
  // kept: frame 630 with content 600 and a new height of 126 gives a frame of 156.
  fitted.h = frame.h - content.h + (int)lroundf(height);
  // The bar stays on the screen it is on, its exit button at the right end with it.
  vorn::ScreenBounds screen = vorn::WindowDisplayVisibleBounds(w);
  if (screen.w > 0 && screen.h > 0) {
    // The right edge is corrected before the left, so a frame wider than the screen ends up
    // aligned with the left edge.
    if (fitted.x + fitted.w > screen.x + screen.w) fitted.x = screen.x + screen.w - fitted.w;
    if (fitted.x < screen.x) fitted.x = screen.x;
    if (fitted.y < screen.y) fitted.y = screen.y;
  }
  vorn::WindowSetFrameBounds(w, fitted);
}

// --- Entering and leaving ---

void AppToggleCompactMode(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  if (view->compactMode) {
    AppExitCompactMode(view, ctx);
    return;
  }
  vorn::Window* w = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  // Without a window nothing has been changed yet, and the view stays in normal mode.
  if (!w) return;
  ClosePalette(view, ctx);
  // Frame and limits are read before the un-maximize and the resize below, which both overwrite
  // them. For a maximized window this is therefore the maximized frame.
  view->launcherSavedFrame = vorn::WindowFrameBounds(w);
  view->launcherSavedMin = w->opts.minSize;
  view->launcherSavedMax = w->opts.maxSize;
  // An empty frame is not worth restoring; leaving compact mode then skips the frame and both
  // limits.
  view->launcherSavedValid = view->launcherSavedFrame.w > 0 && view->launcherSavedFrame.h > 0;
  // A maximized window is released first: the window manager would otherwise put it back where
  // it stood before it was maximized once its size no longer fills the screen, bar and all.
  view->launcherSavedMaximized = vorn::AppIsMaximized(w);
  if (view->launcherSavedMaximized) vorn::AppToggleMaximize(w);
  // Has to be set before the timers are synchronised below: AppInfoKindShown answers false in
  // compact mode, which lets the timers of places that poll only while shown be cancelled.
  view->compactMode = true;
  view->launcherSelected = 0;
  view->launcherCount = -1;
  view->captionDragArmed = false;
  vorn::InputSetPlaceholder(&view->launcherQuery, base::Str("Launch program"));
  // The field is emptied before the size is applied, so the window opens as the bare bar.
  vorn::InputSetValue(&view->launcherQuery, base::Str());
  vorn::InputFocus(&view->launcherQuery, vorn::CtxApp(ctx), w);
  ApplyLauncherSize(view, ctx);
  AppSyncFeatureTimers(view);
  Repaint(ctx);
}

void AppExitCompactMode(AppView* view, vorn::Ctx* ctx) {
  // A second call does nothing, so the Escape key, the exit button and the window hook may all
  // lead here without restoring twice.
  if (!view || !view->compactMode) return;
  view->compactMode = false;
  view->launcherSelected = 0;
  view->captionDragArmed = false;
  vorn::InputSetValue(&view->launcherQuery, base::Str());
  vorn::Window* w = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  if (w) {
    vorn::InputBlur(&view->launcherQuery, vorn::CtxApp(ctx), w);
    if (view->launcherSavedValid) {
      // The limits go back before the frame, because the bar's fixed size would still constrain
      // it. The maximum goes first: raising the minimum while the maximum is still 36 high would
      // put the minimum above it.
      vorn::WindowSetMaxSize(w, view->launcherSavedMax);
      base::SizeF min = view->launcherSavedMin;
      // A window that had no minimum is given 1 by 1, which replaces the bar's pinned minimum with
      // a positive size.
      if (min.w <= 0 || min.h <= 0) min = base::SizeF{1, 1};
      vorn::WindowSetMinSize(w, min);
      vorn::WindowSetFrameBounds(w, view->launcherSavedFrame);
    }
    // Maximizing comes after the frame is restored. It is a toggle, so the present state is tested
    // first; otherwise a window already maximized would be released.
    if (view->launcherSavedMaximized && !vorn::AppIsMaximized(w)) vorn::AppToggleMaximize(w);
  }
  // Cleared so that values from this round cannot be applied by a later exit.
  view->launcherSavedValid = false;
  view->launcherSavedMaximized = false;
  // With compactMode false again, the timers of the places now visible are armed.
  AppSyncFeatureTimers(view);
  Repaint(ctx);
}

// --- Launching ---

namespace {

// The argument vector for an item, built in the temp arena.
struct LaunchPlan {
  // At most three slots are filled, so the zero initialisation leaves the null that ends the
  // vector.
  const char* argv[4] = {};
  base::Str folder;
};

// Picks one of three forms: a typed command goes to the shell whole, a program with arguments goes
// to the shell as a quoted word plus the arguments, and a program alone is started directly. All
// strings lie in the temp arena, so the plan must be used before that is reset.
LaunchPlan PlanLaunch(const RunCommandItem& it, base::Str query) {
  LaunchPlan plan;
  bool typed = base::StrEq(it.kind, "run as typed");
  base::Str args;
  // When the query is exactly the item's command, none of it is arguments. Without this test a
  // path such as "/opt/my app/run" could have its tail passed to itself as an argument.
  if (!typed && !(it.command.len == query.len && base::StrEqRest(it.command, query))) {
    args = base::StrTrimAscii(QueryArgs(query));
  }
  plan.folder = typed ? base::Str() : it.directory;
  // The text is a shell command by intent, so pipes and variables in it work, and no folder is set
  // for it.
  if (typed) {
    plan.argv[0] = "/bin/sh";
    plan.argv[1] = "-c";
    plan.argv[2] = base::StrDupTemp(it.command).s;
  } else if (args.len > 0) {
    // The program as one single-quoted word: a path holding $, ` or " stays a path.
    base::StrBuilder line;
    line.arena = base::GetTempArena();
    AppendShellQuoted(line, it.command);
    line.AppendChar(' ');
    // The arguments are not quoted, so the shell splits and expands them as it would in a
    // terminal. For /usr/bin/vim with "notes.txt" the line becomes the quoted path, a space and
    // notes.txt.
    line.Append(args);
    plan.argv[0] = "/bin/sh";
    plan.argv[1] = "-c";
    plan.argv[2] = base::StrDupTemp(line.AsStr()).s;
  } else {
    // No shell is involved here, so the path needs no quoting.
    plan.argv[0] = base::StrDupTemp(it.command).s;
  }
  return plan;
}

}  // namespace

void LauncherRun(AppView* view, vorn::Ctx* ctx, int index) {
  RunCommandItem* items = nullptr;
  int count = CollectItems(view, &items);
  // The index can come from a row drawn for an earlier list, so it is checked against the current
  // one.
  if (index < 0 || index >= count || items[index].command.len <= 0) return;
  const RunCommandItem& it = items[index];
  // Copied because the field is emptied further down.
  base::Str query = base::StrDupTemp(Query(view));
  bool started;
  // A desktop entry is started by its own function and receives just the command; arguments typed
  // after the name are not passed on.
  if (LauncherIsDesktopEntry(it.command)) {
    started = LauncherStartDesktopEntry(it.command);
  } else {
    LaunchPlan plan = PlanLaunch(it, query);
    started = FsSpawnDetached(plan.folder, plan.argv);
  }
  // On failure the query and the list stay, so the user can correct the text, and the notice
  // appears in the drop-down's status line.
  if (!started) {
    if (ctx) AppNotify(ctx, base::fmt("Could not launch %s", it.text), vorn::component::NotificationError, kNoticeMs);
    Repaint(ctx);
    return;
  }
  // After a start the launcher stays in compact mode, empty and ready for the next program.
  vorn::InputSetValue(&view->launcherQuery, base::Str());
  view->launcherSelected = 0;
  ApplyLauncherSize(view, ctx);
  if (ctx && ctx->window) vorn::InputFocus(&view->launcherQuery, ctx->app, ctx->window);
  Repaint(ctx);
}

// --- Keys and listeners ---

namespace {

// Listeners receive the event as const, yet stopping it means writing its propagate flag, hence
// the cast.
void Consume(const vorn::KeyEvent* e) { const_cast<vorn::KeyEvent*>(e)->propagate = false; }

constexpr int kLauncherTab = 9, kLauncherEnter = 13, kLauncherEscape = 27, kLauncherUp = 38, kLauncherDown = 40;

void CompleteSelected(AppView* view, vorn::Ctx* ctx, RunCommandItem* items, int count) {
  // A selection out of range falls back to row 0, so count must be above zero; the Tab case checks
  // that first.
  int sel = view->launcherSelected >= 0 && view->launcherSelected < count ? view->launcherSelected : 0;
  base::Str args = base::StrTrimAscii(QueryArgs(Query(view)));
  // Built in full before the field changes, since the new value makes the next collection reset
  // the arena holding the items. Arguments already typed survive: "fire --new" with an item called
  // "Firefox" becomes "Firefox --new".
  base::Str text = args.len > 0 ? base::fmt("%s %s", items[sel].text, args) : base::StrDupTemp(items[sel].text);
  vorn::InputSetValue(&view->launcherQuery, text);
  vorn::App* app = vorn::CtxApp(ctx);
  vorn::Window* w = ctx ? ctx->window : nullptr;
  // An empty range at the end puts the caret behind the text, ready for arguments.
  vorn::InputSetSelectedRange(&view->launcherQuery, app, w, text.len, text.len);
  view->launcherSelected = 0;
  ApplyLauncherSize(view, ctx);
}

}  // namespace

// Listens in the capture phase on the bar, so it sees keys before the text field does. Keys it
// does not consume go on to the field as ordinary typing.
void LauncherOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !e || !e->down || !view->compactMode) return;
  RunCommandItem* items = nullptr;
  // With an empty query the count is zero, so Enter and the arrows have nothing to act on but are
  // still consumed.
  int count = Query(view).len > 0 ? CollectItems(view, &items) : 0;
  switch (e->key) {
    case kLauncherEnter:
      if (count > 0) {
        int sel = view->launcherSelected >= 0 && view->launcherSelected < count ? view->launcherSelected : 0;
        LauncherRun(view, ctx, sel);
      }
      Consume(e);
      break;
    case kLauncherTab:
      // With no match Tab is left unconsumed, unlike the other keys handled here.
      if (count == 0) return;
      CompleteSelected(view, ctx, items, count);
      Consume(e);
      break;
    case kLauncherEscape:
      // Escape works in two stages: the first press clears the text, and a press on an empty field
      // leaves compact mode.
      if (Query(view).len == 0) {
        AppExitCompactMode(view, ctx);
      } else {
        vorn::InputSetValue(&view->launcherQuery, base::Str());
        view->launcherSelected = 0;
        ApplyLauncherSize(view, ctx);
      }
      Consume(e);
      break;
    case kLauncherUp:
    case kLauncherDown:
      if (count > 0) {
        int step = e->key == kLauncherUp ? -1 : 1;
        // Wraps at both ends. The added count is needed because the remainder of a negative number
        // is negative in C++: Up from row 0 of 5 gives (-1 + 5) % 5 = 4, and Down from row 4 gives
        // 0.
        view->launcherSelected = ((view->launcherSelected + step) % count + count) % count;
      }
      Consume(e);
      break;
    default:
      return;
  }
  Repaint(ctx);
}

void LauncherOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event || event->kind != vorn::InputEventChange) return;
  // The rows are about to change, so the selection returns to the best-placed first row. The
  // resize then collects the matches for the new text.
  view->launcherSelected = 0;
  ApplyLauncherSize(view, ctx);
  Repaint(ctx);
}

void LauncherOnRowDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*, u64 index) {
  // The cast is harmless to the list access because LauncherRun checks the range.
  if (view) LauncherRun(view, ctx, (int)index);
}

void LauncherOnRowHover(AppView* view, vorn::Ctx* ctx, const vorn::HoverEvent* hover, u64 index) {
  // Leaving a row is ignored, so the last row hovered stays selected and Enter still has a target.
  if (!view || (hover && !hover->hovered)) return;
  view->launcherSelected = (int)index;
  Repaint(ctx);
}

void CompactOnExit(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { AppExitCompactMode(view, ctx); }

namespace {

void DragHandleDown(AppView*, vorn::Ctx* ctx, const vorn::MouseDownEvent*) {
  if (ctx && ctx->window) vorn::AppDrag(ctx->window);
}

vorn::El* DragHandle(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  // Two columns of three dots, 3 points each with gaps of 3, make a grip 9 wide and 15 high,
  // centred in the handle.
  vorn::El* grid = vorn::Div(ctx->arena)->FlexRow()->Gap(3);
  for (int col = 0; col < 2; col++) {
    vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->Gap(3);
    for (int row = 0; row < 3; row++) {
      column->Child(vorn::Div(ctx->arena)->W(3)->H(3)->Radius(2)->Bg(vorn::BackgroundSolidOf(t.muted_foreground)));
    }
    grid->Child(column);
  }
  vorn::El* handle = vorn::Div(ctx->arena)
                         ->Id(base::Str("launcher-drag"))
                         ->FlexRow()
                         ->W(28)
                         ->H(kBarH)
                         ->Shrink0()
                         ->ItemsCenter()
                         ->JustifyCenter()
                         ->OnMouseDown(vorn::Listen(LauncherSelf(view, ctx), &DragHandleDown))
                         ->Child(grid);
  return AppTip(ctx, handle, base::Str("Drag to move the window"), base::Str());
}

}  // namespace

vorn::El* RenderLauncher(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->compactMode) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  // Installed once per view rather than on each render; the flag stays set when compact mode is
  // left and entered again.
  if (!view->launcherListening) {
    view->launcherQuery.onEvent = vorn::Listen(LauncherSelf(view, ctx), &LauncherOnChange);
    view->launcherListening = true;
  }
  // The field is all the window takes keys with: it gets the keyboard back whenever it lost it
  // (a press on the bar, the focus of the palette that opened compact mode).
  if (ctx->window && ctx->window->focusedInput != &view->launcherQuery) {
    vorn::InputFocus(&view->launcherQuery, ctx->app, ctx->window);
  }
  vorn::El* bar = vorn::Div(ctx->arena)
                      ->Id(base::Str("launcher-bar"))
                      ->FlexRow()
                      ->WFrac(1)
                      ->H(kBarH)
                      ->Shrink0()
                      ->ItemsCenter()
                      ->Gap(5)
                      ->PadR(5)
                      ->PadL(base::PlatSecondaryIsCommand() ? 80 : 12)
                      ->Bg(vorn::BackgroundSolidOf(t.title_bar_background))
                      ->CaptureKeyDown(vorn::Listen(LauncherSelf(view, ctx), &LauncherOnKey));
  bar->Child(DragHandle(view, ctx, t));
  vorn::El* input = vorn::Input::New(ctx, &view->launcherQuery, AppInputStyle(t, 12.0f));
  // Growing with a minimum width of zero lets the field take the space the handle and exit button
  // leave, and shrink with the bar.
  bar->Child(vorn::Div(ctx->arena)
                 ->Id(base::Str("launcher"))
                 ->FlexRow()
                 ->ItemsCenter()
                 ->Grow(1)
                 ->MinW(0)
                 ->H(26)
                 ->PadX(6)
                 ->Radius(6)
                 ->Bg(vorn::BackgroundSolidOf(t.input_background))
                 ->Border(1, t.input_border)
                 ->Child(input));
  vorn::El* exit = vorn::Div(ctx->arena)
                       ->Id(base::Str("launcher-exit"))
                       ->FlexRow()
                       ->W(26)
                       ->H(26)
                       ->Radius(6)
                       ->Shrink0()
                       ->ItemsCenter()
                       ->JustifyCenter()
                       ->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))
                       ->OnClick(vorn::Listen(LauncherSelf(view, ctx), &CompactOnExit))
                       ->Child(vorn::IconEl(ctx->arena, vorn::IconMaximize, 15)->Fg(t.muted_foreground));
  bar->Child(AppTip(ctx, exit, base::Str("Exit compact mode"), base::Str("Esc")));
  return bar;
}

namespace {

// The index is the position in the whole list, not among the visible rows. The selection test and
// both listeners depend on that once the list is scrolled.
vorn::El* DropRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const RunCommandItem& it, int index) {
  bool selected = index == view->launcherSelected;
  vorn::El* row = vorn::Div(ctx->arena)
                      ->Id(base::StrDup(ctx->arena, base::fmt("launcher-row-%d", index)))
                      ->FlexRow()
                      ->WFrac(1)
                      ->H(kRowH)
                      ->Shrink0()
                      ->ItemsCenter()
                      ->PadX(8)
                      ->Gap(8)
                      ->OnMouseDown(vorn::ListenWithArg(LauncherSelf(view, ctx), &LauncherOnRowDown, (u64)index))
                      ->OnHover(vorn::ListenWithArg(LauncherSelf(view, ctx), &LauncherOnRowHover, (u64)index));
  // The selected row gets no hover colour, so its highlight stays while the pointer is on it.
  if (selected) {
    row->Bg(vorn::BackgroundSolidOf(t.selection_background));
  } else {
    row->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  }
  row->Child(vorn::TextEl(ctx->arena, it.text)->Font(12)->Fg(t.foreground)->Truncate()->Grow(1)->MinW(0));
  // The label is preferred; the kind, which PlanLaunch also tests, is the fallback text.
  base::Str kind = it.label.len > 0 ? it.label : it.kind;
  if (kind.len > 0) {
    row->Child(vorn::TextEl(ctx->arena, kind)
                   ->Font(11)
                   ->Fg(selected ? t.foreground : t.muted_foreground)
                   ->Truncate()
                   ->MinW(0));
  }
  return row;
}

vorn::El* DropStatus(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  const AppNotification* n = AppNewestNotification(view);
  // The newest notification takes the place of the key hints, which is how a failed start becomes
  // visible in compact mode.
  base::Str text = n ? n->message : base::Str("Up/Down  Enter launch  Tab complete  Esc close");
  vorn::Rgba color = !n                                              ? t.muted_foreground
                     : n->type == vorn::component::NotificationError ? t.danger_background
                                                                     : t.foreground;
  // The text is copied into the render arena, so the element does not depend on the notification's
  // own storage.
  return vorn::Div(ctx->arena)
      ->FlexRow()
      ->WFrac(1)
      ->H(kRowH)
      ->Shrink0()
      ->ItemsCenter()
      ->JustifyCenter()
      ->PadX(8)
      ->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(11)->Fg(color)->Truncate()->MinW(0));
}

}  // namespace

vorn::El* RenderLauncherDrop(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->compactMode || Query(view).len == 0) return nullptr;
  RunCommandItem* items = nullptr;
  int count = CollectItems(view, &items);
  // No matches means no drop-down, in agreement with ApplyLauncherSize, which leaves just the
  // bar's height for a count of zero.
  if (count == 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  // The list may have become shorter since the selection was made, so it is corrected before it is
  // used for scrolling.
  if (view->launcherSelected < 0 || view->launcherSelected >= count) view->launcherSelected = 0;
  int sel = view->launcherSelected;
  // Scrolls by the least amount that shows the selection. With eleven rows from 0 visible,
  // selecting row 11 moves the first to 1; wrapping round to row 0 moves it back to 0.
  if (sel < view->launcherFirstVisible) view->launcherFirstVisible = sel;
  if (sel > view->launcherFirstVisible + kShownRows - 1) view->launcherFirstVisible = sel - (kShownRows - 1);
  vorn::El* drop = vorn::Div(ctx->arena)
                       ->Id(base::Str("launcher-drop"))
                       ->FlexCol()
                       ->Absolute()
                       ->Top(kBarH)
                       ->Left(0)
                       ->Right(0)
                       ->Bg(vorn::BackgroundSolidOf(t.popover_background))
                       ->Border(1, t.border)
                       ->StopMouseDown();
  vorn::El* list = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->MaxH(kListMaxH)->ClipY();
  int end = view->launcherFirstVisible + kShownRows < count ? view->launcherFirstVisible + kShownRows : count;
  // Rows outside the visible range are not built, so a full list of 80 costs eleven elements rows
  // at most.
  for (int i = view->launcherFirstVisible; i < end; i++) list->Child(DropRow(view, ctx, t, items[i], i));
  drop->Child(list)->Child(DropStatus(view, ctx, t));
  return drop;
}

// --- Hot key ---

void CompactHotkeyInit(vorn::App*) {
  // No global hot key is registered on this platform; the setting is read so that a bad value
  // is met at start-up like every other setting.
  (void)SettingsCompactModeHotkey();
}

void CompactHotkeyShutdown() {}

// --- Registration ---

namespace {

// Adapts the toggle to the signature of a registered command; the command id is not needed.
void RunToggleCompactMode(AppView* view, vorn::Ctx* ctx, CmdId) { AppToggleCompactMode(view, ctx); }

// The constant exists for its initialiser, which registers the command during static
// initialisation, before main runs.
const bool kLauncherRegistered = CmdRegisterOperation(kCmdToggleCompactMode, 0, &RunToggleCompactMode);

// Escape in the list leaves compact mode through this hook.
const bool kLauncherWindowHooks = [] {
  // Going through a hook lets the caller leave compact mode without including the launcher.
  gWindowHooks.chrome.exitCompactMode = &AppExitCompactMode;
  return true;
}();

}  // namespace
