#pragma once
// The base component layer's per-application global record, as pointer dispatch uses it: the
// text-selection suppression flag and the time of the last touch press.
//
// The headless components (this folder) own the unstyled behaviour of controls: tooltips,
// overlays, sliders, focus traps, positioning, easing and motion steps, the direction-aware
// setters. They may call every kit layer below the styled components (src/layers.txt); the
// runtime reaches them only through the headers that map names.
//   pointer and key dispatch (runtime) ── tooltip / slider / focus trap ── the entity's state

#include "vorn/runtime/app.h"

namespace vorn {

struct BaseGlobalState {
  bool suppressTextSelection = false;
  double lastTouchPress = 0;  // kit clock seconds; 0 for none
};

// Records a touch press now.
void BaseNoteTouch(App* app);
// True when the last touch press was less than a second ago.
bool BaseIsTouchPress(const App* app);

}  // namespace vorn
