// Layout caches: creation, reset and release, and the pool of node context records. A cache owns
// every record in `ctxRecords` (made in the chunks of `ctxChunks`); `ctxFree` holds the subset
// not attached to a live node. A reset
// keeps all memory (tree slots and records) so the next pass rebuilds without allocating.

#include "vorn/layout_pass/layout_cache.h"

#include <new>

#include "vorn/text/text_layout.h"

namespace vorn {

LayoutCache* LayoutCacheNew() { return new (std::nothrow) LayoutCache(); }

void LayoutCacheReset(LayoutCache* cache) {
  if (!cache) return;
  cache->tree.Clear();
  cache->ctxFree.Clear();
  for (int i = 0; i < cache->ctxRecords.len; i++) {
    LayoutNodeCtx* rec = cache->ctxRecords[i];
    rec->el = nullptr;
    LayoutTextMemoRelease(rec);
    cache->ctxFree.Append(rec);
  }
  cache->root = 0;
  cache->hasRoot = false;
}

void LayoutTextMemoRelease(LayoutNodeCtx* rec) {
  TextLayoutRelease(rec->text.layout);
  rec->text = LayoutTextMemo{};
}

static void FreeRecords(LayoutCache* cache) {
  for (int i = 0; i < cache->ctxRecords.len; i++) LayoutTextMemoRelease(cache->ctxRecords[i]);
  for (int i = 0; i < cache->ctxChunks.len; i++) delete[] cache->ctxChunks[i];
  cache->ctxChunks.Free();
  cache->ctxChunkUsed = cache->ctxChunkSize = 0;
  cache->ctxRecords.Free();
  cache->ctxFree.Free();
  cache->tree.Free();
}

void LayoutCacheFree(LayoutCache* cache) {
  if (!cache) return;
  FreeRecords(cache);
  delete cache;
}

LayoutCacheStats LayoutCacheLastStats(const LayoutCache* cache) { return cache ? cache->stats : LayoutCacheStats{}; }

int LayoutCacheNodeCount(const LayoutCache* cache) { return cache ? cache->tree.liveCount : 0; }

int LayoutCacheSlotCount(const LayoutCache* cache) { return cache ? cache->tree.nodes.len : 0; }

// Chunks of context records: as many as the cache holds so far, within these bounds.
constexpr int kCtxFirstChunk = 16, kCtxLargestChunk = 1024;

LayoutNodeCtx* LayoutCacheTakeCtx(LayoutCache* cache) {
  if (cache->ctxFree.len > 0) {
    LayoutNodeCtx* rec = cache->ctxFree.Last();
    cache->ctxFree.RemoveAt(cache->ctxFree.len - 1);
    return rec;
  }
  if (cache->ctxChunkUsed == cache->ctxChunkSize) {
    int size = cache->ctxRecords.len < kCtxFirstChunk     ? kCtxFirstChunk
               : cache->ctxRecords.len > kCtxLargestChunk ? kCtxLargestChunk
                                                          : cache->ctxRecords.len;
    LayoutNodeCtx* chunk = new (std::nothrow) LayoutNodeCtx[size];
    if (!chunk) return nullptr;
    if (!cache->ctxChunks.Append(chunk)) {
      delete[] chunk;
      return nullptr;
    }
    cache->ctxChunkUsed = 0;
    cache->ctxChunkSize = size;
  }
  LayoutNodeCtx* rec = &cache->ctxChunks.Last()[cache->ctxChunkUsed];
  if (!cache->ctxRecords.Append(rec)) return nullptr;  // the slot stays unused for the next try
  cache->ctxChunkUsed++;
  return rec;
}

// --- Scratch cache ---

LayoutCache gMeasureCache;
int gMeasureDepth = 0;
int gLayoutDepth = 0;

bool LayoutInScratchPass() { return gMeasureDepth > 0; }

void LayoutScratchFree() {
  FreeRecords(&gMeasureCache);
  gMeasureCache.initialised = false;
  gMeasureCache.root = 0;
  gMeasureCache.hasRoot = false;
}

}  // namespace vorn
