#pragma once
// The command palette: its model, its view and its keys.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The palette element while it is open; null otherwise.
vorn::El* RenderCommandPalette(AppView* view, vorn::Ctx* ctx);
// Frees the palette's candidate lists at shut-down.
void CommandPaletteShutdown();
