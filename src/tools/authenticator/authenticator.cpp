// The authenticator's dialogs. Codes are computed at render and on clicks and never kept; the
// codes and the export go to the clipboard marked secret, so clipboard history skips them. The
// accounts live in the settings' account store, which keeps their secrets out of settings.txt.
//
//   AppOpenAuthenticator ── list (accounts) ── rows: CodeTemp ── AuthOnRow: clipboard
//                        └─ import ── AuthImportOnOk ── AuthParseImport ── AuthAccountsAdd

#include "tools/authenticator/authenticator.h"

#include <time.h>

#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "settings/settings.h"
#include "tools/authenticator/authenticator_codes.h"
#include "tools/authenticator/authenticator_import.h"
#include "vorn/base/fmt.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/notifications.h"
#include "window/tooltip.h"
#include "window/window_hooks.h"

namespace {

// Thirteen rows (416) fit under the list's cap of 420; from the fourteenth (448) on, RenderList
// holds the list at the cap and the rest is reached by scrolling.
constexpr float kAuthRowH = 32;
constexpr float kAuthListMaxH = 420;

// Wraps the view's own entity so that the listeners built during a render reach this view's
// handlers.
vorn::Entity<AppView> AuthSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// A null context is allowed: the handlers change their state first and call this last, so without
// a context the state still changes and no repaint is requested.
void AuthRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

i64 AuthNowSeconds() { return i64(time(nullptr)); }

// Resets both dialog flags and the armed delete together, so a later opening never starts with
// "Remove All" already armed. The scroll offset is left as it is.
void AuthClose(AppView* view, vorn::Ctx* ctx) {
  view->authListOpen = false;
  view->authImportOpen = false;
  view->authDeleteArmed = false;
  // Pasted secrets leave the field with the dialog.
  vorn::InputSetValue(&view->authImportInput, base::Str());
  if (ctx && ctx->window) AppFocusFileList(view, ctx);
}

// Swaps the list for the import dialog. The two flags are kept exclusive here and in
// AppOpenAuthenticator, and the old error and text are cleared so that each opening starts with an
// empty field.
void OpenImport(AppView* view, vorn::Ctx* ctx) {
  view->authListOpen = false;
  view->authImportOpen = true;
  view->authImportError.clear();
  view->authDeleteArmed = false;
  // Several links or a block of JSON may be pasted, so the field has to take more than one line.
  view->authImportInput.mode = vorn::InputMultiLine;
  vorn::InputSetValue(&view->authImportInput, base::Str());
  vorn::InputSetPlaceholder(&view->authImportInput, base::Str("otpauth-migration://offline?data=..."));
  if (ctx && ctx->window) vorn::InputFocus(&view->authImportInput, ctx->app, ctx->window);
}

// Puts a secret text on the clipboard: marked so that clipboard history does not keep it.
void CopySecret(vorn::Ctx* ctx, base::Str text) {
  // Without a window nothing is copied.
  if (ctx && ctx->window) vorn::ClipboardSetSecretText(ctx->window, text);
}

// --- Import dialog ---

vorn::El* RenderImport(AppView* view, vorn::Ctx* ctx) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* a = ctx->arena;
  vorn::El* area = vorn::component::Textarea::New(ctx, base::Str("auth-import"), &view->authImportInput)
                       ->Rows(6)
                       ->SoftWrap(true)
                       ->Bordered(false)
                       ->FocusRing(false)
                       ->IntoEl();
  vorn::El* box = vorn::Div(a)->FlexRow()->Grow(1)->MinW(0)->PadX(2)->Child(area);
  vorn::El* body = vorn::Div(a)->FlexCol()->WFrac(1)->Gap(8);
  body->Child(AppInputFrameEl(ctx, view->authImportInput.focused, box));
  if (!view->authImportError.empty()) {
    // The element gets its own copy in the frame's arena, because the handlers may clear or
    // replace the view's string while the element still refers to the text.
    base::Str error = base::StrDup(a, base::Str(view->authImportError.data(), int(view->authImportError.size())));
    body->Child(vorn::TextEl(a, error)->Font(13)->WFrac(1)->Wrap()->Fg(t.danger_background));
  }
  AppDialogSpec spec;
  spec.id = base::Str("auth-import");
  spec.open = true;
  spec.title = base::Str("Add authenticator accounts");
  spec.message = base::Str(
      "Paste the otpauth-migration:// link of a Google Authenticator export (Transfer accounts, then read its QR "
      "code), otpauth:// links, or JSON exported from here.");
  spec.body = body;
  spec.okLabel = base::Str("Import");
  spec.okKind = AppButtonPrimary;
  // Enter belongs to the multi-line field, where it breaks the line; importing takes the button.
  spec.enterOk = false;
  spec.width = 480;
  spec.onOk = vorn::Listen(AuthSelf(view), &AuthImportOnOk);
  spec.onCancel = vorn::Listen(AuthSelf(view), &AuthImportOnCancel);
  return AppDialogEl(view, ctx, spec);
}

