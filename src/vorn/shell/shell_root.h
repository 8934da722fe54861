#pragma once
// The shell's per-window root entity: it hosts the application's script view and, above it,
// what the script opens through its `window` object: a stack of modal dialogs, one sheet, toasts
// and the window's tooltip layer. Overlays change only while an event or a task is handled (or
// outside any script call); a change asked for during render or layout is logged and refused.
//
//   ShellRoot::New ── content, toast list, toast stack focus id, tooltip overlay
//   ShellRootOpenDialog / CloseDialog ── ShellDialogLayer entities (bottom first) ── focus kept
//   ShellRootOpenSheet / CloseSheet ── one ShellSheetLayer, a second replaces the first
//   ShellRootPushToast ── ShellToasts ── 50 ms toast timer ── OnToastTick ── Advance
//   ShellRoot::Render ── selection layer │ content │ sheet │ dialogs │ toast stack │ tooltips

#include "vorn/headless_components/positioner.h"
#include "vorn/headless_components/toast_stack.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"
#include "vorn/shell/fps_monitor.h"
#include "vorn/shell/toast_manager.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

struct Ctx;
struct El;
struct HoverEvent;
struct TickEvent;
struct Window;

struct DialogOptions {
  bool escape_dismissable = true;
  bool backdrop_dismissable = true;
};

struct ShellRoot {
  App* app = nullptr;
  EntityId content = kNoEntity;  // the hosted script view
  EntityId tooltip = kNoEntity;  // the window's tooltip overlay while this root is its root view
  base::Vec<EntityId> dialogs;   // ShellDialogLayer entities, bottom first
  EntityId sheet = kNoEntity;    // the ShellSheetLayer
  ShellToasts toasts;
  ToastStackState toast_layout;
  int toast_focus = 0;  // focus id of the toast stack
  int toast_timer = 0;
  Window* toast_timer_window = nullptr;
  u64 toast_counter = 0;
  bool fps_visible = false;
  u8 fps_anchor = FpsTopRight;
  bool fps_budget_set = false;
  f32 fps_budget = 0;  // seconds
  FocusHandle focus;
  EntityId self = kNoEntity;

  // The root entity hosting the script view; the invalid handle without an app.
  static EntityId New(App* app, EntityId script_view);
  static ShellRoot* Of(App* app, EntityId id);
  static El* Render(ShellRoot* root, Ctx* ctx);
  static void OnToastTick(ShellRoot* root, Ctx* ctx, const TickEvent* tick);
  // arg: the toast's id hash.
  static void OnToastClick(ShellRoot* root, Ctx* ctx, const void* event, u64 hash);
  // The pointer entering or leaving the toast stack: the countdown pauses while it is over the
  // stack and goes on once it leaves, also when nothing else draws a frame in between.
  static void OnToastHover(ShellRoot* root, Ctx* ctx, const HoverEvent* event);
  // The root element's mouse-down listener: a primary press on the window's background (no
  // enabled input under it, nothing that took focus from it, no handler that prevented its
  // default) blurs the focused input and clears the window focus, unless the focus is inside a
  // focus group (an open dialog's trap).
  static void BlurOnBackgroundPress(ShellRoot* root, Ctx* ctx, const void* event);
  ~ShellRoot();
};

// One dialog of the stack: the content (a script view or any kit entity) over a half-transparent
// backdrop that only the topmost dialog shows.
struct ShellDialogLayer {
  App* app = nullptr;
  EntityId root = kNoEntity;
  EntityId content = kNoEntity;
  bool script_view = false;
  DialogOptions options;
  int focus_id = 0;
  int saved_focus = 0;  // the window's focus when it opened
  int index = 0;        // set by the root before each render
  bool topmost = false;
  static El* Render(ShellDialogLayer* layer, Ctx* ctx);
  static void OnBackdropDown(ShellDialogLayer* layer, Ctx* ctx, const void* event);
  static void OnCancel(ShellDialogLayer* layer, Ctx* ctx, const void* event);
  ~ShellDialogLayer();
};

// The sheet: its content in a panel a third of the window deep along its placement's axis.
struct ShellSheetLayer {
  App* app = nullptr;
  EntityId root = kNoEntity;
  EntityId content = kNoEntity;
  bool script_view = false;
  u8 placement = PlacementRight;
  int focus_id = 0;
  int saved_focus = 0;
  static El* Render(ShellSheetLayer* layer, Ctx* ctx);
  static void OnCancel(ShellSheetLayer* layer, Ctx* ctx, const void* event);
  ~ShellSheetLayer();
};

struct ToastRequest {
  base::Str title;
  base::Str description;
  u8 level = ToastLevelInfo;
  bool has_timeout = false;
  i64 timeout_ms = 0;
  base::Str id;  // empty: one is made
};

struct FpsHudRequest {
  u8 anchor = FpsTopRight;
  bool budget_set = false;
  f32 budget = 0;  // seconds
};

// The window's slot of the shell root drawn in it: kNoEntity until a root has rendered.
struct ShellRootWindowState {
  EntityId root = kNoEntity;
};
// The slot, made on first use; null without a window.
ShellRootWindowState* RootWindowState(Window* window);

// The window's root view when it is a ShellRoot, else the ShellRoot that the window's base root
// wraps; null otherwise.
ShellRoot* ShellRootOf(Window* window, App* app);

// The phase rule of overlay changes: allowed outside any script call and in event and task calls;
// otherwise the refusal is logged naming the API and the phase ("render" or "layout").
bool shell_root_OverlayMutationAllowed(const char* api);

// Every operation answers 0, false or -1 when the window has no shell root.
int ShellRootOpenDialog(Window* window, App* app, EntityId script_view, DialogOptions options);
int ShellRootOpenDialogView(Window* window, App* app, EntityId view, DialogOptions options);
bool ShellRootCloseDialog(Window* window, App* app);
int ShellRootCloseAllDialogs(Window* window, App* app);
bool ShellRootHasDialog(Window* window, App* app);
int ShellRootDialogCount(Window* window, App* app);
EntityId ShellRootTopmostDialog(Window* window, App* app);
bool ShellRootOpenSheet(Window* window, App* app, EntityId script_view, u8 placement);
bool ShellRootOpenSheetView(Window* window, App* app, EntityId view, u8 placement);
bool ShellRootCloseSheet(Window* window, App* app);
bool ShellRootHasSheet(Window* window, App* app);
EntityId ShellRootSheet(Window* window, App* app);
bool ShellRootPushToast(Window* window, App* app, const ToastRequest& request);
bool ShellRootRemoveToast(Window* window, App* app, base::Str id);
bool ShellRootClearToasts(Window* window, App* app);
int ShellRootToastCount(Window* window, App* app);
void ShellRootAdvanceToasts(Window* window, App* app, i64 now_ms);
// Shows (or moves, or re-budgets) the window's one FPS monitor; its history stays across a hide.
bool ShellRootShowFpsMonitor(Window* window, App* app, const FpsHudRequest& request);
// False when it was hidden already.
bool ShellRootHideFpsMonitor(Window* window, App* app);
bool ShellRootFpsMonitorVisible(Window* window, App* app);
// The kit clock in whole milliseconds (the pinned test clock while one is pinned).
i64 ShellRootNowMs();

// The tokens the root draws with: the application's base theme tokens, else the light defaults.
struct RootTokenSet {
  ColorTokens colors;
  RadiusTokens radius;
  SpacingTokens spacing;
  TypographyTokens typography;
};
RootTokenSet RootTokens(App* app);

}  // namespace vorn
