#pragma once
// The Clean PC place and its dialog.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The cleaner dialog while it is open; null otherwise.
vorn::El* RenderCleanerDialog(AppView* view, vorn::Ctx* ctx);

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadCleaner(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowCleaner(AppView* view);
