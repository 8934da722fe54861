// Content-distribution alignment (justify-content, align-content): the fallback of distributed
// keywords and the offset placed before each aligned thing. Shared by flexbox and grid.
#pragma once

#include "vorn/layout/style.h"

namespace taffy {

// Keyword byte to use for n things with the given free space (keyword 0 counts as stretch).
uint8_t ApplyAlignmentFallback(float freeSpace, int n, AlignContent requested);

// Offset placed before one thing; `first` for the first visited thing, `reversed` when the
// layout runs backwards (reverse flex direction for items, wrap-reverse for lines).
float ComputeAlignmentOffset(float freeSpace, int n, float gap, uint8_t keyword, bool reversed, bool first);

}  // namespace taffy
