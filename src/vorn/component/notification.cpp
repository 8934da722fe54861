// The notification list: pushing, replacing by identity, the phase clock, dismissal, and the
// styled stacks drawn from it. A list keeps heap copies of the texts it shows, so callers may
// push temporary strings.

#include "vorn/component/notification.h"

#include <cstdio>

#include "vorn/component/button.h"
#include "vorn/component/notification_system.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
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

// The list's layout values, from the theme when the list follows it.
struct NotificationGeometry {
  Anchor placement;
  f32 left, right, top, bottom;
  f32 width;
  int maxVisible;
};

NotificationGeometry NotificationGeometryOf(const NotificationListState* s, const Ctx* ctx) {
  NotificationGeometry g{s->placement,  s->margins[0], s->margins[1], s->margins[2],
                         s->margins[3], s->width,      s->maxVisible};
  const Theme* t = s->followTheme ? NotificationTheme(ctx) : nullptr;
  if (t) {
    g.placement = t->notification_placement;
    g.left = t->notification_spacing[0];
    g.right = t->notification_spacing[1];
    g.top = t->notification_spacing[2];
    g.bottom = t->notification_spacing[3];
    g.width = t->notification_width;
    g.maxVisible = int(t->notification_limit);
  }
  if (g.maxVisible < 0) g.maxVisible = 0;
  return g;
}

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
  ListenerCall(ctx->app, ctx->window, onClick, e);
  Notify(ctx);
}

// --- The styled list ---

NotificationList* NotificationList::New(Ctx* ctx, Entity<NotificationListState> state) {
  NotificationList* l = BuilderNew<NotificationList>(ctx);
  if (!l) return nullptr;
  l->arena = CtxArena(ctx);
  l->ctx = ctx;
  l->state = state;
  return l;
}

namespace {

struct NotificationKindLook {
  IconName icon;
  const char* colour;
};

// The icon and colour token of a notification; no icon for one without kind or icon.
bool NotificationLookOf(const Notification& n, NotificationKindLook* out) {
  static const NotificationKindLook kLooks[4] = {
      {IconInfo, "info.background"},
      {IconCircleCheck, "success.background"},
      {IconTriangleAlert, "warning.background"},
      {IconCircleX, "danger.background"},
  };
  if (n.kindSet && n.kind <= NotificationError) {
    *out = kLooks[n.kind];
    return true;
  }
  if (n.iconSet) {
    *out = NotificationKindLook{n.icon, "foreground"};
    return true;
  }
  return false;
}

El* NotificationRenderEntity(Ctx* ctx, EntityId id) {
  if (!ctx || !id.Valid()) return nullptr;
  return EntityRender(ctx->app, ctx->window, ctx->arena, id);
}

El* NotificationCard(Ctx* ctx, NotificationListState* s, const Notification& n, u8 status) {
  base::Arena* arena = CtxArena(ctx);
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  const f32 rem = UiRem(ctx);
  Entity<NotificationListState> list{s->self};
  const u64 id = u64(u32(n.id));

  El* card = Div(arena)
                 ->Id(base::Str("notification"))
                 ->FlexRowDir(app)
                 ->Group()
                 ->WFrac(1)
                 ->Gap(0.75f * rem)
                 ->PadY(0.875f * rem)
                 ->PadX(1 * rem)
                 ->Border(1, t.border)
                 ->Bg(ThemeTokenByKey(t, "popover.background"))
                 ->Radius(t.radius_lg)
                 ->Role(RoleStatus)
                 ->OnClick(ListenWithArg(list, &NotificationListState::OnItemClick, id));
  if (status != ToastVisible) card->Opacity(status == ToastExiting ? 0.5f : 0.9f);
  n.refine.ApplyTo(card);

  NotificationKindLook look{};
  const bool hasIcon = NotificationLookOf(n, &look);
  if (hasIcon) {
    El* icon = IconEl(arena, look.icon, rem)->Fg(ThemeTokenByKey(t, look.colour).color);
    card->Child(Div(arena)->Id(base::Str("icon"))->Absolute()->Top(18)->InsetS(rem, app)->Child(icon));
  }

  El* column = Div(arena)->Id(base::Str("text"))->FlexCol()->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->ClipX()->ClipY();
  if (hasIcon) column->PadS(1.5f * rem, app);
  if (n.title.len > 0) {
    column->Child(TextEl(arena, n.title)->Font(14)->Weight(600)->Fg(t.foreground)->Wrap()->WFrac(1));
  }
  if (n.message.len > 0) column->Child(TextEl(arena, n.message)->Font(14)->Fg(t.foreground)->Wrap()->WFrac(1));
  if (El* content = NotificationRenderEntity(ctx, n.content)) column->Child(content);
  card->Child(column);

  if (El* action = NotificationRenderEntity(ctx, n.action)) {
    card->Child(Div(arena)->PadE(0.875f * rem, app)->Child(action));
  }

  Button* close = Button::New(ctx, base::Str("close"));
  if (close) {
    El* b = close->Ghost()
                ->Icon(IconClose)
                ->WithSize(UiSize::XSmall())
                ->AccessibilityLabel(base::Str("Close"))
                ->OnClick(ListenWithArg(list, &NotificationListState::OnCloseClick, id))
                ->IntoEl()
                ->StopClick();
    card->Child(Div(arena)->Absolute()->Top(0.25f * rem)->InsetE(0.25f * rem, app)->GroupHoverVisible()->Child(b));
  }
  return card;
}

bool NotificationAnchorAtBottom(Anchor a) {
  return a == AnchorBottomLeft || a == AnchorBottomCenter || a == AnchorBottomRight;
}

// One stack: an absolutely placed column in the list's box, newest card nearest the anchor's edge.
El* NotificationStack(Ctx* ctx, const NotificationGeometry& g, Anchor anchor) {
  base::Arena* arena = CtxArena(ctx);
  char id[32];
  std::snprintf(id, sizeof id, "notification-list-%d", int(anchor));
  El* stack = Div(arena)->Id(base::StrDup(arena, base::Str(id)))->Absolute()->W(g.width)->FlexCol()->Gap(14);
  switch (anchor) {
    case AnchorTopLeft:
    case AnchorBottomLeft:
    case AnchorLeftMiddle:
      stack->Left(g.left);
      break;
    case AnchorTopCenter:
    case AnchorBottomCenter:
      stack->LeftRel(0.5f)->MarginL(-g.width / 2);
      break;
    default:
      stack->Right(g.right);
      break;
  }
  if (NotificationAnchorAtBottom(anchor)) stack->Bottom(g.bottom);
  else if (anchor == AnchorLeftMiddle || anchor == AnchorRightMiddle) stack->TopRel(0.5f);
  else stack->Top(g.top);
  return stack;
}

}  // namespace

