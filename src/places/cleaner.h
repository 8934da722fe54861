#pragma once
// The Clean PC place and its dialog.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct KeyEvent;
struct El;
struct TickEvent;
}  // namespace vorn

// The cleaner dialog while it is open; null otherwise.
vorn::El* RenderCleanerDialog(AppView* view, vorn::Ctx* ctx);

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadCleaner(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowCleaner(AppView* view);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool CleanerPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The cleaner panel a pane shows in place of a file list; null while it has nothing to show (never yet).
vorn::El* RenderCleanerPanel(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the place's context menu; false when the place has no point of
// its own (the cursor row is used then). No point yet: false.
bool CleanerMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// --- Feature timer ---

// The cleaner's tick.
void CleanerOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the cleaner has work for the view or its place is shown.
bool CleanerTickWanted(AppView* view);
