#pragma once
// The retained-scene switch of the paint layer, settable from the command line ("__scene=").

#include "vorn/base/str.h"

namespace vorn {

// True when the argument starts with "__scene=" (the argument scanner then removes it). The value
// "0" or "off" switches the scene off, "1" or "on" on (both ignoring case); others change nothing.
bool SceneTakeArg(base::Str arg);
// Whether the retained scene is on (the default).
bool SceneOn();

// Stored inverted: 0 means on, the default; 1 means off.
extern unsigned char gSceneOn;

}  // namespace vorn
