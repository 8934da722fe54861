// The S3 account dialog of a window: opening it plain or from a provider preset, its fields and
// error line, OK handing a connection test to the kit's worker pool, and the completion that saves
// the store and reloads the home views. A finished test reaches the dialog only through its
// window and a generation that every opening, cancel and new test moves on, so an old result of
// a closed window, a cancelled or reopened dialog changes nothing.
//
//   OK ── S3TestJob ── ExecSpawn(S3TestWork: S3CheckAccess) ── S3TestDone ── S3StoreAdd

#include "remote/s3_dialog.h"

#include <string.h>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "fs/s3/fs_s3.h"
#include "fs/s3/s3_client.h"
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

namespace {

S3AccessCheckFn gAccessCheck = nullptr;

vorn::Entity<AppView> S3DialogSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void S3DialogRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void S3DialogSetError(AppView* view, const char* text) {
  size_t n = strnlen(text, sizeof view->s3Error - 1);
  memcpy(view->s3Error, text, n);
  view->s3Error[n] = '\0';
}

void S3WipeFree(base::Str* s) {
  if (s->s && s->len > 0) {
    volatile char* p = const_cast<volatile char*>(s->s);
    for (int i = 0; i < s->len; i++) p[i] = 0;
  }
  base::StrFree(*s);
  *s = base::Str();
}

// The view that started the job while its window is still open; null once either is gone.
AppView* JobView(const S3TestJob* job) {
  if (!job->app || !job->window) return nullptr;
  for (vorn::Window* w : job->app->windows) {
    if (w == job->window && !w->closed) return vorn::EntityGet(job->app, vorn::Entity<AppView>{job->view});
  }
  return nullptr;
}

}  // namespace

void S3DialogSetAccessCheck(S3AccessCheckFn fn) { gAccessCheck = fn; }

void OpenS3Dialog(AppView* view, vorn::Ctx* ctx, base::Str name, base::Str endpoint, const char* title) {
  if (!view) return;
  vorn::InputSetValue(&view->s3Name, name);
  vorn::InputSetValue(&view->s3Access, base::Str());
  vorn::InputSetValue(&view->s3Secret, base::Str());
  vorn::InputSetValue(&view->s3Bucket, base::Str());
  vorn::InputSetValue(&view->s3Endpoint, endpoint);
  // A preset without an endpoint of its own gets no hint: the AWS host would mislead there.
  bool hint = endpoint.len > 0 || !title;
  vorn::InputSetPlaceholder(&view->s3Endpoint, hint ? base::Str(kS3AwsEndpoint) : base::Str());
  view->s3Title = title;
  view->s3Error[0] = '\0';
  view->s3Generation++;
  view->s3DialogOpen = true;
  view->s3Testing = false;
  if (ctx && ctx->window) {
    vorn::InputFocus(name.len > 0 ? &view->s3Access : &view->s3Name, ctx->app, ctx->window);
  }
  S3DialogRepaint(ctx);
}

void AppOpenS3Dialog(AppView* view, vorn::Ctx* ctx) { OpenS3Dialog(view, ctx, base::Str(), base::Str(), nullptr); }

bool AppOpenS3Preset(AppView* view, vorn::Ctx* ctx, CmdId id) {
  int count = 0;
  const S3Preset* presets = S3Presets(&count);
  for (int i = 0; i < count; i++) {
    const S3Preset& p = presets[i];
    if (p.cmdId != (i32)id) continue;
    OpenS3Dialog(view, ctx, base::Str(p.provider), p.endpoint ? base::Str(p.endpoint) : base::Str(), p.title);
    return true;
  }
  return false;
}

vorn::El* RenderS3Dialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->s3DialogOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(8);
  body->Child(AppInputEl(ctx, base::Str("s3-name"), &view->s3Name, base::Str("Name"), false));
  body->Child(AppInputEl(ctx, base::Str("s3-access"), &view->s3Access, base::Str("Access Key"), false));
  body->Child(AppInputEl(ctx, base::Str("s3-secret"), &view->s3Secret, base::Str("Secret"), true));
  body->Child(AppInputEl(ctx, base::Str("s3-bucket"), &view->s3Bucket, base::Str("Bucket"), false));
  body->Child(AppInputEl(ctx, base::Str("s3-endpoint"), &view->s3Endpoint, base::Str("Endpoint"), false));
  if (view->s3Error[0]) {
    body->Child(vorn::TextEl(arena, base::StrDupTemp(base::Str(view->s3Error)))
                    ->Font(13)
                    ->WFrac(1)
                    ->Wrap()
                    ->Fg(t.danger_background));
  }
  AppDialogSpec spec;
  spec.id = base::Str("s3");
  spec.open = true;
  spec.title = view->s3Title ? base::Str(view->s3Title) : base::Str("Add S3");
  spec.body = body;
  spec.okLabel = view->s3Testing ? base::Str("Testing...") : base::Str("OK");
  spec.okDisabled = view->s3Testing;
  spec.onOk = vorn::Listen(S3DialogSelf(view), &S3DialogOnOk);
  spec.onCancel = vorn::Listen(S3DialogSelf(view), &S3DialogOnCancel);
  return AppDialogEl(view, ctx, spec);
}

