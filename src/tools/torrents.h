#pragma once
// The torrent front end: the torrents panel and the downloads kept across runs.

struct AppView;
namespace vorn {
struct Window;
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

// --- Magnet links on the clipboard ---

// Adds the magnet links the clipboard holds as downloads; false (nothing added) when it holds
// none. No engine adds anything yet: always false.
bool TorrentPasteMagnets(AppView* view, vorn::Window* window);
// The clipboard holds a magnet link the engine would take; never yet, without an engine.
bool ClipboardHasMagnet(vorn::Window* window);
