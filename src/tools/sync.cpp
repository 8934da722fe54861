// The folder sync tool. Until the feature is built, every body here is the least one that keeps its
// callers right. The tool never opens yet: it renders nothing and there is nothing to free.

#include "tools/sync.h"
#include "app/app_view.h"

vorn::El* RenderSyncTool(AppView*, vorn::Ctx*) { return nullptr; }
void SyncFreeView(AppView*) {}

void SyncOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool SyncTickWanted(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kSyncRegistered =
    AppFeatureRegister(AppFeature{kFeatSync, 100, &ScopedTick<SyncOnTick>, &SyncTickWanted, &SyncFreeView});

}  // namespace
