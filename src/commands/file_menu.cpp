// The file context menu: whether a list offers one, its items by list kind (every item a command
// id run through CmdRun, the copy-to and move-to submenus their own handlers), the shared column
// layout of popup menus, and the placement that keeps the menu inside the window. Invariants: the
// items are rebuilt from the current selection every frame; the menu is never wider than 500
// points and never starts at a negative coordinate.

#include "commands/file_menu.h"

#include <algorithm>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/command_args.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/component/icon.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

// Opening a menu and drawing it are separate steps that meet in shared state. AppShowFileMenu only
// records the point and the keyboard flag in the view and opens the popup state kept under the
// menu id; RenderFileMenu finds that state open and makes the menu. There the order matters:
// BuildFileMenu adds the items, AppMenuColumns turns them into aligned rows and sets the width,
// and the placement then reads that width. What the window's features know comes through the
// function pointers of gFileMenuProbes, each tested before its call, so a null one counts as "no"
// or "nothing" and the items depending on it change or drop out.
FileMenuProbes gFileMenuProbes;

namespace {

namespace vc = vorn::component;

constexpr const char* kMenuId = "file-menu";
// The ids FileMenuContains tests, the main menu first. A submenu built under an id that is not
// listed here would not count as part of the menu when a point is tested against it.
constexpr const char* kSubmenuIds[] = {"file-menu", "file-menu-open-with", "file-menu-copy-to", "file-menu-move-to",
                                       "file-menu-unhide"};
constexpr float kMenuMinW = 180;
constexpr float kMenuMaxW = 500;  // however long a label or path is
// Used only to estimate the menu's height when it is placed: rows times the pitch, plus the
// padding.
constexpr float kRowPitch = 22, kMenuPad = 8;
// The capacity passed to AppDestDirs both when the submenus are built and when one of their rows
// is clicked, so that an index means the same in both.
constexpr int kMaxDestDirs = 16;

// The lists that open a menu only with enough rows selected: {list kind, minimum selected rows}.
struct NeedRow {
  int kind;
  int minSelected;
};
// A place missing from this table gets a menu only when the view has a preview kind;
// FileMenuHasItems answers false for it otherwise. A minimum of 0 lets the menu open with nothing
// selected, as "Empty Recycle Bin" and "Analyze" need no row.
constexpr NeedRow kNeed[] = {{kPlaceKindPath, 1}, {kPlaceKindEnvironment, 1}, {kPlaceKindTailscale, 1},
                             {kPlaceKindPe, 1},   {kPlaceKindRecycleBin, 0},  {kPlaceKindCleaner, 0}};

vorn::Entity<AppView> MenuSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// The window's state of a menu id, keyed outside any element scope; none without a window.
vorn::PopupMenuState* MenuState(vorn::Ctx* ctx, const char* id, vorn::Entity<vorn::PopupMenuState>* out) {
  if (!ctx || !ctx->app || !ctx->window) return nullptr;
  // The last field is the element scope. With 0 the same id finds the same state from an event
  // handler and from the renderer, whichever scope the caller's own context is in.
  vorn::Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  vorn::Entity<vorn::PopupMenuState> e = vc::PopupMenuStateFor(&top, base::Str(id));
  if (out) *out = e;
  return vorn::PopupMenuOf(ctx->app, e.id);
}

bool IsInfoList(const FileList& list) { return list.isInfo != 0; }
// A special list without a place kind. It has to be told apart before the folder code runs,
// because ordinary folders have place kind 0 as well.
bool IsClipboardHistory(const FileList& list) { return list.isSpecial != 0 && list.placeKind == 0; }

int PreviewKindOfView(AppView* view) { return gFileMenuProbes.previewKind ? gFileMenuProbes.previewKind(view) : 0; }

// --- Items ---

void FileMenuOnItem(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 id) {
  // The id is the one AddCmd packed into the listener. It may be an argument instance, which
  // CmdRun resolves to its command.
  if (view && ctx) CmdRun(view, ctx, CmdId(id));
}

// A command item with its shortcut (the command's own binding unless given).
vc::PopupMenu* AddCmd(vc::PopupMenu* menu, AppView* view, base::Str label, CmdId id, const char* shortcut = nullptr,
                      bool disabled = false) {
  // A null shortcut means "look up the binding", while "" means "show none". Callers pass a fixed
  // text such as "Enter" where the key is not to be taken from the command's binding.
  base::Str kbd = shortcut ? base::Str(shortcut) : CmdShortcutTemp(id);
  // Label and shortcut are copied into the menu's arena, so callers may pass temporary strings
  // such as the result of base::fmt.
  menu->Menu(base::StrDup(menu->arena, label));
  if (kbd.len > 0) menu->Kbd(base::StrDup(menu->arena, kbd));
  // The menu is returned so that a caller can go on setting the item just added, as the callers
  // that chain Checked do.
  menu->OnClick(vorn::ListenWithArg(MenuSelf(view), &FileMenuOnItem, u64(id)))->Disabled(disabled);
  return menu;
}

void FileMenuCopyToChosen(AppView* view, vorn::Ctx* ctx, bool move, u64 n) {
  if (!view) return;
  // The click carries only an index, so the folders are asked for again with the same capacity as
  // when the submenu was built. An index past the new count, after a pane has closed for instance,
  // does nothing.
  base::Str dirs[kMaxDestDirs];
  int count = AppDestDirs(view, dirs, kMaxDestDirs);
  if ((int)n >= count || !gFileMenuProbes.askCopyTo) return;
  gFileMenuProbes.askCopyTo(view, ctx, dirs[n], move);
}
void FileMenuCopyTo(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 n) {
  FileMenuCopyToChosen(view, ctx, false, n);
}
void FileMenuMoveTo(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 n) {
  FileMenuCopyToChosen(view, ctx, true, n);
}

void AddCopyToMenuItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx) {
  base::Str dirs[kMaxDestDirs];
  int n = AppDestDirs(view, dirs, kMaxDestDirs);
  // With one destination there is nothing to choose, so two plain commands do. From two on, each
  // folder is a row in both submenus, and its index goes to the handler. With none, nothing is
  // added.
  if (n == 1) {
    AddCmd(menu, view, "Copy files", kCmdCopyToOtherPane);
    AddCmd(menu, view, "Move files", kCmdMoveToOtherPane);
    return;
  }
  if (n < 2) return;
  // This id and the next are also listed in kSubmenuIds, which must be kept in step.
  vc::PopupMenu* copyTo = vc::PopupMenu::New(ctx, base::Str("file-menu-copy-to"))->WithSize(vorn::UiSize::Small());
  vc::PopupMenu* moveTo = vc::PopupMenu::New(ctx, base::Str("file-menu-move-to"))->WithSize(vorn::UiSize::Small());
  for (int i = 0; i < n; i++) {
    // Both submenus share this one copy, which lives in the context's arena.
    base::Str label = base::StrDup(ctx->arena, dirs[i]);
    copyTo->Menu(label)->OnClick(vorn::ListenWithArg(MenuSelf(view), &FileMenuCopyTo, u64(i)));
    moveTo->Menu(label)->OnClick(vorn::ListenWithArg(MenuSelf(view), &FileMenuMoveTo, u64(i)));
  }
  menu->Submenu(base::Str("Copy files to"), copyTo);
  menu->Submenu(base::Str("Move files to"), moveTo);
}

