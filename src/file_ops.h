#pragma once
// File operation dialogs (copy, archive, checksum) and the file context menu.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
namespace component {
struct PopupMenu;
}  // namespace component
}  // namespace vorn

// The copy-files dialog while it is open; null otherwise.
vorn::El* RenderCopyFilesDialog(AppView* view, vorn::Ctx* ctx);
// The make-archive dialog while it is open; null otherwise.
vorn::El* RenderMakeArchiveDialog(AppView* view, vorn::Ctx* ctx);
// The checksum dialog while it is open; null otherwise.
vorn::El* RenderChecksumDialog(AppView* view, vorn::Ctx* ctx);
// The file context menu while it is open; null otherwise.
vorn::El* RenderFileMenu(AppView* view, vorn::Ctx* ctx);
// Closes the file context menu and its submenus.
void FileMenuDismiss(AppView* view, vorn::Ctx* ctx);
// Releases the data of the file menu's "Open with" submenu.
void AppReleaseOpenWithMenu(AppView* view);
// Opens the file menu at a window point (keyboard: opened by a key, not the pointer). The menu
// has no view yet: nothing opens.
void AppShowFileMenu(AppView* view, vorn::Ctx* ctx, float x, float y, bool keyboard);
// The file menu is open. It never is yet: false.
bool FileMenuIsOpen(vorn::Ctx* ctx);
// Lays a menu's rows out in aligned columns (icon, label, shortcut). The kit's popup menu already
// keeps its icons and shortcuts in columns of their own: nothing to add yet.
void AppMenuColumns(vorn::component::PopupMenu* menu, vorn::Ctx* ctx);
