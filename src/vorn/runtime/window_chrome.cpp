// The window-chrome region under a point: the topmost hit rectangle of the last painted frame
// decides, and only the chrome ids -4 (drag region) to -1 (minimise) count. A drag region over a
// scrollbar is no chrome, so a bar painted inside a custom title bar still scrolls.

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/window.h"

namespace vorn {

int WindowChromeHit(Window* w, f32 x, f32 y) {
  if (!w) return 0;
  int top = HitTopmostAt(&w->paint, x, y);
  if (top < 0) return 0;
  int id = w->paint.hits[top].id;
  if (id < kHitTitleBarId || id > -1) return 0;
  u8 axis = 0;
  if (id == kHitTitleBarId && ScrollbarAt(&w->paint, x, y, &axis)) return 0;
  return id;
}

}  // namespace vorn