// The first selected item with a path, and its path (temp); -1 when none.
int FirstSelectedItem(AppView* view, base::Str* path) {
  for (int i = 0; i < view->list.count; i++) {
    if (!FileRowIsSelectedItem(view->list.rows[i])) continue;
    base::Str p = FileRowPathTemp(&view->list, i);
    // A selected row without a path is passed over, and the search goes on with the next. The
    // output is written only when a row is found.
    if (p.len <= 0) continue;
    *path = p;
    return i;
  }
  return -1;
}

// Steps 1 and 2 of a folder list: new entries, and the Open items of a single selection.
// False when the menu goes on at the favourites (nothing selected in a real folder).
bool AddFolderOpenItems(vc::PopupMenu* menu, AppView* view, int items, int rows) {
  bool info = IsInfoList(view->list);
  if (!info) {
    AddCmd(menu, view, "New file", kCmdNewFile);
    AddCmd(menu, view, "New directory", kCmdNewDirectory);
    // The item depends on the probe giving a folder; an empty answer leaves it out.
    if (gFileMenuProbes.terminalDirTemp && gFileMenuProbes.terminalDirTemp(view).len > 0) {
      AddCmd(menu, view, "Open terminal here", kCmdOpenTerminal);
    }
    menu->Separator();
  }
  // Both counts must be 1. One file among two selected rows, say, gets none of the single-item
  // entries.
  if (items == 1 && rows == 1) {
    base::Str browsable = AppSelectedBrowsableTemp(view);
    if (browsable.len > 0) {
      bool pe = gFileMenuProbes.peCanBrowse && gFileMenuProbes.peCanBrowse(browsable);
      bool peOnEnter = gFileMenuProbes.peBrowsesOnEnter && gFileMenuProbes.peBrowsesOnEnter(browsable);
      // Exactly one of the two items is labelled "Enter", and it comes first. Browse has it,
      // except for a file that peCanBrowse accepts and peBrowsesOnEnter does not: there Open
      // leads. The other item gets "", so that no binding is shown for it.
      if (!pe || peOnEnter) {
        AddCmd(menu, view, "Browse", kCmdMenuBrowse, "Enter");
        AddCmd(menu, view, "Open", kCmdMenuOpen, "");
      } else {
        AddCmd(menu, view, "Open", kCmdMenuOpen, "Enter");
        AddCmd(menu, view, "Browse", kCmdMenuBrowse, "");
      }
    } else {
      AddCmd(menu, view, "Open", kCmdMenuOpen, "Enter");
    }
    int first = AppSelectedRow(view);
    // View and Edit are for files; a folder gets only the items above.
    if (first >= 0 && !view->list.rows[first]->isDir) {
      AddCmd(menu, view, "View", kCmdViewFile);
      base::Str path = FileRowPathTemp(&view->list, first);
      if (gFileMenuProbes.isTextFile && gFileMenuProbes.isTextFile(path)) AddCmd(menu, view, "Edit", kCmdEditFile);
      // The open-with submenu would follow; this platform offers none.
    }
  }
  // With nothing selected in a real folder, "Copy as path" is added here and false makes
  // BuildFileMenuItems skip the operations, which would add it again. A list that is not a real
  // folder gets true even with no selection.
  if (items == 0 && FileListIsRealDir(&view->list)) {
    AddCmd(menu, view, "Copy as path", kCmdCopyAsPath);
    return false;
  }
  return true;
}

