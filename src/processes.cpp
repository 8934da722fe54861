// The processes place. Until the feature is built, every body here is the least one that keeps its
// callers right. The place keeps no sampler yet, so there is nothing to stop.

#include "processes.h"

void ProcessesShutdown() {}
