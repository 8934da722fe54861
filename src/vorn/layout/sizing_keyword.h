// The measurement space a sizing keyword asks for, one rule for block items, flex items and
// positioned boxes. Each caller keeps its own answer for a keyword whose number is missing.
#pragma once

#include "vorn/layout/cache.h"

namespace taffy {

// min-content and max-content ask for themselves; fit-content(length) for that length,
// fit-content(percentage) for that share of `basis`, fit-content for `fitContent` (the size the
// box could stretch to) and a sizing calc() for its value against `basis`. Where that number is
// missing or not finite (no basis, no calc resolver, a calc answer that is no number) the space
// is `unresolved`. False, and *out untouched, for a length that is no such keyword (stretch
// takes the space itself and is the caller's).
bool SizingKeywordSpace(CompactLength len, float basis, float fitContent, CalcResolver calc, AvailableSpace unresolved,
                        AvailableSpace* out);

}  // namespace taffy