// Steps 3 to 5 of a folder list: rename, the clipboard, the other panes and the operations.
void AddFolderOperationItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx, int items, int rows) {
  bool info = IsInfoList(view->list);
  bool realDir = FileListIsRealDir(&view->list);
  if (!info) {
    bool canRename = gPaletteProbes.canRenameSelection && gPaletteProbes.canRenameSelection(view);
    // Rename stays in the menu, greyed, when the selection can't be renamed, whereas Multi-rename
    // is left out unless more than one row is selected and the probe allows it.
    AddCmd(menu, view, "Rename", kCmdRename, nullptr, !canRename);
    if (rows > 1 && gPaletteProbes.renameAllowed && gPaletteProbes.renameAllowed(view)) {
      AddCmd(menu, view, "Multi-rename", kCmdMultiRename);
    }
  }
  menu->Separator();
  AddCmd(menu, view, "Copy", kCmdCopyFiles);
  AddCmd(menu, view, "Cut", kCmdCutFiles);
  AddCmd(menu, view, "Copy as path", kCmdCopyAsPath);
  // An info list ends here: it gets the copy items but nothing that creates, archives or deletes.
  if (info) return;
  AddCopyToMenuItems(menu, view, ctx);
  if (realDir) AddCmd(menu, view, "Create archive", kCmdCreateArchive);
  // A comparison takes exactly two files, so one or three selected leave it out.
  if (items == 2 && realDir) AddCmd(menu, view, "Compare files", kCmdCompareFiles);
  if (realDir && !ArchiveIsPath(view->list.dir) && !view->list.isSearch) {
    AddCmd(menu, view, "Create checksums", kCmdCreateChecksums);
  }
  // An empty path means that the selection is not one single file. The probe judges by the base
  // name alone, not by the file's content.
  base::Str single = AppSingleSelectedFilePathTemp(view);
  if (single.len > 0 && gPaletteProbes.checksumFileName && gPaletteProbes.checksumFileName(PathBaseName(single))) {
    AddCmd(menu, view, "Verify checksums", kCmdVerifyChecksums);
  }
  // Without the probe, the folder counts as having no trash, so the menu promises no more than a
  // permanent delete.
  bool trash = gFileMenuProbes.hasTrash && gFileMenuProbes.hasTrash(view->list.dir);
  if (trash) {
    AddCmd(menu, view, "Delete", kCmdDelete);
    AddCmd(menu, view, "Permanently Delete", kCmdDeletePermanently);
  } else {
    AddCmd(menu, view, "Permanently Delete", kCmdDeletePermanently, nullptr);
    // Replaces the shortcut AddCmd looked up: in a folder without trash the item shows the key of
    // the Delete command.
    menu->Kbd(base::StrDup(menu->arena, CmdShortcutTemp(kCmdDelete)));
  }
}

// Steps 6 to 8 of a folder list: favourites, paste and refresh.
void AddFolderTailItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx, int items) {
  bool info = IsInfoList(view->list);
  base::Str candidate;
  bool skipToRefresh = false;
  // The favourite is the first selected item with a path or, with nothing selected, the folder
  // itself. A selected item that can't be a favourite does not fall back to the folder: the
  // favourites item is then left out.
  if (items > 0) {
    base::Str path;
    int row = FirstSelectedItem(view, &path);
    if (row >= 0 && PathCanBeFavorite(path, view->list.rows[row]->isDir != 0)) candidate = path;
  } else if (info) {
    skipToRefresh = true;
  } else if (PathCanBeFavorite(view->list.dir, true)) {
    candidate = view->list.dir;
  }
  if (!skipToRefresh) {
    if (candidate.len > 0) {
      menu->Separator();
      AddCmd(menu, view, FavoriteContains(candidate) ? "Remove from favorites" : "Add to favorites",
             kCmdToggleFavorite);
    }
    if (!info) {
      menu->Separator();
      // Paste is always listed here but enabled only when the clipboard holds paths or, by the
      // probe, a magnet link.
      bool paste = vorn::ClipboardHasPaths(ctx->window) ||
                   (gFileMenuProbes.clipboardHasMagnet && gFileMenuProbes.clipboardHasMagnet(ctx->window));
      AddCmd(menu, view, "Paste", kCmdPasteFiles, nullptr, !paste);
    }
  }
  menu->Separator();
  AddCmd(menu, view, "Refresh", kCmdRefresh);
}

// --- Places ---

void AddStartupItems(vc::PopupMenu* menu, AppView* view) {
  bool enabled = false, hasRegistry = false;
  // The two flags mean something only when the probe returns true. Without a selected entry the
  // menu gets no startup items at all.
  if (!gFileMenuProbes.startupSelectedState || !gFileMenuProbes.startupSelectedState(view, &enabled, &hasRegistry)) {
    return;
  }
  if (enabled) {
    AddCmd(menu, view, "Disable", kCmdStartupDisable);
  } else {
    AddCmd(menu, view, "Enable", kCmdStartupEnable);
  }
  menu->Separator();
  AddCmd(menu, view, "Open file location", kCmdStartupOpenFileLocation);
  if (hasRegistry) AddCmd(menu, view, "Open registry", kCmdStartupOpenRegistry);
}

