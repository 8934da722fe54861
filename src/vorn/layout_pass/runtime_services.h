#pragma once
// What the runtime may call of the layout pass: the frame driver lays each frame out in the
// window's layout cache (made on the first frame, freed when the window closes, with the row
// caches of its virtual lists); frame diagnostics read the cache's counts and dump the laid-out
// tree; releasing an application frees the scratch cache; the argument scanner takes the
// layout reuse switch.

#include <cstdio>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct El;
struct LayoutCache;
struct PaintCtx;
struct Rgba;
struct Window;

// --- A frame's layout (layout_el.cpp, layout_dump.cpp, layout_measure.cpp) ---

// The pass. fontSize and color are what the root inherits; measureOnly lays out at min-content.
void LayoutElIn(LayoutCache* cache, PaintCtx* pc, El* root, float x, float y, float availW, float availH,
                bool measureOnly, float fontSize, Rgba color);

// Empties the scratch cache so the next measurement starts afresh.
void LayoutMeasureCacheReset();

// Writes one line per element of the subtree: indent, kind, id, laid-out box, up to 40 bytes
// of text. Nothing for a null file or element.
void LayoutDumpEl(FILE* out, El* el, int depth);

// --- Layout caches (layout_cache.cpp, layout_row_cache.cpp) ---

struct LayoutCacheStats {
  i32 visited = 0;        // elements synchronised (reused or built)
  i32 built = 0;          // nodes created
  i32 dropped = 0;        // nodes removed
  i32 restyled = 0;       // reused nodes whose layout style changed
  i32 remeasured = 0;     // reused leaves whose measurements were invalidated
  i32 measureKept = 0;    // reused leaves whose logged measurements all held
  i32 relaidInPlace = 0;  // reused texts laid out again by themselves, their parents kept
  i32 allocated = 0;      // node records the tree allocated during the pass
};

// A zero-filled cache that rounds, with no root. Release with LayoutCacheFree.
LayoutCache* LayoutCacheNew();

// Deletes the context records and the tree's node records, then the cache. Null is ignored.
void LayoutCacheFree(LayoutCache* cache);

LayoutCacheStats LayoutCacheLastStats(const LayoutCache* cache);

int LayoutCacheNodeCount(const LayoutCache* cache);

int LayoutCacheSlotCount(const LayoutCache* cache);

// Frees the scratch cache's records and tree so that its next use starts afresh.
void LayoutScratchFree();

void LayoutRowCachesFree(Window* w);

// --- The layout reuse switch (layout_reuse.cpp) ---

// True when the argument begins "__layout_reuse=" (it is then taken off the command line).
bool LayoutReuseTakeArg(base::Str arg);

}  // namespace vorn
