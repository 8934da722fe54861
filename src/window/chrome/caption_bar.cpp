// The caption bar, the status tray, the CPU details strip and their painters. The window has no
// decorations of the window manager: the caption is its title bar (the kit's, with the desktop's
// window buttons), and a press on its body arms a window drag that the list's mouse-move
// handling starts after 5 points. The CPU, memory, commit, disk and network histories come from
// the proc tree, a sample a second (tray_samples.h); there is no GPU source here, and the battery
// comes from the power supplies.

#include "window/chrome/caption_bar.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/time_format.h"
#include "commands/commands.h"
#include "file_list/path_names.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/sys_monitor.h"
#include "vorn/component/window_chrome.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/button_layout.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/dock_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// Click ids of the caption and the tray.
constexpr int kClickCaptionIcon = 8;
constexpr int kClickCaptionBody = 11;
constexpr int kClickQuickToggle = 23;
constexpr int kClickScreenshot = 1;
constexpr int kClickCpuGraph = 15;
constexpr int kClickBattery = 16;
constexpr int kClickClock = 17;
constexpr int kClickAuthenticator = 29;

constexpr int kCaptionTextMax = 127;  // the clock buffers hold 128 bytes with the terminator
// A platform whose secondary modifier is Command keeps room for its own window buttons; here
// the bar's content reaches 4 points past its start edge.
constexpr float kCaptionPadCommand = 64;
constexpr float kCaptionPadCtrl = -4;
constexpr u64 kNetworkScaleMin = 131072;  // bytes per second: a quiet link stays near the bottom
constexpr int kCaptionLeavesMax = 16;

