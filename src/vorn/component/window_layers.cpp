// The window layer API: opening and closing dialog layers, the sheet and the notification list
// of the context's window, and the inset and placement arithmetic the layer pass uses. Every
// operation reaches the record through LayersOf, which treats a window without the component
// window state as a programming error.

#include "vorn/component/window_layers.h"

#include <algorithm>

#include "vorn/base/platform.h"
#include "vorn/component/notification_system.h"
#include "vorn/component/window_state.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/root.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Valid() looks only at the id, so the lookup is what catches an id whose entity has since been
// dropped.
bool LayersEntityAlive(App* app, EntityId id) { return id.Valid() && EntityGet(app, id) != nullptr; }

// Layer changes are plain field writes that notify nobody. Notifying the window's root entity is
// how a changed record leads to a new WindowStateRender pass.
void LayersNotifyRoot(WindowLayers* l) {
  if (l->window) NotifyEntity(l->app, l->window->root, l->window);
}

// Scans from the top and skips layers that are only playing their exit. With the stack open, open,
// closing it returns 1, the same layer the render pass marks closable; -1 means no layer is open.
int LayersTopOpen(const WindowLayers* l) {
  for (int i = l->dialogs.len - 1; i >= 0; i--) {
    if (!l->dialogs[i].closing) return i;
  }
  return -1;
}

// The window's list state, made with the list defaults and following the theme on first use.
component::NotificationListState* LayersEnsureList(WindowLayers* l) {
  using component::NotificationListState;
  if (!l->notifications.Valid()) {
    Entity<NotificationListState> e = EntityNewState<NotificationListState>(l->app);
    if (!e.Valid()) return nullptr;
    NotificationListState* s = EntityGet(l->app, e);
    s->followTheme = true;
    // The state keeps its own entity id, and the record keeps the same id so later calls find this
    // list instead of making a second one.
    s->self = e.id;
    l->notifications = e.id;
  }
  return EntityGet(l->app, Entity<NotificationListState>{l->notifications});
}

// Lookup without creation, so counting, clearing or removing on a window that never had a
// notification makes no list entity.
component::NotificationListState* LayersList(WindowLayers* l) {
  if (!l->notifications.Valid()) return nullptr;
  return EntityGet(l->app, Entity<component::NotificationListState>{l->notifications});
}

}  // namespace

// The cast holds because WindowStateBuild, the build hook of this plug-in, returns a WindowLayers
// as its untyped state.
WindowLayers* WindowLayersOf(Window* window) {
  return static_cast<WindowLayers*>(RootPluginStateEnsure(window, &component::kWindowStatePlugin));
}

namespace component {

// If Panic returns, the result is still null, which is why callers test it before use.
WindowLayers* LayersOf(Ctx* ctx) {
  WindowLayers* l = ctx ? WindowLayersOf(ctx->window) : nullptr;
  if (!l) base::Panic("component window state is missing; call component::Init before KitOpenWindow");
  return l;
}

}  // namespace component

// --- Dialogs ---

void WindowOpenDialog(Ctx* ctx, EntityId content, bool backdrop) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l || !LayersEntityAlive(l->app, content)) return;
  for (DialogLayer& d : l->dialogs) {
    if (d.entity != content) continue;
    // A closing layer is revived in place, so its id and stack position survive. The focus is
    // recorded again because closing may already have moved it away from the dialog.
    if (d.closing) {
      d.closing = false;
      d.restoreFocus = u32(WindowFocusedId(l->window));
      LayersNotifyRoot(l);
    }
    // Returning for an open layer as well as a revived one keeps each entity to at most one layer.
    return;
  }
  DialogLayer d;
  d.entity = content;
  // Ids are handed out in sequence from 0 and not reused when a layer goes. The render pass relies
  // on this to find a layer again after the stack has shifted.
  d.id = u32(l->nextDialogId++);
  d.backdrop = backdrop;
  // Read before the dialog first renders, so it names what was focused underneath it.
  d.restoreFocus = u32(WindowFocusedId(l->window));
  // A failed append leaves the stack as it was, so there is nothing to notify.
  if (!l->dialogs.Append(d)) return;
  LayersNotifyRoot(l);
}

// Counts open layers only: while a lone dialog plays its exit this is false, yet WindowDialogCount
// still gives 1.
bool WindowHasActiveDialog(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  return l && LayersTopOpen(l) >= 0;
}

