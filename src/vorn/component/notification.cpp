// The notification list state: pushing, replacing by identity, the phase clock over the
// toast-stack head, dismissal and the card handlers. A list keeps heap copies of the texts it
// shows, so callers may push temporary strings.

#include "vorn/component/notification.h"

#include "vorn/component/notification_system.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

void NotificationFreeStrings(Notification* n) {
  if (!n->ownsStrings) return;
  base::StrFree(n->title);
  base::StrFree(n->message);
  n->title = base::Str{};
  n->message = base::Str{};
  n->ownsStrings = false;
}

// A heap copy that ends in a NUL; empty when it cannot be made.
base::Str NotificationCopyText(base::Str s) {
  if (!s.s || s.len <= 0) return base::Str{};
  base::Str copy = base::StrDup(s);
  return copy.s ? copy : base::Str{};
}

ToastEntry* NotificationToastOf(NotificationListState* s, int id) {
  for (ToastEntry& t : s->toastStack.toasts) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Takes the notification at index out of the list at once: no exit phase, no close listener.
void NotificationRemoveAt(NotificationListState* s, int index) {
  if (index < 0 || index >= s->notifications.len) return;
  ToastRemove(&s->toastStack, s->notifications[index].id);
  NotificationFreeStrings(&s->notifications[index]);
  s->notifications.RemoveAt(index);
}

// An item already exiting starts its exit again.
void NotificationStartExit(ToastEntry* t) {
  if (!t) return;
  t->phase = ToastExiting;
  t->elapsed_ms = 0;
}

const Theme* NotificationTheme(const Ctx* ctx) { return ctx && ctx->app ? ThemeNow(ctx->app) : nullptr; }

}  // namespace

NotificationListState::NotificationListState() {
  toastStack.enter_ms = kNotificationEnterMs;
  toastStack.exit_ms = kNotificationExitMs;
}

NotificationListState::~NotificationListState() {
  // The window may have closed since the clock was armed: it is only touched when still open.
  if (clockRunning && window && windowSerial != 0 && AppWindowBySerial(window->app, windowSerial) == window) {
    WindowCancelTimer(window, clockTimer);
  }
  for (Notification& n : notifications) NotificationFreeStrings(&n);
  notifications.Free();
  toastStack.toasts.Free();
  toastStack.measured.Free();
}

bool NotificationIdentitySame(const Notification& a, const Notification& b) {
  if (a.identityType == 0 && b.identityType == 0) return a.id != 0 && a.id == b.id;
  if (a.identityType == 0 || a.identityType != b.identityType) return false;
  if (a.hasIdentityKey != b.hasIdentityKey) return false;
  return !a.hasIdentityKey || a.identityKey == b.identityKey;
}

int NotificationIndexOf(const NotificationListState* s, int id) {
  if (!s) return -1;
  for (int i = 0; i < s->notifications.len; i++) {
    if (s->notifications[i].id == id) return i;
  }
  return -1;
}

namespace {

// The list's own copy of a pushed notification and its toast item; nothing is kept when either
// cannot be stored.
void NotificationKeep(NotificationListState* s, const Notification& n, int durationMs) {
  Notification copy = n;
  copy.title = NotificationCopyText(n.title);
  copy.message = NotificationCopyText(n.message);
  copy.ownsStrings = true;
  if (!s->notifications.Append(copy)) {
    NotificationFreeStrings(&copy);
    return;
  }
  const int effective = durationMs >= 0 ? durationMs : n.autohide ? kNotificationDefaultMs : 0;
  if (!ToastPush(&s->toastStack, n.id, effective)) NotificationRemoveAt(s, s->notifications.len - 1);
}

}  // namespace

int NotificationPush(NotificationListState* s, Ctx* ctx, Notification n, int durationMs) {
  if (!s) return 0;
  for (int i = 0; i < s->notifications.len; i++) {
    if (!NotificationIdentitySame(s->notifications[i], n)) continue;
    if (n.id == 0) n.id = s->notifications[i].id;
    NotificationRemoveAt(s, i);
    break;
  }
  NotificationDelivery delivery = s->delivery;
  if (const Theme* t = s->followTheme ? NotificationTheme(ctx) : nullptr) {
    delivery = NotificationDelivery(t->notification_delivery);
  }
  if (n.deliverySet) delivery = n.delivery;
  const bool system = delivery == NotificationDeliverySystem || delivery == NotificationDeliveryBoth;
  if (n.id == 0 && system) n.id = NotificationSystemLentId(ctx, n);
  if (n.id == 0) n.id = s->nextId++;
  if (system) NotificationSystemDeliver(ctx, n, s->self);
  if (delivery != NotificationDeliverySystem) NotificationKeep(s, n, durationMs);
  NotificationStartAdvancing(s, ctx);
  return n.id;
}

void NotificationDismiss(NotificationListState* s, Ctx* ctx, int id) {
  if (!s) return;
  if (ctx) NotificationSystemDismiss(id, ctx->window);
  ToastEntry* t = NotificationToastOf(s, id);
  if (!t) return;
  NotificationStartExit(t);
  NotificationStartAdvancing(s, ctx);
}

