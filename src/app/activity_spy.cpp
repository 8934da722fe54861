// The activity spy and log of a window, drawn above the status bar: the strip showing the newest
// remote request (area, text, result and duration, counting while it runs) and the 220-point
// panel holding the whole activity log in a read-only text area that follows its end. The ring
// and the log are shared with the threads that make requests; everything here reads them through
// their locked accessors, which copy.
//
//   100 ms tick (shown only) ── generation changed ── busy? repaint
//   RenderActivitySpy ── log open: panel (reload when the length or generation moved) ── else strip

#include "app/activity_spy.h"

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "fs/activity.h"
#include "vorn/base/fmt.h"
#include "vorn/component/icon.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/feature_timers.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// Draws the newest remote request as a strip, or the whole log as a panel, from state kept in
// AppView. RenderActivitySpy picks one of them and has ReloadLog refresh the text area;
// ActivitySpyOnTick asks for repaints. Two generation numbers are kept apart: the tick's, for
// repainting, and the log's, for reloading. Setting activityLogShownLen to -1 asks for a fresh
// load that goes to the end. Bringing that end into view takes a later frame, requested through
// activityLogRevealPending.
constexpr float kSpyStripH = 22;
// The parts add up: a header of 22, a body of 197 and a top border of 1 make 220, and the body
// less its bottom padding of 8 leaves 189 for the area. Change one and the others have to follow.
constexpr float kSpyLogH = 220;
constexpr float kSpyLogBodyH = 197;
constexpr float kSpyLogAreaH = 189;
constexpr int kSpyClickExpand = 30;
constexpr int kSpyClickClose = 31;
constexpr int kSpyClickLogClose = 32;
constexpr int kSpyClickLogClear = 33;
constexpr int kSpyBusyLookback = 12;

vorn::Entity<AppView> SpySelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void SpyRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// Copies the whole log into the text area when it changed; the caret follows the end when it
// sat there (or on the first load), else caret, selection and scroll stay where they were.
void ReloadLog(AppView* view, vorn::Ctx* ctx) {
  // Length and generation are read before the text. If a request ends in between, the text is
  // newer than the recorded numbers and the next frame reloads once more; read afterwards, they
  // could mark an older text as current.
  int len = ActivityLogLen();
  u64 gen = ActivityGeneration();
  vorn::InputState* in = &view->activityLogInput;
  if (view->activityLogShownLen == len && view->activityLogShownGen == gen) return;
  // Taken before InputSetValue replaces the text. With 100 bytes shown, a bare caret at 100
  // follows the end; a caret at 40, or a selection from 20 to 100, stays put.
  int oldEnd = vorn::InputValue(in).len;
  bool follow =
      view->activityLogShownLen < 0 || (in->selection.start == in->selection.end && in->selection.start >= oldEnd);
  vorn::Selection keep = in->selection;
  double scroll = in->scrollPos;
  in->mode = vorn::InputMultiLine;
  in->readOnly = true;
  vorn::InputSetPlaceholder(in, base::Str("No completed requests yet"));
  TempArenaScope scope;
  base::Str text = ActivityLogTemp();
  vorn::InputSetValue(in, text);
  vorn::App* app = ctx ? ctx->app : nullptr;
  vorn::Window* window = ctx ? ctx->window : nullptr;
  if (follow) {
    vorn::InputSetSelectedRange(in, app, window, text.len, text.len);
    // The area lays the new text out in this frame: revealed now, the end would be measured
    // with the old lines (the panel just opened has no lines at all).
    view->activityLogRevealPending = true;
    if (window) vorn::AppInvalidate(window);
  } else {
    // The new text may be shorter: a kept selection of 80 to 120 becomes 80 to 100 in a text of
    // 100 bytes.
    int start = keep.start < text.len ? keep.start : text.len;
    int end = keep.end < text.len ? keep.end : text.len;
    vorn::InputSetSelectedRange(in, app, window, start, end);
    // Restored last, so that whatever the calls above do to the scroll position does not stick.
    in->scrollPos = scroll;
  }
  view->activityLogShownLen = len;
  view->activityLogShownGen = gen;
}

vorn::El* SpyText(vorn::Ctx* ctx, base::Str text, vorn::Rgba colour) {
  return vorn::TextEl(ctx->arena, text)->Font(float(UiFont()) - 1)->LineHeight(1.2f)->Fg(colour);
}

