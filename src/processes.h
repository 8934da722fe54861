#pragma once
// The processes place.

struct AppView;
struct FileList;

// Stops the process sampler at shut-down.
void ProcessesShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadProcesses(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowProcesses(AppView* view);
