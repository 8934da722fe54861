#pragma once
// The retained-scene switch of the paint layer, settable from the command line ("__scene=").

#include "vorn/base/str.h"
#include "vorn/paint/runtime_services.h"

namespace vorn {

// Stored inverted: 0 means on, the default; 1 means off.
extern unsigned char gSceneOn;

}  // namespace vorn
