#pragma once
// The pixeldrain account dialog ("Add Pixeldrain"): a name and an API key, the key checked
// against the service on a worker of the kit's pool, and a store saved only after it passed.

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct ClickEvent;
struct Window;
}  // namespace vorn

// One check: owned by the pool from the hand-over until its completion ran. The key is wiped
// when the job is freed.
struct PixeldrainTestJob {
  vorn::App* app;
  vorn::EntityId view;  // the window view that asked
  vorn::Window* window;
  int generation;
  base::Str name, key;  // heap
  bool ok;
  char err[512];
};

// The account check a test runs; tests put a stand-in here to hold a check on a latch. Null
// restores the real one.
using PixeldrainAccessCheckFn = bool (*)(base::Str key, char* err, int errLen);
void PixeldrainDialogSetAccessCheck(PixeldrainAccessCheckFn fn);

void AppOpenPixeldrainDialog(AppView* view, vorn::Ctx* ctx);
// The dialog element while it is open; null otherwise.
vorn::El* RenderPixeldrainDialog(AppView* view, vorn::Ctx* ctx);
void PixeldrainDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PixeldrainDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

void PixeldrainTestWork(PixeldrainTestJob* job);
void PixeldrainTestDone(PixeldrainTestJob* job);
void PixeldrainTestJobFree(PixeldrainTestJob* job);
