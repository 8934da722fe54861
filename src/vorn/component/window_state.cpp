// The window-state plug-in's hooks. Dialog layers are rendered one at a time with a DialogMount
// bound, so the styled dialog learns its place in the stack and reports back whether it
// animates its exit, whether a closing dialog still shows and its focus scope; a layer is
// removed once its exit has finished.

#include "vorn/component/window_state.h"

#include "vorn/component/dialog.h"
#include "vorn/component/native_menu.h"
#include "vorn/component/notification.h"
#include "vorn/component/notification_system.h"
#include "vorn/component/touch_selection.h"
#include "vorn/component/window_chrome.h"
#include "vorn/component/window_layers.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

El* WindowStateAppend(base::Arena* arena, El** container, El* child) {
  if (!*container) *container = Div(arena)->Absolute()->Inset0();
  return (*container)->Child(child);
}

// Renders an entity with its own context; null for a dead entity or one without render function.
El* WindowStateRenderEntity(Ctx* ctx, EntityId id) { return EntityRender(ctx->app, ctx->window, ctx->arena, id); }

// Focus that sits inside a closing dialog goes back to where it was when the dialog opened.
void WindowStateHandFocusBack(WindowLayers* l) {
  Window* w = l->window;
  for (const DialogLayer& d : l->dialogs) {
    if (!d.closing || d.focusScope == 0 || !w) continue;
    const int focused = WindowFocusedId(w);
    if (focused == 0 || !WindowFocusContains(w, int(d.focusScope), focused)) continue;
    if (d.restoreFocus == 0) WindowSetFocusId(w, 0);
    else WindowRestoreFocus(w, int(d.restoreFocus));
  }
}

void WindowStateRenderDialogs(WindowLayers* l, Ctx* ctx, El** container) {
  const int count = l->dialogs.len;
  if (count == 0) return;
  base::Vec<bool> flags;
  if (!flags.Resize(2 * count)) return;
  for (int i = 0; i < count; i++) {
    flags[i] = l->dialogs[i].backdrop;
    flags[count + i] = l->dialogs[i].closing;
  }
  const int owner = RootDialogOverlayIndex(&flags[0], &flags[count], count);
  flags.Free();
  int top = -1;
  for (int i = 0; i < count; i++) {
    if (!l->dialogs[i].closing) top = i;
  }

  base::Vec<u32> removed;
  int depth = 0;
  for (int i = 0; i < count; i++) {
    DialogLayer d = l->dialogs[i];
    DialogMount mount;
    mount.active = 1;
    mount.key = d.id;
    mount.index = i;
    mount.depth = depth;
    mount.closing = d.closing;
    mount.closable = i == top;
    mount.overlay = i == owner;
    gDialogMount = &mount;
    El* el = WindowStateRenderEntity(ctx, d.entity);
    gDialogMount = nullptr;
    if (!d.closing) depth++;
    // The render may have changed the stack (a dialog closing itself): find the layer again.
    DialogLayer* live = nullptr;
    for (DialogLayer& x : l->dialogs) {
      if (x.id == d.id) live = &x;
    }
    if (!live) continue;
    if (!EntityGet(ctx->app, d.entity)) {
      // A dead layer shows nothing and reports nothing; a closing one is done.
      live->exitAnimates = false;
      live->focusScope = 0;
      if (live->closing) removed.Append(d.id);
      continue;
    }
    live->exitAnimates = mount.animating;
    live->focusScope = mount.focusId;
    if (mount.exitDone || (live->closing && !mount.rendered)) {
      removed.Append(d.id);
      continue;
    }
    if (!el) continue;
    WindowStateAppend(ctx->arena, container, el->Deferred());
  }

  bool changed = false;
  for (u32 id : removed) {
    for (int i = l->dialogs.len - 1; i >= 0; i--) {
      if (l->dialogs[i].id != id || !l->dialogs[i].closing) continue;
      EntityId entity = l->dialogs[i].entity;
      l->dialogs.RemoveAt(i);
      EntityDrop(ctx->app, entity);
      changed = true;
      break;
    }
  }
  removed.Free();
  if (changed && l->window) NotifyEntity(l->app, l->window->root, l->window);
}

}  // namespace

