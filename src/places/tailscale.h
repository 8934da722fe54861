#pragma once
// The Tailscale devices place.

#include "vorn/base/str.h"
#include "window/window_hooks.h"

struct AppView;
namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn
struct FileList;

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadTailscaleDevices(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowTailscaleDevices(AppView* view);
// Copies the selected device; false when nothing was copied.
bool TailscaleCopySelected(AppView* view);
// The tailscale program lies in a PATH folder.
bool TailscaleCliAvailable();
// The device that row index of the view's list shows; null when the row matches none.
const TailscaleDevice* TailscaleDeviceForRow(AppView* view, int row);

// --- Feature timer ---

// The Tailscale place's tick.
void TailscaleOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the Tailscale place has work for the view.
bool TailscaleTickWanted(AppView* view);
