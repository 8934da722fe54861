#pragma once
// Setting the application's layout direction (the global itself and its reader live with the
// runtime, runtime/layout_direction.h), deriving it from a locale, and the direction-aware
// anchor and chevron that components use instead of physical left and right. The logical
// element setters (El::PadS and the rest) are the element builder's.
//   BaseInit / LayoutDirectionInit ── first preferred locale ── LayoutDirectionFromLocale
//   LayoutDirectionSetGlobal ── every window redrawn once per change

#include "vorn/base/str.h"
#include "vorn/elements/el_records.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn {

// Whether the application's layout direction is right to left.
bool LayoutIsRtl(const App* app);
// Stores the direction (making the global) and redraws every window, unless the global already
// holds it. A null application does nothing.
void LayoutDirectionSetGlobal(App* app, LayoutDirection direction);
// Right to left for the language codes of right-to-left scripts (the text before the first '-',
// '_' or '.', compared ignoring ASCII case); everything else, the empty text too, left to right.
LayoutDirection LayoutDirectionFromLocale(base::Str locale);
// The direction of the user's first preferred locale.
LayoutDirection LayoutDirectionSystem();
// Makes the global from the first preferred locale unless it exists; under the headless
// platform it stays left to right, so tests do not depend on the machine's language.
void LayoutDirectionInit(App* app);

// Under right to left the horizontal side of the anchor swaps (top-left with top-right,
// bottom-left with bottom-right, left-middle with right-middle); otherwise, and for values
// above 7, the anchor as given.
Anchor LogicalAnchor(Anchor anchor, const App* app);
// The "next" (forward) or "previous" chevron icon: right and left, mirrored under right to left.
IconName DirectionalChevron(const App* app, bool forward);

}  // namespace vorn
