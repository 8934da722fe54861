// Folder watching of the file-manager windows. Until the feature is built, the tick watches
// nothing; shutting down still stops the directory poller, which other code may have started.

#include "file_list/dir_watch_posix.h"

#include "fs/dir_poll.h"

void DirWatchOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

void DirWatchShutdown() { DirPollShutdown(); }