vorn::El* LogPanel(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::El* header = vorn::Div(arena)->FlexRow()->WFrac(1)->H(kSpyStripH)->ItemsCenter()->Gap(6)->PadL(12)->PadR(6);
  header->Child(SpyText(ctx, base::Str("Activity log"), t.muted_foreground)->Semibold()->Shrink0());
  header->Child(vorn::Div(arena)->Grow(1));
  header->Child(SpyButton(ctx, kSpyClickLogClear, vorn::IconBan, base::Str("Clear"),
                          vorn::Listen(SpySelf(view), &ActivityLogOnClear)));
  header->Child(SpyButton(ctx, kSpyClickLogClose, vorn::IconX, base::Str("Close"),
                          vorn::Listen(SpySelf(view), &ActivityLogOnClose)));
  // The area works on the view's own InputState, so text, caret and scroll position outlast the
  // elements, which are built anew at each render.
  vorn::component::Textarea* area =
      vorn::component::Textarea::New(ctx, base::Str("activity-log"), &view->activityLogInput)->H(kSpyLogAreaH);
  area->Readonly(true);
  vorn::El* areaEl = area->IntoEl();
  if (areaEl) areaEl->WFrac(1)->ClipY()->Fg(t.foreground)->Font(12)->Mono();
  vorn::El* body = vorn::Div(arena)->WFrac(1)->H(kSpyLogBodyH)->PadL(12)->PadR(6)->PadB(8);
  if (areaEl) body->Child(areaEl);
  return vorn::Div(arena)
      ->FlexCol()
      ->WFrac(1)
      ->H(kSpyLogH)
      ->Shrink0()
      ->Bg(vorn::BackgroundSolidOf(t.background))
      ->BorderT(1, t.border)
      ->Child(header)
      ->Child(body);
}

vorn::El* Strip(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const ActivityItem& item) {
  base::Arena* arena = ctx->arena;
  vorn::El* row = vorn::Div(arena)
                      ->FlexRow()
                      ->WFrac(1)
                      ->H(kSpyStripH)
                      ->ItemsCenter()
                      ->Gap(4)
                      ->PadL(12)
                      ->PadR(6)
                      ->Bg(vorn::BackgroundSolidOf(t.background))
                      ->BorderT(1, t.border)
                      ->ClipX();
  row->Child(SpyText(ctx, base::Str("Activity:"), t.muted_foreground)->Semibold()->PadR(6)->Shrink0());
  // The item's texts may lie in the temp arena scope that RenderActivitySpy opens and closes
  // before the row is painted, so the elements get copies in ctx->arena.
  row->Child(SpyText(ctx, base::StrDup(arena, item.name), t.foreground)->Semibold()->Shrink0());
  // The one text that may shrink: the name, the result and the buttons keep their width while a
  // long request text is cut.
  row->Child(
      SpyText(ctx, base::StrDup(arena, item.what), item.done ? t.muted_foreground : t.foreground)->Truncate()->MinW(0));
  // done is tested first, so failed counts just for a finished request. A running one shows "..."
  // in place of a result, followed by its duration so far.
  vorn::Rgba stateColour = !item.done ? t.foreground : item.failed ? t.danger_background : t.muted_foreground;
  base::Str state = base::StrDup(
      arena, base::fmt("%s %s", item.done ? item.result : base::Str("..."), ActivityDurationTemp(item.milliseconds)));
  row->Child(SpyText(ctx, state, stateColour)->Shrink0());
  row->Child(vorn::Div(arena)->Grow(1));
  row->Child(SpyButton(ctx, kSpyClickExpand, vorn::IconMaximize, base::Str("Show activity log"),
                       vorn::Listen(SpySelf(view), &ActivitySpyOnExpand)));
  row->Child(SpyButton(ctx, kSpyClickClose, vorn::IconX, base::Str("Hide activity"),
                       vorn::Listen(SpySelf(view), &ActivitySpyOnClose)));
  return row;
}

}  // namespace

vorn::El* SpyButton(vorn::Ctx* ctx, int clickId, vorn::IconName icon, base::Str tip, vorn::Listener onClick) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* button = vorn::Div(ctx->arena)
                         ->W(18)
                         ->H(18)
                         ->Shrink0()
                         ->Radius(3)
                         ->FlexRow()
                         ->ItemsCenter()
                         ->JustifyCenter()
                         ->Click(clickId)
                         ->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))
                         ->StopClick()
                         ->StopMouseDown();
  button->OnClick(onClick);
  if (vorn::El* el = vorn::component::Icon::New(ctx, icon)->Size(12.0f)->Color(t.muted_foreground)->IntoEl()) {
    button->Child(el);
  }
  return AppTip(ctx, button, tip, base::Str());
}

