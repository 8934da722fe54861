#pragma once
// The command palette: its model, its view and its keys.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
}  // namespace vorn

// The palette element while it is open; null otherwise.
vorn::El* RenderCommandPalette(AppView* view, vorn::Ctx* ctx);
// Frees the palette's candidate lists at shut-down.
void CommandPaletteShutdown();
// Opens the palette, or closes it when it is open. It has no view yet and only closes.
void AppToggleCommandPalette(AppView* view, vorn::Ctx* ctx);
// Whether commands may run: not at a remote location.
bool AppCanRunCommands(AppView* view);
// The open palette's keys. Until the palette has a view, Escape closes it and every key stops.
void CommandPaletteOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