// --- List dialog ---

// "%ds" in the danger colour for the last five seconds.
vorn::El* Countdown(vorn::Ctx* ctx, const vorn::Theme& t, const AuthAccountInfo& account, i64 now) {
  int left = AuthSecondsLeft(account, now);
  vorn::El* el = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, base::fmt("%ds", left)))->Font(12)->Shrink0();
  return el->Fg(left < 6 ? t.danger_background : t.muted_foreground);
}

// Builds one account's row, or returns null when the account at that index cannot be read. The
// index travels in both the click id and the listener's argument, and AuthOnRow uses it to look
// the account up again. ownCountdown is set when the periods differ and one shared countdown would
// be wrong for some rows.
vorn::El* AccountRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, int i, i64 now, bool ownCountdown) {
  base::Arena* a = ctx->arena;
  AuthAccountInfo account;
  if (!AuthAccountAt(i, &account)) return nullptr;
  vorn::El* row =
      vorn::Div(a)->FlexRow()->WFrac(1)->H(kAuthRowH)->Shrink0()->ItemsCenter()->Gap(12)->PadX(8)->Radius(5);
  row->Cursor(vorn::CursorPointingHand)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  row->Click(kAuthRowClickId + i)->OnClick(vorn::ListenWithArg(AuthSelf(view), &AuthOnRow, u64(i)));
  vorn::El* label = vorn::Div(a)->FlexRow()->Grow(1)->MinW(0)->Gap(8)->ItemsCenter();
  // The issuer leads and the name follows in a muted colour. With an empty issuer the name takes
  // the lead, and the test below then keeps it from being shown twice.
  base::Str first = account.Issuer.len > 0 ? account.Issuer : account.Name;
  label->Child(vorn::TextEl(a, base::StrDup(a, first))->Font(14)->Fg(t.foreground)->Shrink0());
  if (account.Issuer.len > 0 && account.Name.len > 0) {
    label->Child(vorn::TextEl(a, base::StrDup(a, account.Name))->Font(12)->Fg(t.muted_foreground)->Truncate()->MinW(0));
  }
  row->Child(label);
  // CodeTemp's text is temporary, so it is copied into the arena that holds the elements.
  vorn::El* code = vorn::TextEl(a, base::StrDup(a, CodeTemp(account, now)))->Font(17)->Semibold()->Fg(t.foreground);
  if (t.mono_font_family.len > 0) code->FontFamily(t.mono_font_family);
  row->Child(code->Shrink0());
  if (ownCountdown) row->Child(Countdown(ctx, t, account, now));
  return AppTip(ctx, row, base::Str("Click to copy the code"), base::Str());
}

// Whether every account has the same period (0 or less counting as 30).
bool OnePeriod(int count) {
  // Zero stands for "no account read yet"; it cannot be mistaken for a real period because
  // AuthPeriodOf turns 0 or less into 30. Periods 30, 0, 30 therefore count as one period, while
  // 30, 60 stops at the second account. No accounts at all also gives true, which is why
  // RenderList tests the count as well.
  int period = 0;
  for (int i = 0; i < count; i++) {
    AuthAccountInfo account;
    if (!AuthAccountAt(i, &account)) continue;
    if (period != 0 && AuthPeriodOf(account) != period) return false;
    period = AuthPeriodOf(account);
  }
  return true;
}

