#pragma once
// The latest horizontal scroll claim, process-wide: components that also react to horizontal
// swipes (back and forward gestures) ask whether a scroll area just took one.

namespace vorn {

struct HorizontalScrollClaim {
  bool present = false;
  double time = 0;  // kit clock seconds
  float amount = 0;
};

// Records the time and amount of a horizontal scroll of at least 0.5 points.
void NoteHorizontalScrollClaim(float amount);
HorizontalScrollClaim LastHorizontalScrollClaim();

}  // namespace vorn