void* WindowStateBuild(Window* window, App* app) {
  WindowLayers* l = new (std::nothrow) WindowLayers();
  if (!l) return nullptr;
  l->app = app;
  l->window = window;
  return l;
}

void WindowStateDrop(void* state) {
  WindowLayers* l = static_cast<WindowLayers*>(state);
  if (!l) return;
  for (const DialogLayer& d : l->dialogs) EntityDrop(l->app, d.entity);
  if (l->sheetOpen) EntityDrop(l->app, l->sheet);
  if (l->notifications.Valid()) EntityDrop(l->app, l->notifications);
  NotificationSystemDismissAll(l->window);
  l->dialogs.Free();
  delete l;
}

void WindowStatePrepare(void*, Ctx* ctx) {
  Window* w = ctx ? ctx->window : nullptr;
  if (!w) return;
  const f32 size = ThemeNow(ctx->app)->font_size;
  if (size > 0 && size != w->remSize) WindowSetRemSize(w, size);  // marks a new layout and redraw
}

void WindowStateStyle(void*, El* root, Ctx* ctx) {
  if (!root || !ctx) return;
  const Theme& t = *ThemeNow(ctx->app);
  root->Bg(ThemeTokenByKey(t, "background"))->Fg(t.foreground);
  const CornerRadii r = WindowCornerRadii(ctx->window, ctx->app);
  root->Corners(r.topLeft, r.topRight, r.bottomRight, r.bottomLeft);
  if (LayoutIsRtl(ctx->app)) root->TextStart(ctx->app);  // the right edge under right to left
}

El* WindowStateDecorate(void*, El* rootEl, Root*, Ctx* ctx) { return WindowStateDecorate(ctx, rootEl); }

El* WindowStateRender(void* state, Ctx* ctx) {
  WindowLayers* l = static_cast<WindowLayers*>(state);
  if (!ctx) return nullptr;
  base::Arena* arena = ctx->arena;
  El* container = nullptr;
  if (l) {
    if (l->notifications.Valid()) {
      const BorderInsets sheet =
          RootNotificationInsets(l->sheetOpen, SheetPhysicalPlacement(l->sheetPlacement, ctx->app), l->sheetSize);
      const BorderInsets safe = WindowSafeInsets(ctx->window);
      NotificationList* list = NotificationList::New(ctx, Entity<NotificationListState>{l->notifications});
      El* inner = Div(arena)
                      ->Absolute()
                      ->Left(sheet.left)
                      ->Right(sheet.right)
                      ->Top(sheet.top)
                      ->Bottom(sheet.bottom)
                      ->Child(list ? list->IntoEl() : nullptr);
      El* outer = Div(arena)
                      ->Id(base::Str("notification-layer"))
                      ->Absolute()
                      ->Left(safe.left)
                      ->Right(safe.right)
                      ->Top(safe.top)
                      ->Bottom(safe.bottom)
                      ->Deferred()
                      ->ZIndex(1)
                      ->Child(inner);
      WindowStateAppend(arena, &container, outer);
    }
    if (l->sheetOpen) {
      if (El* sheet = WindowStateRenderEntity(ctx, l->sheet)) WindowStateAppend(arena, &container, sheet->Deferred());
    }
    WindowStateHandFocusBack(l);
    WindowStateRenderDialogs(l, ctx, &container);
  }
  if (El* touch = WindowTouchSelectionOverlay(ctx)) WindowStateAppend(arena, &container, touch);
  if (El* menu = NativeMenuFallbackOverlay(ctx)) WindowStateAppend(arena, &container, menu);
  return container;
}

const RootPlugin kWindowStatePlugin = {
    WindowStateBuild, WindowStateDrop, WindowStatePrepare, WindowStateStyle, WindowStateDecorate, WindowStateRender,
};

}  // namespace vorn::component
