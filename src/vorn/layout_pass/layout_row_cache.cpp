// Row caches of a window: one small layout cache per (key, sub) of a virtual list's rows. The
// list is swept once per frame (entries unused for more than 240 frames go) and bounded to 256
// entries; a frame never evicts a cache it has already handed out.

#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

void Sweep(Window* w, u64 frame) {
  int kept = 0;
  for (int i = 0; i < w->rowCaches.len; i++) {
    LayoutRowCacheEntry e = w->rowCaches[i];
    if (e.lastFrame + kLayoutRowCacheFrames < frame) {
      LayoutCacheFree(e.cache);
      continue;
    }
    w->rowCaches[kept++] = e;
  }
  if (kept < w->rowCaches.len) w->rowCaches.RemoveAt(kept, w->rowCaches.len - kept);
}

}  // namespace

LayoutCache* LayoutRowCache(PaintCtx* ctx, u64 key, int sub) {
  if (!ctx || !ctx->window || gMeasureDepth > 0) return nullptr;
  Window* w = ctx->window;
  u64 frame = w->frame;
  if (w->rowCacheSweepFrame != frame) {
    w->rowCacheSweepFrame = frame;
    Sweep(w, frame);
  }
  // A list asks for its rows in order, frame after frame, and their entries stand in that order:
  // the search starts after the entry the last look-up found, where the next row's usually is.
  int n = w->rowCaches.len;
  int start = w->rowCacheNext < n ? w->rowCacheNext : 0;
  for (int j = 0, i = start; j < n; j++, i = i + 1 < n ? i + 1 : 0) {
    LayoutRowCacheEntry& e = w->rowCaches[i];
    if (e.key == key && e.sub == sub) {
      e.lastFrame = frame;
      w->rowCacheNext = i + 1;
      return e.cache;
    }
  }
  if (n >= kLayoutRowCacheMax) {
    int lru = 0;
    for (int i = 1; i < n; i++) {
      if (w->rowCaches[i].lastFrame < w->rowCaches[lru].lastFrame) lru = i;
    }
    if (w->rowCaches[lru].lastFrame == frame) return nullptr;
    LayoutCacheFree(w->rowCaches[lru].cache);
    w->rowCaches[lru] = w->rowCaches.Last();
    w->rowCaches.RemoveAt(w->rowCaches.len - 1);
  }
  LayoutCache* cache = LayoutCacheNew();
  if (!cache) return nullptr;
  LayoutRowCacheEntry entry;
  entry.key = key;
  entry.sub = sub;
  entry.lastFrame = frame;
  entry.cache = cache;
  if (!w->rowCaches.Append(entry)) {
    LayoutCacheFree(cache);
    return nullptr;
  }
  w->rowCacheNext = w->rowCaches.len;
  return cache;
}

void LayoutRowCachesFree(Window* w) {
  if (!w) return;
  for (int i = 0; i < w->rowCaches.len; i++) LayoutCacheFree(w->rowCaches[i].cache);
  w->rowCaches.Free();
  w->rowCacheSweepFrame = 0;
}

}  // namespace vorn
