// The pixeldrain account dialog of a window: its two fields and error line, OK handing the key's
// check to the kit's worker pool, and the completion that saves the store and reloads the home
// views. A finished check reaches the dialog only through its window and a generation that every
// opening, cancel and new check moves on, so an old result changes nothing.
//
//   OK ── PixeldrainTestJob ── ExecSpawn(PixeldrainTestWork: PixeldrainCheckAccess) ── Done ── PixeldrainStoreAdd

#include "remote/pixeldrain_dialog.h"

#include <string.h>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "fs/pixeldrain/fs_pixeldrain.h"
#include "remote/storage_dialog.h"
#include "settings/settings.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/tabs.h"

namespace pixeldrain_dialog {
namespace {

PixeldrainAccessCheckFn gAccessCheck = nullptr;

vorn::Entity<AppView> Self(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void Repaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void SetError(AppView* view, const char* text) {
  size_t n = strnlen(text, sizeof view->pixeldrainError - 1);
  memcpy(view->pixeldrainError, text, n);
  view->pixeldrainError[n] = '\0';
}

void WipeFree(base::Str* s) {
  if (s->s && s->len > 0) {
    volatile char* p = const_cast<volatile char*>(s->s);
    for (int i = 0; i < s->len; i++) p[i] = 0;
  }
  base::StrFree(*s);
  *s = base::Str();
}

// The view that started the job while its window is still open; null once either is gone.
AppView* JobView(const PixeldrainTestJob* job) {
  if (!job->app || !job->window) return nullptr;
  for (vorn::Window* w : job->app->windows) {
    if (w == job->window && !w->closed) return vorn::EntityGet(job->app, vorn::Entity<AppView>{job->view});
  }
  return nullptr;
}

}  // namespace
}  // namespace pixeldrain_dialog

void PixeldrainDialogSetAccessCheck(PixeldrainAccessCheckFn fn) { pixeldrain_dialog::gAccessCheck = fn; }

void AppOpenPixeldrainDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  vorn::InputSetValue(&view->pixeldrainName, base::Str());
  vorn::InputSetValue(&view->pixeldrainKey, base::Str());
  view->pixeldrainError[0] = '\0';
  view->pixeldrainGeneration++;
  view->pixeldrainDialogOpen = true;
  view->pixeldrainTesting = false;
  if (ctx->window) vorn::InputFocus(&view->pixeldrainName, ctx->app, ctx->window);
  pixeldrain_dialog::Repaint(ctx);
}

vorn::El* RenderPixeldrainDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->pixeldrainDialogOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(8);
  body->Child(AppInputEl(ctx, base::Str("pixeldrain-name"), &view->pixeldrainName, base::Str("Name"), false));
  body->Child(AppInputEl(ctx, base::Str("pixeldrain-key"), &view->pixeldrainKey, base::Str("API Key"), true));
  if (view->pixeldrainError[0]) {
    body->Child(vorn::TextEl(arena, base::StrDupTemp(base::Str(view->pixeldrainError)))
                    ->Font(13)
                    ->WFrac(1)
                    ->Wrap()
                    ->Fg(t.danger_background));
  }
  AppDialogSpec spec;
  spec.id = base::Str("pixeldrain");
  spec.open = true;
  spec.title = base::Str("Add Pixeldrain");
  spec.body = body;
  spec.okLabel = view->pixeldrainTesting ? base::Str("Testing...") : base::Str("OK");
  spec.okDisabled = view->pixeldrainTesting;
  spec.onOk = vorn::Listen(pixeldrain_dialog::Self(view), &PixeldrainDialogOnOk);
  spec.onCancel = vorn::Listen(pixeldrain_dialog::Self(view), &PixeldrainDialogOnCancel);
  return AppDialogEl(view, ctx, spec);
}

void PixeldrainDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->pixeldrainDialogOpen || view->pixeldrainTesting) return;
  TempArenaScope scope;
  base::Str name = base::StrTrimAscii(vorn::InputValue(&view->pixeldrainName));
  base::Str key = base::StrTrimAscii(vorn::InputValue(&view->pixeldrainKey));
  if (name.len <= 0) name = base::Str("Pixeldrain");
  if (key.len <= 0) {
    pixeldrain_dialog::SetError(view, "Enter an API key.");
  } else if (!ConnectionNameOk(name)) {
    pixeldrain_dialog::SetError(view, "That name cannot be used.");
  } else {
    auto* job = new PixeldrainTestJob();
    job->app = ctx ? ctx->app : nullptr;
    job->view = view->entity;
    job->window = ctx ? ctx->window : nullptr;
    job->name = base::StrDup(name);
    job->key = base::StrDup(key);
    job->generation = ++view->pixeldrainGeneration;
    view->pixeldrainTesting = true;
    view->pixeldrainError[0] = '\0';
    int id = vorn::ExecSpawn(base::MakeFunc0(&PixeldrainTestWork, job), base::MakeFunc0(&PixeldrainTestDone, job),
                             base::MakeFunc0(&PixeldrainTestJobFree, job));
    if (id == 0) {
      view->pixeldrainTesting = false;
      PixeldrainTestJobFree(job);
      pixeldrain_dialog::SetError(view, "Could not connect.");
    }
  }
  pixeldrain_dialog::Repaint(ctx);
}

void PixeldrainDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->pixeldrainDialogOpen) return;
  view->pixeldrainDialogOpen = false;
  view->pixeldrainTesting = false;
  view->pixeldrainGeneration++;
  // The key leaves the field with the dialog.
  vorn::InputSetValue(&view->pixeldrainKey, base::Str());
  if (ctx) AppFocusFileList(view, ctx);
  pixeldrain_dialog::Repaint(ctx);
}

void PixeldrainTestWork(PixeldrainTestJob* job) {
  PixeldrainAccessCheckFn check =
      pixeldrain_dialog::gAccessCheck ? pixeldrain_dialog::gAccessCheck : &PixeldrainCheckAccess;
  job->err[0] = '\0';
  job->ok = check(job->key, job->err, (int)sizeof job->err);
}

void PixeldrainTestDone(PixeldrainTestJob* job) {
  AppView* view = pixeldrain_dialog::JobView(job);
  if (view && view->pixeldrainDialogOpen && view->pixeldrainGeneration == job->generation) {
    view->pixeldrainTesting = false;
    if (!job->ok) {
      pixeldrain_dialog::SetError(view, job->err[0] ? job->err : "Could not connect.");
    } else if (PixeldrainStoreAdd(job->name, job->key)) {
      view->pixeldrainDialogOpen = false;
      vorn::InputSetValue(&view->pixeldrainKey, base::Str());
      AppReloadHomeViews();
    } else {
      pixeldrain_dialog::SetError(view, "Could not save the connection.");
    }
  }
  vorn::Window* window = view ? job->window : nullptr;
  PixeldrainTestJobFree(job);
  if (window) {
    vorn::AppInvalidate(window);
    vorn::WindowRequestAnimationFrame(window);
  }
}

void PixeldrainTestJobFree(PixeldrainTestJob* job) {
  if (!job) return;
  pixeldrain_dialog::WipeFree(&job->key);
  base::StrFree(job->name);
  memset(job->err, 0, sizeof job->err);
  delete job;
}

// --- Registration ---

namespace pixeldrain_dialog {
namespace {

void RunAddPixeldrain(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenPixeldrainDialog(view, ctx); }

const bool kPixeldrainDialogRegistered = CmdRegisterOperation(kCmdAddPixeldrain, 0, &RunAddPixeldrain);

}  // namespace
}  // namespace pixeldrain_dialog
