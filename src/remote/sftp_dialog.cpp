// The SFTP account dialog of a window: its seven fields, the suggestions of the user's ssh files
// under the host and key fields, OK handing a connection test to the kit's worker pool, and the
// completion that saves the store and reloads the home views. A finished test reaches the dialog
// only through its window and a generation that every opening, cancel and new test moves on, so
// an old result of a closed window, a cancelled or reopened dialog changes nothing.
//
//   OK ── SftpTestJob ── ExecSpawn(SftpTestWork: SftpCheckAccess) ── SftpTestDone ── SftpStoreAdd

#include "remote/sftp_dialog.h"

#include <string.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "fs/sftp/fs_sftp.h"
#include "remote/ssh_suggestions.h"
#include "remote/storage_dialog.h"
#include "settings/settings.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/tabs.h"

namespace {

constexpr int kSftpSuggestionsShown = 6;

SftpAccessCheckFn gSftpAccessCheck = nullptr;

vorn::Entity<AppView> SftpSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void SftpRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void SftpSetError(AppView* view, const char* text) {
  size_t n = strnlen(text, sizeof view->sftpError - 1);
  memcpy(view->sftpError, text, n);
  view->sftpError[n] = '\0';
}

void SftpWipeFree(base::Str* s) {
  if (s->s && s->len > 0) {
    volatile char* p = const_cast<volatile char*>(s->s);
    for (int i = 0; i < s->len; i++) p[i] = 0;
  }
  base::StrFree(*s);
  *s = base::Str();
}

void FreeSuggestions(AppView* view) {
  if (!view->sshSuggestions) return;
  SshSuggestionsFree(view->sshSuggestions);
  delete view->sshSuggestions;
  view->sshSuggestions = nullptr;
}

// The secrets leave their fields with the dialog.
void CloseDialog(AppView* view) {
  view->sftpDialogOpen = false;
  vorn::InputSetValue(&view->sftpPassword, base::Str());
  vorn::InputSetValue(&view->sftpKeyPass, base::Str());
  FreeSuggestions(view);
}

// The view that started the job while its window is still open; null once either is gone.
AppView* JobView(const SftpTestJob* job) {
  if (!job->app || !job->window) return nullptr;
  for (vorn::Window* w : job->app->windows) {
    if (w == job->window && !w->closed) return vorn::EntityGet(job->app, vorn::Entity<AppView>{job->view});
  }
  return nullptr;
}

// The port field: empty is 22; otherwise decimal digits only, 1 to 65535; -1 when unusable.
int PortOfField(base::Str text) {
  if (text.len == 0) return 22;
  if (text.len > 5) return -1;
  int n = 0;
  for (int i = 0; i < text.len; i++) {
    if (!str::IsDigit(text.s[i])) return -1;
    n = n * 10 + (text.s[i] - '0');
  }
  return n >= 1 && n <= 65535 ? n : -1;
}

vorn::El* SuggestionLine(vorn::Ctx* ctx, const vorn::Theme& t, base::Str id, base::Str text, vorn::Listener onClick) {
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))
      ->Id(base::StrDup(ctx->arena, id))
      ->Font(13)
      ->Fg(t.muted_foreground)
      ->WFrac(1)
      ->Truncate()
      ->MinW(0)
      ->Cursor(vorn::CursorPointingHand)
      ->OnClick(onClick);
}

vorn::El* HostSuggestions(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  SshSuggestions* s = view->sshSuggestions;
  if (!s || s->hosts.Size() == 0) return nullptr;
  base::Str filter = base::StrTrimAscii(vorn::InputValue(&view->sftpHost));
  vorn::El* col = nullptr;
  int shown = 0;
  for (int i = 0; i < s->hosts.Size() && shown < kSftpSuggestionsShown; i++) {
    const SshHostSuggestion& h = s->hosts[i];
    bool match = filter.len == 0 || str::ContainsI(h.name, filter) || str::ContainsI(h.host, filter) ||
                 str::ContainsI(h.user, filter);
    if (!match) continue;
    if (!col) col = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Gap(2);
    col->Child(SuggestionLine(ctx, t, base::fmt("sftp-host-suggestion-%d", i), h.name,
                              vorn::ListenWithArg(SftpSelf(view), &SftpPickHost, (u64)i)));
    shown++;
  }
  return col;
}

