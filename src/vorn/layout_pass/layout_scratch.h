#pragma once
// The process-wide scratch layout cache used by detached measuring passes.

namespace vorn {

// Frees the scratch cache's records and tree so that its next use starts afresh.
void LayoutScratchFree();

}  // namespace vorn
