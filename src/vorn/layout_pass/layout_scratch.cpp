// The scratch layout cache. No layout pass exists yet, so the cache holds nothing to free.

#include "vorn/layout_pass/layout_scratch.h"

namespace vorn {

void LayoutScratchFree() {}

}  // namespace vorn
