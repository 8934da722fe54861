#pragma once
// Recovery of unsaved text edits across runs, and the disk-change bar of a text tab.

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

// At start-up puts unsaved text of earlier runs back, or keeps it aside, with a notification.
void TextRecoveryRestore(vorn::App* app, vorn::Window* window);
