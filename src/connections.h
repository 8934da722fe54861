#pragma once
// The connections place.

#include "vorn/base/str.h"

struct AppView;
struct FileList;

// Stops the connection sampler at shut-down.
void ConnectionsShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadConnections(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowConnections(AppView* view);

// Sorts the place by a named column; false for a column it does not know, which is every column
// while the place has no columns.
bool ConnectionsSetSort(AppView* view, base::Str column, int direction);