vorn::Entity<AppView> CaptionSelf(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// --- Clock ---

// Copies text into a 128-byte buffer, cut to 127 bytes on a whole UTF-8 character: a localised
// day name never ends in half a character.
void CaptionKeep(char* buffer, base::Str text) {
  int n = text.len > 0 ? text.len : 0;
  if (n > kCaptionTextMax) {
    n = kCaptionTextMax;
    while (n > 0 && base::Utf8IsCont(text.s[n])) n--;
  }
  if (n > 0) std::memcpy(buffer, text.s, size_t(n));
  buffer[n] = 0;
}

void CaptionRefreshClock(AppView* view) {
  time_t now = time(nullptr);
  tm local{};
  if (!localtime_r(&now, &local)) {
    view->clockText[0] = view->clockTip[0] = 0;
    return;
  }
  char date[128], clock[128];
  size_t dateLen = strftime(date, sizeof date, "%A, %B %d, %Y", &local);
  size_t clockLen = strftime(clock, sizeof clock, "%H:%M:%S", &local);
  base::Str layout = SettingsStatusBarDateTimeFormat();
  CaptionKeep(view->clockText, layout.len > 0 ? FormatGoTimeTemp(layout, &local) : base::Str());
  base::Str dateText(date, int(dateLen)), clockText(clock, int(clockLen));
  base::Str tip = dateLen > 0 && clockLen > 0 ? base::fmt("%s %s", dateText, clockText)
                  : dateLen > 0               ? dateText
                                              : clockText;
  CaptionKeep(view->clockTip, tip);
}

// --- Caption listeners the bar installs for itself ---

// The close button of the desktop's window-button layout.
void CaptionOnCloseButton(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (ctx && ctx->window) vorn::AppClose(ctx->window);
}

void CaptionOnTabDrop(AppView* view, vorn::Ctx* ctx, const vorn::DropEvent* drop, u64 leaf) {
  AppTabBarOnDrop(view, ctx, drop, long(i64(leaf)));
}

// --- Caption bar ---

// The application icon (an empty box while the progress bird flies) and, outside compact mode,
// the quick-access toggle; as wide as the sidebar while it is shown.
vorn::El* CaptionLeftGroup(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, vorn::Entity<AppView> self) {
  base::Arena* arena = ctx->arena;
  vorn::El* group =
      vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->PadL(10)->PadR(8)->GapX(6);
  vorn::El* iconBox =
      vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->Click(kClickCaptionIcon);
  iconBox->OnClick(vorn::Listen(self, &CaptionOnSystemMenu));
  bool birdFlies = WindowCall(gWindowHooks.chrome.birdFlies, view);
  vorn::El* icon = birdFlies ? nullptr : AppIconEl(arena, base::Str("res/hummingbird.svg"), 16);
  iconBox->Child(icon ? icon : vorn::Div(arena)->W(16)->H(16)->Shrink0());
  group->Child(iconBox);
  if (view->compactMode) return group;
  bool shown = view->quickAccessShown;
  vorn::Background hover = vorn::BackgroundSolidOf(t.secondary_hover_background);
  vorn::El* toggle = vorn::Div(arena)->FlexRow()->W(26)->H(26)->Shrink0()->Radius(6)->ItemsCenter()->JustifyCenter();
  toggle->Click(kClickQuickToggle)->HoverBg(hover)->OnClick(vorn::Listen(self, &CaptionOnQuickAccess));
  toggle->StopClick()->StopMouseDown();
  if (shown) toggle->Bg(hover);
  toggle->Child(vorn::IconEl(arena, vorn::IconPanelLeft, 15)->Fg(shown ? t.foreground : t.muted_foreground));
  AppCmdTip(ctx, toggle, base::Str("Toggle Quick Access"), kCmdToggleQuickAccess);
  group->Child(toggle);
  if (shown) group->W(WindowCall(gWindowHooks.chrome.quickAccessW));  // the tab strips then start above the panes
  return group;
}

// The tab strips of the panes along the window's top edge, 4 points apart; a growing empty
// element when there are none. Every strip but the last is as wide as its pane was in the last
// frame; the last one, and one whose pane has no width yet, grows by its share of the width.
void CaptionAddStrips(AppView* view, vorn::Ctx* ctx, vorn::El* row) {
  int leaves[kCaptionLeavesMax];
  float shares[kCaptionLeavesMax];
  int n = AppDockCollectCaptionLeaves(view, leaves, shares, kCaptionLeavesMax);
  base::Arena* arena = ctx->arena;
  if (n <= 0) {
    row->Child(vorn::Div(arena)->Grow(1));
    return;
  }
  for (int i = 0; i < n; i++) {
    if (i > 0) row->Child(vorn::Div(arena)->W(4)->H(vorn::kSizeFull)->Shrink0());
    vorn::El* holder = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->MinW(0)->ItemsCenter()->ClipX();
    holder->Child(RenderTabs(view, ctx, leaves[i], true));
    int leaf = leaves[i];
    float paneW = leaf >= 0 && leaf < int(view->dock.size()) ? view->dock[size_t(leaf)].paneBounds.w : 0;
    if (i < n - 1 && paneW > 1) holder->W(paneW);
    else holder->Grow(shares[i] > 0 ? shares[i] : 1)->Basis(0);
    row->Child(holder);
  }
}

// The bar's start padding: 64 where the secondary modifier is Command, else -4, unless the
// desktop puts window buttons at the start, which then keep the room the kit's title bar gives
// them.
void CaptionPadStart(vorn::Ctx* ctx, vorn::El* bar) {
  vorn::WindowButtonLayout layout = vorn::WindowButtonsOf(ctx->window, ctx->arena);
  if (layout.left[0] != vorn::WindowButtonNone) return;
  bar->PadS(base::PlatSecondaryIsCommand() ? kCaptionPadCommand : kCaptionPadCtrl, ctx->app);
}

// --- Graphs ---

// Sample j (0 oldest) of a series, in 0..1 of its scale; false when the series does not exist.
struct CaptionSeries {
  const u8* percent = nullptr;
  const u64* bytes = nullptr;
  u64 scale = 1;
};

bool CaptionSeriesOf(const CaptionMonitors& m, int kind, int index, CaptionSeries* out) {
  switch (kind) {
    case kGraphCpu:
      out->percent = m.cpu;
      return true;
    case kGraphCore:
      if (index < 0 || index >= m.coreCount || size_t(index + 1) * kCaptionHistory > m.cores.size()) return false;
      out->percent = m.cores.data() + size_t(index) * kCaptionHistory;
      return true;
    case kGraphMemory:
      out->percent = m.memory;
      return true;
    case kGraphCommit:
      out->percent = m.commit;
      return true;
    case kGraphGpu:
      if (index < 0 || index >= m.gpuCount || size_t(index + 1) * kCaptionHistory > m.gpus.size()) return false;
      out->percent = m.gpus.data() + size_t(index) * kCaptionHistory;
      return true;
    case kGraphDisk:
      out->percent = m.disk;
      return true;
    case kGraphNetwork: {
      out->bytes = m.network;
      out->scale = kNetworkScaleMin;
      int n = m.samples < kCaptionHistory ? m.samples : kCaptionHistory;
      for (int j = 0; j < n; j++) out->scale = m.network[j] > out->scale ? m.network[j] : out->scale;
      return true;
    }
    default:
      return false;
  }
}

float CaptionSeriesAt(const CaptionSeries& s, int j) {
  if (s.percent) return float(s.percent[j]) / 100;
  float v = float(double(s.bytes[j]) / double(s.scale));
  return v < 1 ? v : 1;
}

vorn::Rgba CaptionGraphColor(const vorn::Theme& t, int kind) {
  switch (kind) {
    case kGraphCpu:
    case kGraphCore:
      return t.base_green;
    case kGraphGpu:
      return t.base_magenta;
    case kGraphNetwork:
      return t.base_cyan;
    default:
      return t.base_blue;
  }
}

vorn::Path* CaptionRoundRect(vorn::PaintCtx* pc, float x, float y, float w, float h, float r) {
  constexpr float kPi = 3.14159265358979f;
  vorn::Path* p = vorn::PathNew(pc, true);
  vorn::PathMoveTo(pc, p, x + r, y);
  vorn::PathLineTo(pc, p, x + w - r, y);
  vorn::PathArcTo(pc, p, x + w - r, y + r, r, -kPi / 2, 0, true);
  vorn::PathLineTo(pc, p, x + w, y + h - r);
  vorn::PathArcTo(pc, p, x + w - r, y + h - r, r, 0, kPi / 2, true);
  vorn::PathLineTo(pc, p, x + r, y + h);
  vorn::PathArcTo(pc, p, x + r, y + h - r, r, kPi / 2, kPi, true);
  vorn::PathLineTo(pc, p, x, y + r);
  vorn::PathArcTo(pc, p, x + r, y + r, r, kPi, 3 * kPi / 2, true);
  vorn::PathClose(pc, p);
  return p;
}

// The label a framed graph prints over its plot; empty for the network series.
base::Str CaptionGraphLabelTemp(const CaptionMonitors& m, int kind, int index) {
  constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
  if (kind == kGraphMemory)
    return base::fmt("%.1f / %.1f GB", double(m.memoryUsed) / kGiB, double(m.memoryTotal) / kGiB);
  if (kind == kGraphCommit)
    return base::fmt("%.1f / %.1f GB", double(m.commitUsed) / kGiB, double(m.commitLimit) / kGiB);
  CaptionSeries s;
  if (kind == kGraphNetwork || !CaptionSeriesOf(m, kind, index, &s)) return base::Str();
  int newest = m.samples > 0 ? int(s.percent[(m.samples < kCaptionHistory ? m.samples : kCaptionHistory) - 1]) : 0;
  return base::fmt("%d%%", newest);
}

// One graph element painted by PaintCpuGraph; a framed one carries its centred label.
vorn::El* CaptionGraphEl(AppView* view, vorn::Ctx* ctx, int kind, int index, bool framed) {
  base::Arena* arena = ctx->arena;
  vorn::El* el = vorn::Div(arena);
  CaptionGraph* data = arena ? base::ArenaNew<CaptionGraph>(arena) : nullptr;
  if (!el || !data) return el;
  *data = CaptionGraph{view, kind, index, framed};
  el->PaintHook(&PaintCpuGraph, data);
  if (!framed) return el;
  base::Str label = CaptionGraphLabelTemp(view->monitors, kind, index);
  el->FlexRow()->ItemsCenter()->JustifyCenter();
  if (label.len > 0) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    el->Child(vorn::TextEl(arena, base::StrDup(arena, label))->Font(10)->Fg(t.foreground));
  }
  return el;
}

