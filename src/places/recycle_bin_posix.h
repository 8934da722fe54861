#pragma once
// The recycle-bin place on this platform.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The recycle-bin dialog while it is open; null otherwise.
vorn::El* RenderRecycleBinDialog(AppView* view, vorn::Ctx* ctx);
// Loads the recycle bin; false on this platform.
bool FileListLoadRecycleBin(FileList* list);
