// The torrent front end. Until the feature is built, every body here is the least one that keeps
// its callers right. No torrent is ever added yet: nothing is pending, no engine runs and the panel
// is never shown.

#include "tools/torrents.h"

void TorrentsRestorePending() {}
void TorrentsShutdown() {}
vorn::El* RenderTorrents(AppView*, vorn::Ctx*) { return nullptr; }

void TorrentsOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
int TorrentEngineCount() { return 0; }
float TorrentRowsH() { return 0; }
