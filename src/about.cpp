// The About window. Until the feature is built, every body here is the least one that keeps its
// callers right. No About window is ever opened yet, so there is none to close at shut-down.

#include "about.h"

void AppAboutShutdown() {}