int WindowDialogCount(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  return l ? l->dialogs.len : 0;
}

namespace {

void LayersCloseAt(WindowLayers* l, int at) {
  // A copy, not a reference, because RemoveAt takes the element away while its entity and saved
  // focus are still needed.
  DialogLayer d = l->dialogs[at];
  // This flag comes from the dialog's last render. A dialog closed before it has rendered once
  // still has the default false and is dropped at once.
  if (d.exitAnimates) {
    l->dialogs[at].closing = true;
  } else {
    l->dialogs.RemoveAt(at);
    EntityDrop(l->app, d.entity);
  }
  if (d.restoreFocus != 0) WindowRestoreFocus(l->window, int(d.restoreFocus));
  LayersNotifyRoot(l);
}

}  // namespace

void WindowCloseDialog(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l) return;
  int top = LayersTopOpen(l);
  if (top >= 0) LayersCloseAt(l, top);
}

void WindowCloseDialogOf(Ctx* ctx, EntityId content) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l) return;
  // Layers already closing are passed over, so a second close of the same dialog does not restore
  // focus again.
  for (int i = l->dialogs.len - 1; i >= 0; i--) {
    if (l->dialogs[i].entity == content && !l->dialogs[i].closing) return LayersCloseAt(l, i);
  }
}

void WindowCloseAllDialogs(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l || l->dialogs.len == 0) return;
  // The bottom layer's saved focus is the one from before the stack was built; upper layers may
  // have saved an element inside a dialog that is also closing. It is read first because the loop
  // can remove layer 0.
  const u32 restore = l->dialogs[0].restoreFocus;
  // Going downwards, RemoveAt shifts only layers already visited. If A and C animate and B does
  // not, B is removed while A and C stay, marked closing.
  for (int i = l->dialogs.len - 1; i >= 0; i--) {
    DialogLayer& d = l->dialogs[i];
    if (d.closing || d.exitAnimates) {
      d.closing = true;
      continue;
    }
    EntityId entity = d.entity;
    l->dialogs.RemoveAt(i);
    EntityDrop(l->app, entity);
  }
  if (restore != 0) WindowRestoreFocus(l->window, int(restore));
  LayersNotifyRoot(l);
}

// --- The sheet ---

void WindowOpenSheetAt(Ctx* ctx, EntityId content, component::SheetPlacement placement, f32 size) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l || !LayersEntityAlive(l->app, content)) return;
  // Reopening the entity already shown must not drop it, since it is about to be shown again; only
  // its placement and size change.
  if (l->sheetOpen && l->sheet != content) EntityDrop(l->app, l->sheet);
  l->sheet = content;
  l->sheetPlacement = placement;
  l->sheetSize = size;
  l->sheetOpen = true;
  LayersNotifyRoot(l);
}

bool WindowHasActiveSheet(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  return l && l->sheetOpen;
}

void WindowCloseSheet(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l || !l->sheetOpen) return;
  // The id is saved because the record is reset before the drop, leaving no moment when an open
  // sheet names a dropped entity.
  EntityId entity = l->sheet;
  l->sheetOpen = false;
  l->sheet = kNoEntity;
  l->sheetPlacement = component::SheetRight;
  l->sheetSize = 0;
  EntityDrop(l->app, entity);
  LayersNotifyRoot(l);
}

// --- Notifications ---

EntityId WindowNotifications(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  if (!l) return kNoEntity;
  // The result can be ignored: if the list could not be made, the stored id is still kNoEntity and
  // that is returned.
  LayersEnsureList(l);
  return l->notifications;
}

int WindowPushNotification(Ctx* ctx, const component::Notification& n, int durationMs) {
  WindowLayers* l = component::LayersOf(ctx);
  component::NotificationListState* s = l ? LayersEnsureList(l) : nullptr;
  if (!s) return 0;
  int id = component::NotificationPush(s, ctx, n, durationMs);
  LayersNotifyRoot(l);
  return id;
}

int WindowPushNotification(Ctx* ctx, base::Str message) {
  return WindowPushNotification(ctx, component::Notification::New().Message(message),
                                component::kNotificationDefaultMs);
}

int WindowPushNotification(Ctx* ctx, component::NotificationType type, base::Str message) {
  return WindowPushNotification(ctx, component::Notification::New().Message(message).WithType(type),
                                component::kNotificationDefaultMs);
}

