#pragma once
// The environment-variables place.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadEnvVars(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowEnvVars(AppView* view);
// The preview of the cursor's variable below the list; null while there is none to show.
vorn::El* RenderEnvVarPreview(AppView* view, vorn::Ctx* ctx);
