// The checksum verification tool. Until the feature is built, every body here is the least one that
// keeps its callers right. The tool never opens yet: it renders nothing and there is nothing to
// free.

#include "checksums.h"

vorn::El* RenderVerifyTool(AppView*, vorn::Ctx*) { return nullptr; }
void VerifyFreeView(AppView*) {}
