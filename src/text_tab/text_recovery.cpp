// Unsaved-edit recovery. Until the feature is built, every body here is the least one that keeps
// its callers right: no recovery copy is ever written, so no earlier run left one behind, and the
// disk-change check never reports a change.

#include "text_tab/text_recovery.h"
#include "app/app_view.h"

void TextRecoveryRestore(vorn::App*, vorn::Window*) {}

void TextRecoveryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool TextRecoveryTickWanted() { return false; }

void TextDiskRemember(TextEditorView*) {}
void TextDiskCheck(TextEditorView*, vorn::Ctx*) {}
vorn::El* RenderTextDiskBar(AppView*, vorn::Ctx*, TextEditorView*) { return nullptr; }

void TextRecoveryEdited(TextEditorView*) {}
void TextRecoveryDrop(TextEditorView*) {}
void TextRecoveryShutdown() {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTextRecoveryRegistered = AppFeatureRegister(AppFeature{
    kFeatTextRecovery, 250, &ScopedTick<TextRecoveryOnTick>, [](AppView*) { return TextRecoveryTickWanted(); }});

}  // namespace
