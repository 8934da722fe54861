#pragma once
// The base component layer's per-application global record, as pointer dispatch uses it: the
// text-selection suppression flag and the time of the last touch press.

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
