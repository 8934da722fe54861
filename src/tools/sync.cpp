// The folder sync tool. Until the feature is built, every body here is the least one that keeps its
// callers right. The tool never opens yet: it renders nothing and there is nothing to free.

#include "tools/sync.h"

vorn::El* RenderSyncTool(AppView*, vorn::Ctx*) { return nullptr; }
void SyncFreeView(AppView*) {}

void SyncOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool SyncTickWanted(AppView*) { return false; }
