#pragma once
// The multi-rename tool.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The tool while it is open; null otherwise.
vorn::El* RenderRenameTool(AppView* view, vorn::Ctx* ctx);
// Frees the tool and forgets the window's rename undo list when the window view is destroyed.
void RenameFreeView(AppView* view);
// The selection can be renamed (AppCanRenameSelection) and, in a flat or search result list, no
// selected row is a folder.
bool RenameAllowed(const AppView* view);
