#pragma once
// The winget packages place.

struct AppView;
struct FileList;

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadWinget(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowWinget(AppView* view);
