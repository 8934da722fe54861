#pragma once
// A window's floating layers: a stack of modal dialogs, at most one sheet sliding in from a
// window edge, and the window's notification list. The record is the state of the component
// library's window-root plug-in (window_state.h), so it exists for every window opened after
// component::Init; the functions below are the only way in.
//
//   WindowOpenDialog ── layer {entity, id, restoreFocus} ── root frame ── WindowStateRender
//       ── per layer: DialogMount bound ── entity render ── exit reported ── finished: removed
//   WindowCloseDialog ── animated exit: closing (kept until finished) / else dropped at once
//   WindowPushNotification ── list made on first use ── NotificationPush ── root notified

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/notification.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window_tiling.h"

namespace vorn {

namespace component {

// The logical window edge of a sheet.
enum SheetPlacement : u8 {
  SheetLeft = 0,
  SheetTop = 1,
  SheetRight = 2,
  SheetBottom = 3,
};

}  // namespace component

// One entry of a window's dialog stack.
struct DialogLayer {
  EntityId entity = kNoEntity;  // its render function builds the dialog
  u32 id = 0;
  bool backdrop = false;      // wants the shared modal backdrop
  bool exitAnimates = false;  // reported by the dialog each frame
  bool closing = false;       // closed, kept until its exit animation ends
  u32 restoreFocus = 0;       // focused when the dialog opened; 0 nothing
  u32 focusScope = 0;         // reported by the dialog each frame
};

struct WindowLayers {
  App* app = nullptr;
  Window* window = nullptr;
  base::Vec<DialogLayer> dialogs;  // bottom first
  int nextDialogId = 0;
  EntityId sheet = kNoEntity;
  component::SheetPlacement sheetPlacement = component::SheetRight;
  f32 sheetSize = 0;
  bool sheetOpen = false;
  EntityId notifications = kNoEntity;  // the NotificationListState entity, made on first use
};

// The window's layers, or null when the window has no component window state.
WindowLayers* WindowLayersOf(Window* window);

// --- Dialogs ---
// Pushes a layer for a live content entity; the same entity again revives its closing layer
// (keeping its place and id) or changes nothing while it is open.
void WindowOpenDialog(Ctx* ctx, EntityId content, bool backdrop);
bool WindowHasActiveDialog(Ctx* ctx);
int WindowDialogCount(Ctx* ctx);  // closing layers included
// Closes the topmost open layer: marked closing when it animates its exit, else dropped.
void WindowCloseDialog(Ctx* ctx);
// Closes the open layer of that content entity, wherever it stands in the stack; nothing when it
// has none (a dialog's own buttons close their own layer, not whichever is on top).
void WindowCloseDialogOf(Ctx* ctx, EntityId content);
void WindowCloseAllDialogs(Ctx* ctx);

// --- The sheet ---
// Shows a live entity as the window's sheet; another entity already shown is dropped.
void WindowOpenSheetAt(Ctx* ctx, EntityId content, component::SheetPlacement placement, f32 size);
bool WindowHasActiveSheet(Ctx* ctx);
void WindowCloseSheet(Ctx* ctx);

// --- Notifications ---
// The window's notification list entity, made on first use (invalid without layers).
EntityId WindowNotifications(Ctx* ctx);
// Pushes a copy; its id, 0 when nothing was pushed. The duration is its auto-hide time.
int WindowPushNotification(Ctx* ctx, const component::Notification& n, int durationMs);
// A default notification with the message (and type), shown 5000 ms.
int WindowPushNotification(Ctx* ctx, base::Str message);
int WindowPushNotification(Ctx* ctx, component::NotificationType type, base::Str message);
void WindowClearNotifications(Ctx* ctx);
int WindowNotificationCount(Ctx* ctx);
void WindowRemoveNotifications(Ctx* ctx, u64 identityType);
void WindowRemoveNotification1(Ctx* ctx, u64 identityType, u32 key);

namespace component {

// The physical edge of a sheet: left and right swap under right-to-left layout.
SheetPlacement SheetPhysicalPlacement(SheetPlacement placement, const App* app);
// The notification box's insets: the sheet's size on its physical edge while it is open.
BorderInsets RootNotificationInsets(bool sheetOpen, SheetPlacement physical, f32 size);
// The insets of the window's fully visible area within its size; 0 for a null window.
BorderInsets WindowSafeInsets(const Window* window);
// For a window that draws its own frame: the frame width plus 1 on every untiled edge; else 0.
BorderInsets WindowContentInsets(const Window* window);
// The last layer that wants the backdrop and is not closing; else the last that wants it; -1.
int RootDialogOverlayIndex(const bool* backdrop, const bool* closing, int count);
// The last index whose flag is set, -1 when none.
int RootDialogOverlayIndex(const bool* flags, int count);

// The layers of the context's window; a missing record goes through the panic hook.
WindowLayers* LayersOf(Ctx* ctx);

}  // namespace component
}  // namespace vorn
