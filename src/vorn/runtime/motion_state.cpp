// Motion states: zeroed heap buffers kept under a key only while every frame touches them, and
// the plot-appear scope tokens that live in the same store. A buffer is never handed out smaller
// than asked: a key asked with a larger size than its buffer has starts again from zero.

#include <cstdlib>

#include "vorn/runtime/window.h"

namespace vorn {

void* WindowMotionState(Window* w, u32 key, int size) {
  if (!w || size <= 0) return nullptr;
  for (MotionEntry& m : w->motion) {
    if (m.key != key) continue;
    m.lastFrame = w->frame;
    if (m.size < size) {
      void* larger = calloc(1, (size_t)size);
      if (!larger) return nullptr;
      free(m.buffer);
      m.buffer = larger;
      m.size = size;
    }
    return m.buffer;
  }
  void* buffer = calloc(1, (size_t)size);
  if (!buffer) return nullptr;
  if (!w->motion.Append(MotionEntry{key, w->frame, buffer, size})) {
    free(buffer);
    return nullptr;
  }
  return buffer;
}

void* WindowPlotAppearScopeToken(Window* w, u32 key) { return WindowMotionState(w, key, 4); }

u32 WindowPlotAppearScope(const Window* w) {
  if (!w || w->plotAppearScopes.len == 0) return 0;
  return w->plotAppearScopes.els[w->plotAppearScopes.len - 1];
}

void WindowMotionSweep(Window* w) {
  if (!w) return;
  for (int i = w->motion.len - 1; i >= 0; i--) {
    if (w->motion[i].lastFrame == w->frame) continue;
    free(w->motion[i].buffer);
    w->motion.RemoveAt(i);
  }
}

void WindowMotionFree(Window* w) {
  if (!w) return;
  for (MotionEntry& m : w->motion) free(m.buffer);
  w->motion.Free();
}

}  // namespace vorn
