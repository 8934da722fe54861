// What a window shows of its shell commands: the stack of panels docked above the bottom area
// (command, status, tail, buttons), the modal output viewer of a running command, and the panel
// actions (output, kill, close). Everything here runs on the main thread; the kill takes the
// engine's lock through RunCommandKill.

#include <math.h>

#include "commands/run_command.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/status_area.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

constexpr float kStackMaxH = 280;
constexpr float kPanelBaseH = 36;    // a panel without tail: padding, the head row, the border
constexpr float kTailLineH = 14.4f;  // 12 points at line height 1.2
constexpr float kViewerW = 720;
constexpr float kViewerMaxH = 520;
constexpr float kViewerBodyH = 420;
constexpr int kOutputNoticeMs = 4000;

vorn::Entity<AppView> RunSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

u8 MonoFamily(const vorn::Theme& t) {
  return t.mono_font_family.len > 0 ? vorn::FontFamilyIntern(t.mono_font_family) : 0;
}

base::Str ArenaStr(vorn::Ctx* ctx, const std::string& s) {
  return base::StrDup(ctx->arena, base::Str(s.data(), (int)s.size()));
}

std::string WithoutCr(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out.push_back(c);
  return out;
}

// Clamps a scroll area's stored offset into its scrollable range once its layout is known.
void ClampScrollAfterLayout(vorn::PaintCtx*, vorn::El* el, void* offset) {
  if (vorn::LayoutInScratchPass() || !offset) return;
  float* stored = static_cast<float*>(offset);
  float most = fmaxf(0, el->contentH - el->bounds.h);
  *stored = fminf(fmaxf(*stored, 0), most);
}

void RunPanelsOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !e) return;
  view->runPanelsScroll = e->offsetY;
  if (ctx) vorn::Notify(ctx);
}

void RunOutputOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  RunCommandPanel* p = view ? RunPanelFind(view, view->runViewerId) : nullptr;
  if (!p || !e) return;
  p->viewerScroll = e->offsetY;
  if (ctx) vorn::Notify(ctx);
}

void CloseViewer(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  view->runViewerId = 0;
  if (ctx) vorn::Notify(ctx);
}
void RunOutputOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { CloseViewer(view, ctx); }
void RunOutputOnOutside(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*) { CloseViewer(view, ctx); }

vorn::El* RunScrollArea(vorn::El* el, float* offset, vorn::Listener onScroll) {
  return el->ScrollY(*offset)->ScrollFromPath()->OnScroll(onScroll)->LayoutHook(&ClampScrollAfterLayout, offset);
}

vorn::El* PanelButton(AppView* view, vorn::Ctx* ctx, u64 runId, int action, base::Str label) {
  base::Str id = base::StrDup(ctx->arena, base::fmt("run-%llu-%d", (unsigned long long)runId, action));
  vorn::El* b = vorn::component::Button::New(ctx, id)
                    ->Link()
                    ->WithSize(vorn::UiSize::XSmall())
                    ->Label(label)
                    ->OnClick(vorn::ListenWithArg(RunSelf(view, ctx), &RunPanelOnAction, runId * 8 + (u64)action))
                    ->IntoEl();
  return b ? b->Shrink0() : vorn::Div(ctx->arena);
}

vorn::El* CloseButton(vorn::Ctx* ctx, base::Str id, vorn::Listener onClick) {
  vorn::El* b = vorn::component::Button::New(ctx, id)
                    ->Ghost()
                    ->Icon(vorn::IconX)
                    ->WithSize(vorn::UiSize::XSmall())
                    ->Tooltip(base::Str("Close"))
                    ->OnClick(onClick)
                    ->IntoEl();
  return b ? b->Shrink0() : vorn::Div(ctx->arena);
}

vorn::El* PanelHead(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, RunCommandPanel* p) {
  vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->ItemsCenter()->Gap(6);
  row->Child(
      vorn::TextEl(ctx->arena, ArenaStr(ctx, p->command))->Font(13)->Semibold()->Fg(t.foreground)->Truncate()->MinW(0));
  row->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, RunPanelStatusTemp(p)))
                 ->Font(12)
                 ->Fg(t.muted_foreground)
                 ->Shrink0());
  row->Child(vorn::Div(ctx->arena)->Grow(1));
  row->Child(PanelButton(view, ctx, p->id, kRunActionOutput, base::Str(p->done ? "show all output" : "full log")));
  if (!p->done) {
    row->Child(PanelButton(view, ctx, p->id, kRunActionKill, base::Str(p->cancelled ? "cancelling" : "kill")));
  }
  base::Str closeId = base::StrDup(ctx->arena, base::fmt("run-%llu-close", (unsigned long long)p->id));
  row->Child(CloseButton(ctx, closeId,
                         vorn::ListenWithArg(RunSelf(view, ctx), &RunPanelOnAction, p->id * 8 + kRunActionClose)));
  return row;
}

vorn::El* PanelEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, RunCommandPanel* p) {
  vorn::El* col =
      vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->PadX(10)->PadY(6)->Gap(3)->BorderT(1, t.border)->Shrink0();
  col->Child(PanelHead(view, ctx, t, p));
  if (!p->tail.empty()) {
    vorn::El* tail = vorn::TextEl(ctx->arena, ArenaStr(ctx, WithoutCr(p->tail)))
                         ->Font(12)
                         ->LineHeight(1.2f)
                         ->Fg(t.muted_foreground)
                         ->Wrap();
    if (u8 mono = MonoFamily(t)) tail->FontFamilyId(mono);
    col->Child(tail);
  }
  return col;
}