// The value types whose data is a number, shown in hexadecimal and decimal.
bool RegistryTypeIsNumber(base::Str type) {
  return str::Eq(type, "REG_DWORD") || str::Eq(type, "REG_DWORD_BIG_ENDIAN") || str::Eq(type, "REG_QWORD");
}

void AddRegistryItems(vc::PopupMenu* menu, AppView* view) {
  int row = AppSingleSelectedRow(view);
  const FileRow* r = row >= 0 ? view->list.rows[row] : nullptr;
  // In search results even a value can be opened, so a value found by a search gets both Open and
  // Edit, a value in its own key only Edit.
  if (r && (r->isDir || view->list.isSearch)) AddCmd(menu, view, "Open", kCmdMenuOpen, "Enter");
  if (r && !r->isDir) AddCmd(menu, view, "Edit", kCmdEditFile);
  if (r) {
    menu->Separator();
    AddCmd(menu, view, "Copy name", kCmdRegistryCopyName);
    AddCmd(menu, view, "Copy path", kCmdRegistryCopyPath);
    bool number = RegistryTypeIsNumber(r->column2);  // a value row's type text
    // A number gets the hexadecimal and decimal items in place of the plain one. A REG_SZ value
    // has "Copy value", a REG_DWORD the other two, a key none of the three.
    if (!r->isDir && !number) AddCmd(menu, view, "Copy value", kCmdRegistryCopyValue);
    if (number) {
      AddCmd(menu, view, "Copy hex value", kCmdRegistryCopyHexValue);
      AddCmd(menu, view, "Copy dec value", kCmdRegistryCopyDecValue);
    }
    bool first = true;
    // Each index stands for one possible root, and the command id carries it as an offset from the
    // first id. If only indexes 0 and 2 give a root, two items appear, with ids First + 0 and
    // First + 2. The separator is put before the first of them and left out when there are none.
    for (int i = 0; i <= kCmdRegistryGoMatchingLast - kCmdRegistryGoMatchingFirst; i++) {
      base::Str root =
          gFileMenuProbes.registryMatchingRoot ? gFileMenuProbes.registryMatchingRoot(view, i) : base::Str();
      if (root.len <= 0) continue;
      if (first) menu->Separator();
      first = false;
      AddCmd(menu, view, base::fmt("Go to matching %s", root), CmdId(kCmdRegistryGoMatchingFirst + i));
    }
  }
  // Asked for separately from the row above, so this item can appear even when no single row is
  // selected.
  base::Str favorite = AppRegistryFavoritePathTemp(view);
  if (favorite.len > 0) {
    menu->Separator();
    AddCmd(menu, view, FavoriteContains(favorite) ? "Remove from favorites" : "Add to favorites", kCmdToggleFavorite);
  }
}

void AddProcessItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx) {
  // A pid of 0 stands for "no process selected".
  bool selected = gFileMenuProbes.processSelectedPid && gFileMenuProbes.processSelectedPid(view) != 0;
  if (selected) {
    bool pinned = gFileMenuProbes.processSelectedPinned && gFileMenuProbes.processSelectedPinned(view);
    bool monitored = gFileMenuProbes.processSelectedMonitored && gFileMenuProbes.processSelectedMonitored(view);
    AddCmd(menu, view, pinned ? "Unpin" : "Pin", kCmdProcessPin);
    AddCmd(menu, view, monitored ? "Stop monitoring" : "Monitor", kCmdMonitorProcess);
    menu->Separator();
    AddCmd(menu, view, "End process", kCmdProcessEnd);
  } else {
    menu->Separator();
  }
  base::Str name;
  // The probe also hands back the shared name, stored in the context's arena.
  int same = gFileMenuProbes.processSelectedSameNameCount
                 ? gFileMenuProbes.processSelectedSameNameCount(view, ctx->arena, &name)
                 : 0;
  // With a single process of that name, "End process" already covers it.
  if (same > 1) {
    // The name travels inside the id: this makes an argument instance of the command, which CmdRun
    // later looks up to get the argument back. An id of 0 means that no instance could be made,
    // and the item is left out.
    CmdId kill = CmdWithStringArg(kCmdKillProcessByName, base::Str("name"), name);
    if (kill) AddCmd(menu, view, base::fmt("Kill %s %s processes", FormatCountTemp(same), name), kill);
  }
  if (selected) {
    AddCmd(menu, view, "Suspend", kCmdProcessSuspend);
    AddCmd(menu, view, "Resume", kCmdProcessResume);
    menu->Separator();
    AddCmd(menu, view, "Open file location", kCmdProcessOpenFileLocation);
  } else {
    menu->Separator();
  }
}

void FileMenuUnhideApp(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 n) {
  // Unhiding goes straight to the probe and not through CmdRun, so this handler notifies the
  // context itself.
  if (gFileMenuProbes.connectionsUnhideApp) gFileMenuProbes.connectionsUnhideApp(int(n));
  if (ctx) vorn::Notify(ctx);
}

void AddConnectionItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx) {
  if (gFileMenuProbes.connectionSelected && gFileMenuProbes.connectionSelected(view)) {
    AddCmd(menu, view, "Go to process", kCmdConnectionGoToProcess);
    AddCmd(menu, view, "Kill process", kCmdConnectionKillProcess);
  }
  menu->Separator();
  base::Str app =
      gFileMenuProbes.connectionSelectedAppTemp ? gFileMenuProbes.connectionSelectedAppTemp(view) : base::Str();
  if (app.len > 0) AddCmd(menu, view, base::fmt("Hide for %s", app), kCmdConnectionHideApp);
  // The labels name what a click will do, so they turn round with the state: "Unhide TCP" while
  // TCP rows are hidden.
  bool tcp = gFileMenuProbes.connectionsTcpHidden && gFileMenuProbes.connectionsTcpHidden();
  bool udp = gFileMenuProbes.connectionsUdpHidden && gFileMenuProbes.connectionsUdpHidden();
  AddCmd(menu, view, tcp ? "Unhide TCP" : "Hide TCP", kCmdConnectionToggleTcp);
  AddCmd(menu, view, udp ? "Unhide UDP" : "Hide UDP", kCmdConnectionToggleUdp);
  const base::Str* hidden = nullptr;
  int n = gFileMenuProbes.connectionsHiddenApps ? gFileMenuProbes.connectionsHiddenApps(&hidden) : 0;
  // Without a hidden application there is no Unhide submenu, rather than an empty one.
  if (n <= 0 || !hidden) return;
  vc::PopupMenu* unhide = vc::PopupMenu::New(ctx, base::Str("file-menu-unhide"))->WithSize(vorn::UiSize::Small());
  for (int i = 0; i < n; i++) {
    // The row's index is its position in the array the probe returned, and it is handed back as it
    // is to connectionsUnhideApp.
    unhide->Menu(base::StrDup(ctx->arena, hidden[i]))
        ->OnClick(vorn::ListenWithArg(MenuSelf(view), &FileMenuUnhideApp, u64(i)));
  }
  menu->Submenu(base::Str("Unhide"), unhide);
}

// Every item is disabled while a package operation runs; the pin items also while the list loads.
void AddPackageItems(vc::PopupMenu* menu, AppView* view) {
  FileMenuPackage pkg;
  if (!gFileMenuProbes.wingetSelectedPackage || !gFileMenuProbes.wingetSelectedPackage(view, &pkg)) return;
  bool pending = gFileMenuProbes.wingetOperationPending && gFileMenuProbes.wingetOperationPending();
  bool loading = gFileMenuProbes.wingetLoading && gFileMenuProbes.wingetLoading();
  if (pkg.upgradeAvailable) AddCmd(menu, view, "Upgrade", kCmdWingetUpgrade, nullptr, pending);
  if (pkg.installed) {
    // State 2 offers Unpin and any other state but 0 offers Pin; 0 offers neither.
    if (pkg.pinState == 2) {
      AddCmd(menu, view, "Unpin", kCmdWingetUnpin, nullptr, pending || loading);
    } else if (pkg.pinState != 0) {
      AddCmd(menu, view, "Pin", kCmdWingetPin, nullptr, pending || loading);
    }
    AddCmd(menu, view, "Uninstall", kCmdWingetUninstall, nullptr, pending);
  }
  AddCmd(menu, view, "Download installer...", kCmdWingetDownloadInstaller, nullptr, pending);
}

void AddPlaceItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx, int items) {
  switch (view->list.placeKind) {
    case kPlaceKindPath:
      AddCmd(menu, view, "Copy to clipboard", kCmdPathCopy);
      // The row's origin is read only for a single selection, and an entry from anywhere but HKLM
      // or HKCU can't be deleted from the registry here.
      if (items == 1) {
        int row = AppSelectedRow(view);
        base::Str origin = row >= 0 ? view->list.rows[row]->column1 : base::Str();
        if (str::Eq(origin, "HKLM") || str::Eq(origin, "HKCU")) {
          AddCmd(menu, view, "Delete from registry", kCmdPathDeleteFromRegistry);
        }
      }
      break;
    case kPlaceKindRecycleBin:
      if (items > 0) {
        AddCmd(menu, view, "Restore", kCmdRecycleBinRestore);
        base::Str del = CmdShortcutTemp(kCmdDelete);
        AddCmd(menu, view, "Delete permanently", kCmdDeletePermanently, nullptr);
        // Shows the key of the Delete command on the permanent delete. When Delete has no key, the
        // item keeps the shortcut AddCmd found for it.
        if (del.len > 0) menu->Kbd(base::StrDup(menu->arena, del));
        menu->Separator();
      }
      // Depends on the list being empty, not on the selection, and so stands outside the test
      // above.
      AddCmd(menu, view, "Empty Recycle Bin", kCmdRecycleBinEmpty, nullptr, view->list.count == 0);
      AddCmd(menu, view, "Refresh", kCmdRefresh);
      break;
    case kPlaceKindEnvironment:
      AddCmd(menu, view, "Copy name to clipboard", kCmdEnvVarCopyName);
      AddCmd(menu, view, "Copy value to clipboard", kCmdEnvVarCopyValue);
      break;
    case kPlaceKindTailscale:
      AddCmd(menu, view, "Copy DNS Name", kCmdTailscaleCopyDnsName, "Enter");
      AddCmd(menu, view, "Copy IP Address", kCmdTailscaleCopyIpAddress);
      menu->Separator();
      AddCmd(menu, view, "Open dashboard", kCmdTailscaleOpenDashboard);
      break;
    case kPlaceKindPe:
      AddCmd(menu, view, "Copy", kCmdPeCopy);
      break;
    case kPlaceKindCleaner:
      AddCmd(menu, view, "Analyze", kCmdCleanPcAnalyze);
      AddCmd(menu, view, "Clean...", kCmdCleanPcClean);
      menu->Separator();
      AddCmd(menu, view, "Check or uncheck", kCmdCleanPcToggle, "Space");
      break;
    case kPlaceKindStartup:
      AddStartupItems(menu, view);
      break;
    case kPlaceKindRegistry:
      AddRegistryItems(menu, view);
      break;
    case kPlaceKindProcesses:
      AddProcessItems(menu, view, ctx);
      break;
    case kPlaceKindConnections:
      AddConnectionItems(menu, view, ctx);
      break;
    case kPlaceKindPackages:
      AddPackageItems(menu, view);
      break;
    default:
      // Installed Programs and Stocks have no items of their own.
      break;
  }
}

}  // namespace

