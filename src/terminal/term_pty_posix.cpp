// The pseudo terminal on POSIX calls. Invariants: everything the child needs (the slave's name,
// its argument vector, the folder) is made before fork, so the child only makes system calls;
// the child keeps no descriptor above 2; the child is reaped under the record's lock, so a
// hang-up sent while `exited` is false under that lock can never reach a reused process id;
// wake callbacks run outside the lock, at most one per take; the buffer never holds more than
// kPtyBufferMax plus one read, since the reader waits for room before reading again.

#include "terminal/term_pty_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "settings/settings.h"
#include "vorn/base/error_out.h"
#include "vorn/base/exec.h"
#include "vorn/base/func.h"
#include "vorn/base/platform.h"

namespace {

constexpr int kPtyReadChunk = 16384;

void PtyRelease(Pty* pty) {
  if (pty->refs.fetch_sub(1) != 1) return;
  if (pty->master >= 0) close(pty->master);
  delete pty;
}

// Calls the wake callback unless one is already outstanding; called without the lock.
void PtyWakeOnce(Pty* pty) {
  void (*wake)() = nullptr;
  pty->mu.Lock();
  if (!pty->wakePending) {
    pty->wakePending = true;
    wake = pty->wake;
  }
  pty->mu.Unlock();
  if (wake) wake();
}

// Waits for the child to end without reaping it, then reaps it and records its status under the
// lock: until then PtyClose may still signal the process id.
void PtyReap(Pty* pty) {
  siginfo_t info;
  while (waitid(P_PID, (id_t)pty->pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
  pty->mu.Lock();
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pty->pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  pty->exited = true;
  pty->exitCode = got == pty->pid && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  pty->mu.Unlock();
}

// Blocks the reader while the buffer is full and the owner still takes from it.
void PtyWaitForRoom(Pty* pty) {
  pty->mu.Lock();
  pty->readerWaiting = true;
  while (pty->out.len >= kPtyBufferMax && !pty->closed) pty->room.Wait(&pty->mu, -1);
  pty->readerWaiting = false;
  pty->mu.Unlock();
}

void PtyReader(Pty* pty) {
  base::PlatSetThreadName("vorn.pty");
  char* buf = (char*)malloc(kPtyReadChunk);
  while (buf) {
    ssize_t n = read(pty->master, buf, kPtyReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of file, or EIO once the last slave descriptor closed
    pty->mu.Lock();
    if (!pty->closed) {
      char* at = pty->out.AppendBlanks((int)n);
      if (at) memcpy(at, buf, (size_t)n);
    }
    bool full = pty->out.len >= kPtyBufferMax;
    pty->mu.Unlock();
    PtyWakeOnce(pty);
    if (full) PtyWaitForRoom(pty);
  }
  free(buf);
  PtyReap(pty);
  PtyWakeOnce(pty);
  PtyRelease(pty);
}

// Closes every descriptor above 2 in the child; the loop is for kernels without close_range.
void PtyCloseAbove2() {
  if (close_range(3, ~0U, 0) == 0) return;
  long max = sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 65536) max = 65536;
  for (int fd = 3; fd < max; fd++) close(fd);
}

// The child, after fork: only async-signal-safe calls.
[[noreturn]] void PtyChild(const char* slaveName, const char* dir, char* const* argv, int cols, int rows) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  setsid();
  int slave = open(slaveName, O_RDWR);
  if (slave < 0) _exit(127);
  ioctl(slave, TIOCSCTTY, 0);
  struct winsize ws = {};
  ws.ws_row = (unsigned short)rows;
  ws.ws_col = (unsigned short)cols;
  ioctl(slave, TIOCSWINSZ, &ws);
  if (dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(127);
  PtyCloseAbove2();  // the slave's own descriptor and the master with it
  if (dir && chdir(dir) != 0) {
    // a folder that went away: the shell starts where the program runs
  }
  execv("/bin/sh", argv);
  _exit(127);
}

Pty* PtyFail(int master, base::Str* outError, const char* text) {
  if (master >= 0) close(master);
  vorn::ErrorOutSet(outError, base::Str(text));
  return nullptr;
}

}  // namespace

Pty* PtyStart(base::Str shell, base::Str dir, int cols, int rows, void (*wake)(), base::Str* outError) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slaveName[128];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, slaveName, sizeof slaveName) != 0) {
    return PtyFail(master, outError, "Could not open a pseudo terminal");
  }
  std::string command =
      "TERM=xterm-256color COLORTERM=truecolor exec " + std::string(shell.s ? shell.s : "", (size_t)shell.len);
  std::string folder(dir.s ? dir.s : "", (size_t)(dir.len > 0 ? dir.len : 0));
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
  pid_t pid = fork();
  if (pid < 0) return PtyFail(master, outError, "Could not start the shell");
  if (pid == 0) PtyChild(slaveName, folder.empty() ? nullptr : folder.c_str(), argv, cols, rows);
  Pty* pty = new Pty();
  pty->master = master;
  pty->pid = pid;
  pty->wake = wake;
  pty->refs.store(2);
  if (!base::PlatThreadRun(base::MakeFunc0(&PtyReader, pty))) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    delete pty;
    return PtyFail(master, outError, "Could not start the terminal's reader");
  }
  return pty;
}