float ActivitySpyH(const AppView* view) {
  // Repeats the conditions of RenderActivitySpy, so that no height is kept when nothing is drawn.
  // With both flags set the log wins and the result is 220.
  if (!view || (!view->activitySpyShown && !view->activityLogShown) || !ActivityHasRecent()) return 0;
  return view->activityLogShown ? kSpyLogH : kSpyStripH;
}

vorn::El* RenderActivitySpy(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  if (view->activityLogShown) {
    if (!ActivityHasRecent()) {
      // An emptied ring hides the panel; -1 makes the next text count as a first load, which
      // follows the end.
      view->activityLogShownLen = -1;
      return nullptr;
    }
    vorn::InputState* in = &view->activityLogInput;
    // Done before ReloadLog, which may set the flag again for a text that is not laid out yet.
    // While viewportH is 0 there is no layout to scroll in, and the reveal stays pending.
    if (view->activityLogRevealPending && in->viewportH > 0) {
      view->activityLogRevealPending = false;
      vorn::InputScrollToCursor(in, vorn::InputMoveNone);
    }
    ReloadLog(view, ctx);
    return LogPanel(view, ctx, t);
  }
  if (!view->activitySpyShown) return nullptr;
  TempArenaScope scope;
  ActivityItem item{};
  if (ActivityRecent(&item, 1) < 1) return nullptr;
  return Strip(view, ctx, t, item);
}

void ActivityLogToggle(AppView* view) {
  if (!view) return;
  view->activityLogShown = !view->activityLogShown;
  // Reset on closing too; the next opening loads the text anew and puts the caret at its end.
  view->activityLogShownLen = -1;
}

void ActivitySpyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || (!view->activitySpyShown && !view->activityLogShown)) return;
  u64 gen = ActivityGeneration();
  if (gen != view->activitySeenGeneration) {
    view->activitySeenGeneration = gen;
    TempArenaScope scope;
    ActivityItem items[kSpyBusyLookback];
    int n = ActivityRecent(items, kSpyBusyLookback);
    // Worked out afresh from the newest 12 entries whenever the generation moves; one of them
    // still running is enough to set it.
    view->activityBusy = false;
    for (int i = 0; i < n; i++) view->activityBusy = view->activityBusy || !items[i].done;
    SpyRepaint(ctx);
    return;
  }
  // No entry changed, but a running request's duration did. The strip shows it; the log panel does
  // not, so it is left alone.
  if (view->activityBusy && !view->activityLogShown) SpyRepaint(ctx);
}

void ActivitySpyOnExpand(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  // The button sits in the strip, which is drawn while the log is closed, so the toggle opens the
  // log. activitySpyShown stays set, and the strip can return when the log closes.
  ActivityLogToggle(view);
  SpyRepaint(ctx);
}

void ActivitySpyOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->activitySpyShown = false;
  SpyRepaint(ctx);
}

void ActivityLogOnClear(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  ActivityClear();
  view->activityLogShownLen = -1;
  SpyRepaint(ctx);
}

void ActivityLogOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->activityLogShown = false;
  SpyRepaint(ctx);
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kActivitySpyRegistered =
    AppFeatureRegister(AppFeature{kFeatActivitySpy, 100, &ScopedTick<ActivitySpyOnTick>,
                                  [](AppView* view) { return view->activitySpyShown || view->activityLogShown; }});

void RunToggleLog(AppView* view, vorn::Ctx* ctx, CmdId) {
  ActivityLogToggle(view);
  SpyRepaint(ctx);
}

const bool kActivityLogCommand = CmdRegisterOperation(kCmdToggleActivityLog, 0, &RunToggleLog);

// The bottom area stacks the activity spy through these hooks.
const bool kActivitySpyWindowHooks = [] {
  // The two are set together because the height kept has to match what is drawn.
  gWindowHooks.chrome.activitySpyH = &ActivitySpyH;
  gWindowHooks.chrome.renderActivitySpy = &RenderActivitySpy;
  return true;
}();

}  // namespace
