// Touch-press bookkeeping of the base component layer's global record.

#include "vorn/headless_components/base_global.h"

#include "vorn/base/kit_clock.h"

namespace vorn {

namespace {

constexpr double kTouchPressSeconds = 1.0;  // a press counts as touch for one second

}  // namespace

void BaseNoteTouch(App* app) {
  if (BaseGlobalState* s = AppGlobalEnsure<BaseGlobalState>(app)) s->lastTouchPress = TimeNow();
}

bool BaseIsTouchPress(const App* app) {
  const BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  return s && s->lastTouchPress > 0 && TimeNow() - s->lastTouchPress < kTouchPressSeconds;
}

}  // namespace vorn