vorn::El* CaptionSmallText(vorn::Ctx* ctx, const char* text, float size, vorn::Rgba color) {
  return vorn::TextEl(ctx->arena, base::Str(text))->Font(size)->Fg(color)->Shrink0();
}

// --- Status tray ---

vorn::El* TrayVersion(vorn::Ctx* ctx, const vorn::Theme& t, vorn::Entity<AppView> self) {
  vorn::El* box = vorn::Div(ctx->arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->PadX(4);
  box->Child(CaptionSmallText(ctx, "ver 26.11.26", float(UiFont() - 1), t.muted_foreground));
  box->OnClick(vorn::Listen(self, &StatusOnVersion));
  return gWindowHooks.chrome.aboutCard ? gWindowHooks.chrome.aboutCard(ctx, box) : box;
}

vorn::El* TrayBattery(AppView* view, vorn::Ctx* ctx) {
  vorn::El* el = vorn::Div(ctx->arena)->W(24)->H(vorn::kSizeFull)->Shrink0()->Click(kClickBattery);
  el->PaintHook(&PaintBattery, view);
  base::Str text(view->batteryText);
  return AppTip(ctx, el, text.len > 0 ? text : base::Str("Battery status"), base::Str());
}

vorn::El* TrayClock(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::El* box =
      vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->PadX(4)->Click(kClickClock);
  base::Str text = base::StrDup(arena, base::Str(view->clockText));
  box->Child(vorn::TextEl(arena, text)->Font(float(UiFont() - 1))->Fg(t.muted_foreground));
  return AppTip(ctx, box, base::Str(view->clockTip), base::Str());
}

vorn::El* TrayButton(vorn::Ctx* ctx, const vorn::Theme& t, int click, vorn::Listener listener) {
  vorn::El* el = vorn::Div(ctx->arena)->FlexRow()->W(26)->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->JustifyCenter();
  return el->Click(click)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))->OnClick(listener);
}

