#pragma once
// In-window notifications: the toast value a caller fills, the per-window list state that owns
// copies of the pushed toasts with their enter, shown and exit phases on a 50 ms window clock,
// and the styled list that draws them in stacks at the window's corners.
//
//   Notification::New ── setters ── NotificationPush ── (same identity replaced) ── list copy
//   window clock (50 ms) ── OnTick ── phases advance ── ended toasts removed ── close listener
//   NotificationList::IntoEl ── newest `maxVisible` per list ── one stack per anchor ── cards piled
//       (14-point peeks, 5 % narrower per level, newest three) or fanned out while hovered or focused
//
// A notification whose delivery includes the system is also offered to the desktop's service
// (notification_system.h); one for the system only gets its id and no card.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/notification_delivery.h"
#include "vorn/component/notification_type.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/toast_stack.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

// The identity tag of a family of notifications: distinct and non-zero for every type it is
// instantiated with (the address of a static of that instance). 0 means no identity type.
template <class T>
u64 NotificationTypeOf() {
  static const char tag = 0;
  return u64(reinterpret_cast<uintptr_t>(&tag));
}

// One toast. A plain value: its strings are borrowed until a list copies it (then the copy owns
// heap copies of title and message).
struct Notification {
  int id = 0;  // list-wide; 0 while not assigned
  u64 identityType = 0;
  u32 identityKey = 0;
  bool hasIdentityKey = false;
  bool kindSet = false;
  NotificationType kind = NotificationInfo;
  base::Str title{};
  base::Str message{};
  bool iconSet = false;
  IconName icon = IconName(0);
  bool placementSet = false;
  Anchor placement = AnchorTopRight;
  EntityId action = kNoEntity;   // rendered at the end of the card
  EntityId content = kNoEntity;  // rendered under the message
  Listener onClick, onClose;
  bool deliverySet = false;
  NotificationDelivery delivery = NotificationDeliveryWindow;
  bool autohide = true;
  Refinement refine;
  bool ownsStrings = false;  // set on a list's copy

  static Notification New() { return Notification{}; }
  static Notification Info(base::Str m) { return Notification{}.Message(m).WithType(NotificationInfo); }
  static Notification Success(base::Str m) { return Notification{}.Message(m).WithType(NotificationSuccess); }
  static Notification Warning(base::Str m) { return Notification{}.Message(m).WithType(NotificationWarning); }
  static Notification Error(base::Str m) { return Notification{}.Message(m).WithType(NotificationError); }
  Notification& Message(base::Str s) {
    message = s;
    return *this;
  }
  Notification& Title(base::Str s) {
    title = s;
    return *this;
  }
  Notification& WithType(NotificationType t) {
    kind = t;
    kindSet = true;
    return *this;
  }
  Notification& Icon(IconName name) {
    icon = name;
    iconSet = true;
    return *this;
  }
  Notification& Placement(Anchor a) {
    placement = a;
    placementSet = true;
    return *this;
  }
  Notification& Delivery(NotificationDelivery d) {
    delivery = d;
    deliverySet = true;
    return *this;
  }
  Notification& System() { return Delivery(NotificationDeliverySystem); }
  Notification& InAppAndSystem() { return Delivery(NotificationDeliveryBoth); }
  Notification& Autohide(bool on) {
    autohide = on;
    return *this;
  }
  // A card with an action waits for the user, so it no longer hides itself.
  Notification& Action(EntityId e) {
    action = e;
    autohide = false;
    return *this;
  }
  Notification& Content(EntityId e) {
    content = e;
    return *this;
  }
  Notification& Refine(const Style& style, u32 mask) {
    refine.Merge(style, mask);
    return *this;
  }
  Notification& OnClick(Listener l) {
    onClick = l;
    return *this;
  }
  Notification& OnClose(Listener l) {
    onClose = l;
    return *this;
  }
};

// Whether two notifications are the same by identity: without identity types, the same
// non-zero id; otherwise the same type, the same keyed flag and, when keyed, the same key.
bool NotificationIdentitySame(const Notification& a, const Notification& b);

inline constexpr int kNotificationEnterMs = 400;
inline constexpr int kNotificationExitMs = 200;
inline constexpr int kNotificationTickMs = 50;
inline constexpr int kNotificationDefaultMs = 5000;

