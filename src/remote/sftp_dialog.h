#pragma once
// The SFTP account dialog ("Add SFTP"): name, host, port, user, password, private key and key
// passphrase, the hosts and keys of the user's ssh files as clickable suggestions, a connection
// test (a real SFTP session) on a worker of the kit's pool, and a store saved only after the test
// passed.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct ClickEvent;
struct Window;
}  // namespace vorn

// One connection test: owned by the pool from the hand-over until its completion ran. The
// password and passphrase are wiped when the job is freed.
struct SftpTestJob {
  vorn::App* app;
  vorn::EntityId view;  // the window view that asked
  vorn::Window* window;
  int generation;
  base::Str name, host;  // heap
  int port;
  base::Str user, password, keyPath, keyPass;  // heap
  bool ok;
  char err[512];
};

// The access check a test runs; tests put a stand-in here to hold a test on a latch. Null
// restores the real one (SftpCheckAccess).
using SftpAccessCheckFn = bool (*)(base::Str host, int port, base::Str user, base::Str password, base::Str keyPath,
                                   base::Str keyPass, char* err, int errLen);
void SftpDialogSetAccessCheck(SftpAccessCheckFn fn);

void AppOpenSftpDialog(AppView* view, vorn::Ctx* ctx);
// The dialog element while it is open; null otherwise.
vorn::El* RenderSftpDialog(AppView* view, vorn::Ctx* ctx);
void SftpDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void SftpDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void SftpPickHost(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 index);
void SftpPickKey(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 index);

void SftpTestWork(SftpTestJob* job);
void SftpTestDone(SftpTestJob* job);
void SftpTestJobFree(SftpTestJob* job);

// The host with every ':' as '-' (temp arena): the name of a store saved without one.
base::Str SftpDefaultNameTemp(base::Str host);