namespace {

void NotificationDismissIdentity(NotificationListState* s, Ctx* ctx, u64 type, bool useKey, u32 key) {
  if (!s || type == 0) return;
  if (ctx && useKey) NotificationSystemDismissByTypeKey(type, key, ctx->window);
  else if (ctx) NotificationSystemDismissByType(type, ctx->window);
  for (const Notification& n : s->notifications) {
    if (n.identityType != type) continue;
    if (useKey && (!n.hasIdentityKey || n.identityKey != key)) continue;
    NotificationStartExit(NotificationToastOf(s, n.id));
  }
  NotificationStartAdvancing(s, ctx);
}

}  // namespace

void NotificationDismissByType(NotificationListState* s, Ctx* ctx, u64 type) {
  NotificationDismissIdentity(s, ctx, type, false, 0);
}

void NotificationDismissByTypeKey(NotificationListState* s, Ctx* ctx, u64 type, u32 key) {
  NotificationDismissIdentity(s, ctx, type, true, key);
}

void NotificationClear(NotificationListState* s, Ctx* ctx) {
  if (!s) return;
  if (ctx) NotificationSystemDismissAll(ctx->window);
  for (int i = 0; i < s->notifications.len; i++) NotificationDismiss(s, ctx, s->notifications[i].id);
}

bool NotificationListState::IsExpanded() const {
  for (int a = 0; a < 8; a++) {
    if (hovered[a] || focusWithin[a]) return true;
  }
  return false;
}

bool NotificationNeedsClock(const NotificationListState* s) {
  if (!s) return false;
  for (const ToastEntry& t : s->toastStack.toasts) {
    if (t.phase != ToastVisible || t.auto_dismiss) return true;
  }
  return false;
}

void NotificationStartAdvancing(NotificationListState* s, Ctx* ctx) {
  if (!s || !ctx || !ctx->window || s->clockRunning || !s->self.Valid()) return;
  int timer = WindowSetInterval(ctx->window, kNotificationTickMs,
                                Listen(Entity<NotificationListState>{s->self}, &NotificationListState::OnTick));
  if (timer <= 0) return;
  s->clockRunning = true;
  s->clockTimer = timer;
  s->window = ctx->window;
  s->windowSerial = ctx->window->serial;
}

void NotificationStopAdvancing(NotificationListState* s) {
  if (!s || !s->clockRunning) return;
  if (s->window && s->clockTimer > 0) WindowCancelTimer(s->window, s->clockTimer);
  s->clockRunning = false;
  s->clockTimer = 0;
  s->window = nullptr;
  s->windowSerial = 0;
}

bool NotificationAdvance(NotificationListState* s, int ms) { return NotificationAdvance(s, nullptr, ms); }

bool NotificationAdvance(NotificationListState* s, Ctx* ctx, int ms) {
  if (!s) return false;
  bool changed = ToastStackAdvance(&s->toastStack, ms, s->IsExpanded());
  bool animating = false;
  for (const ToastEntry& t : s->toastStack.toasts) animating |= t.phase != ToastVisible;
  // Toasts whose exit ended leave the list; their close listeners run after the removal.
  for (int i = s->notifications.len - 1; i >= 0; i--) {
    if (NotificationToastOf(s, s->notifications[i].id)) continue;
    Listener onClose = s->notifications[i].onClose;
    NotificationRemoveAt(s, i);
    changed = true;
    if (ctx && !onClose.Empty()) ListenerCall(ctx->app, ctx->window, onClose, nullptr);
  }
  return changed || animating;
}

void NotificationListState::OnTick(NotificationListState* s, Ctx* ctx, const TickEvent*) {
  bool changed = NotificationAdvance(s, ctx, kNotificationTickMs);
  if (!NotificationNeedsClock(s)) NotificationStopAdvancing(s);
  if (changed) Notify(ctx);
}

void NotificationListState::OnCloseClick(NotificationListState* s, Ctx* ctx, const ClickEvent*, u64 id) {
  NotificationDismiss(s, ctx, int(id));
  Notify(ctx);
}

void NotificationListState::OnHover(NotificationListState* s, Ctx* ctx, const HoverEvent* e, u64 anchor) {
  if (!s || !e || anchor > 7) return;
  if (s->hovered[anchor] == e->hovered) return;
  s->hovered[anchor] = e->hovered;
  Notify(ctx);
}

void NotificationListState::OnItemClick(NotificationListState* s, Ctx* ctx, const ClickEvent* e, u64 id) {
  int i = NotificationIndexOf(s, int(id));
  if (i < 0 || !e) return;
  if (e->button == 2) {
    NotificationDismiss(s, ctx, int(id));
    Notify(ctx);
    return;
  }
  Listener onClick = s->notifications[i].onClick;
  if (onClick.Empty()) return;
  NotificationDismiss(s, ctx, int(id));
  if (ctx) ListenerCall(ctx->app, ctx->window, onClick, e);
  Notify(ctx);
}

}  // namespace vorn::component
