// The ssh child of one SFTP session and its byte plumbing. The child is started with
// posix_spawnp in a process group of its own over close-on-exec pipes; its environment is built
// completely before the spawn, because nothing may allocate or call setenv between fork and exec
// in a threaded process. Secrets travel only in that environment, to our own askpass mode.
// Every wait is a poll slice of at most 200 ms against a deadline that moves with each byte of
// standard output, so a dead child is noticed quickly and a slow but living transfer never
// times out.
#include "fs/sftp/ssh_proc.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "fs/file_system.h"

extern char** environ;

namespace {

bool SshGrowTo(SshBytes* b, i64 need, int start, int max) {
  if (need <= b->cap) return true;
  if (need > max) return false;
  i64 cap = b->cap > 0 ? b->cap : start;
  while (cap < need) cap *= 2;
  if (cap > max) cap = max;
  void* p = realloc(b->p, (size_t)cap);
  if (!p) return false;
  b->p = (u8*)p;
  b->cap = (int)cap;
  return true;
}

void SshFreeBytes(SshBytes* b) {
  free(b->p);
  *b = SshBytes{};
}

void SshSetErr(SshProc* p, const char* text) { str::BufSet(base::Str(p->err, sizeof p->err), base::Str(text)); }

void SshSetErrIfEmpty(SshProc* p, const char* text) {
  if (!p->err[0]) SshSetErr(p, text);
}

void SshCloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

void SshSetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool SshPollBad(short revents) { return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0; }

// Names the child's environment sets itself; inherited values of them are dropped.
bool SshOwnVariable(const char* entry) {
  static const char* const kOwn[] = {
      "SSH_ASKPASS=", "FM_SSH_ASKPASS=", "SSH_ASKPASS_REQUIRE=", "FM_SSH_PASSWORD=", "FM_SSH_KEY_PASS="};
  for (const char* name : kOwn) {
    if (strncmp(entry, name, strlen(name)) == 0) return true;
  }
  return false;
}

// The child's environment: ours without the askpass variables, then those set as ssh needs
// them. Every string is malloc'ed; SshFreeEnv frees them.
char** SshBuildEnv(base::Str password, base::Str keyPass) {
  int n = 0;
  while (environ && environ[n]) n++;
  char** env = (char**)calloc((size_t)n + 6, sizeof(char*));
  if (!env) return nullptr;
  int k = 0;
  for (int i = 0; i < n; i++) {
    if (!SshOwnVariable(environ[i])) env[k++] = strdup(environ[i]);
  }
  base::Str exe = ExePathDup();
  if (exe.len > 0) env[k++] = ZDup(str::JoinTemp("SSH_ASKPASS=", exe, ""));
  base::StrFree(exe);
  env[k++] = strdup("FM_SSH_ASKPASS=1");
  env[k++] = strdup("SSH_ASKPASS_REQUIRE=force");
  if (password.len > 0) env[k++] = ZDup(str::JoinTemp("FM_SSH_PASSWORD=", password, ""));
  if (keyPass.len > 0) env[k++] = ZDup(str::JoinTemp("FM_SSH_KEY_PASS=", keyPass, ""));
  return env;
}

// Secrets are wiped before their memory goes back to the allocator.
void SshFreeEnv(char** env) {
  if (!env) return;
  for (int i = 0; env[i]; i++) {
    if (strncmp(env[i], "FM_SSH_", 7) == 0) memset(env[i], 0, strlen(env[i]));
    free(env[i]);
  }
  free(env);
}

char** SshBuildArgv(base::Vec<base::Str>& args) {
  char** argv = (char**)calloc((size_t)args.Size() + 1, sizeof(char*));
  if (!argv) return nullptr;
  for (int i = 0; i < args.Size(); i++) argv[i] = ZDup(args[i]);
  return argv;
}

void SshFreeArgv(char** argv, int n) {
  if (!argv) return;
  for (int i = 0; i < n; i++) free(argv[i]);
  free(argv);
}

// Reads what one descriptor has; false when it is done (end of file or a hard error).
enum SshReadResult { kSshReadNothing, kSshReadData, kSshReadClosed };
SshReadResult SshReadSome(int fd, short revents, char* buf, int size, int* n) {
  ssize_t got = read(fd, buf, (size_t)size);
  if (got > 0) {
    *n = (int)got;
    return kSshReadData;
  }
  if (got < 0 && errno != EINTR && errno != EAGAIN) return kSshReadClosed;
  return SshPollBad(revents) ? kSshReadClosed : kSshReadNothing;
}

}  // namespace

