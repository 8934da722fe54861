// The per-window cache of parsed documents: the last eight markdown or HTML sources a window asked
// for, each parsed into a slot arena of its own, so that a view rebuilt every frame does not parse
// again. A tree handed out in a frame stays valid to that frame's end: a frame that asks for more
// distinct documents than there are slots parses the extra ones into slots kept for the frame.
//
//   MdParseCached ── KeyedState (0x303837FF: the entity handle) ── MdCache entity ── MdParse / HtmlParse
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/markdown_extensions.h"
#include "vorn/runtime/app.h"

namespace vorn {

// One slot: its own arena, the source copied into it (NUL-terminated), the tree, the last-use
// stamp (0 = unused), the HTML flag and the fingerprint of the extensions used.
struct MdCacheSlot {
  base::Arena* arena = nullptr;
  base::Str source;
  MdNode* root = nullptr;
  u64 stamp = 0;
  i32 html = 0;
  u64 fingerprint = 0;
  u64 frame = 0;  // the window frame that last received the tree
};

constexpr int kMdCacheSlots = 8;

struct MdCache {
  MdCacheSlot slots[kMdCacheSlots];
  u64 counter = 0;
  // Slots of the frame `extra_frame` beyond the eight, released once a later frame asks.
  base::Vec<MdCacheSlot> extra;
  u64 extra_frame = 0;
  u64 parses = 0;  // parses run on misses

  MdCache() = default;
  MdCache(const MdCache&) = delete;
  MdCache& operator=(const MdCache&) = delete;
  ~MdCache();
};

// What the window's keyed-state entry holds; dropping it leaves the cache to its entity.
struct MdCacheHandle {
  Entity<MdCache> entity{kNoEntity};
};

constexpr u32 kMdCacheStateKey = 0x303837FF;

// The tree of source parsed as HTML (html set) or markdown, from the window's cache when a slot
// holds the same text parsed alike (nothing is parsed or allocated then); without a window, or
// when the cache cannot be made, parsed into arena.
MdNode* MdParseCached(Ctx* ctx, base::Arena* arena, base::Str source, bool html, const MarkdownExtensions* extensions);
MdNode* MdParseCachedForTest(Ctx* ctx, base::Arena* arena, base::Str source, const MarkdownExtensions* extensions);
// The window's cache; null when it has none yet or there is no window.
MdCache* MdCacheOf(Ctx* ctx);

}  // namespace vorn
