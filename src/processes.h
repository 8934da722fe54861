#pragma once
// The processes place.

#include "vorn/base/str.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Stops the process sampler at shut-down.
void ProcessesShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadProcesses(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowProcesses(AppView* view);

// Sorts the place by a named column; false for a column it does not know, which is every column
// while the place has no columns.
bool ProcessesSetSort(AppView* view, base::Str column, int direction);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool ProcessesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Where the keyboard opens the place's context menu; false when the place has no point of
// its own (the cursor row is used then). No point yet: false.
bool ProcessesMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);
