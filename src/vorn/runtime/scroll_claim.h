#pragma once
// The latest horizontal scroll claim, process-wide: components that also react to horizontal
// swipes (back and forward gestures) ask whether a scroll area just took one.

namespace vorn {

struct HorizontalScrollClaim {
  double time = 0;  // kit clock seconds
  float delta = 0;
};

// Records the time and delta of a horizontal scroll of at least 0.5 points; smaller deltas
// leave the previous claim in place.
void NoteHorizontalScrollClaim(float delta);
// Copies the claim into out (when given) and tells whether there is one.
bool LastHorizontalScrollClaim(HorizontalScrollClaim* out);
void ClearHorizontalScrollClaim();

}  // namespace vorn
