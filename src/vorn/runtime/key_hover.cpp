// Hover changes asked for by key and pointer dispatch, over the last frame's hit rectangles:
// elements the pointer (or keyboard mode) left hear "not hovered" innermost first, elements it
// entered hear "hovered" outermost first; an element in both chains hears nothing.

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"

namespace vorn {

namespace {

constexpr int kHoverChainMax = 32;

// The hit rectangle indexes from the element with that id out to the root; their number.
int AncestorChain(const PaintCtx& pc, int id, int* out) {
  if (id == 0) return 0;
  int i = -1;
  for (int k = pc.hits.len - 1; k >= 0 && i < 0; k--) {
    if (pc.hits[k].id == id) i = k;
  }
  int n = 0;
  while (i >= 0 && i < pc.hits.len && n < kHoverChainMax) {
    out[n++] = i;
    i = pc.hits[i].parent;
  }
  return n;
}

bool InChain(const int* chain, int n, int index) {
  for (int k = 0; k < n; k++) {
    if (chain[k] == index) return true;
  }
  return false;
}

void CallHover(Window* w, int index, bool hovered) {
  Listener l = w->paint.hits[index].onHover;
  if (l.Empty()) return;
  HoverEvent e{hovered};
  ListenerCall(w->app, w, l, &e);
}

}  // namespace

void WindowHoverChanged(Window* w, int oldId, int newId) {
  if (!w) return;
  int oldChain[kHoverChainMax], newChain[kHoverChainMax];
  int nOld = AncestorChain(w->paint, oldId, oldChain);
  int nNew = AncestorChain(w->paint, newId, newChain);
  for (int k = 0; k < nOld; k++) {
    if (!InChain(newChain, nNew, oldChain[k])) CallHover(w, oldChain[k], false);
  }
  for (int k = nNew - 1; k >= 0; k--) {
    if (!InChain(oldChain, nOld, newChain[k])) CallHover(w, newChain[k], true);
  }
}

}  // namespace vorn
