#pragma once
// Functions the close of every window calls, for what a layer above keeps per window (and the
// release of a window that was never closed calls them too).

namespace vorn {

struct Window;

// True when fn is listed (a function is listed once; at most eight).
bool WindowOnClosedAdd(void (*fn)(Window* w));

}  // namespace vorn