void BuildFileMenuItems(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx) {
  if (!menu || !view || !ctx) return;
  int items = AppSelectedFileCount(view);
  int rows = AppSelectedCount(view);
  const FileList& list = view->list;
  // The order of the tests matters: the clipboard history has place kind 0 and would otherwise be
  // given the folder items. Both it and the places return early, so they never get the favourites,
  // Paste and Refresh of a folder.
  if (IsClipboardHistory(list)) {
    if (items == 1) AddCmd(menu, view, "View", kCmdMenuOpen, "F3");
    if (items >= 1) AddCmd(menu, view, "Delete", kCmdDelete);
    return;
  }
  if (list.placeKind != 0) {
    AddPlaceItems(menu, view, ctx, items);
    return;
  }
  // The tail is added in either case; only the operations in the middle depend on the answer.
  if (AddFolderOpenItems(menu, view, items, rows)) AddFolderOperationItems(menu, view, ctx, items, rows);
  AddFolderTailItems(menu, view, ctx, items);
}

namespace {

// Step 2 of finishing: "Copy info" and "More info" where the list has a preview kind.
void AddPreviewItems(vc::PopupMenu* menu, AppView* view) {
  int kind = PreviewKindOfView(view);
  // A folder list needs a selected file to have something to show, while a place gets the items
  // even without a selection.
  if (kind == 0 || (view->list.placeKind == 0 && AppSelectedFileCount(view) == 0)) return;
  // The package list gets no "Copy info". Its menu can still be empty here, when no package is
  // selected, so it takes a separator only if there is something to separate.
  if (view->list.placeKind != kPlaceKindPackages) {
    menu->Separator();
    if (AppSelectedCount(view) == 1) AddCmd(menu, view, "Copy info", kCmdPreviewCopyInfo);
  } else if (menu->items.Size() > 0) {
    menu->Separator();
  }
  AddCmd(menu, view, "More info", kCmdTogglePreview)->Checked(SettingsPreviewShown(kind));
}

}  // namespace

void BuildFileMenu(vc::PopupMenu* menu, AppView* view, vorn::Ctx* ctx) {
  if (!menu || !view || !ctx) return;
  BuildFileMenuItems(menu, view, ctx);
  AddPreviewItems(menu, view);
  // A setting of the whole list and not of a package, hence outside AddPackageItems, which adds
  // nothing without a selected package.
  if (view->list.placeKind == kPlaceKindPackages) {
    AddCmd(menu, view, "Upgrades first", kCmdWingetUpgradesFirst)->Checked(SettingsWingetUpgradesFirst());
  }
}

namespace {

// The first row that is neither a separator nor a label and is enabled; -1 for none.
int FirstEnabledRow(vc::PopupMenu* menu) {
  // The index counts separators, labels and disabled items too, because it is used as the position
  // of the highlighted row. For a disabled row, a separator and an enabled row the result is 2.
  int i = 0;
  for (const vc::MenuItem& it : menu->items) {
    bool plain = it.kind != vc::PopupMenuItem::Separator && it.kind != vc::PopupMenuItem::Label;
    if (plain && !it.disabled) return i;
    i++;
  }
  return -1;
}

void FileMenuOnLeft(AppView*, vorn::Ctx* ctx, const vorn::ActionEvent* e) {
  vorn::PopupMenuState* state = MenuState(ctx, kMenuId, nullptr);
  if (!state || !state->open || state->openSubmenu >= 0) {
    // With a submenu open, Left is the kit's, which closes the submenu.
    if (e) const_cast<vorn::ActionEvent*>(e)->propagate = true;
    return;
  }
  // Reached only when the main menu is open without a submenu: Left then closes the menu.
  vorn::PopupMenuDismiss(state, ctx);
}

// The widest minimum width among the menu's submenus; 0 without any.
float WidestSubmenu(vc::PopupMenu* menu) {
  // AppMenuColumns must have run first, since it sets the widths read here. Only direct submenus
  // count.
  float w = 0;
  for (const vc::MenuItem& it : menu->items) {
    if (it.submenu) w = std::max(w, it.submenu->minW);
  }
  return w;
}

}  // namespace

