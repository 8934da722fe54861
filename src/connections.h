#pragma once
// The connections place.

struct AppView;
struct FileList;

// Stops the connection sampler at shut-down.
void ConnectionsShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadConnections(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowConnections(AppView* view);
