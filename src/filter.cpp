// The filter field's search help. Until the feature is built, every body here is the least one that
// keeps its callers right. The help overlay never opens yet, so it renders nothing.

#include "filter.h"

vorn::El* RenderSearchHelp(AppView*, vorn::Ctx*) { return nullptr; }
