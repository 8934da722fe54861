#pragma once
// The new-entry and rename dialog, and the in-row rename editor of the file list.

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
