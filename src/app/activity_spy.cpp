// The activity spy and log of a window. Until the feature is built, every body here is the least
// one that keeps its callers right: neither the spy line nor the log panel is drawn yet, so a tick
// has nothing to refresh and the line takes no height.

#include "app/activity_spy.h"

void ActivitySpyOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
float ActivitySpyH(const AppView*) { return 0; }
vorn::El* RenderActivitySpy(AppView*, vorn::Ctx*) { return nullptr; }