i64 SshNowMs() {
  timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) return (i64)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
  return (i64)time(nullptr) * 1000;
}

// --- Buffers ---

bool SshProc::Acc(const void* bytes, int n) {
  if (rx.start > 0 && rx.len + n > rx.cap) {
    memmove(rx.p, rx.p + rx.start, (size_t)(rx.len - rx.start));
    rx.len -= rx.start;
    rx.start = 0;
  }
  if ((i64)requestBytes + n > kSshRequestLimit || !SshGrowTo(&rx, (i64)rx.len + n, 256, kSshRequestLimit)) {
    SshSetErr(this, "Too much data from the server.");
    return false;
  }
  memcpy(rx.p + rx.len, bytes, (size_t)n);
  rx.len += n;
  requestBytes += n;
  received += (u64)n;
  return true;
}

void SshProc::AppendErr(const void* bytes, int n) {
  int room = kSshStderrKeep - stderrText.len;
  if (n > room) n = room;
  if (n <= 0 || !SshGrowTo(&stderrText, (i64)stderrText.len + n, 256, kSshStderrKeep)) return;
  memcpy(stderrText.p + stderrText.len, bytes, (size_t)n);
  stderrText.len += n;
}

bool SshProc::Side(const void* bytes, int n) {
  if (n > kSftpPacketMax || !SshGrowTo(&last, n, 256, kSftpPacketMax)) return false;
  if (n > 0) memcpy(last.p, bytes, (size_t)n);
  last.len = n;
  return true;
}

void SshProc::Consume(int count) {
  rx.start += count;
  if (rx.start >= rx.len) rx.start = rx.len = 0;
}

void SshProc::BeginRequest() {
  deadline = AnswerNowMs() + kSshAnswerTimeoutMs;
  requestBytes = 0;
}

// --- The child ---

bool SshProc::Start(base::Vec<base::Str>& args, base::Str password, base::Str keyPass) {
  startMs = SshNowMs();
  deadline = AnswerNowMs() + kSshAnswerTimeoutMs;
  if (args.Size() <= 0 || args[0].len <= 0) return false;
  signal(SIGPIPE, SIG_IGN);
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  for (auto& p : pipes) {
    if (pipe2(p, O_CLOEXEC) != 0) {
      for (auto& q : pipes) {
        SshCloseFd(&q[0]);
        SshCloseFd(&q[1]);
      }
      SshSetErr(this, "Could not connect.");
      return false;
    }
  }
  // Pipes of 1 MiB (where the system allows it) let ssh go on receiving while the caller is busy
  // with the last chunk, and take a whole window of WRITEs without a wait.
  fcntl(pipes[0][1], F_SETPIPE_SZ, kSshPipeBytes);
  fcntl(pipes[1][0], F_SETPIPE_SZ, kSshPipeBytes);
  char** env = SshBuildEnv(password, keyPass);
  char** argv = SshBuildArgv(args);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes[0][0], 0);
  posix_spawn_file_actions_adddup2(&actions, pipes[1][1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipes[2][1], 2);
  posix_spawnattr_init(&attr);
  sigset_t none, pipeOnly;
  sigemptyset(&none);
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipeOnly);  // ssh gets its own SIGPIPE back
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  int rc = (env && argv) ? posix_spawnp(&child, argv[0], &actions, &attr, argv, env) : ENOMEM;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  SshFreeArgv(argv, args.Size());
  SshFreeEnv(env);
  SshCloseFd(&pipes[0][0]);
  SshCloseFd(&pipes[1][1]);
  SshCloseFd(&pipes[2][1]);
  in = pipes[0][1];
  out = pipes[1][0];
  errFd = pipes[2][0];
  if (rc != 0) {
    // The spawn reports a program it cannot run itself; it stands for the child's exit 127.
    SshCloseFd(&in);
    SshCloseFd(&out);
    SshCloseFd(&errFd);
    stdoutClosed = stderrClosed = exited = true;
    exitCode = rc == ENOENT || rc == EACCES ? 127 : -1;
    return false;
  }
  pid = child;
  setpgid(pid, pid);
  SshSetNonBlocking(in);
  SshSetNonBlocking(out);
  SshSetNonBlocking(errFd);
  return true;
}

