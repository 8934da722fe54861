#pragma once
// The base theme. The theme layer calls the foundation, the runtime and the elements
// (src/layers.txt); the runtime reads its record (the caret blink setting) through
// runtime_services.h, where the record is defined.

#include "vorn/theme/runtime_services.h"
