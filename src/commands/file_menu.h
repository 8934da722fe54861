#pragma once
// The file context menu of a window's file list: opened by a right click at the pointer or by the
// context-menu command at the cursor row, rebuilt from the selection every frame while open, its
// items running command ids through CmdRun (three submenus call their own handlers). Also the
// column layout (icon, label, shortcut) every popup menu of the program shares.
//
//   AppShowFileMenu ── FileMenuHasItems ── PopupMenuOpen (anchor and keyboard flag in the tab)
//   RenderFileMenu ── BuildFileMenuItems (by list kind) ── finishing items ── AppMenuColumns
//       ── placement inside the window ── submenu side ── deferred absolute box

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct Window;
namespace component {
struct PopupMenu;
}  // namespace component
}  // namespace vorn

// What the menu reads of the package selected in the packages place.
struct FileMenuPackage {
  bool installed = false;
  bool upgradeAvailable = false;
  u8 pinState = 0;  // 0 unknown, 2 pinned, anything else not pinned
};

// What the menu asks of the features above the command table. Each fills its slot from a
// registrar constant in its own file; an empty slot answers "no" (false, 0, empty).
struct FileMenuProbes {
  bool (*hasTrash)(base::Str path) = nullptr;                  // FsHasTrash
  bool (*clipboardHasMagnet)(vorn::Window* window) = nullptr;  // ClipboardHasMagnet
  base::Str (*terminalDirTemp)(AppView* view) = nullptr;       // TerminalDirTemp
  bool (*isTextFile)(base::Str path) = nullptr;                // AppIsTextFilePath
  bool (*peCanBrowse)(base::Str path) = nullptr;
  bool (*peBrowsesOnEnter)(base::Str path) = nullptr;
  int (*previewKind)(AppView* view) = nullptr;  // PreviewKindOf
  void (*askCopyTo)(AppView* view, vorn::Ctx* ctx, base::Str destination, bool move) = nullptr;

  // The places' answers about their selection, each filled by its place.
  // StartupSelectedState: whether the selected entry's state is known, and then whether it is
  // enabled and has a registry location.
  bool (*startupSelectedState)(AppView* view, bool* enabled, bool* hasRegistry) = nullptr;
  base::Str (*registryMatchingRoot)(AppView* view, int root) = nullptr;  // empty: no match
  u32 (*processSelectedPid)(AppView* view) = nullptr;                    // 0: none selected
  bool (*processSelectedPinned)(AppView* view) = nullptr;
  bool (*processSelectedMonitored)(AppView* view) = nullptr;
  // How many other running processes share the selected process's name, and that name.
  int (*processSelectedSameNameCount)(AppView* view, base::Arena* arena, base::Str* name) = nullptr;
  bool (*connectionSelected)(AppView* view) = nullptr;
  base::Str (*connectionSelectedAppTemp)(AppView* view) = nullptr;
  bool (*connectionsTcpHidden)() = nullptr;
  bool (*connectionsUdpHidden)() = nullptr;
  int (*connectionsHiddenApps)(const base::Str** names) = nullptr;  // the hidden program names
  void (*connectionsUnhideApp)(int index) = nullptr;
  bool (*wingetSelectedPackage)(AppView* view, FileMenuPackage* out) = nullptr;  // false: none
  bool (*wingetOperationPending)() = nullptr;
  bool (*wingetLoading)() = nullptr;
};
extern FileMenuProbes gFileMenuProbes;

// Opens the menu at a window point (keyboard: the first enabled row is highlighted); nothing when
// the list has nothing to offer.
void AppShowFileMenu(AppView* view, vorn::Ctx* ctx, float x, float y, bool keyboard);
// The menu's element for this frame; null while it is closed.
vorn::El* RenderFileMenu(AppView* view, vorn::Ctx* ctx);
bool FileMenuIsOpen(vorn::Ctx* ctx);
// The point lies in the painted bounds of the open menu or one of its submenus.
bool FileMenuContains(vorn::Ctx* ctx, float x, float y);
// Closes the menu and every open submenu.
void FileMenuDismiss(AppView* view, vorn::Ctx* ctx);
// The whole menu of the active list as the window shows it: the items by list kind, then the
// preview items and, in the packages place, "Upgrades first".
void BuildFileMenu(vorn::component::PopupMenu* menu, AppView* view, vorn::Ctx* ctx);
// The items of the active list's menu (without the finishing preview items), by list kind.
// Labels and shortcut texts live in the menu's arena or the temp arena of the frame.
void BuildFileMenuItems(vorn::component::PopupMenu* menu, AppView* view, vorn::Ctx* ctx);
// Whether the list offers anything: a preview kind with something to tell, else by list kind.
bool FileMenuHasItems(AppView* view);
// Lays a finished menu's rows out in aligned columns (icon, label, shortcut); at most 500 wide.
void AppMenuColumns(vorn::component::PopupMenu* menu, vorn::Ctx* ctx);
// The file menu's "Open with" data: nothing to keep on this platform.
void AppReleaseOpenWithMenu(AppView* view);