// ssh that gave up (a refused connection, a failed login) says why on its error stream and exits;
// a write to its closed input can fail before a single byte of that was read.
void SshProc::ReadErrUntilClosed(int ms) {
  i64 end = SshNowMs() + ms;
  char buf[kSshReadChunk];
  while (!stderrClosed && errFd >= 0) {
    i64 left = end - SshNowMs();
    if (left <= 0) break;
    pollfd fd{errFd, POLLIN, 0};
    poll(&fd, 1, (int)left);
    int n = 0;
    SshReadResult r = SshReadSome(errFd, fd.revents, buf, kSshReadChunk, &n);
    if (r == kSshReadClosed) stderrClosed = true;
    if (r == kSshReadData) AppendErr(buf, n);
  }
  PollExit();
}

void SshProc::PollExit() {
  if (exited || pid < 0) return;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) {
    exited = true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid = -1;
  }
}

bool SshProc::WaitMore() {
  i64 now = AnswerNowMs();
  if (now >= deadline) {
    timedOut = true;
    if (!err[0]) snprintf(err, sizeof err, "No answer from the server for %d seconds.", kSshAnswerTimeoutMs / 1000);
    return false;
  }
  i64 left = deadline - now;
  short inEvents = writeWaiting ? POLLOUT : 0;
  pollfd fds[3] = {{in, inEvents, 0}, {stdoutClosed ? -1 : out, POLLIN, 0}, {stderrClosed ? -1 : errFd, POLLIN, 0}};
  poll(fds, 3, (int)(left < kSshPollSliceMs ? left : kSshPollSliceMs));
  static thread_local char buf[kSshStdoutChunk];
  int n = 0;
  // A descriptor poll has nothing to report on is not read: the read could only say so again.
  if (!stdoutClosed && fds[1].revents) {
    SshReadResult r = SshReadSome(out, fds[1].revents, buf, kSshStdoutChunk, &n);
    if (r == kSshReadClosed) stdoutClosed = true;
    if (r == kSshReadData) {
      if (!Acc(buf, n)) return false;
      deadline = AnswerNowMs() + kSshAnswerTimeoutMs;
    }
  }
  if (!stderrClosed && fds[2].revents) {
    SshReadResult r = SshReadSome(errFd, fds[2].revents, buf, kSshReadChunk, &n);
    if (r == kSshReadClosed) stderrClosed = true;
    if (r == kSshReadData) AppendErr(buf, n);
  }
  PollExit();
  if (stdoutClosed && (exited || stderrClosed)) {
    SshSetErrIfEmpty(this, "The connection was closed.");
    return false;
  }
  return true;
}

bool SshProc::WriteAll(const void* bytes, int len) {
  const u8* p = (const u8*)bytes;
  while (len > 0) {
    if (AnswerNowMs() >= deadline) {
      SshSetErr(this, "Could not connect.");
      return false;
    }
    ssize_t n = write(in, p, (size_t)len);
    if (n > 0) {
      p += n;
      len -= (int)n;
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EPIPE) {
      // ssh has closed its input: the same ending as its output closing, whichever is seen first.
      SshSetErrIfEmpty(this, "The connection was closed.");
      return false;
    }
    if (errno != EAGAIN) return false;
    writeWaiting = true;
    bool more = WaitMore();
    writeWaiting = false;
    if (!more) return false;
  }
  return true;
}

bool SshProc::Next(u8* type, const u8** payload, int* len) {
  u32 need = 0;
  for (;;) {
    const u8* at = rx.p + rx.start;
    int have = rx.len - rx.start;
    if (have >= 4) {
      need = ((u32)at[0] << 24) | ((u32)at[1] << 16) | ((u32)at[2] << 8) | at[3];
      if (need < 1 || need > (u32)kSftpPacketMax) {
        SshSetErr(this, "Bad answer from the server.");
        return false;
      }
      if ((u32)have >= 4 + need) break;
    }
    if (!WaitMore()) return false;
  }
  *type = rx.p[rx.start + 4];
  if (!Side(rx.p + rx.start + 5, (int)need - 1)) return false;
  Consume(4 + (int)need);
  *payload = last.len > 0 ? last.p : nullptr;
  *len = last.len;
  return true;
}

