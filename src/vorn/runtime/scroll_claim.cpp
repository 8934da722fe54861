// The process-wide record of the latest horizontal scroll a scroll area applied. Main thread
// only, like every scroll dispatch.

#include "vorn/runtime/scroll_claim.h"

#include <cmath>

#include "vorn/base/kit_clock.h"

namespace vorn {

namespace {

constexpr float kMinClaim = 0.5f;  // smaller steps are jitter, not a swipe
HorizontalScrollClaim gClaim;

}  // namespace

void NoteHorizontalScrollClaim(float amount) {
  if (!(std::fabs(amount) >= kMinClaim)) return;
  gClaim = HorizontalScrollClaim{true, TimeNow(), amount};
}

HorizontalScrollClaim LastHorizontalScrollClaim() { return gClaim; }

}  // namespace vorn
