// The torrent front end. Until the feature is built, every body here is the least one that keeps
// its callers right. No torrent is ever added yet: nothing is pending, no engine runs and the panel
// is never shown.

#include "tools/torrents.h"
#include "app/app_view.h"
#include "window/window_hooks.h"

void TorrentsRestorePending() {}
void TorrentsShutdown() {}
vorn::El* RenderTorrents(AppView*, vorn::Ctx*) { return nullptr; }

void TorrentsOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
int TorrentEngineCount() { return 0; }
float TorrentRowsH() { return 0; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTorrentsRegistered = AppFeatureRegister(
    AppFeature{kFeatTorrents, 500, &ScopedTick<TorrentsOnTick>, [](AppView*) { return TorrentEngineCount() > 0; }});

}  // namespace

namespace {

// The bottom area counts the torrent rows through this hook.
const bool kTorrentsWindowHooks = [] {
  gWindowHooks.chrome.torrentRowsH = &TorrentRowsH;
  return true;
}();

}  // namespace
