#pragma once
// Calls shared by the test platform's own files.

namespace vorn {

// Moves the pinned clock (and the kit clock with it).
void TestClockSet(double seconds);
// Detaches a parked drag-out from its window and frees it without calling its requester.
void TestDragOutDiscard();

}  // namespace vorn