// Export, removal and further import.
vorn::El* ListFooter(AppView* view, vorn::Ctx* ctx) {
  vorn::El* footer = vorn::Div(ctx->arena)->FlexRow()->ItemsCenter()->Gap(8);
  footer->Child(AppButtonEl(ctx, base::Str("auth-export"), base::Str("Export"), AppButtonDefault,
                            vorn::Listen(AuthSelf(view), &AuthOnExport), base::Str(), false));
  // Both looks of the button share one id and one handler; AuthOnDeleteAll tells the first click
  // from the second by authDeleteArmed.
  footer->Child(view->authDeleteArmed
                    ? AppButtonEl(ctx, base::Str("auth-delete"), base::Str("Click again to remove all"),
                                  AppButtonDanger, vorn::Listen(AuthSelf(view), &AuthOnDeleteAll), base::Str(), false)
                    : AppButtonEl(ctx, base::Str("auth-delete"), base::Str("Remove All"), AppButtonDefault,
                                  vorn::Listen(AuthSelf(view), &AuthOnDeleteAll), base::Str(), false));
  footer->Child(AppButtonEl(ctx, base::Str("auth-import-more"), base::Str("Import more"), AppButtonPrimary,
                            vorn::Listen(AuthSelf(view), &AuthOnImportMore), base::Str(), false));
  return footer;
}

// Draws every row from one reading of the clock, so codes and countdowns agree within a frame.
vorn::El* RenderList(AppView* view, vorn::Ctx* ctx) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* a = ctx->arena;
  i64 now = AuthNowSeconds();
  // AuthenticatorOnTick compares the clock with this second to decide whether the picture is out
  // of date.
  view->authRenderedSecond = now;
  int count = AuthAccountCount();
  bool shared = OnePeriod(count);
  vorn::El* header = vorn::Div(a)->FlexRow()->WFrac(1)->JustifyEnd()->PadX(8);
  AuthAccountInfo first;
  // Accounts with equal periods change codes at the same moment, so the first account's countdown
  // in the header serves for all of them and the rows go without.
  if (shared && count > 0 && AuthAccountAt(0, &first)) header->Child(Countdown(ctx, t, first, now));
  // Three accounts give 96, drawn in full; fourteen give 448, cut to 420.
  float height = kAuthRowH * float(count);
  vorn::El* list = vorn::Div(a)->FlexCol()->WFrac(1)->H(height < kAuthListMaxH ? height : kAuthListMaxH)->Shrink0();
  list->ScrollY(view->authScroll)->OnScroll(vorn::Listen(AuthSelf(view), &AuthOnScroll));
  for (int i = 0; i < count; i++) {
    // An account that cannot be read is left out and the others keep their indexes.
    if (vorn::El* row = AccountRow(view, ctx, t, i, now, !shared)) list->Child(row);
  }
  vorn::El* body = vorn::Div(a)->FlexCol()->WFrac(1)->Gap(2)->Child(header)->Child(list);
  AppDialogSpec spec;
  spec.id = base::Str("auth");
  spec.open = true;
  spec.title = base::Str("Authenticator");
  spec.body = body;
  spec.showClose = true;
  spec.width = 500;
  spec.footer = ListFooter(view, ctx);
  spec.onCancel = vorn::Listen(AuthSelf(view), &AuthOnClose);
  return AppDialogEl(view, ctx, spec);
}

}  // namespace

// Shows the list when there are accounts and the import dialog otherwise. The import handlers also
// come back through here, so this one test decides where they land. It requests the repaint
// itself.
void AppOpenAuthenticator(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  if (AuthAccountCount() > 0) {
    view->authListOpen = true;
    view->authImportOpen = false;
    view->authDeleteArmed = false;
    if (ctx && ctx->window) AppFocusFileList(view, ctx);
  } else {
    OpenImport(view, ctx);
  }
  AuthRepaint(ctx);
}

// At most one of the two dialogs is drawn, the import dialog being asked first.
vorn::El* RenderAuthenticator(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  if (view->authImportOpen) return RenderImport(view, ctx);
  if (view->authListOpen) return RenderList(view, ctx);
  return nullptr;
}

// Parses the field, stores the accounts and moves on to the list. On any failure the dialog stays
// open with the pasted text intact and an error under it, so the user can correct it or try again.
void AuthImportOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->authImportOpen) return;
  // Covers the temporary text built below, which is used up before the handler returns.
  TempArenaScope scope;
  std::vector<AuthAccountInfo> accounts;
  AuthImportStatus status = AuthParseImport(vorn::InputValue(&view->authImportInput), &accounts);
  if (status == kAuthImportAccounts) {
    if (AuthAccountsAdd(accounts.data(), int(accounts.size()))) {
      int n = int(accounts.size());
      base::Str message = base::fmt("Imported %s %s", FormatCountTemp(n), n == 1 ? "account" : "accounts");
      if (ctx) AppNotify(ctx, message, vorn::component::NotificationInfo, 4000);
      // The list branch of AppOpenAuthenticator does not touch the field, so the pasted secrets
      // have to be cleared here.
      vorn::InputSetValue(&view->authImportInput, base::Str());
      AppOpenAuthenticator(view, ctx);
      return;
    }
    view->authImportError = kAuthSaveFailedMessage;
  } else {
    view->authImportError = status == kAuthImportNoTotp ? kAuthNoTotpMessage : kAuthUnreadableMessage;
  }
  AuthRepaint(ctx);
}