// --- CPU details ---

// The width of the memory and commit graphs: their label at its widest (the total twice) + 16.
float CpuDetailsLabelW(AppView* view, vorn::Ctx* ctx, u64 total) {
  constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
  base::Str text = base::fmt("%.1f / %.1f GB", double(total) / kGiB, double(total) / kGiB);
  vorn::PaintCtx* pc = ctx->window ? &ctx->window->paint : nullptr;
  return UiMeasureText(pc, text, 10, false).w + 16;
}

}  // namespace

// --- Refresh and tick ---

void CaptionRefresh(AppView* view) {
  if (!view) return;
  // The machine's battery from its power supplies; none (a desktop) hides the indicator. On mains
  // power it charges; this system reports no battery saver.
  vorn::SysState power{};
  TrayReadBattery(&power);
  view->batteryLevel = power.hasBattery ? int(power.batteryPercent + 0.5f) : -1;
  view->batteryCharging = power.hasBattery && power.onAcPower;
  view->batterySaver = false;
  view->batteryText[0] = 0;
  CaptionRefreshClock(view);
  TraySampleInto(&view->monitors, vorn::ClockMonotonicNs());
}

void CaptionApplyWindowIcon(vorn::Window*) {}

// Key bindings of the settings that could not be applied are shown once, in the first window
// whose tick asks.
void CaptionOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  CaptionRefresh(view);
  base::Str problem = CmdTakeBindingProblem();
  if (problem.len > 0) AppNotify(ctx, problem, vorn::component::NotificationError, 4000);
  base::StrFree(problem);
  vorn::Notify(ctx);
}

// --- Caption bar ---

