#pragma once
// The theme commands: applying a theme by name and the theme dialog that chooses, previews and
// saves a colour theme.

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct ListSelectionChange;
namespace component {
struct ListItem;
}
}  // namespace vorn

// Applies the registry theme whose name equals the argument ignoring ASCII case, switches the kit
// to its mode and refreshes every window, and stores the theme's name in the setting Theme. When
// no theme has that name, an error notification says so and nothing changes.
void AppSetThemeByName(vorn::Ctx* ctx, base::Str name);

// Opens the theme dialog on the theme active now: remembers its mode, its record and its registry
// name, and selects its row, scrolled so that it shows two rows below the top.
void AppOpenThemeDialog(AppView* view, vorn::Ctx* ctx);

// The dialog element while it is open; null otherwise.
vorn::El* RenderThemeDialog(AppView* view, vorn::Ctx* ctx);

// One registry theme's row: its name and "Dark" or "Light"; a disabled empty item past the end.
vorn::component::ListItem* RenderThemeRow(vorn::Ctx* ctx, void* user, int section, int row, int index);

// The list's selection previews the selected theme.
void ThemeDialogOnSelect(AppView* view, vorn::Ctx* ctx, const vorn::ListSelectionChange* change);
// Page Up and Page Down move the selection by a page less one row.
void ThemeDialogOnListKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e);
// Keeps the previewed theme, closes and saves its name; nothing without a selected theme.
void ThemeDialogOnChange(AppView* view, vorn::Ctx* ctx, const void* event);
// Closes and puts back the theme and mode that were active when the dialog opened.
void ThemeDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void* event);
