#pragma once
// The put.io account dialog ("Add Put.io"): a connection name and a Sign in button that runs the
// browser sign-in over the loopback listener (fs/putio/putio_signin.h) on a worker of the kit's pool,
// checks the token it brings and saves a new store.

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

struct AppView;
struct PutioAuth;
namespace vorn {
struct Ctx;
struct El;
struct ClickEvent;
struct Window;
}  // namespace vorn

// One sign-in: owned by the pool from the hand-over until its completion ran, which also frees
// the sign-in record (exactly once, cancelled or not).
struct PutioTestJob {
  vorn::App* app;
  vorn::EntityId view;  // the window view that asked
  vorn::Window* window;
  int generation;
  base::Str name;   // heap
  base::Str token;  // heap; set by the worker, wiped when freed
  PutioAuth* auth;
  bool ok;
  char err[512];
};

void AppOpenPutioDialog(AppView* view, vorn::Ctx* ctx);
// The dialog element while it is open; null otherwise.
vorn::El* RenderPutioDialog(AppView* view, vorn::Ctx* ctx);
void PutioDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PutioDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// Stops a running sign-in of the view and hides its dialog (the view goes away).
void PutioDialogFreeView(AppView* view);

void PutioTestWork(PutioTestJob* job);
void PutioTestDone(PutioTestJob* job);
// Frees name, token and job, not the sign-in record.
void PutioTestJobFree(PutioTestJob* job);
