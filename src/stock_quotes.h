#pragma once
// The stocks place.

struct AppView;
struct FileList;

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadStocks(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowStocks(AppView* view);