vorn::El* RenderCaptionBar(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::Entity<AppView> self = CaptionSelf(view, ctx);
  base::Arena* arena = ctx->arena;
  vorn::El* row = vorn::Div(arena)
                      ->FlexRow()
                      ->W(vorn::kSizeFull)
                      ->H(vorn::kSizeFull)
                      ->Grow(1)
                      ->MinW(0)
                      ->ItemsCenter()
                      ->Click(kClickCaptionBody);
  row->OnMouseDown(vorn::Listen(self, &CaptionOnBodyMouseDown));
  row->OnDrop(base::Str("fm-tab"), vorn::ListenWithArg(self, &CaptionOnTabDrop, u64(i64(view->dockFocused))));
  row->OnMouseUpOut(vorn::Listen(self, &AppTabBarOnMouseUpOut));
  row->Child(CaptionLeftGroup(view, ctx, t, self));
  CaptionAddStrips(view, ctx, row);
  if (vorn::El* bird = WindowCall(gWindowHooks.chrome.renderBird, view, ctx, 10.0f)) row->Child(bird);

  vorn::component::TitleBar* bar = vorn::component::TitleBar::New(ctx);
  if (!bar) return row;
  bar->Child(row)->OnCloseWindow(vorn::Listen(self, &CaptionOnCloseButton));
  vorn::El* root = bar->IntoEl();
  root->Bg(vorn::BackgroundSolidOf(t.tab_bar_background))->BorderB(0, t.tab_bar_background);
  CaptionPadStart(ctx, root);
  return root;
}

void CaptionOnSystemMenu(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent* click) {
  if (ctx && ctx->window && click && click->clickCount >= 2) vorn::AppClose(ctx->window);
}

void CaptionOnBodyMouseDown(AppView* view, vorn::Ctx*, const vorn::MouseDownEvent* press) {
  if (!view || !press || press->button != vorn::MouseLeft) return;
  view->captionDragArmed = press->clickCount < 2;
  view->captionDragFrom = base::PointF{press->x, press->y};
}

void CaptionOnQuickAccess(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  WindowCall(gWindowHooks.chrome.toggleQuickAccess, view, ctx, false);
}

void CaptionOnAuthenticator(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  WindowCall(gWindowHooks.chrome.openAuthenticator, view, ctx);
}

void CaptionOnScreenshotClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click) {
  WindowCall(gWindowHooks.chrome.takeScreenshot, view, ctx, click);
}

void CaptionOnCpuGraph(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->cpuDetails = !view->cpuDetails;
  if (ctx) vorn::TooltipHide(ctx->window);
  vorn::Notify(ctx);
}

void StatusOnVersion(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  WindowCall(gWindowHooks.chrome.showAbout, ctx ? ctx->window : nullptr);
}

// --- Status tray ---

vorn::El* RenderStatusTray(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::Entity<AppView> self = CaptionSelf(view, ctx);
  base::Arena* arena = ctx->arena;
  vorn::El* tray = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter()->GapX(2);
  tray->Child(TrayVersion(ctx, t, self));
  if (view->batteryLevel >= 0) tray->Child(TrayBattery(view, ctx));
  if (view->clockText[0]) tray->Child(TrayClock(view, ctx, t));

  vorn::El* cpu =
      CaptionGraphEl(view, ctx, kGraphCpu, -1, false)->W(26)->H(vorn::kSizeFull)->Shrink0()->Click(kClickCpuGraph);
  tray->Child(AppCpuTip(cpu->OnClick(vorn::Listen(self, &CaptionOnCpuGraph))));

  vorn::El* shot = TrayButton(ctx, t, kClickScreenshot, vorn::Listen(self, &CaptionOnScreenshotClick));
  shot->Child(AppIconEl(arena, base::Str("icons/camera.svg"), 14)->Fg(t.muted_foreground));
  tray->Child(AppTip(ctx, shot, base::Str("Take screenshot"),
                     WindowCall(gWindowHooks.chrome.screenshotHotkey) ? base::Str("PrtSc") : base::Str()));

  vorn::El* auth = TrayButton(ctx, t, kClickAuthenticator, vorn::Listen(self, &CaptionOnAuthenticator));
  auth->Child(CaptionSmallText(ctx, "A", 13, t.muted_foreground)->Semibold());
  tray->Child(AppCmdTip(ctx, auth, base::Str("Authenticator"), kCmdAuthenticator));
  return tray;
}

