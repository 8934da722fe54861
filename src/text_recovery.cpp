// Unsaved-edit recovery. Until the feature is built, every body here is the least one that keeps
// its callers right. No text tab exists yet, so no earlier run left recovery copies behind.

#include "text_recovery.h"

void TextRecoveryRestore(vorn::App*, vorn::Window*) {}

void TextRecoveryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool TextRecoveryTickWanted() { return false; }
