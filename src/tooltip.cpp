// Tooltips of the file-manager window. Until the feature is built, every body here is the least one
// that keeps its callers right. No tooltip is shown, so there is no renderer to install.

#include "tooltip.h"

void AppInstallTooltipRenderer(AppView*, vorn::Ctx*) {}
