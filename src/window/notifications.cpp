// In-window notifications: each file-manager view keeps at most eight short messages, oldest
// first, drawn as one-line bars above the status bar. A message of a non-zero group replaces the
// group's earlier one; timed messages go on the notifications feature timer. Windows without a
// file-manager view show the kit's toasts instead.

#include "window/notifications.h"

#include <cstring>

#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "settings/embedded_assets.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/component/notification.h"
#include "vorn/component/window_layers.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/window_hooks.h"

namespace {

constexpr int kNotificationsMax = 8;
constexpr int kCopiedMaxChars = 60;
constexpr int kUpdateGroup = 2;

constexpr int kClickBar = 400000;
constexpr int kClickClose = 401000;
constexpr int kClickAction = 402000;

void NotifFreeEntry(AppNotification* n) {
  base::StrFree(n->message);
  base::StrFree(n->action);
  *n = AppNotification{};
}

// The close button's listener: the entry's id travels as the listener's stored argument.
void NotifCloseClicked(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 id) {
  NotificationOnClose(view, ctx, click, long(id));
}

// The entity the bars' listeners are bound to: the view's own, else the rendering entity.
vorn::Entity<AppView> NotifViewEntity(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

// The copied text as one line of at most 60 characters: leading blanks dropped, every later run
// of blanks one space, trailing blanks dropped; *cut tells whether characters were left out.
// A character whose bytes run past the end of the text ends it there. Result in the temp arena.
base::Str NotifCondenseTemp(base::Str text, bool* cut) {
  *cut = false;
  // At most 60 characters of at most 4 bytes: a large copy costs no more than a short one.
  int room = text.len < kCopiedMaxChars * 4 ? text.len : kCopiedMaxChars * 4;
  char* out = text.len > 0 ? (char*)base::GetTempArena()->Push((u64)room + 1, 1, false) : nullptr;
  if (!out) return base::Str();
  int n = 0, kept = 0, at = 0;
  bool blank = false;  // a run of blanks waits for the next character to become one space
  while (at < text.len) {
    if (str::IsBlank(text.s[at])) {
      blank = kept > 0;
      at++;
      continue;
    }
    int bytes = Utf8CharBytes(text, at);
    if (bytes <= 0) break;
    if (kept + (blank ? 1 : 0) >= kCopiedMaxChars) {
      *cut = true;
      break;
    }
    if (blank) {
      out[n++] = ' ';
      kept++;
      blank = false;
    }
    std::memcpy(out + n, text.s + at, (size_t)bytes);
    n += bytes;
    kept++;
    at += bytes;
  }
  out[n] = 0;
  return base::Str(out, n);
}

struct NotifColors {
  vorn::Rgba background;
  vorn::Rgba border;
};

NotifColors NotifColorsOf(vorn::component::NotificationType type, const vorn::Theme* t, bool dark) {
  switch (type) {
    case vorn::component::NotificationError:
      return {vorn::RgbaHex(dark ? 0x3A2828 : 0xF6E4E4), vorn::RgbaHex(0xB55252)};
    case vorn::component::NotificationWarning:
      return {vorn::RgbaHex(dark ? 0x3A3424 : 0xF8F1D4), vorn::RgbaHex(0xC4A04A)};
    default:
      return {t->status_bar_background, t->border};
  }
}

vorn::El* NotifBarEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme* t, bool dark, int i) {
  const AppNotification& n = view->notifications[(size_t)i];
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = NotifViewEntity(view, ctx);
  NotifColors colors = NotifColorsOf(n.type, t, dark);
  bool offer = n.group == kUpdateGroup && n.action.len > 0;

  // An update offer without a listener of its own starts the pending download from its link.
  vorn::Listener listener = n.on_click;
  void (*download)(AppView*, vorn::Ctx*, const vorn::ClickEvent*) = gWindowHooks.chrome.updateOfferOnClick;
  if (offer && listener.Empty() && download) listener = vorn::Listen(self, download);

  vorn::El* bar = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(22)->Shrink0()->ItemsCenter()->Gap(8)->PadX(8);
  bar->BorderT(1, colors.border)->Bg(vorn::BackgroundSolidOf(colors.background));
  if (!listener.Empty() && n.action.len == 0) bar->Click(kClickBar + i)->OnClick(listener);

  // The bars' texts are frame copies: a click may remove the entry while the frame still reads them.
  vorn::El* message = vorn::TextEl(arena, base::StrDup(arena, n.message))->Font(12)->Fg(t->foreground);
  message->Truncate()->MinW(0);
  if (!offer) message->Grow(1);
  bar->Child(message);

  if (n.action.len > 0) {
    vorn::El* action = vorn::TextEl(arena, base::StrDup(arena, n.action))->Font(12)->Fg(t->link)->Underline();
    action->Truncate()->MinW(32)->HoverFg(t->link_hover)->Cursor(vorn::CursorPointingHand);
    action->Click(kClickAction + i);
    if (!listener.Empty()) action->OnClick(listener)->StopClick()->StopMouseDown();
    bar->Child(action);
    if (offer) bar->Child(vorn::Div(arena)->Grow(1));
  }

  vorn::El* close = vorn::Div(arena)->W(16)->H(16)->Shrink0()->Radius(3)->ItemsCenter()->JustifyCenter();
  close->HoverBg(vorn::BackgroundSolidOf(t->secondary_hover_background))->Click(kClickClose + i);
  close->OnClick(vorn::ListenWithArg(self, &NotifCloseClicked, (u64)n.id))->StopClick()->StopMouseDown();
  if (vorn::El* icon = AppIconEl(arena, base::Str("icons/window-close.svg"), 10)) {
    close->Child(icon->Fg(t->muted_foreground));
  }
  bar->Child(close);
  return bar;
}

}  // namespace

