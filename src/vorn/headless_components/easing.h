#pragma once
// The easing record of the motion layer: which curve maps animation progress to an eased
// fraction. Kinds follow CSS: linear, ease, ease-in, ease-out, ease-in-out, a cubic Bezier,
// steps, linear stops, or a function. The record itself lives in theme_services.h, where the
// theme's motion defaults can read it.

#include "vorn/headless_components/theme_services.h"
