#pragma once
// The authenticator (one-time codes): a modal dialog of the window listing the stored accounts
// with their current codes, and the dialog that imports accounts.

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
struct ScrollEvent;
}  // namespace vorn

// Opens the list with accounts stored, else the import dialog.
void AppOpenAuthenticator(AppView* view, vorn::Ctx* ctx);
// The authenticator dialog while it is shown; null otherwise.
vorn::El* RenderAuthenticator(AppView* view, vorn::Ctx* ctx);

// --- Handlers ---
void AuthImportOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void AuthImportOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void AuthOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 row);
void AuthOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* event);
void AuthOnExport(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void AuthOnDeleteAll(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void AuthOnImportMore(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void AuthOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// The click id of account row i in the list.
constexpr int kAuthRowClickId = 403000;

// --- Feature timer ---

// The authenticator's tick: a redraw whenever the second changed, so codes and countdowns move.
void AuthenticatorOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the authenticator's list is shown in the view.
bool AuthenticatorShown(AppView* view);
