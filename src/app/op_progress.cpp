// The indicator of background operations in progress (the count is base/op_count's): until the
// bird is built none flies, so a rising count wakes no window.

#include "app/op_progress.h"

#include "app/app_view.h"

void OpProgressOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

bool OpProgressBirdFlies(const AppView* view) { return view && view->opProgressTimer != 0; }

// Least body: no bird flies yet.
vorn::El* RenderOpProgressBird(AppView*, vorn::Ctx*, float) { return nullptr; }