void WindowClearNotifications(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  component::NotificationListState* s = l ? LayersList(l) : nullptr;
  if (!s) return;
  component::NotificationClear(s, ctx);
  LayersNotifyRoot(l);
}

int WindowNotificationCount(Ctx* ctx) {
  WindowLayers* l = component::LayersOf(ctx);
  component::NotificationListState* s = l ? LayersList(l) : nullptr;
  return s ? s->notifications.len : 0;
}

void WindowRemoveNotifications(Ctx* ctx, u64 identityType) {
  WindowLayers* l = component::LayersOf(ctx);
  component::NotificationListState* s = l ? LayersList(l) : nullptr;
  if (!s) return;
  component::NotificationDismissByType(s, ctx, identityType);
  LayersNotifyRoot(l);
}

void WindowRemoveNotification1(Ctx* ctx, u64 identityType, u32 key) {
  WindowLayers* l = component::LayersOf(ctx);
  component::NotificationListState* s = l ? LayersList(l) : nullptr;
  if (!s) return;
  component::NotificationDismissByTypeKey(s, ctx, identityType, key);
  LayersNotifyRoot(l);
}

// --- Placement and insets ---

namespace component {

// RootNotificationInsets expects the physical edge, so the logical placement has to pass through
// here first. Under right-to-left a SheetRight becomes SheetLeft; top and bottom are unaffected.
SheetPlacement SheetPhysicalPlacement(SheetPlacement placement, const App* app) {
  if (!LayoutIsRtl(app)) return placement;
  if (placement == SheetLeft) return SheetRight;
  if (placement == SheetRight) return SheetLeft;
  return placement;
}

// An open SheetRight of size 300 gives right 300 and 0 elsewhere. WindowStateRender applies this
// inside the box already inset by WindowSafeInsets, so the two add up.
BorderInsets RootNotificationInsets(bool sheetOpen, SheetPlacement physical, f32 size) {
  BorderInsets in;
  if (!sheetOpen) return in;
  switch (physical) {
    case SheetLeft:
      in.left = size;
      break;
    case SheetTop:
      in.top = size;
      break;
    case SheetRight:
      in.right = size;
      break;
    case SheetBottom:
      in.bottom = size;
      break;
  }
  return in;
}

BorderInsets WindowSafeInsets(const Window* window) {
  BorderInsets in;
  if (!window) return in;
  const Bounds b = WindowFullyVisibleBounds(window);
  const f32 w = window->paint.viewportW, h = window->paint.viewportH;
  // The clamps keep an area reaching past the viewport from giving negative insets. For a viewport
  // 800 wide and visible bounds at x 20 with width 700, left is 20 and right is 800 - 720 = 80.
  in.left = std::max(b.x, 0.0f);
  in.top = std::max(b.y, 0.0f);
  in.right = std::max(w - (b.x + b.w), 0.0f);
  in.bottom = std::max(h - (b.y + b.h), 0.0f);
  return in;
}

BorderInsets WindowContentInsets(const Window* window) {
  BorderInsets in;
  if (!WindowClientDecorated(window)) return in;
  // A negative border width counts as 0, so an untiled edge gets at least 1; a border of 2 gives
  // 3.
  const f32 frame = std::max(window->borderWidth, 0.0f) + 1;
  const Tiling t = WindowEffectiveTiling(window);
  in.left = t.left ? 0 : frame;
  in.right = t.right ? 0 : frame;
  in.top = t.top ? 0 : frame;
  in.bottom = t.bottom ? 0 : frame;
  return in;
}

int RootDialogOverlayIndex(const bool* backdrop, const bool* closing, int count) {
  int last = -1;
  for (int i = count - 1; i >= 0; i--) {
    if (!backdrop[i]) continue;
    if (!closing[i]) return i;
    // Remembers the topmost closing candidate while the search for an open one goes on. If layers
    // 0 and 1 both want the backdrop and only 1 is closing, the result is 0; if both are closing,
    // it is 1, so the backdrop keeps an owner during the exit.
    if (last < 0) last = i;
  }
  return last;
}

int RootDialogOverlayIndex(const bool* flags, int count) {
  for (int i = count - 1; i >= 0; i--) {
    if (flags[i]) return i;
  }
  return -1;
}

}  // namespace component
}  // namespace vorn
