// The log file, the sink of the kit's log. Each line, with its added LF, is handed to the system
// in one write (base::LogWriteLine), so lines of different threads do not interleave inside a
// line and nothing waits in a user-space buffer (a crash loses no logged line). The file is
// opened exactly once per process, even when two threads log their first line at the same
// moment; it is never closed. The program's folder is
// created at any depth, owner-only, and the file is owner-only too: it may name the user's files.
// A symbolic link at the file's name is never followed (it would let the truncation hit its
// target): it is removed and a new file made in its place.
#include "app/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <mutex>

#include "app/crash_handler.h"
#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "settings/app_data.h"

namespace {

std::once_flag gLogOpenOnce;
int gLogFd = -1;

void OpenLogFile() {
  TempArenaScope scope;
  base::Str folder = AppFolderEnsureTemp();
  if (folder.len <= 0) return;
  const char* path = base::StrDupTemp(PathJoinTemp(folder, "mvxlog.txt")).s;
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
  gLogFd = open(path, flags, 0600);
  if (gLogFd < 0 && errno == ELOOP && unlink(path) == 0) gLogFd = open(path, flags | O_EXCL, 0600);
}

// The sink: the standard error copy is written by the kit's log already.
void LogFileWrite(base::Str line) {
  std::call_once(gLogOpenOnce, OpenLogFile);
  if (gLogFd >= 0 && line.len > 0) base::LogWriteLine(gLogFd, line);
  CrashHandlerNoteLog(line);
}

}  // namespace

void LogFileInstall() { base::LogSetSink(LogFileWrite); }
