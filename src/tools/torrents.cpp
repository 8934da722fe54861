// The torrent front end. Until the feature is built, every body here is the least one that keeps
// its callers right. No torrent is ever added yet: nothing is pending, no engine runs and the panel
// is never shown.

#include "tools/torrents.h"
#include "app/app_view.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "transfer/file_ops.h"
#include "vorn/runtime/app.h"
#include "window/window_hooks.h"

void TorrentsRestorePending() {}
void TorrentsShutdown() {}
vorn::El* RenderTorrents(AppView*, vorn::Ctx*) { return nullptr; }

void TorrentsOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
int TorrentEngineCount() { return 0; }
float TorrentRowsH() { return 0; }
bool TorrentPasteMagnets(AppView*, vorn::Window*) { return false; }
bool ClipboardHasMagnet(vorn::Window*) { return false; }

// --- Paste ---

namespace {

// Paste: magnet links become downloads; only without any do the clipboard's files get pasted.
void TorrentsPasteRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) {
  vorn::Window* window = ctx ? ctx->window : nullptr;
  if (!TorrentPasteMagnets(view, window)) AppPasteFiles(view, window);
}
const bool kPasteCommandRegistered = CmdRegisterOperation(kCmdPasteFiles, 0, &TorrentsPasteRunCommand);

}  // namespace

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

namespace {

// The file menu enables Paste for a magnet link on the clipboard through this answer.
const bool kTorrentFileMenuProbe = (gFileMenuProbes.clipboardHasMagnet = &ClipboardHasMagnet, true);

}  // namespace