void PtyWrite(Pty* pty, base::Str bytes) {
  if (pty) base::PlatWriteAll(pty->master, bytes.s, bytes.len);
}

void PtyResize(Pty* pty, int cols, int rows) {
  if (!pty) return;
  struct winsize ws = {};
  ws.ws_row = (unsigned short)rows;
  ws.ws_col = (unsigned short)cols;
  ioctl(pty->master, TIOCSWINSZ, &ws);
}

bool PtyTake(Pty* pty, base::Vec<char>* out, int maxBytes, bool* outExited, int* outExitCode, bool* outMore) {
  if (!pty) {
    if (outMore) *outMore = false;
    return false;
  }
  pty->mu.Lock();
  int n = maxBytes < 0 ? pty->out.len : std::min(pty->out.len, maxBytes);
  if (n > 0) {
    char* at = out->AppendBlanks(n);
    if (at) {
      memcpy(at, pty->out.els, (size_t)n);
      pty->out.RemoveAt(0, n);
    } else {
      n = 0;  // out of memory: the bytes wait for the next take
    }
  }
  bool more = pty->out.len > 0;
  if (outExited) *outExited = pty->exited && !more;
  if (outExitCode) *outExitCode = pty->exitCode;
  if (outMore) *outMore = more;
  // While bytes are left the owner comes back for them on its own; the reader need not wake it.
  pty->wakePending = more;
  if (pty->out.len < kPtyBufferMax) pty->room.Signal();
  pty->mu.Unlock();
  return n > 0;
}

void PtyClose(Pty* pty) {
  if (!pty) return;
  pty->mu.Lock();
  pty->wake = nullptr;
  // Nobody takes any more: the reader drops what it reads and reads on to the end.
  pty->closed = true;
  pty->out.Free();
  pty->room.Signal();
  if (!pty->exited) {
    // Unreaped: the id is still the child's (or its zombie's), never another process's.
    kill(-pty->pid, SIGHUP);
    kill(pty->pid, SIGHUP);
  }
  pty->mu.Unlock();
  PtyRelease(pty);
}

base::Str PtyShellQuoteTemp(base::Str text) {
  std::string q = "'";
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == '\'') {
      q += "'\\''";
    } else {
      q += text.s[i];
    }
  }
  q += "'";
  return base::StrDupTemp(q.data(), (int)q.size());
}

base::Str PtyDefaultShellTemp() {
  base::Str setting = SettingsTerminalShell();
  if (setting.len > 0) return base::StrDupTemp(setting);
  const char* env = getenv("SHELL");
  if (env && env[0]) return PtyShellQuoteTemp(base::Str(env));
  return base::StrDupTemp(base::Str("/bin/sh"));
}
