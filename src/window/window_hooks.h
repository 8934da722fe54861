#pragma once
// What the window asks of the features drawn inside it and beside it: the text tab, the terminal
// and the disk tree in a tab, the command palette, the file operations, the lists of the tool
// places, the tools and the top's own pieces on the caption bar and the bottom area. They all
// stand on higher floors than the window, so the window never names them: each fills its slots
// of gWindowHooks from a registrar constant in its own file when the program starts, and the
// window calls through the slots. An empty slot is a feature that is not there: a query answers
// "no" (false, null, empty, 0) and an action does nothing.
//
//   feature's file ── const bool kRegistered = (gWindowHooks.x.y = &Fn, true)
//   window ── if (gWindowHooks.x.y) gWindowHooks.x.y(...)
//
// The records the window draws from the places (a table of a PE file, a Tailscale device) are
// defined here, as the window reads them; the places fill them.

#include "commands/commands.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct App;
struct Ctx;
struct El;
struct KeyEvent;
struct Window;
namespace component {
struct PopupMenu;
}  // namespace component
}  // namespace vorn

struct AppView;
struct AppTab;
struct FileList;
struct TextEditorView;
struct TerminalView;

// One table of a PE page: rowCount rows of columnCount text cells, row by row.
struct PeTable {
  int columnCount = 0;
  int rowCount = 0;
  const base::Str* columns = nullptr;  // columnCount titles
  const base::Str* cells = nullptr;
  const u8* headings = nullptr;  // per row: set for a heading row; null when there are none
};

// The PE page number that stands for no page: the page list itself.
constexpr int kPePageList = 16;

// One device of the tailnet as a row of the Tailscale place shows it.
struct TailscaleDevice {
  base::Str name;
  base::Str dnsName;
  base::Str ip;
  base::Str os;
  base::Str details;  // the detail panel's rows: label, TAB, value and LF each
  bool online = false;
  bool thisDevice = false;
};

