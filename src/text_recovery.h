#pragma once
// Recovery of unsaved text edits across runs, and the disk-change bar of a text tab.

struct AppView;

namespace vorn {
struct App;
struct Window;
struct Ctx;
struct TickEvent;
}  // namespace vorn

// At start-up puts unsaved text of earlier runs back, or keeps it aside, with a notification.
void TextRecoveryRestore(vorn::App* app, vorn::Window* window);

// --- Feature timer ---

// Writes recovery copies of changed text tabs.
void TextRecoveryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while an open, writable text editor has changes not yet copied for recovery.
bool TextRecoveryTickWanted();
