#pragma once
// Calls shared by the test platform's own files.

namespace vorn {

// Moves the pinned clock (and the kit clock with it).
void TestClockSet(double seconds);
// Answers every queued prompt with -1 and frees it; the queue is empty afterwards.
void TestPromptsDrop();
// Detaches a parked drag-out from its window and frees it without calling its requester.
void TestDragOutDiscard();

}  // namespace vorn
