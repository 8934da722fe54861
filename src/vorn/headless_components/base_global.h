#pragma once
// The headless components (this folder) own the unstyled behaviour of controls: tooltips,
// overlays, sliders, focus traps, positioning, easing and motion steps, the direction-aware
// setters. They may call every kit layer below the styled components (src/layers.txt); the
// runtime reaches them only through runtime_services.h, which also holds the base layer's
// per-application global record (the text-selection suppression flag, the last touch press).
//   pointer and key dispatch (runtime) ── tooltip / slider / focus trap ── the entity's state

#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/app.h"