// --- Opening and closing ---

bool FileMenuHasItems(AppView* view) {
  if (!view) return false;
  const FileList& list = view->list;
  // Tested first, because a preview kind gives any place a menu, whatever minimum kNeed sets for
  // it.
  if (PreviewKindOfView(view) != 0 && (list.placeKind != 0 || AppSelectedFileCount(view) > 0)) return true;
  // An ordinary folder always has a menu, as Refresh is there even with nothing selected; the
  // clipboard history needs a selected row.
  if (list.placeKind == 0) return !IsClipboardHistory(list) || AppSelectedCount(view) >= 1;
  for (const NeedRow& need : kNeed) {
    if (need.kind == list.placeKind) return AppSelectedCount(view) >= need.minSelected;
  }
  return false;
}

void AppShowFileMenu(AppView* view, vorn::Ctx* ctx, float x, float y, bool keyboard) {
  // The desktop's own file menu is never offered here: this menu always shows.
  if (!view || !ctx || !FileMenuHasItems(view)) return;
  vorn::PopupMenuState* state = MenuState(ctx, kMenuId, nullptr);
  if (!state) return;
  // The rows don't exist yet, so the first one can't be highlighted here. The flag leaves that to
  // the next RenderFileMenu, which clears it.
  view->fileMenuKeyboard = keyboard ? 1 : 0;
  view->fileMenuAt = base::PointF{x, y};
  // Drops the highlight left from the last time the menu was open.
  state->highlighted = -1;
  vorn::PopupMenuOpen(state, ctx);
  vorn::Notify(ctx);
}

bool FileMenuIsOpen(vorn::Ctx* ctx) {
  vorn::PopupMenuState* state = MenuState(ctx, kMenuId, nullptr);
  return state && state->open;
}

bool FileMenuContains(vorn::Ctx* ctx, float x, float y) {
  for (const char* id : kSubmenuIds) {
    vorn::PopupMenuState* state = MenuState(ctx, id, nullptr);
    if (!state || !state->open) continue;
    const vorn::Bounds& b = state->bounds;
    // The left and top edges belong to the menu, the right and bottom ones don't: with x 100 and
    // width 200, a point at 299 is inside and one at 300 is outside.
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  }
  return false;
}

void FileMenuDismiss(AppView* view, vorn::Ctx* ctx) {
  vorn::PopupMenuState* state = MenuState(ctx, kMenuId, nullptr);
  // Closes the submenus along with the menu. The release below runs even when the menu was already
  // closed.
  if (state && state->open) vorn::PopupMenuDismissAll(state, ctx);
  AppReleaseOpenWithMenu(view);
}

// Holds nothing to release, as no open-with submenu is built. RenderFileMenu may pass a null view,
// so a body added here must accept one.
void AppReleaseOpenWithMenu(AppView*) {}

// --- Columns ---

void AppMenuColumns(vc::PopupMenu* menu, vorn::Ctx* ctx) {
  if (!menu || !ctx || !ctx->window) return;
  vorn::PaintCtx* pc = &ctx->window->paint;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  float rem = vorn::WindowRemSize(ctx->window);
  // Falls back to 16 points, which gives an icon box of 12 and a gap of 4.
  if (rem <= 0) rem = 16;
  float a = 0.75f * rem, g = 0.25f * rem;
  float labelW = 0, kbdW = 0;
  for (const vc::MenuItem& it : menu->items) {
    if (it.kind == vc::PopupMenuItem::Separator || it.label.len <= 0) continue;
    // The label column takes the larger of two measures: the text at the size it is drawn in, and
    // the text at 14 less the icon and its gap. A label 120 wide at 12 and 140 at 14 counts as
    // max(120, 140 - 16) = 124.
    labelW = std::max(
        labelW, std::max(UiMeasureText(pc, it.label, 12, false).w, UiMeasureText(pc, it.label, 14, false).w - a - g));
    if (it.shortcut.len > 0) kbdW = std::max(kbdW, UiMeasureText(pc, it.shortcut, 11, false).w + 2);
  }
  base::Arena* arena = ctx->arena;
  for (vc::MenuItem& it : menu->items) {
    // Done before the test below, so that a submenu is laid out even when its own row is skipped.
    // Each menu has its own column widths.
    if (it.submenu) AppMenuColumns(it.submenu, ctx);
    // A row that already has an element is left as it is, so a second call does not wrap it again.
    if (it.kind == vc::PopupMenuItem::Separator || it.label.len <= 0 || it.element) continue;
    vorn::Rgba fg = it.disabled ? t.muted_foreground : t.foreground;
    vorn::El* icon = vorn::Div(arena)->W(a)->H(a)->Shrink(0)->ItemsCenter()->JustifyCenter();
    // A check mark takes the place of the item's own icon, as both share one box. The box is there
    // even when empty, which keeps the labels in line.
    vorn::IconName name = it.checked == 1 ? vorn::IconCheck : it.icon;
    if (name != vorn::IconNone) icon->Child(vc::Icon::New(ctx, name)->Size(a)->Color(fg)->IntoEl());
    vorn::El* row = vorn::Div(arena)->FlexRow()->Grow(1)->MinW(0)->ItemsCenter()->Gap(g);
    row->Child(icon);
    row->Child(vorn::TextEl(arena, it.label)->Font(12)->Fg(fg)->Grow(1)->MinW(0)->Truncate());
    // One shortcut in the menu is enough for every row to get the column, blank where it has none,
    // so that the shortcuts line up on the right.
    if (kbdW > 0) {
      vorn::El* kbd = vorn::Div(arena)->W(kbdW)->Shrink(0)->FlexRow()->JustifyEnd();
      if (it.shortcut.len > 0) kbd->Child(vorn::TextEl(arena, it.shortcut)->Font(11)->Fg(t.muted_foreground));
      row->Child(kbd);
    }
    if (!it.submenu) row->Child(vorn::Div(arena)->W(a)->Shrink(0));  // room for a submenu's arrow
    // The row now holds the mark, the icon and the shortcut, so the item's own fields are emptied
    // below to keep them from being shown twice.
    it.element = row;
    it.checked = 0;
    it.icon = vorn::IconNone;
    it.shortcut = base::Str();
  }
  // At a rem of 16 with labels 124 and shortcuts 60 wide: 24 + 8 + 124 + 64 + 8 + 16 + 2 = 246.
  // Without any shortcut the 64 drops out, leaving 182.
  float width = 2 * a + 2 * g + labelW + (kbdW > 0 ? kbdW + g : 0) + 0.5f * rem + 16 + 2;
  // The computed width can widen a menu but not narrow it, and the cap comes last: a result of 700
  // becomes 500, and the labels are then cut short.
  menu->minW = std::min(std::max(menu->minW, width), kMenuMaxW);
}