// --- CPU details strip and tooltip ---

vorn::El* RenderCpuUsageInfo(AppView* view, vorn::Ctx* ctx) {
  if (!view || !view->cpuDetails || !ctx || !ctx->app) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  const CaptionMonitors& m = view->monitors;
  vorn::El* col = vorn::Div(arena)->FlexCol()->W(vorn::kSizeFull)->H(kCpuDetailsH)->Shrink0();
  col->Bg(vorn::BackgroundSolidOf(t.background))->BorderT(1, t.border);
  vorn::El* row = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(30)->ItemsCenter()->PadX(8)->PadY(3);
  row->Child(CaptionSmallText(ctx, "Total: ", 10, t.foreground));
  row->Child(CaptionGraphEl(view, ctx, kGraphCpu, -1, true)->Grow(1)->MinW(0)->H(vorn::kSizeFull));
  row->Child(CaptionSmallText(ctx, " CPU: ", 10, t.foreground));
  for (int i = 0; i < m.coreCount; i++)
    row->Child(CaptionGraphEl(view, ctx, kGraphCore, i, true)->Grow(1)->MinW(0)->H(vorn::kSizeFull));
  row->Child(CaptionSmallText(ctx, " Mem: ", 10, t.foreground));
  row->Child(CaptionGraphEl(view, ctx, kGraphMemory, -1, true)
                 ->H(vorn::kSizeFull)
                 ->W(CpuDetailsLabelW(view, ctx, m.memoryTotal)));
  row->Child(CaptionSmallText(ctx, " Commit: ", 10, t.foreground));
  row->Child(CaptionGraphEl(view, ctx, kGraphCommit, -1, true)
                 ->H(vorn::kSizeFull)
                 ->W(CpuDetailsLabelW(view, ctx, m.commitLimit)));
  return col->Child(row);
}

vorn::El* RenderCpuUsageTooltip(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  const CaptionMonitors& m = view->monitors;
  auto graph = [&](int kind, int index) {
    return CaptionGraphEl(view, ctx, kind, index, false)->W(26)->H(26)->Shrink0();
  };
  vorn::El* cpu = vorn::Div(arena)->FlexRow()->GapX(2)->ItemsCenter();
  cpu->Child(CaptionSmallText(ctx, "CPU", 12, t.popover_foreground))->Child(graph(kGraphCpu, -1));
  for (int i = 0; i < m.coreCount; i++) cpu->Child(graph(kGraphCore, i));
  vorn::El* rest = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->GapX(2)->ItemsCenter();
  if (m.gpuCount > 0) {
    rest->Child(CaptionSmallText(ctx, "GPU", 12, t.popover_foreground));
    for (int i = 0; i < m.gpuCount; i++) rest->Child(graph(kGraphGpu, i));
  }
  vorn::El* disk = CaptionSmallText(ctx, "Disk", 12, t.popover_foreground);
  if (m.gpuCount > 0) disk->PadL(4);
  rest->Child(disk)->Child(graph(kGraphDisk, -1));
  rest->Child(CaptionSmallText(ctx, "Net", 12, t.popover_foreground)->PadL(4))->Child(graph(kGraphNetwork, -1));
  return vorn::Div(arena)->FlexCol()->GapY(2)->Child(cpu)->Child(rest);
}

// --- Painters ---

