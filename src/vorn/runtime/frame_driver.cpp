// One frame of one window, as far as the runtime's own state goes: rewind the frame arena and
// the main thread's temp arena, render the root entity (recording which entities the frame
// rendered, for notification routing), sweep the keyed and motion state the frame did not
// touch, and advance the frame counter. Layout, painting and presenting join this sequence
// between the render and the sweeps. A draw requested during a frame becomes one redraw after it.

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

void BeginFrame(Window* w, float width, float height) {
  w->frameStart = TimeNow();
  w->animationFrameWanted = false;
  w->paint.viewportW = width;
  w->paint.viewportH = height;
  if (!w->frameArena) {
    w->frameArena = base::ArenaNew();
  } else {
    w->frameArena->Reset();
  }
  base::ResetTempArena();
}

void EndFrame(Window* w) {
  WindowMotionSweep(w);
  WindowKeyedSweep(w);
  w->invalidations = 0;
  w->lastAnimationFrame = TimeNow();
  w->frame++;
  PlatSetTimer(w, WindowTimerMs(w));
}

}  // namespace

void DrawFrameOnce(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height,
                   bool headless) {
  if (!w) return;
  if (w->inFrame) {
    w->redrawAgain = true;
    return;
  }
  w->inFrame = true;
  BeginFrame(w, width, height);
  w->rendered.Clear();
  EntityRender(w->app, w, w->frameArena, w->root);
  EndFrame(w);
  w->inFrame = false;
  if (w->redrawAgain) {
    w->redrawAgain = false;
    AppInvalidate(w);
  }
}

void WindowDrawFrame(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height) {
  DrawFrameOnce(w, platformContext, pxWidth, pxHeight, width, height, false);
}

void WindowDrawFrameHeadless(Window* w, float width, float height) {
  DrawFrameOnce(w, nullptr, 0, 0, width, height, true);
}

}  // namespace vorn
