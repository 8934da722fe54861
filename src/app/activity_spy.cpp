// The activity spy and log of a window. Until the feature is built, every body here is the least
// one that keeps its callers right: neither the spy line nor the log panel is drawn yet, so a tick
// has nothing to refresh and the line takes no height.

#include "app/activity_spy.h"
#include "app/app_view.h"
#include "app/feature_timers.h"
#include "window/window_hooks.h"

void ActivitySpyOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
float ActivitySpyH(const AppView*) { return 0; }
vorn::El* RenderActivitySpy(AppView*, vorn::Ctx*) { return nullptr; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kActivitySpyRegistered =
    AppFeatureRegister(AppFeature{kFeatActivitySpy, 100, &ScopedTick<ActivitySpyOnTick>,
                                  [](AppView* view) { return view->activitySpyShown || view->activityLogShown; }});

}  // namespace

namespace {

// The bottom area stacks the activity spy through these hooks.
const bool kActivitySpyWindowHooks = [] {
  gWindowHooks.chrome.activitySpyH = &ActivitySpyH;
  gWindowHooks.chrome.renderActivitySpy = &RenderActivitySpy;
  return true;
}();

}  // namespace