void S3DialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->s3DialogOpen || view->s3Testing) return;
  TempArenaScope scope;
  base::Str name = base::StrTrim(vorn::InputValue(&view->s3Name));
  base::Str access = base::StrTrim(vorn::InputValue(&view->s3Access));
  base::Str secret = base::StrTrim(vorn::InputValue(&view->s3Secret));
  base::Str bucket = base::StrTrim(vorn::InputValue(&view->s3Bucket));
  base::Str endpoint = base::StrTrim(vorn::InputValue(&view->s3Endpoint));
  if (access.len == 0 || secret.len == 0 || bucket.len == 0) {
    S3DialogSetError(view, "Enter an access key, secret, and bucket.");
  } else if (!ConnectionNameOk(name.len > 0 ? name : bucket)) {
    S3DialogSetError(view, "That name cannot be used.");
  } else {
    S3TestJob* job = new S3TestJob();
    job->app = ctx ? ctx->app : nullptr;
    job->view = view->entity;
    job->window = ctx ? ctx->window : nullptr;
    job->name = base::StrDup(name.len > 0 ? name : bucket);
    job->access = base::StrDup(access);
    job->secret = base::StrDup(secret);
    job->bucket = base::StrDup(bucket);
    job->endpoint = base::StrDup(endpoint);
    job->generation = ++view->s3Generation;
    view->s3Testing = true;
    view->s3Error[0] = '\0';
    int id = vorn::ExecSpawn(base::MakeFunc0(&S3TestWork, job), base::MakeFunc0(&S3TestDone, job),
                             base::MakeFunc0(&S3TestJobFree, job));
    if (id == 0) {
      view->s3Testing = false;
      S3TestJobFree(job);
      S3DialogSetError(view, "Could not connect.");
    }
  }
  S3DialogRepaint(ctx);
}

void S3DialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->s3DialogOpen) return;
  view->s3DialogOpen = false;
  view->s3Testing = false;
  view->s3Generation++;
  // The secret leaves the field with the dialog.
  vorn::InputSetValue(&view->s3Secret, base::Str());
  if (ctx) AppFocusFileList(view, ctx);
  S3DialogRepaint(ctx);
}

void S3TestWork(S3TestJob* job) {
  S3AccessCheckFn check = gAccessCheck ? gAccessCheck : &S3CheckAccess;
  job->err[0] = '\0';
  job->ok = check(job->access, job->secret, job->bucket, job->endpoint, job->err, (int)sizeof job->err);
}

void S3TestDone(S3TestJob* job) {
  AppView* view = JobView(job);
  if (view && view->s3DialogOpen && view->s3Generation == job->generation) {
    view->s3Testing = false;
    if (!job->ok) {
      S3DialogSetError(view, job->err[0] ? job->err : "Could not connect.");
    } else if (S3StoreAdd(job->name, job->access, job->secret, job->bucket, job->endpoint)) {
      view->s3DialogOpen = false;
      vorn::InputSetValue(&view->s3Secret, base::Str());
      AppReloadHomeViews();
    } else {
      S3DialogSetError(view, "Could not save the connection.");
    }
  }
  vorn::Window* window = view ? job->window : nullptr;
  S3TestJobFree(job);
  if (window) {
    vorn::AppInvalidate(window);
    vorn::WindowRequestAnimationFrame(window);
  }
}

void S3TestJobFree(S3TestJob* job) {
  if (!job) return;
  S3WipeFree(&job->secret);
  S3WipeFree(&job->access);
  base::StrFree(job->name);
  base::StrFree(job->bucket);
  base::StrFree(job->endpoint);
  memset(job->err, 0, sizeof job->err);
  delete job;
}

// --- Registration ---

namespace {

void RunAddS3(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenS3Dialog(view, ctx); }

// Every command id is offered here first: the presets' 54 ids open this dialog.
bool OfferPreset(AppView* view, vorn::Ctx* ctx, CmdId id) { return AppOpenS3Preset(view, ctx, id); }

const bool kS3DialogRegistered = CmdRegisterOperation(kCmdAddS3, 0, &RunAddS3) && CmdRegisterTabFirst(&OfferPreset);

}  // namespace