void PaintCpuGraph(vorn::PaintCtx* pc, vorn::El* el, void* data) {
  const CaptionGraph* g = static_cast<const CaptionGraph*>(data);
  if (!pc || !el || !g || !g->view) return;
  float x = el->bounds.x + 2, y = el->bounds.y + 2, w = el->bounds.w - 4, h = el->bounds.h - 4;
  if (w <= 1 || h <= 1) return;
  const vorn::Theme& t = *vorn::ThemeNow(pc->app);
  if (g->framed) {
    vorn::Path* frame = CaptionRoundRect(pc, x, y, w, h, 2);
    vorn::PathFill(pc, frame, t.background, 0, 0);
    vorn::PathStroke(pc, frame, 1, t.border, false, 0, 0);
    vorn::PathFree(pc, frame);
  } else {
    vorn::CanvasFillRect(pc, x, y, w, h, t.muted_background);
  }
  const CaptionMonitors& m = g->view->monitors;
  int n = m.samples < kCaptionHistory ? m.samples : kCaptionHistory;
  CaptionSeries s;
  if (n < 2 || !CaptionSeriesOf(m, g->kind, g->index, &s)) return;
  // The newest sample sits at the right edge; a short history starts further right.
  float bottom = y + h - 1;
  vorn::Path* line = vorn::PathNew(pc, true);
  for (int j = 0; j < n; j++) {
    float px = x + (w - 1) * float(j - n + kCaptionHistory) / float(kCaptionHistory - 1);
    float py = bottom - (h - 1) * CaptionSeriesAt(s, j);
    if (j == 0) vorn::PathMoveTo(pc, line, px, py);
    else vorn::PathLineTo(pc, line, px, py);
  }
  vorn::PathStroke(pc, line, 1, CaptionGraphColor(t, g->kind), false, 0, 0);
  vorn::PathFree(pc, line);
}

void PaintBattery(vorn::PaintCtx* pc, vorn::El* el, void* data) {
  const AppView* view = static_cast<const AppView*>(data);
  if (!pc || !el || !view || view->batteryLevel < 0) return;
  const vorn::Theme& t = *vorn::ThemeNow(pc->app);
  float ox = el->bounds.x + (el->bounds.w - 16) / 2, oy = el->bounds.y + (el->bounds.h - 8) / 2;
  vorn::Path* body = CaptionRoundRect(pc, ox, oy, 16, 8, 1.5f);
  vorn::PathStroke(pc, body, 1.8f, t.muted_foreground, false, 0, 0);
  vorn::PathFree(pc, body);
  vorn::CanvasFillRect(pc, ox + 16, oy + (8 - 3.5f) / 2, 2, 3.5f, t.muted_foreground);
  float fill = float(view->batteryLevel) * 11.8f / 100;
  if (fill > 0.5f) {
    vorn::Rgba color = view->batterySaver         ? vorn::RgbaHex(0xE3B624)
                       : view->batteryLevel <= 20 ? t.danger_background
                       : view->batteryCharging    ? t.base_green
                                                  : t.muted_foreground;
    vorn::CanvasFillRect(pc, ox + 2.1f, oy + (8 - 3.8f) / 2, fill, 3.8f, color);
  }
  if (!view->batteryCharging) return;
  // A small lightning bolt over the centre.
  float cx = ox + 8, cy = oy + 4;
  vorn::Path* bolt = vorn::PathNew(pc, true);
  vorn::PathMoveTo(pc, bolt, cx + 0.8f, cy - 3.5f);
  vorn::PathLineTo(pc, bolt, cx - 2, cy + 0.5f);
  vorn::PathLineTo(pc, bolt, cx - 0.2f, cy + 0.5f);
  vorn::PathLineTo(pc, bolt, cx - 0.8f, cy + 3.5f);
  vorn::PathLineTo(pc, bolt, cx + 2, cy - 0.5f);
  vorn::PathLineTo(pc, bolt, cx + 0.2f, cy - 0.5f);
  vorn::PathClose(pc, bolt);
  vorn::PathFill(pc, bolt, t.background, 0, 0);
  vorn::PathFree(pc, bolt);
}

// --- Screenshot notice ---

void ScreenshotNotificationOnClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || view->lastScreenshot.len <= 0) return;
  if (!AppGoPath(view, view->lastScreenshot)) {
    base::Str dir = PathDir(view->lastScreenshot);
    if (dir.len <= 0 || !AppGoDir(view, dir)) return;
  }
  FileListEnsureSelectionVisible(view, ctx);
  vorn::Notify(ctx);
}

namespace {

// The CPU graph's tooltip is drawn by the tooltip element through this hook.
const bool kCpuTooltipHook = (gWindowHooks.chrome.cpuUsageTooltip = &RenderCpuUsageTooltip, true);

}  // namespace
