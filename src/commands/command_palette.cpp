// The command palette. Until the feature is built, every body here is the least one that keeps its
// callers right. The palette never opens yet: it renders nothing and keeps no candidate lists to
// free.

#include "commands/command_palette.h"

#include "app/app_view.h"
#include "fs/remote_path.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "window/window_hooks.h"

vorn::El* RenderCommandPalette(AppView*, vorn::Ctx*) { return nullptr; }
void AppOpenCommandPalette(AppView*, vorn::Ctx*, base::Str) {}
void CommandPaletteShutdown() {}

void AppToggleCommandPalette(AppView* view, vorn::Ctx* ctx) {
  // The palette has no view yet, so it does not open (an open one would take every key unseen);
  // one that is open closes.
  if (!view || !view->paletteOpen) return;
  view->paletteOpen = false;
  if (ctx) vorn::Notify(ctx);
}

bool AppCanRunCommands(AppView* view) { return view && !RemoteIsPath(view->list.dir); }

void CommandPaletteOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !event || !event->down) return;
  constexpr int kPaletteKeyEscape = 27;
  if (event->key == kPaletteKeyEscape) AppToggleCommandPalette(view, ctx);
  const_cast<vorn::KeyEvent*>(event)->propagate = false;
}

bool CommandPaletteOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }

namespace {

// The window's keys, wheel and path bar open and feed the palette through its hooks.
const bool kPaletteWindowHooks = [] {
  gWindowHooks.commands.canRun = &AppCanRunCommands;
  gWindowHooks.commands.togglePalette = &AppToggleCommandPalette;
  gWindowHooks.commands.openPalette = &AppOpenCommandPalette;
  gWindowHooks.commands.paletteOnKey = &CommandPaletteOnKey;
  gWindowHooks.commands.paletteOnWheel = &CommandPaletteOnWheel;
  return true;
}();

}  // namespace