El* NotificationList::IntoEl() {
  App* app = CtxApp(ctx);
  NotificationListState* s = app ? EntityGet(app, state) : nullptr;
  El* root = Div(arena)->SizeFull()->Grow(1);
  if (!s) {
    BuilderDone(this);
    return root;
  }
  s->self = state.id;
  if (!s->clockRunning && NotificationNeedsClock(s)) NotificationStartAdvancing(s, ctx);
  const NotificationGeometry g = NotificationGeometryOf(s, ctx);

  // The newest `maxVisible` toasts that are not leaving, and every leaving one.
  int staying = 0;
  for (const ToastEntry& t : s->toastStack.toasts) staying += t.phase != ToastExiting;
  El* stacks[8] = {};
  base::Vec<El*> cards[8];
  int before = 0;
  for (const ToastEntry& t : s->toastStack.toasts) {
    const bool exiting = t.phase == ToastExiting;
    const bool shown = exiting || staying <= g.maxVisible || before >= staying - g.maxVisible;
    if (!exiting) before++;
    if (!shown) continue;
    int index = NotificationIndexOf(s, t.id);
    if (index < 0) continue;
    const Notification& n = s->notifications[index];
    Anchor anchor = LogicalAnchor(n.placementSet ? n.placement : g.placement, app);
    if (anchor > AnchorRightMiddle) continue;
    if (!stacks[anchor]) {
      stacks[anchor] = NotificationStack(ctx, g, anchor);
      root->Child(stacks[anchor]);
    }
    IdScope scope(ctx, ElementIdInteger(arena, u64(u32(t.id))));
    El* wrap = Div(arena)->Id(ElementIdInteger(arena, u64(u32(t.id))))->WFrac(1);
    cards[anchor].Append(wrap->Child(NotificationCard(ctx, s, n, t.phase)));
  }
  // Push order is oldest first: a top stack shows its newest card first, a bottom stack last.
  for (int a = 0; a < 8; a++) {
    const bool bottom = NotificationAnchorAtBottom(Anchor(a));
    for (int i = 0; i < cards[a].len; i++) stacks[a]->Child(cards[a][bottom ? i : cards[a].len - 1 - i]);
    cards[a].Free();
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