float PanelEstimateH(const RunCommandPanel* p) {
  if (p->tail.empty()) return kPanelBaseH;
  int lines = 1;
  for (char c : p->tail) lines += c == '\n';
  return kPanelBaseH + 3 + kTailLineH * (float)lines;
}

}  // namespace

// --- Interface ---

RunCommandPanel* RunPanelFind(AppView* view, u64 runId) {
  if (!view || runId == 0) return nullptr;
  for (RunCommandPanel* p : view->runPanels)
    if (p->id == runId) return p;
  return nullptr;
}

vorn::El* RenderRunCommandPanels(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->runPanels.empty()) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* stack = vorn::Div(ctx->arena)
                        ->Id(base::Str("run-panels"))
                        ->FlexCol()
                        ->Absolute()
                        ->Left(0)
                        ->Right(0)
                        ->Bottom(AppStatusAreaH(view))
                        ->MaxH(kStackMaxH)
                        ->Bg(vorn::ThemeTokenByKey(t, "secondary.background"))
                        ->BorderT(1, t.border)
                        ->StopMouseDown();
  RunScrollArea(stack, &view->runPanelsScroll, vorn::Listen(RunSelf(view, ctx), &RunPanelsOnScroll));
  for (RunCommandPanel* p : view->runPanels) stack->Child(PanelEl(view, ctx, t, p));
  return stack;
}

vorn::El* RenderRunCommandOutput(AppView* view, vorn::Ctx* ctx) {
  RunCommandPanel* p = view && ctx ? RunPanelFind(view, view->runViewerId) : nullptr;
  if (!p) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* head = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->ItemsCenter()->Gap(8)->Pad(10)->BorderB(1, t.border);
  head->Child(
      vorn::TextEl(ctx->arena, ArenaStr(ctx, p->command))->Font(14)->Semibold()->Fg(t.foreground)->Truncate()->MinW(0));
  head->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, RunPanelStatusTemp(p)))
                  ->Font(12)
                  ->Fg(t.muted_foreground)
                  ->Shrink0());
  head->Child(vorn::Div(ctx->arena)->Grow(1));
  head->Child(CloseButton(ctx, base::Str("run-output-close"), vorn::Listen(RunSelf(view, ctx), &RunOutputOnClose)));

  vorn::El* text = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, PanelTranscriptCached(p)))
                       ->Font(12)
                       ->LineHeight(1.2f)
                       ->Fg(t.foreground)
                       ->WFrac(1)
                       ->Wrap()
                       ->Shrink0();
  if (u8 mono = MonoFamily(t)) text->FontFamilyId(mono);
  vorn::El* body =
      vorn::Div(ctx->arena)->Id(base::Str("run-output"))->FlexCol()->WFrac(1)->H(kViewerBodyH)->MinH(0)->Pad(10);
  RunScrollArea(body, &p->viewerScroll, vorn::Listen(RunSelf(view, ctx), &RunOutputOnScroll))->Child(text);

  vorn::El* panel = AppModalPanel(ctx, kViewerW, kViewerMaxH);
  panel->Child(head)->Child(body);
  return AppModalScrim(ctx, panel, vorn::Listen(RunSelf(view, ctx), &RunOutputOnOutside));
}

bool RunCommandPanelsContainY(AppView* view, vorn::Ctx* ctx, float y) {
  if (!view || view->runPanels.empty()) return false;
  float estimate = 0;
  for (const RunCommandPanel* p : view->runPanels) estimate += PanelEstimateH(p);
  estimate = fminf(estimate, kStackMaxH);
  vorn::Window* w = ctx && ctx->window ? ctx->window : AppWindowForView(view);
  if (!w) return false;
  float height = vorn::WindowSize(w).height;
  return y >= height - AppStatusAreaH(view) - estimate;
}

void RunPanelOnAction(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  u64 runId = arg / 8;
  int action = (int)(arg % 8);
  RunCommandPanel* p = RunPanelFind(view, runId);
  if (!p) return;
  if (action == kRunActionOutput) {
    if (!p->done) {
      view->runViewerId = runId;
    } else {
      vorn::App* app = ctx ? ctx->app : view->app;
      int tab = WindowCall(gWindowHooks.textTab.openContent, app, ctx ? ctx->window : AppWindowForView(view),
                           base::Str("Command output"), PanelTranscriptCached(p), p->textTabId);
      if (tab != 0) {
        p->textTabId = tab;
      } else if (ctx) {
        AppNotify(ctx, base::Str("Could not open command output"), vorn::component::NotificationError, kOutputNoticeMs);
      }
    }
  } else if (action == kRunActionKill) {
    if (!p->done) {
      p->cancelled = true;
      p->dirty = true;
      RunCommandKill(view, runId);
    }
  } else if (action == kRunActionClose) {
    RunPanelClose(view, runId);
  }
  if (ctx) vorn::Notify(ctx);
}

void RunPanelClose(AppView* view, u64 runId) {
  RunCommandPanel* p = RunPanelFind(view, runId);
  if (!p) return;
  if (!p->done) {
    p->cancelled = true;
    RunCommandKill(view, runId);
  }
  for (size_t i = 0; i < view->runPanels.size(); i++) {
    if (view->runPanels[i] == p) {
      view->runPanels.erase(view->runPanels.begin() + (long)i);
      break;
    }
  }
  if (view->runViewerId == runId) view->runViewerId = 0;
  delete p;
}
