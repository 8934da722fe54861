#pragma once
// The new-entry and rename dialog, and the in-row rename editor of the file list.

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderEntryDialog(AppView* view, vorn::Ctx* ctx);
// Whether row index is the row being renamed in place; the file list then shows the editor.
bool AppIsRenamingRow(AppView* view, int row);
// The in-row rename editor; null while no row is renamed.
vorn::El* RenderEntryRename(AppView* view, vorn::Ctx* ctx);
// A name typed for a file or folder: not empty, not "." or "..", no control byte (below 0x20), none
// of the characters " * / : < > ? \ |, and no "." or space at its end (names that other systems
// would silently change or refuse). Bytes from 0x80 up pass, so UTF-8 names do.
bool ValidEntryName(base::Str name);
// Whether the selection can be renamed in place. Until in-place renaming is built, never.
bool AppCanRenameSelection(AppView* view);
