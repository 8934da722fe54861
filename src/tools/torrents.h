#pragma once
// The torrent front end: the torrents panel and the downloads kept across runs.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Unless taking screenshots, starts the front end and re-adds the pending downloads.
void TorrentsRestorePending();
// Stops the torrent engine.
void TorrentsShutdown();
// The torrents panel while it is shown; null otherwise.
vorn::El* RenderTorrents(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// The torrent rows' tick.
void TorrentsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The number of torrents in the engine.
int TorrentEngineCount();
// The height of the torrent rows above the status bar.
float TorrentRowsH();
