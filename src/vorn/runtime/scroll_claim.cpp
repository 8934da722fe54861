// The process-wide record of the latest horizontal scroll a scroll area applied. Main thread
// only, like every scroll dispatch.

#include "vorn/runtime/scroll_claim.h"

#include <cmath>

#include "vorn/base/kit_clock.h"

namespace vorn {

namespace {

constexpr float kMinClaim = 0.5f;  // smaller steps are jitter, not a swipe
HorizontalScrollClaim gClaim;
bool gHasClaim = false;

}  // namespace

void NoteHorizontalScrollClaim(float delta) {
  if (!(std::fabs(delta) >= kMinClaim)) return;
  gClaim = HorizontalScrollClaim{TimeNow(), delta};
  gHasClaim = true;
}

bool LastHorizontalScrollClaim(HorizontalScrollClaim* out) {
  if (gHasClaim && out) *out = gClaim;
  return gHasClaim;
}

void ClearHorizontalScrollClaim() {
  gHasClaim = false;
  gClaim = HorizontalScrollClaim{};
}

}  // namespace vorn
