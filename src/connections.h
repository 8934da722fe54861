#pragma once
// The connections place.

// Stops the connection sampler at shut-down.
void ConnectionsShutdown();
