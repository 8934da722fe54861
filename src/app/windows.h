#pragma once
// File-manager windows: opening a window for a view (the first at start-up, new windows on
// request, a window for a dragged-out tab or for one text tab), the root element of every frame,
// the keys and pointer events of the window as a whole, and closing so that nothing running is
// lost: unsaved text stops the close, transfers and shell commands move to an heir window, and
// the view is dropped by a periodic sweep once its window is gone.
//
//   EntityNew<AppView> ── InitView ── OpenViewWindow ── timers, listeners, gFmViews
//   close ── FmWindowShouldClose ── TextTabsShouldClose? ── heir ── ClosedViewReleaseWork
//   ClosedViewsOnTick (every window, 1 s) ── drop views whose window is gone

#include "app/command_line.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"

namespace vorn {
struct Ctx;
struct El;
struct Window;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn

struct AppView;
struct AppTab;

// The content size of a window nothing else sizes (the title, kFmWindowTitle, is the view's).
constexpr int kFmWindowWidth = 800;
constexpr int kFmWindowHeight = 600;

// Prepares a view for its window: directory scanner, caption, quick-access flag, the head's
// inputs and the dock.
void InitView(AppView* view);
// Opens the window of an initialised view entity; null when the window cannot be made.
vorn::Window* OpenViewWindow(vorn::App* app, vorn::EntityId entity, int width, int height);
// A new window at the source's location with its sort and its cursor row; not activated.
vorn::Window* OpenNewWindowFromView(AppView* source, vorn::App* app, vorn::Window* window);
// A new window whose only tab is the given tab (owned from here on; a null application frees it).
vorn::Window* AppOpenWindowWithTab(vorn::App* app, vorn::Window* window, AppTab* tab);
// Initialises a new view entity, shows the places in its panes and opens its window with the
// size of the first file window (else the first text window, else 800 by 600), in front.
void OpenWindow(vorn::App* app, vorn::EntityId entity, const PlaceArgList& places, bool noStartPath);
// A new window on the path (a folder, or a file's folder with the file selected); on the home
// view, else the working folder, when the path is empty or cannot be opened.
void AppOpenDirectoryWindow(vorn::App* app, base::Str path);

// The root's key-down listener: Tab and Shift+Tab move between panes.
void RootOnKeyDown(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
void AppOnMouseExit(AppView* view, vorn::Ctx* ctx, const void* event);

// The layout signature of the root: dock nodes, their ratios and the sidebar width. Bounds
// recorded in one frame are used in the next, so a change is followed by two more frames.
double AppLayoutSignature(const AppView* view);

// Closing.
// The last window that shows file lists (not a text window of its own) records its panes and
// tabs as it closes, in the window layout that start-up restores.
void FmRecordLayoutIfLast(AppView* view, vorn::Window* window);
bool FmWindowShouldClose(AppView* view, vorn::Window* window);
// The view that takes a closing view's work: the first other view with a window that is not a
// text window, else the first other text window; null when none.
AppView* AppChooseHeir(const AppView* closed);
void ClosedViewReleaseWork(AppView* closed, AppView* heir);
void ClosedViewsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
