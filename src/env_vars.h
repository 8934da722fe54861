#pragma once
// The environment-variables place.

struct AppView;
struct FileList;

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadEnvVars(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowEnvVars(AppView* view);
