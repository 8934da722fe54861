#pragma once
// The processes place.

// Stops the process sampler at shut-down.
void ProcessesShutdown();
