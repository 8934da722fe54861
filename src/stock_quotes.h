#pragma once
// The stocks place.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadStocks(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowStocks(AppView* view);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool StocksPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
