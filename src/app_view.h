#pragma once
// The window view of the file manager and its tab records. Every file-manager window shows one
// root entity, an AppView, which owns everything the window shows. The state of the focused
// pane's active tab lives at the head of the view itself (AppView derives from AppTab, so the
// view *is* that tab); every other tab is a heap AppTab parked in its pane. Switching tabs swaps
// whole tab states between the head and a pane's slot, so code that works on the current tab
// reads the head and never asks which tab is current.
//
//   VornMain ── EntityNew<AppView> ── InitView ── OpenViewWindow ── gFmViews
//   AppView::Render (each frame) ── chrome, dock, panels, notifications, dialogs
//   FmWindowShouldClose ── heir takes the work ── ClosedViewsOnTick drops the view
//
// Everything here belongs to the main thread; workers post to a window and check
// AppFmViewAlive before touching a view.

#include <vector>

#include "file_list.h"
#include "notifications.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct Ctx;
struct El;
struct Window;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

struct TextEditorView;
struct TerminalView;
struct DiskTree;
struct DirectoryScanner;

// One entry of a tab's location history.
struct AppHistoryEntry {
  base::Str location;  // heap
  base::Str selected;  // heap: name of the row that was selected there
  u8 flag = 0;
  int position = -1;  // remembered scroll position; -1 none
};

constexpr int kAppHistoryMax = 64;

// One tab of a pane: a file list with its history, inputs, cursor, sort and view settings, and
// optionally a text editor, terminal or disk tree. A plain record: no virtual operations, so
// that the view's head has exactly this layout.
struct AppTab {
  // 1. What the tab lists.
  FileList list{};

  // 2. Per-tab tools and their status fields.
  TextEditorView* textEditor = nullptr;
  TerminalView* terminal = nullptr;
  DiskTree* diskTree = nullptr;

  // 3. Location history.
  AppHistoryEntry history[kAppHistoryMax];
  int historyCount = 0;
  int historyIndex = -1;

  // 4. Path input.
  vorn::InputState pathInput;
  bool pathListenerInstalled = false;

  // 5. Filter input and filter state.
  vorn::InputState filterInput;
  u8 filterMode = 0;
  base::Str filterText;  // heap
  bool filterListenerInstalled = false;

  // 7. Inline new-entry and rename editing.
  vorn::InputState entryInput;
  u8 entryEditing = 0;
  int entryRow = -1;

  // 8. Cursor, selection, sort and view settings.
  int cursor = -1;
  int anchor = -1;
  u8 sortColumn = 0;
  u8 sortDesc = 0;
  u8 view[4] = {4, 1, 0, 0};
  bool pointerInside = false;

  // 9. Inputs of the clipboard-history view and the preview.
  vorn::InputState clipboardInput;
  vorn::InputState previewInput;

  AppTab();
  ~AppTab();
  AppTab(const AppTab&) = delete;
  AppTab& operator=(const AppTab&) = delete;
};

// One tab in dock order, as collected for operations over every tab of a window.
struct AppTabRef {
  int pane = -1;
  int tab = -1;
  AppTab* state = nullptr;  // the view itself for the focused pane's active tab
  bool active = false;
};

// The window view. The head (the AppTab base) is the current tab; the groups below belong to
// the features named beside them.
struct AppView : AppTab {
  // Window kind.
  bool textWindow = false;  // opened for one text tab
  bool textTabActive = false;

  // In-window notifications, oldest first, and the last id given.
  std::vector<AppNotification> notifications;
  int notificationLastId = 0;

  // The cancel listener of the most recently built open dialog; Escape runs it while an overlay
  // of the view is open.
  vorn::Listener dialogCancel;

  // Identity and timers.
  vorn::EntityId entity;  // invalid until the window opens
  int featureTimers[22] = {};
  bool timerSyncPending = false;
  int layoutSignature = 0;
  int layoutFramesLeft = 0;

  AppView();
  ~AppView();

  static vorn::El* Render(AppView* view, vorn::Ctx* ctx);
};

// The open window views, in opening order.
extern std::vector<AppView*> gFmViews;

AppView* AppViewFromWindow(vorn::Window* window);
AppView* AppViewFromCtx(vorn::Ctx* ctx);
vorn::Window* AppWindowForView(AppView* view);
AppView* AppFmViewAlive(AppView* view);
