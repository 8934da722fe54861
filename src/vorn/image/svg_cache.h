#pragma once
// The process-wide caches of converted SVG drawings: 128 slots for asset paths (a built-in icon
// stands in when no asset file gives a drawing) and 32 entries for inline SVG texts, both reused
// round robin. A returned stream stays valid until its slot is reused or the caches are cleared,
// so a caller uses it at once. Main thread only.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

constexpr int kSvgAssetCacheSlots = 128;
constexpr int kSvgInlineCacheSlots = 32;

// The stream of an SVG asset path (shorter than 128 bytes): the asset file's drawing, else the
// built-in icon of an "icons/<name>.svg" path; null and 0 otherwise. Misses are not remembered.
const u8* SvgDrawOpsFor(base::Str path, int* outLen);
// The stream of an inline SVG document; null and 0 when it gives no drawing.
const u8* SvgDrawOpsForXml(base::Str svg, int* outLen);
// Claims the next asset-cache slot for the path (freeing what the slot owned); its index.
int CacheSlotFor(base::Str path);
// Empties both caches.
void SvgCacheClear();
// Conversions the caches ran since the process started (each miss that converted a document).
int SvgCacheConversionCount();

}  // namespace vorn
