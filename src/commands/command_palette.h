#pragma once
// The command palette: its model, its view and its keys.

#include "vorn/base/str.h"
#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
}  // namespace vorn

// The palette element while it is open; null otherwise.
vorn::El* RenderCommandPalette(AppView* view, vorn::Ctx* ctx);
// Opens the palette with the text (a mode prefix such as "$" for the favourites) focused.
void AppOpenCommandPalette(AppView* view, vorn::Ctx* ctx, base::Str initial_text);
// Frees the palette's candidate lists at shut-down.
void CommandPaletteShutdown();
// Opens the palette, or closes it when it is open. It has no view yet and only closes.
void AppToggleCommandPalette(AppView* view, vorn::Ctx* ctx);
// Whether commands may run: not at a remote location.
bool AppCanRunCommands(AppView* view);
// The open palette's keys. Until the palette has a view, Escape closes it and every key stops.
void CommandPaletteOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The open palette's wheel; true when it took the step. It has no view yet: false.
bool CommandPaletteOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
