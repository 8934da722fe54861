#pragma once
// The built-in icons: 111 draw-op streams in one constant block (generated at build time from the
// drawings in icons/), each a 24 by 24 outline for a stroke width of 2 that paints in the tint,
// found by name or by an "icons/<name>.svg" asset path.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// The stream of the icon with exactly this name (letter case counts); null and 0 otherwise.
const u8* AssetIconFind(base::Str name, int* outLen);
// The same for "icons/" + name + ".svg" (the prefix and suffix in any case, the path longer than
// 10 bytes).
const u8* AssetIconForPath(base::Str path, int* outLen);
// The number of built-in icons and the name of icon i (empty outside 0..count-1).
int AssetIconCount();
base::Str AssetIconName(int i);

}  // namespace vorn
