// The runtime style: an application's own record (an application global created with the
// defaults on first use) or, without an application, one process-wide default record made
// once under a thread-safe guard and read-only afterwards.

#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {

static const RuntimeStyle* ProcessDefaultStyle() {
  static const RuntimeStyle style;  // function-local statics are initialised once, thread-safely
  return &style;
}

const RuntimeStyle* RuntimeStyleNow(const App* app) {
  if (!app) return ProcessDefaultStyle();
  RuntimeStyleState* state = AppGlobalEnsure<RuntimeStyleState>(const_cast<App*>(app));
  return state ? &state->style : ProcessDefaultStyle();
}

void RuntimeStyleInstall(App* app, const RuntimeStyle& style) {
  RuntimeStyleState* state = AppGlobalEnsure<RuntimeStyleState>(app);
  if (state) state->style = style;
}

}  // namespace vorn
