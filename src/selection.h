#pragma once
// Selection commands of the file list and the select-by-pattern prompt.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Remembers the names of the selected rows of the active list, so that a reload can select them
// again.
void SelectionSave(AppView* view);
// The prompt dialog while it is open; null otherwise.
vorn::El* RenderSelectPrompt(AppView* view, vorn::Ctx* ctx);
// Frees the saved selection and the last pattern when the window view is destroyed.
void SelectionFreeView(AppView* view);