// --- Entry points ---

void AppNotify(vorn::Ctx* ctx, base::Str message, vorn::component::NotificationType type, int timeout_ms, int group,
               vorn::Listener on_click, base::Str action) {
  if (!ctx || message.len <= 0) return;
  if (AppView* view = AppViewFromCtx(ctx)) {
    NotificationInsert(view, message, type, timeout_ms, group, on_click, action);
    vorn::Notify(ctx);
    if (ctx->window) vorn::WindowRequestAnimationFrame(ctx->window);
    return;
  }
  if (ctx->window && vorn::WindowLayersOf(ctx->window)) {
    vorn::component::Notification toast = vorn::component::Notification::New();
    toast.Message(message).WithType(type).Placement(vorn::AnchorBottomLeft).Autohide(timeout_ms > 0);
    if (group != 0) {  // a later toast of the group replaces this one
      toast.identityType = vorn::component::NotificationTypeOf<AppNotificationGroup>();
      toast.identityKey = u32(group);
      toast.hasIdentityKey = true;
    }
    if (!on_click.Empty()) toast.OnClick(on_click);
    vorn::WindowPushNotification(ctx, toast, timeout_ms);
    return;
  }
  base::logf("AppNotify: no window for '%s'\n", message);
}

void AppNotifyWindow(vorn::Window* window, base::Str message, vorn::component::NotificationType type, int timeout_ms,
                     int group, vorn::Listener on_click, base::Str action) {
  if (!window || !window->open || message.len <= 0) return;
  AppView* view = AppViewFromWindow(window);
  if (!view) return;
  NotificationInsert(view, message, type, timeout_ms, group, on_click, action);
  vorn::AppInvalidate(window);
  vorn::WindowRequestAnimationFrame(window);
}

void AppNotifyCopied(vorn::Ctx* ctx, base::Str text) {
  bool cut = false;
  base::Str shown = NotifCondenseTemp(text, &cut);
  base::Str message =
      shown.len > 0 ? base::fmt("Copied %s%s to clipboard", shown, cut ? "..." : "") : base::Str("Copied to clipboard");
  AppNotify(ctx, message, vorn::component::NotificationSuccess, 4000);
}

const AppNotification* AppNewestNotification(const AppView* view) {
  if (!view || view->notifications.empty()) return nullptr;
  return &view->notifications.back();
}

void AppNotifyDismissGroup(AppView* view, int group) {
  if (!view || group == 0) return;
  for (int i = 0; i < (int)view->notifications.size();) {
    if (view->notifications[(size_t)i].group == group) {
      NotificationRemoveAt(view, i);
    } else {
      i++;
    }
  }
}

// --- The list ---

void NotificationInsert(AppView* view, base::Str message, vorn::component::NotificationType type, int timeout_ms,
                        int group, vorn::Listener on_click, base::Str action) {
  if (!view || message.len <= 0) return;
  AppNotifyDismissGroup(view, group);
  while ((int)view->notifications.size() >= kNotificationsMax) NotificationRemoveAt(view, 0);
  AppNotification n;
  n.id = ++view->notificationLastId;
  n.message = base::StrDup(message);
  if (action.len >= 1) n.action = base::StrDup(action);
  n.type = type;
  n.expires_at = timeout_ms >= 1 ? vorn::TimeNow() + timeout_ms / 1000.0 : 0;
  n.group = group;
  n.on_click = on_click;
  view->notifications.push_back(n);
}

void NotificationRemoveAt(AppView* view, int index) {
  if (!view || index < 0 || index >= (int)view->notifications.size()) return;
  NotifFreeEntry(&view->notifications[(size_t)index]);
  view->notifications.erase(view->notifications.begin() + index);
}

void NotificationsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick) {
  if (!view || view->notifications.empty()) return;
  double now = vorn::TimeNow();
  bool removed = false;
  for (int i = 0; i < (int)view->notifications.size();) {
    double expires = view->notifications[(size_t)i].expires_at;
    if (expires > 0 && now >= expires) {
      NotificationRemoveAt(view, i);
      removed = true;
    } else {
      i++;
    }
  }
  if (removed && ctx) vorn::Notify(ctx);
}

void NotificationOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, long id) {
  if (!view) return;
  for (int i = 0; i < (int)view->notifications.size(); i++) {
    if (view->notifications[(size_t)i].id != id) continue;
    NotificationRemoveAt(view, i);
    if (ctx) vorn::Notify(ctx);
    return;
  }
}

void NotificationsFreeView(AppView* view) {
  if (!view) return;
  for (AppNotification& n : view->notifications) NotifFreeEntry(&n);
  std::vector<AppNotification>().swap(view->notifications);
}

// --- Rendering ---

vorn::El* RenderNotifications(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->notifications.empty()) return nullptr;
  const vorn::Theme* t = vorn::ThemeNow(ctx->app);
  bool dark = vorn::ThemeGet(ctx->app) == vorn::ThemeModeDark;
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->W(vorn::kSizeFull)->Shrink0();
  for (int i = 0; i < (int)view->notifications.size(); i++) column->Child(NotifBarEl(view, ctx, t, dark, i));
  return column;
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kNotificationsRegistered =
    AppFeatureRegister(AppFeature{kFeatNotifications, 100, &ScopedTick<NotificationsOnTick>,
                                  [](AppView* view) { return !view->notifications.empty(); }, &NotificationsFreeView});

}  // namespace