void SshProc::Close() {
  if (pid > 0 && !exited) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    exited = true;
    if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    pid = -1;
  }
  SshCloseFd(&in);
  SshCloseFd(&out);
  SshCloseFd(&errFd);
  SshFreeBytes(&rx);
  SshFreeBytes(&stderrText);
  SshFreeBytes(&last);
}

// --- Packets ---

Pkt::~Pkt() { free(p); }

static bool SshPktGrow(Pkt* k, int add) {
  if ((i64)k->len + add > kSftpPacketMax) return false;
  if (k->len + add <= k->cap) return true;
  int cap = k->cap > 0 ? k->cap : 64;
  while (cap < k->len + add) cap *= 2;
  void* np = realloc(k->p, (size_t)cap);
  if (!np) return false;
  k->p = (u8*)np;
  k->cap = cap;
  return true;
}

bool Pkt::Reserve(int n) {
  if (n <= cap) return true;
  if (n > kSftpPacketMax) return false;
  void* np = realloc(p, (size_t)n);
  if (!np) return false;
  p = (u8*)np;
  cap = n;
  return true;
}

bool Pkt::U8(u8 v) {
  if (!SshPktGrow(this, 1)) return false;
  p[len++] = v;
  return true;
}

bool Pkt::U32(u32 v) {
  if (!SshPktGrow(this, 4)) return false;
  for (int i = 3; i >= 0; i--) p[len++] = (u8)(v >> (i * 8));
  return true;
}

bool Pkt::U64(u64 v) {
  if (!SshPktGrow(this, 8)) return false;
  for (int i = 7; i >= 0; i--) p[len++] = (u8)(v >> (i * 8));
  return true;
}

bool Pkt::AddStr(base::Str s) {
  if (s.len < 0 || !SshPktGrow(this, 4 + s.len)) return false;
  U32((u32)s.len);
  if (s.len > 0) memcpy(p + len, s.s, (size_t)s.len);
  len += s.len;
  return true;
}

// The length and type, then the payload as it lies in the packet: a large WRITE is not copied
// once more into a buffer of its own.
bool Send(SshProc* proc, u8 type, const Pkt* pkt) {
  int n = pkt ? pkt->len : 0;
  if (n >= kSftpPacketMax - 4) return false;
  u32 len = (u32)n + 1;
  u8 head[5] = {(u8)(len >> 24), (u8)(len >> 16), (u8)(len >> 8), (u8)len, type};
  return proc->WriteAll(head, 5) && (n == 0 || proc->WriteAll(pkt->p, n));
}

bool RdU32(PktReader* r, u32* v) {
  if (r->len - r->pos < 4) return false;
  const u8* b = r->p + r->pos;
  *v = ((u32)b[0] << 24) | ((u32)b[1] << 16) | ((u32)b[2] << 8) | b[3];
  r->pos += 4;
  return true;
}

bool RdU64(PktReader* r, u64* v) {
  u32 hi = 0, lo = 0;
  if (r->len - r->pos < 8) return false;
  RdU32(r, &hi);
  RdU32(r, &lo);
  *v = ((u64)hi << 32) | lo;
  return true;
}

bool RdStr(PktReader* r, base::Str* s) {
  u32 n = 0;
  int at = r->pos;
  if (!RdU32(r, &n)) return false;
  if ((u64)n > (u64)(r->len - r->pos)) {
    r->pos = at;
    return false;
  }
  *s = base::Str((const char*)r->p + r->pos, (int)n);
  r->pos += (int)n;
  return true;
}

// --- Helpers ---

base::Str ExePathDup() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return base::StrDup(base::Str(""));
  return base::StrDup(base::Str(buf, (int)n));
}

char* ZDup(base::Str s) {
  char* c = (char*)malloc((size_t)(s.len > 0 ? s.len : 0) + 1);
  if (!c) return nullptr;
  if (s.len > 0) memcpy(c, s.s, (size_t)s.len);
  c[s.len > 0 ? s.len : 0] = 0;
  return c;
}

base::Str SftpGroupedTemp(u64 n) {
  char digits[32];
  int d = snprintf(digits, sizeof digits, "%llu", (unsigned long long)n);
  base::StrBuilder b;
  for (int i = 0; i < d; i++) {
    if (i > 0 && (d - i) % 3 == 0) b.AppendChar(',');
    b.AppendChar(digits[i]);
  }
  return base::StrDupTemp(b.AsStr());
}
