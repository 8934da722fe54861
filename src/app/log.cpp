// The log file, the sink of the kit's log. Each line, with its added LF, is handed to the system
// in one write (base::LogWriteLine), so lines of different threads do not interleave inside a
// line and nothing waits in a user-space buffer (a crash loses no logged line). The file is
// opened exactly once per process, even when two threads log their first line at the same
// moment; it is never closed. The program's folder is
// created at any depth, owner-only, and the file is owner-only too: it may name the user's files.
// Whatever else stands at the file's name (a symbolic link, a second name of another file, a
// FIFO) is never written or truncated through: it is removed and a new file made in its place.
// Two instances running at once share the file: the second appends instead of truncating.
#include "app/log.h"

#include <fcntl.h>
#include <sys/file.h>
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

// Another running instance shares the file: it holds a shared lock on it for as long as it runs,
// so a run truncates only when it gets the file to itself, and otherwise appends after the other
// run's lines. The exclusive lock is turned into a shared one at once, keeping a third instance
// from truncating this run's lines.
bool ClaimLog(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    flock(fd, LOCK_SH | LOCK_NB);  // a run that cannot lock still logs
    return true;
  }
  bool ok = ftruncate(fd, 0) == 0;
  flock(fd, LOCK_SH);
  return ok;
}

// The log is truncated only once it is known to be a file of its own: a regular file with no
// other name. O_NONBLOCK keeps a FIFO at the name from holding the open until a reader comes;
// it means nothing for the regular file that is kept, and is cleared anyway.
int OpenOwnLog(const char* path) {
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = open(path, flags | O_CREAT, 0600);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || !ClaimLog(fd))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    if (unlink(path) != 0 && errno != ENOENT) return -1;
    fd = open(path, flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return -1;
    flock(fd, LOCK_SH | LOCK_NB);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void OpenLogFile() {
  TempArenaScope scope;
  base::Str folder = AppFolderEnsureTemp();
  if (folder.len <= 0) return;
  gLogFd = OpenOwnLog(base::StrDupTemp(PathJoinTemp(folder, "mvxlog.txt")).s);
}

// The sink: the standard error copy is written by the kit's log already.
void LogFileWrite(base::Str line) {
  std::call_once(gLogOpenOnce, OpenLogFile);
  if (gLogFd >= 0 && line.len > 0) base::LogWriteLine(gLogFd, line);
  CrashHandlerNoteLog(line);
}

}  // namespace

void LogFileInstall() { base::LogSetSink(LogFileWrite); }
