#pragma once
// The torrent front end: the engine's folders and start, magnet links pasted from the clipboard
// and .torrent files, the pending downloads restored at start-up, one row per download at the
// bottom of every window with its Cancel button, the 500 ms tick that announces finished
// downloads, and the engine's stop at exit. Main thread only.

#include "places/torrents/torrent_engine.h"
#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Window;
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

// Once per process: the engine's folders ("Downloads" of HOME; "torrent-dht" and "torrents" in
// the program's data folder, no pending folder when taking screenshots) and its network.
void TorrentsInit();
// Unless taking screenshots, starts the front end and re-adds the pending downloads.
void TorrentsRestorePending();
// Stops the torrent engine; the last step of the exit.
void TorrentsShutdown();

// --- Adding ---

// Adds every line of the clipboard's text that is a magnet link; true when at least one line
// was, whatever came of the adds (the paste is then done and no files are pasted).
bool TorrentPasteMagnets(AppView* view, vorn::Window* window);
// The clipboard holds a magnet link line (nothing is added).
bool ClipboardHasMagnet(vorn::Window* window);
// The path names a .torrent file: at least 9 bytes, ending in ".torrent" in any case.
bool PathIsTorrentFile(base::Str path);
// Starts the download of a .torrent file, reports the result under its file name and asks the
// window for a frame.
void TorrentStartFile(vorn::Window* window, base::Str path);
// Enter or a double click on a local file: a .torrent file's download starts (true); other files
// are left to open as they would (false).
bool TorrentActivateFile(AppView* view, base::Str path);
// Reports an add: nothing when it started, "Already downloading %s" or "Could not start torrent %s".
void TorrentsNotifyAdd(vorn::Window* window, TorrentAddResult result, base::Str name);

// --- The rows and their tick ---

// The torrent rows' tick: announces and removes finished downloads.
void TorrentsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// One row per download with its Cancel button, progress and name; null without downloads.
vorn::El* RenderTorrents(AppView* view, vorn::Ctx* ctx);
// The height of the rows above the status bar: 22 per download.
float TorrentRowsH();
// The Cancel button of the download with this id.
void TorrentOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, int id);

// --- Seam ---
// Forgets that TorrentsInit ran, so that a test starts the front end again with its own HOME and
// data folder (after TorrentsShutdown).
void TorrentsForgetInit();
