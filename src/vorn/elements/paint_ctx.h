#pragma once
// The paint and layout context of one window. The window holds it, so its definition is one of
// the element layer's runtime services (runtime_services.h); painters, the layout pass and text
// measurement include it through this header.

#include "vorn/elements/runtime_services.h"
