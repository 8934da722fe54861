// The put.io account dialog of a window: the name field, Sign in starting the loopback sign-in and
// opening the browser at its local address, the worker that waits for the callback and checks
// the token, and the completion that saves the store. The client id and secret come from the
// settings; without them the dialog says so instead of starting a sign-in that cannot succeed.
//
//   Sign in ── PutioAuthStart ── ExecSpawn(PutioTestWork: PutioAuthFinish, PutioCheckAccess)
//           └─ OpenUrl(local /auth)                 ── PutioTestDone ── PutioStoreAdd

#include "remote/putio_dialog.h"

#include <string.h>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "fs/putio/putio_client.h"
#include "fs/putio/putio_signin.h"
#include "remote/storage_dialog.h"
#include "settings/settings.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/open_url.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/tabs.h"

namespace putio_dialog {
namespace {

vorn::Entity<AppView> Self(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void Repaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void SetError(AppView* view, const char* text) {
  size_t n = strnlen(text, sizeof view->putioError - 1);
  memcpy(view->putioError, text, n);
  view->putioError[n] = '\0';
}

void WipeFree(base::Str* s) {
  if (s->s && s->len > 0) {
    volatile char* p = const_cast<volatile char*>(s->s);
    for (int i = 0; i < s->len; i++) p[i] = 0;
  }
  base::StrFree(*s);
  *s = base::Str();
}

AppView* JobView(const PutioTestJob* job) {
  if (!job->app || !job->window) return nullptr;
  for (vorn::Window* w : job->app->windows) {
    if (w == job->window && !w->closed) return vorn::EntityGet(job->app, vorn::Entity<AppView>{job->view});
  }
  return nullptr;
}

// Stops the view's running sign-in; its job's completion frees the record.
void StopSignIn(AppView* view) {
  PutioAuth* auth = view->putioAuth;
  view->putioAuth = nullptr;
  if (auth) PutioAuthStop(auth);
}

}  // namespace
}  // namespace putio_dialog

void AppOpenPutioDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  putio_dialog::StopSignIn(view);
  vorn::InputSetValue(&view->putioName, base::Str());
  view->putioError[0] = '\0';
  view->putioGeneration++;
  view->putioDialogOpen = true;
  view->putioWaiting = false;
  if (ctx && ctx->window) vorn::InputFocus(&view->putioName, ctx->app, ctx->window);
  putio_dialog::Repaint(ctx);
}

vorn::El* RenderPutioDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->putioDialogOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(8);
  body->Child(AppInputEl(ctx, base::Str("putio-name"), &view->putioName, base::Str("Name"), false));
  if (view->putioError[0]) {
    body->Child(vorn::TextEl(arena, base::StrDupTemp(base::Str(view->putioError)))
                    ->Font(13)
                    ->WFrac(1)
                    ->Wrap()
                    ->Fg(t.danger_background));
  }
  AppDialogSpec spec;
  spec.id = base::Str("putio");
  spec.open = true;
  spec.title = base::Str("Add Put.io");
  spec.body = body;
  spec.okLabel = view->putioWaiting ? base::Str("Waiting...") : base::Str("Sign in");
  spec.okDisabled = view->putioWaiting;
  spec.onOk = vorn::Listen(putio_dialog::Self(view), &PutioDialogOnOk);
  spec.onCancel = vorn::Listen(putio_dialog::Self(view), &PutioDialogOnCancel);
  return AppDialogEl(view, ctx, spec);
}

void PutioDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->putioDialogOpen || view->putioWaiting) return;
  TempArenaScope scope;
  base::Str name = base::StrTrimAscii(vorn::InputValue(&view->putioName));
  if (name.len <= 0) name = base::Str("Put.io");
  base::Str clientId = gSettings ? base::StrTrimAscii(gSettings->PutioClientId) : base::Str();
  base::Str clientSecret = gSettings ? base::StrTrimAscii(gSettings->PutioClientSecret) : base::Str();
  if (!ConnectionNameOk(name)) {
    putio_dialog::SetError(view, "That name cannot be used.");
  } else if (clientId.len <= 0 || clientSecret.len <= 0) {
    putio_dialog::SetError(view, "Put.io sign-in is not set up.");
  } else {
    PutioAuth* auth = PutioAuthNew();
    PutioAuthSetApp(auth, clientId, clientSecret);
    char err[512] = "";
    if (!PutioAuthStart(auth, err, sizeof err)) {
      putio_dialog::SetError(view, err);
      PutioAuthFree(auth);
    } else {
      auto* job = new PutioTestJob();
      job->app = ctx ? ctx->app : nullptr;
      job->view = view->entity;
      job->window = ctx ? ctx->window : nullptr;
      job->name = base::StrDup(name);
      job->auth = auth;
      job->generation = ++view->putioGeneration;
      view->putioWaiting = true;
      view->putioAuth = auth;
      view->putioError[0] = '\0';
      // A job dropped before it ran still ends through its completion, which frees the record.
      int id = vorn::ExecSpawn(base::MakeFunc0(&PutioTestWork, job), base::MakeFunc0(&PutioTestDone, job),
                               base::MakeFunc0(&PutioTestDone, job));
      if (id == 0) {
        view->putioWaiting = false;
        view->putioAuth = nullptr;
        PutioAuthFree(auth);
        PutioTestJobFree(job);
        putio_dialog::SetError(view, "Could not connect.");
      } else {
        vorn::OpenUrl(PutioAuthOpenUrlTemp(auth));
      }
    }
  }
  putio_dialog::Repaint(ctx);
}

void PutioDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->putioDialogOpen) return;
  PutioAuth* auth = view->putioAuth;
  view->putioAuth = nullptr;
  view->putioDialogOpen = false;
  view->putioWaiting = false;
  view->putioGeneration++;
  // The worker returns within one wait of the listener; its completion frees the record.
  if (auth) PutioAuthStop(auth);
  if (ctx) AppFocusFileList(view, ctx);
  putio_dialog::Repaint(ctx);
}

void PutioDialogFreeView(AppView* view) {
  if (!view) return;
  PutioAuth* auth = view->putioAuth;
  view->putioAuth = nullptr;
  view->putioDialogOpen = false;
  view->putioWaiting = false;
  view->putioGeneration++;
  if (auth) PutioAuthStop(auth);
}

void PutioTestWork(PutioTestJob* job) {
  job->err[0] = '\0';
  base::Str token;
  if (PutioAuthFinish(job->auth, &token, job->err, (int)sizeof job->err)) {
    job->token = token;
    job->ok = PutioCheckAccess(token, job->err, (int)sizeof job->err);
  } else {
    putio_dialog::WipeFree(&token);
    job->ok = false;
  }
}

void PutioTestDone(PutioTestJob* job) {
  AppView* view = putio_dialog::JobView(job);
  if (view) {
    if (view->putioAuth == job->auth) view->putioAuth = nullptr;
    if (view->putioDialogOpen && view->putioGeneration == job->generation) {
      view->putioWaiting = false;
      if (!job->ok) {
        putio_dialog::SetError(view, job->err[0] ? job->err : "Could not connect.");
      } else if (PutioStoreAdd(job->name, job->token)) {
        view->putioDialogOpen = false;
        AppReloadHomeViews();
      } else {
        putio_dialog::SetError(view, "Could not save the connection.");
      }
    }
  }
  PutioAuthFree(job->auth);
  job->auth = nullptr;
  vorn::Window* window = view ? job->window : nullptr;
  PutioTestJobFree(job);
  if (window) {
    vorn::AppInvalidate(window);
    vorn::WindowRequestAnimationFrame(window);
  }
}

void PutioTestJobFree(PutioTestJob* job) {
  if (!job) return;
  base::StrFree(job->name);
  putio_dialog::WipeFree(&job->token);
  memset(job->err, 0, sizeof job->err);
  delete job;
}

// --- Registration ---

namespace putio_dialog {
namespace {

void RunAddPutio(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenPutioDialog(view, ctx); }

// The feature's row of the window views' feature table, and the command's operation.
const bool kPutioDialogRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &PutioDialogFreeView}) &&
                                    CmdRegisterOperation(kCmdAddPutio, 0, &RunAddPutio);

}  // namespace
}  // namespace putio_dialog