// --- Rendering ---

vorn::El* RenderFileMenu(AppView* view, vorn::Ctx* ctx) {
  vorn::Entity<vorn::PopupMenuState> id{vorn::kNoEntity};
  vorn::PopupMenuState* state = view ? MenuState(ctx, kMenuId, &id) : nullptr;
  if (!state || !state->open) {
    AppReleaseOpenWithMenu(view);
    return nullptr;
  }
  vorn::Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  // Built with the state's own id and the scope-free context, so that this menu and the event
  // handlers share one state.
  vc::PopupMenu* menu = vc::PopupMenu::New(&top, base::Str(kMenuId), id);
  if (!menu) return nullptr;
  menu->WithSize(vorn::UiSize::Small())->MinW(kMenuMinW)->MaxW(kMenuMaxW);
  BuildFileMenu(menu, view, &top);
  AppMenuColumns(menu, &top);
  // Used once: later frames must not pull the highlight back to the first row while the user moves
  // through the menu.
  if (view->fileMenuKeyboard) {
    view->fileMenuKeyboard = 0;
    state->highlighted = FirstEnabledRow(menu);
  }
  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  // The height is an estimate that counts a separator as a full row: 10 items give 22 * 10 + 8 =
  // 228.
  float w = menu->minW, h = kRowPitch * float(menu->items.Size()) + kMenuPad;
  float x = view->fileMenuAt.x, y = view->fileMenuAt.y;
  // In a window 800 wide, a menu 246 wide asked for at 700 moves to 554. A size of 0 is taken as
  // not known and moves nothing.
  if (size.width > 0 && x + w > size.width) x = size.width - w;
  if (size.height > 0 && y + h > size.height) y = size.height - h;
  // Must follow the shift: in a window 200 wide the same menu would land at -46 and is brought
  // back to 0, showing its left part.
  x = std::max(x, 0.0f);
  y = std::max(y, 0.0f);
  float roomRight = size.width - (x + w);
  // Submenus open to the right when they fit there, overlapping the menu by 8, or when the left
  // has no more room than the right. For the menu at 554 with a submenu of 200, 554 + 246 - 8 +
  // 200 = 992 exceeds 800, and 554 on the left beats 0 on the right, so they open to the left.
  bool right = size.width <= 0 || x + w - 8 + WidestSubmenu(menu) <= size.width || x <= roomRight;
  state->submenuSide = right ? vorn::Side::Right : vorn::Side::Left;
  vorn::El* el = menu->IntoEl();
  // The chosen side holds only while the element is built; the state outlives the frame and goes
  // back to Right.
  state->submenuSide = vorn::Side::Right;
  if (!el) return nullptr;
  vorn::El* box = vorn::Div(ctx->arena)->Absolute()->Left(x)->Top(y)->Deferred()->Child(el);
  box->OnAction(vorn::action::SelectLeft(), vorn::Listen(MenuSelf(view), &FileMenuOnLeft));
  return box;
}

// --- Registration ---

namespace {

// The window opens the file menu through these hooks.
const bool kFileMenuWindowHooks = [] {
  gWindowHooks.fileOps.showMenu = &AppShowFileMenu;
  gWindowHooks.fileOps.menuIsOpen = &FileMenuIsOpen;
  gWindowHooks.fileOps.menuContains = &FileMenuContains;
  gWindowHooks.fileOps.menuDismiss = &FileMenuDismiss;
  gWindowHooks.fileOps.menuColumns = &AppMenuColumns;
  return true;
}();

}  // namespace