vorn::El* KeySuggestions(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  SshSuggestions* s = view->sshSuggestions;
  if (!s || s->keys.Size() == 0) return nullptr;
  base::Str filter = base::StrTrimAscii(vorn::InputValue(&view->sftpKey));
  vorn::El* col = nullptr;
  int shown = 0;
  for (int i = 0; i < s->keys.Size() && shown < kSftpSuggestionsShown; i++) {
    if (filter.len > 0 && !str::ContainsI(s->keys[i], filter)) continue;
    if (!col) col = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Gap(2);
    col->Child(SuggestionLine(ctx, t, base::fmt("sftp-key-suggestion-%d", i), s->keys[i],
                              vorn::ListenWithArg(SftpSelf(view), &SftpPickKey, (u64)i)));
    shown++;
  }
  return col;
}

}  // namespace

void SftpDialogSetAccessCheck(SftpAccessCheckFn fn) { gSftpAccessCheck = fn; }

base::Str SftpDefaultNameTemp(base::Str host) {
  base::Str out = base::StrDupTemp(host);
  for (int i = 0; i < out.len; i++) {
    if (out.s[i] == ':') out.s[i] = '-';
  }
  return out;
}

void AppOpenSftpDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  for (vorn::InputState* in : {&view->sftpName, &view->sftpHost, &view->sftpPort, &view->sftpUser, &view->sftpPassword,
                               &view->sftpKey, &view->sftpKeyPass}) {
    vorn::InputSetValue(in, base::Str());
  }
  view->sftpError[0] = '\0';
  view->sftpGeneration++;
  view->sftpDialogOpen = true;
  view->sftpTesting = false;
  if (!view->sshSuggestions) view->sshSuggestions = new SshSuggestions();
  SshLoadSuggestions(view->sshSuggestions);
  if (ctx->window) vorn::InputFocus(&view->sftpName, ctx->app, ctx->window);
  SftpRepaint(ctx);
}

vorn::El* RenderSftpDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->sftpDialogOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(8);
  body->Child(AppInputEl(ctx, "sftp-name", &view->sftpName, "Name", false));
  body->Child(AppInputEl(ctx, "sftp-host", &view->sftpHost, "Host", false));
  if (vorn::El* hosts = HostSuggestions(view, ctx, t)) body->Child(hosts);
  body->Child(AppInputEl(ctx, "sftp-port", &view->sftpPort, "Port", false));
  body->Child(AppInputEl(ctx, "sftp-user", &view->sftpUser, "User", false));
  body->Child(AppInputEl(ctx, "sftp-password", &view->sftpPassword, "Password", true));
  body->Child(AppInputEl(ctx, "sftp-key", &view->sftpKey, "Private key", false));
  if (vorn::El* keys = KeySuggestions(view, ctx, t)) body->Child(keys);
  body->Child(AppInputEl(ctx, "sftp-key-pass", &view->sftpKeyPass, "Key passphrase", true));
  if (view->sftpError[0]) {
    body->Child(vorn::TextEl(arena, base::StrDup(arena, base::Str(view->sftpError)))
                    ->Font(13)
                    ->WFrac(1)
                    ->Wrap()
                    ->Fg(t.danger_background));
  }
  AppDialogSpec spec;
  spec.id = base::Str("sftp");
  spec.open = true;
  spec.title = base::Str("Add SFTP");
  spec.body = body;
  spec.okLabel = view->sftpTesting ? base::Str("Testing...") : base::Str("OK");
  spec.okDisabled = view->sftpTesting;
  spec.onOk = vorn::Listen(SftpSelf(view), &SftpDialogOnOk);
  spec.onCancel = vorn::Listen(SftpSelf(view), &SftpDialogOnCancel);
  spec.width = 440;
  return AppDialogEl(view, ctx, spec);
}

void SftpDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->sftpDialogOpen || view->sftpTesting) return;
  TempArenaScope scope;
  base::Str name = base::StrTrimAscii(vorn::InputValue(&view->sftpName));
  base::Str host = base::StrTrimAscii(vorn::InputValue(&view->sftpHost));
  base::Str portText = base::StrTrimAscii(vorn::InputValue(&view->sftpPort));
  base::Str user = base::StrTrimAscii(vorn::InputValue(&view->sftpUser));
  base::Str password = vorn::InputValue(&view->sftpPassword);
  base::Str key = base::StrTrimAscii(vorn::InputValue(&view->sftpKey));
  base::Str keyPass = vorn::InputValue(&view->sftpKeyPass);
  int port = PortOfField(portText);
  char err[512] = "";
  if (name.len == 0) name = SftpDefaultNameTemp(host);
  if (port < 0) {
    SftpSetError(view, "Enter a port from 1 to 65535.");
  } else if (!SftpValidate(host, port, user, password, key, keyPass, err, sizeof err)) {
    SftpSetError(view, err);
  } else if (!ConnectionNameOk(name)) {
    SftpSetError(view, "That name cannot be used.");
  } else {
    auto* job = new SftpTestJob();
    job->app = ctx ? ctx->app : nullptr;
    job->view = view->entity;
    job->window = ctx ? ctx->window : nullptr;
    job->name = base::StrDup(name);
    job->host = base::StrDup(host);
    job->port = port;
    job->user = base::StrDup(user);
    job->password = base::StrDup(password);
    job->keyPath = base::StrDup(key);
    job->keyPass = base::StrDup(keyPass);
    job->generation = ++view->sftpGeneration;
    view->sftpTesting = true;
    view->sftpError[0] = '\0';
    int id = vorn::ExecSpawn(base::MakeFunc0(&SftpTestWork, job), base::MakeFunc0(&SftpTestDone, job),
                             base::MakeFunc0(&SftpTestJobFree, job));
    if (id == 0) {
      view->sftpTesting = false;
      SftpTestJobFree(job);
      SftpSetError(view, "Could not connect.");
    }
  }
  SftpRepaint(ctx);
}

void SftpDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->sftpDialogOpen) return;
  CloseDialog(view);
  view->sftpTesting = false;
  view->sftpGeneration++;
  if (ctx) AppFocusFileList(view, ctx);
  SftpRepaint(ctx);
}

void SftpPickHost(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  SshSuggestions* s = view ? view->sshSuggestions : nullptr;
  if (!s || view->sftpTesting || index >= (u64)s->hosts.Size()) return;
  const SshHostSuggestion& h = s->hosts[(int)index];
  if (h.host.len <= 0) return;
  TempArenaScope scope;
  vorn::InputSetValue(&view->sftpHost, h.host);
  vorn::InputSetValue(&view->sftpUser, h.user);
  vorn::InputSetValue(&view->sftpPort, h.port > 0 ? base::fmt("%d", h.port) : base::Str());
  vorn::InputSetValue(&view->sftpKey, h.key);
  view->sftpError[0] = '\0';
  SftpRepaint(ctx);
}

void SftpPickKey(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  SshSuggestions* s = view ? view->sshSuggestions : nullptr;
  if (!s || view->sftpTesting || index >= (u64)s->keys.Size() || s->keys[(int)index].len <= 0) return;
  vorn::InputSetValue(&view->sftpKey, s->keys[(int)index]);
  view->sftpError[0] = '\0';
  SftpRepaint(ctx);
}

void SftpTestWork(SftpTestJob* job) {
  SftpAccessCheckFn check = gSftpAccessCheck ? gSftpAccessCheck : &SftpCheckAccess;
  job->err[0] = '\0';
  job->ok =
      check(job->host, job->port, job->user, job->password, job->keyPath, job->keyPass, job->err, (int)sizeof job->err);
}

void SftpTestDone(SftpTestJob* job) {
  AppView* view = JobView(job);
  if (view && view->sftpDialogOpen && view->sftpGeneration == job->generation) {
    view->sftpTesting = false;
    if (!job->ok) {
      SftpSetError(view, job->err[0] ? job->err : "Could not connect.");
    } else if (SftpStoreAdd(job->name, job->host, job->port, job->user, job->password, job->keyPath, job->keyPass)) {
      CloseDialog(view);
      AppReloadHomeViews();
    } else {
      SftpSetError(view, "Could not save the connection.");
    }
  }
  vorn::Window* window = view ? job->window : nullptr;
  SftpTestJobFree(job);
  if (window) {
    vorn::AppInvalidate(window);
    vorn::WindowRequestAnimationFrame(window);
  }
}

void SftpTestJobFree(SftpTestJob* job) {
  if (!job) return;
  SftpWipeFree(&job->password);
  SftpWipeFree(&job->keyPass);
  base::StrFree(job->name);
  base::StrFree(job->host);
  base::StrFree(job->user);
  base::StrFree(job->keyPath);
  memset(job->err, 0, sizeof job->err);
  delete job;
}

// --- Registration ---

namespace {

void SftpDialogFreeView(AppView* view) { FreeSuggestions(view); }

void RunAddSftp(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenSftpDialog(view, ctx); }

const bool kSftpDialogRegistered = CmdRegisterOperation(kCmdAddSftp, 0, &RunAddSftp) &&
                                   AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &SftpDialogFreeView});

}  // namespace
