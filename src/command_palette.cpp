// The command palette. Until the feature is built, every body here is the least one that keeps its
// callers right. The palette never opens yet: it renders nothing and keeps no candidate lists to
// free.

#include "command_palette.h"

vorn::El* RenderCommandPalette(AppView*, vorn::Ctx*) { return nullptr; }
void CommandPaletteShutdown() {}
