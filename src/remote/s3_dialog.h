#pragma once
// The S3 account dialog ("Add S3", or a provider preset's title): five fields, a connection test
// on a worker of the kit's pool, and a store saved only after the test passed.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct ClickEvent;
struct Window;
}  // namespace vorn

// One connection test: owned by the pool from the hand-over until its completion ran. The secret
// is wiped when the job is freed.
struct S3TestJob {
  vorn::App* app;
  vorn::EntityId view;  // the window view that asked
  vorn::Window* window;
  int generation;
  base::Str name, access, secret, bucket, endpoint;  // heap
  bool ok;
  char err[512];
};

// The access check a test runs; tests put a stand-in here to hold a test on a latch. Null
// restores the real one.
using S3AccessCheckFn = bool (*)(base::Str access, base::Str secret, base::Str bucket, base::Str endpoint, char* err,
                                 int errLen);
void S3DialogSetAccessCheck(S3AccessCheckFn fn);

void AppOpenS3Dialog(AppView* view, vorn::Ctx* ctx);
// Opens the dialog filled from the preset of that command id; false, doing nothing, for an id no
// preset has.
bool AppOpenS3Preset(AppView* view, vorn::Ctx* ctx, CmdId id);
void OpenS3Dialog(AppView* view, vorn::Ctx* ctx, base::Str name, base::Str endpoint, const char* title);
// The dialog element while it is open; null otherwise.
vorn::El* RenderS3Dialog(AppView* view, vorn::Ctx* ctx);
void S3DialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void S3DialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

void S3TestWork(S3TestJob* job);
void S3TestDone(S3TestJob* job);
void S3TestJobFree(S3TestJob* job);
