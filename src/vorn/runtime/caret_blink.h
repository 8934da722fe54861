#pragma once
// Caret blink: one blink entity per focused text field, made and started when the field gains
// focus, held visible for 300 ms after every edit or click, and released when it loses focus or
// goes. It runs on one-shot window timers and requests a redraw of its window at every change of
// phase; the interval and the optional stop time come from the base theme.

#include "vorn/runtime/window.h"
#include "vorn/theme/runtime_services.h"

namespace vorn {

struct BlinkCursor {
  bool visible = false;
  bool held = false;
  int timer = 0;
  int epoch = 0;
  int armedEpoch = 0;
  i64 start = -1;  // kit-clock milliseconds of the last start or hold; -1 while stopped
  CursorBlink setting;
  App* app = nullptr;
  Window* window = nullptr;
  EntityId self;

  ~BlinkCursor();
  static void OnTick(BlinkCursor* b, Ctx* ctx, const TickEvent* event);
};

// The ids of every live blink entity (an application global), for retargeting.
struct BlinkRegistry {
  base::Vec<EntityId> ids;
};

void BlinkStart(App* app, Window* w, EntityId* blink);
void BlinkPause(App* app, Window* w, EntityId* blink);
void BlinkStop(App* app, Window* w, EntityId* blink);
// Stops the caret, hides it and drops its entity; *blink names none afterwards. A field's caret
// goes this way when the field loses focus or is freed: a caret left behind would keep its timer,
// and its window's redraws, for good.
void BlinkRelease(App* app, EntityId* blink);
bool BlinkVisible(App* app, EntityId blink);
void BlinkRetarget(App* app, const CursorBlink& setting);

}  // namespace vorn