// A text tab: its keys, menu, drawing, names, saving and the hex view's pointer.
struct WindowTextTabHooks {
  bool (*onKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  bool (*menuIsOpen)(vorn::Ctx* ctx) = nullptr;
  vorn::El* (*render)(AppView* view, vorn::Ctx* ctx, TextEditorView* editor) = nullptr;
  base::Str (*titleTemp)(const TextEditorView* editor) = nullptr;
  base::Str (*path)(const TextEditorView* editor) = nullptr;
  base::Str (*locationTemp)(const TextEditorView* editor) = nullptr;
  // True when closing the current tab waits for the answer to a save question.
  bool (*askSave)(AppView* view) = nullptr;
  void (*blur)(TextEditorView* editor) = nullptr;
  void (*free)(TextEditorView* editor) = nullptr;
  bool (*hexMouseMove)(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move) = nullptr;
  void (*hexMouseUp)(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* up) = nullptr;
  bool (*hexWheel)(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) = nullptr;
  // Shows text without a file, read-only, under a name (the tab with the uid when it is still
  // there); the uid of the tab, 0 when none opened.
  int (*openContent)(vorn::App* app, vorn::Window* window, base::Str name, base::Str text, int uid) = nullptr;
};

// A terminal tab.
struct WindowTerminalHooks {
  bool (*onKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  vorn::El* (*render)(AppView* view, vorn::Ctx* ctx, TerminalView* terminal) = nullptr;
  base::Str (*titleTemp)(TerminalView* terminal) = nullptr;
};

// The disk tree shown in place of a tab's list.
struct WindowDiskTreeHooks {
  bool (*shown)(const AppTab* tab) = nullptr;
  vorn::El* (*render)(AppView* view, vorn::Ctx* ctx) = nullptr;
  bool (*onKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  bool (*onWheel)(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) = nullptr;
  // Refresh scans the shown folder again.
  void (*rescan)(AppView* view) = nullptr;
};

// The command dispatcher, the command palette and the run-command panels. The window names
// commands by their ids and looks up their keys in the command table (commands/commands.h, its
// declared service), but runs them through run: the dispatcher reaches every feature, and those
// reach back into the window.
struct WindowCommandHooks {
  void (*run)(AppView* view, vorn::Ctx* ctx, CmdId id) = nullptr;
  bool (*canRun)(AppView* view) = nullptr;
  void (*togglePalette)(AppView* view, vorn::Ctx* ctx) = nullptr;
  void (*openPalette)(AppView* view, vorn::Ctx* ctx, base::Str initialText) = nullptr;
  bool (*paletteOnKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  bool (*paletteOnWheel)(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) = nullptr;
  bool (*runPanelsContainY)(AppView* view, vorn::Ctx* ctx, float y) = nullptr;
  // Whether the command palette would offer the command in the view's current state.
  bool (*availableHere)(AppView* view, CmdId id) = nullptr;
};

// The file operations: the file menu, dragging rows out, inline renaming, the operations'
// dialogs, the clipboard history's list, starting a .torrent file's download and opening a file
// with the desktop.
struct WindowFileOpHooks {
  void (*showMenu)(AppView* view, vorn::Ctx* ctx, float x, float y, bool keyboard) = nullptr;
  bool (*menuIsOpen)(vorn::Ctx* ctx) = nullptr;
  bool (*menuContains)(vorn::Ctx* ctx, float x, float y) = nullptr;
  void (*menuDismiss)(AppView* view, vorn::Ctx* ctx) = nullptr;
  void (*menuColumns)(vorn::component::PopupMenu* menu, vorn::Ctx* ctx) = nullptr;
  bool (*startDrag)(AppView* view, vorn::Window* window, int row) = nullptr;
  bool (*isRenamingRow)(AppView* view, int row) = nullptr;
  vorn::El* (*renderRename)(AppView* view, vorn::Ctx* ctx) = nullptr;
  bool (*dialogsOpen)(const AppView* view) = nullptr;
  bool (*openPath)(base::Str path) = nullptr;
  // Enter or a double click on a local file: true when it was a .torrent file, whose download
  // then starts instead of the file opening.
  bool (*startTorrentFile)(AppView* view, base::Str path) = nullptr;
  bool (*clipboardLoad)(FileList* list) = nullptr;
  bool (*clipboardOpenEntry)(AppView* view, int row) = nullptr;
  void (*clipboardDefaultSort)(AppView* view) = nullptr;
};

// The places whose lists the window navigates and draws itself: PE files, Tailscale devices and
// the registry.
struct WindowPlaceHooks {
  bool (*peIsPath)(base::Str path) = nullptr;
  int (*pePageOfPath)(base::Str location) = nullptr;
  base::Str (*pePageName)(int page) = nullptr;
  base::Str (*peFilePathTemp)(base::Str location) = nullptr;
  base::Str (*peRootPathTemp)(base::Str file) = nullptr;
  bool (*peLoad)(FileList* list, base::Str location, base::Str* error) = nullptr;
  bool (*peCanBrowse)(base::Str path) = nullptr;
  bool (*peBrowsesOnEnter)(base::Str path) = nullptr;
  base::Str (*pePageRowPathTemp)(AppView* view, int index) = nullptr;
  const PeTable* (*peTable)(const FileList* list) = nullptr;
  const base::Str* (*peRow)(const FileList* list, int index) = nullptr;
  const TailscaleDevice* (*tailscaleDevice)(AppView* view, int row) = nullptr;
  // Enter or a double click on a device row: copies the row's DNS name.
  bool (*tailscaleActivate)(AppView* view, vorn::Ctx* ctx, int row) = nullptr;
  void (*registryEditSelected)(AppView* view) = nullptr;
};

// What the caption bar and the bottom area show of the tools and of the top: the About window
// and card, the flying bird of operations in progress, the compact launcher, the activity spy,
// the authenticator, screenshots, torrents, the update offer, the preview panel and the quick
// access sidebar.
struct WindowChromeHooks {
  void (*showAbout)(vorn::Window* over) = nullptr;
  vorn::El* (*aboutCard)(vorn::Ctx* ctx, vorn::El* trigger) = nullptr;
  bool (*birdFlies)(const AppView* view) = nullptr;
  vorn::El* (*renderBird)(AppView* view, vorn::Ctx* ctx, float startX) = nullptr;
  void (*exitCompactMode)(AppView* view, vorn::Ctx* ctx) = nullptr;
  float (*activitySpyH)(const AppView* view) = nullptr;
  vorn::El* (*renderActivitySpy)(AppView* view, vorn::Ctx* ctx) = nullptr;
  void (*openAuthenticator)(AppView* view, vorn::Ctx* ctx) = nullptr;
  void (*takeScreenshot)(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click) = nullptr;
  bool (*screenshotHotkey)() = nullptr;
  float (*torrentRowsH)() = nullptr;
  // The preview panel under the panes, and the quick-access sidebar left of them.
  float (*previewH)(AppView* view) = nullptr;
  vorn::El* (*renderPreview)(AppView* view, vorn::Ctx* ctx) = nullptr;
  bool (*previewOnWheel)(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) = nullptr;
  float (*quickAccessW)() = nullptr;
  void (*toggleQuickAccess)(AppView* view, vorn::Ctx* ctx, bool focus) = nullptr;
  bool (*quickAccessOnKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  bool (*quickAccessOnWheel)(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) = nullptr;
  void (*updateOfferOnClick)(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click) = nullptr;
  // The caption's CPU usage details, shown as the CPU graph's tooltip.
  vorn::El* (*cpuUsageTooltip)(AppView* view, vorn::Ctx* ctx) = nullptr;
};

struct WindowHooks {
  WindowTextTabHooks textTab;
  WindowTerminalHooks terminal;
  WindowDiskTreeHooks diskTree;
  WindowCommandHooks commands;
  WindowFileOpHooks fileOps;
  WindowPlaceHooks places;
  WindowChromeHooks chrome;
};

// Every slot starts empty (constant initialisation, before any registrar runs).
inline constinit WindowHooks gWindowHooks{};

// Calls a slot; an empty slot does nothing and gives its result type's empty value (false, null,
// 0, an empty string).
template <typename R, typename... P, typename... A>
R WindowCall(R (*slot)(P...), A... args) {
  if (!slot) return R();
  return slot(args...);
}
