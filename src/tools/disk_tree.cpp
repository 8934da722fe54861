// The disk-usage treemap. Until the feature is built, every body here is the least one that keeps
// its callers right. No tab creates a disk tree yet, so there is none to free.

#include "tools/disk_tree.h"
#include "app/app_view.h"
#include "window/window_hooks.h"

void DiskTreeFree(DiskTree*) {}
bool DiskTreeOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
bool DiskTreeOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }
bool DiskTreeShown(const AppTab*) { return false; }
vorn::El* RenderDiskTree(AppView*, vorn::Ctx*) { return nullptr; }

void DiskTreeOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool DiskTreeTickWanted(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kDiskTreeRegistered = AppFeatureRegister(
    AppFeature{kFeatDiskTree, 200, &ScopedTick<DiskTreeOnTick>, &DiskTreeTickWanted, nullptr, [](AppTab* tab) {
                 DiskTreeFree(tab->diskTree);
                 tab->diskTree = nullptr;
               }});

}  // namespace

namespace {

// The window shows the disk tree in a tab through its hooks.
const bool kDiskTreeWindowHooks = [] {
  gWindowHooks.diskTree.shown = &DiskTreeShown;
  gWindowHooks.diskTree.render = &RenderDiskTree;
  gWindowHooks.diskTree.onKey = &DiskTreeOnKey;
  gWindowHooks.diskTree.onWheel = &DiskTreeOnWheel;
  return true;
}();

}  // namespace