// Cancelling goes back to the list when there are accounts to show and closes the authenticator
// otherwise. The field is cleared first because the way back to the list does not do it.
void AuthImportOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->authImportOpen) return;
  vorn::InputSetValue(&view->authImportInput, base::Str());
  if (AuthAccountCount() > 0) {
    AppOpenAuthenticator(view, ctx);
    return;
  }
  AuthClose(view, ctx);
  AuthRepaint(ctx);
}

// Computes the code afresh at the click, so if the period rolled over since the last paint, the
// copied code is the current one and not the one drawn. When the account can no longer be read,
// nothing is copied.
void AuthOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 row) {
  if (!view || !view->authListOpen) return;
  TempArenaScope scope;
  AuthAccountInfo account;
  if (AuthAccountAt(int(row), &account)) {
    base::Str code = CodeTemp(account, AuthNowSeconds());
    CopySecret(ctx, code);
    if (ctx) AppNotifyCopied(ctx, code);
  }
  // Doing something else in between withdraws the first click on "Remove All"; exporting does the
  // same.
  view->authDeleteArmed = false;
  AuthRepaint(ctx);
}

// Keeps the offset in the view, and the next RenderList hands it back to the list element.
void AuthOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* event) {
  if (!view || !event) return;
  view->authScroll = event->offsetY;
  AuthRepaint(ctx);
}

void AuthOnExport(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->authListOpen) return;
  TempArenaScope scope;
  view->authDeleteArmed = false;
  CopySecret(ctx, AuthExportJsonTemp());
  base::Str message = base::fmt("Copied %s accounts to the clipboard as JSON", FormatCountTemp(AuthAccountCount()));
  if (ctx) AppNotify(ctx, message, vorn::component::NotificationInfo, 4000);
  AuthRepaint(ctx);
}

// Needs two clicks: the first only arms the button and changes its label, the second removes the
// accounts and closes the dialog.
void AuthOnDeleteAll(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->authListOpen) return;
  if (!view->authDeleteArmed) {
    view->authDeleteArmed = true;
    AuthRepaint(ctx);
    return;
  }
  AuthAccountsDeleteAll();
  if (ctx) AppNotify(ctx, base::Str("Removed all authenticator accounts"), vorn::component::NotificationInfo, 4000);
  AuthClose(view, ctx);
  AuthRepaint(ctx);
}

void AuthOnImportMore(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  OpenImport(view, ctx);
  AuthRepaint(ctx);
}

void AuthOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  AuthClose(view, ctx);
  AuthRepaint(ctx);
}

// Repaints only when the clock shows another second than the one last drawn, so several ticks
// within a second cost one repaint. Testing for inequality also catches a clock that was set back.
void AuthenticatorOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !view->authListOpen) return;
  if (AuthNowSeconds() != view->authRenderedSecond) AuthRepaint(ctx);
}

// The import dialog does not count, since nothing in it changes with time.
bool AuthenticatorShown(AppView* view) { return view && view->authListOpen; }

// --- Registration ---

namespace {

// Adapts AppOpenAuthenticator to the command table's signature; the command id is not needed.
void RunAuthenticator(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenAuthenticator(view, ctx); }

// The feature's row of the window views' feature table.
const bool kAuthenticatorRegistered =
    AppFeatureRegister(AppFeature{kFeatAuthenticator, 250, &ScopedTick<AuthenticatorOnTick>, &AuthenticatorShown});
const bool kAuthenticatorCommandRegistered = CmdRegisterOperation(kCmdAuthenticator, 0, &RunAuthenticator);

// The caption bar's button opens the authenticator through this hook.
const bool kAuthenticatorWindowHooks = [] {
  gWindowHooks.chrome.openAuthenticator = &AppOpenAuthenticator;
  return true;
}();

}  // namespace
