// Private seam between the two halves of the executor (main queue and worker pool).
#pragma once

namespace vorn {

// Stops the main queue: sets the stopping flag, takes every queued task out, clears the wake
// hook and the recorded main thread, then calls each taken task's drop in queue order.
void ExecStopMainQueue();
// Clears the pool's stop flag (the pool half of ExecInit).
void ExecPoolRestart();

}  // namespace vorn
