#pragma once
// The Tailscale devices place.

struct AppView;
struct FileList;

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadTailscaleDevices(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowTailscaleDevices(AppView* view);
// Copies the selected device; false when nothing was copied.
bool TailscaleCopySelected(AppView* view);