// The toasts of one window. A state-only entity; the window's layer stack makes one on first use.
struct NotificationListState {
  // One toast item per notification, in push order, carrying its phase and timeout; enter and
  // exit take kNotificationEnterMs and kNotificationExitMs.
  ToastStackState toastStack;
  base::Vec<Notification> notifications;  // push order, the list's own copies
  int nextId = 1;
  bool followTheme = false;  // placement, margins, width and limit from the theme
  Anchor placement = AnchorTopRight;
  f32 margins[4] = {16, 16, 50, 16};  // left, right, top, bottom
  f32 width = 382;
  int maxVisible = 10;
  f32 itemHeight = 76;  // estimated card height
  NotificationDelivery delivery = NotificationDeliveryWindow;
  bool clockRunning = false;
  int clockTimer = 0;
  Window* window = nullptr;  // the window the clock runs on
  u64 windowSerial = 0;      // finds that window again, or learns that it closed
  bool hovered[8] = {};      // per anchor
  bool focusWithin[8] = {};  // per anchor, written by the styled list
  int stackFocus[8] = {};    // focus handles of the stacks, 0 until first drawn
  EntityId self = kNoEntity;

  NotificationListState();
  NotificationListState(const NotificationListState&) = delete;
  NotificationListState& operator=(const NotificationListState&) = delete;
  // Frees the copies' strings and cancels the clock while its window is still open, so a dropped
  // list does not keep waking the window.
  ~NotificationListState();

  // Any stack hovered or holding focus: timeouts of the whole list stand still.
  bool IsExpanded() const;

  static void OnTick(NotificationListState* s, Ctx* ctx, const TickEvent* e);
  static void OnCloseClick(NotificationListState* s, Ctx* ctx, const ClickEvent* e, u64 id);
  static void OnItemClick(NotificationListState* s, Ctx* ctx, const ClickEvent* e, u64 id);
  static void OnHover(NotificationListState* s, Ctx* ctx, const HoverEvent* e, u64 anchor);
  // The list half of a user's response to the notification's system copy (stored argument: its
  // id): the copy leaves the table, the in-app copy exits and the click listener gets a left
  // click, count 1, at (0, 0).
  static void OnSystemResponse(NotificationListState* s, Ctx* ctx, const void* e, u64 id);
};

// Adds a copy of the notification (replacing, at once, the first one with the same identity, whose
// id it takes over; with system delivery an earlier system copy of the same identity in the
// window lends its id), offers it to the desktop when its delivery includes the system, starts
// its clock and returns its id. A negative duration means 5000 ms with
// auto-hide and no timeout without; 0 keeps it until it is dismissed. A null context touches no
// window or theme. 0 for a null state.
int NotificationPush(NotificationListState* s, Ctx* ctx, Notification n, int durationMs);
// Starts the exit of one notification; with a context its system copy in the window is withdrawn.
void NotificationDismiss(NotificationListState* s, Ctx* ctx, int id);
// Starts the exit of every notification of an identity family, or of its one keyed member, and
// with a context withdraws their system copies in the window; nothing for type 0.
void NotificationDismissByType(NotificationListState* s, Ctx* ctx, u64 type);
void NotificationDismissByTypeKey(NotificationListState* s, Ctx* ctx, u64 type, u32 key);
// Starts the exit of every notification; with a context every system copy of the window goes.
void NotificationClear(NotificationListState* s, Ctx* ctx);
// Position of the notification with that id, -1 when absent.
int NotificationIndexOf(const NotificationListState* s, int id);
// Advances every phase by ms (shown timeouts stand still while the list is expanded); with a
// context the close listeners of removed toasts run, without one none does. True when something
// changed or is still animating.
bool NotificationAdvance(NotificationListState* s, Ctx* ctx, int ms);
bool NotificationAdvance(NotificationListState* s, int ms);
// Whether a toast still needs the clock (not shown, or with a timeout).
bool NotificationNeedsClock(const NotificationListState* s);
void NotificationStartAdvancing(NotificationListState* s, Ctx* ctx);
void NotificationStopAdvancing(NotificationListState* s);

// The styled stacks of a list state, built every frame (notification_list.cpp): stack height,
// card offsets, side insets and opacities follow springs; entering and exiting cards slide 96
// points from outside their anchor and fade with their phase.
struct NotificationList {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<NotificationListState> state;

  static NotificationList* New(Ctx* ctx, Entity<NotificationListState> state);
  // A full-size container with one stack per anchor in use; empty when nothing is shown. Stores
  // the state's own id and arms its clock when a card still needs it.
  El* IntoEl();
};

}  // namespace vorn::component
