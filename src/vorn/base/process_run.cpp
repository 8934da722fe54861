// Bounded process runs. Everything the child needs (path, argv, environment, working folder) is
// copied into NUL-terminated heap strings before the fork, because a base::Str need not end in
// NUL and the child may only make async-signal-safe calls. The child leads its own process group,
// so a time limit or a cancellation kills its descendants too (as does its own end: a descendant
// left holding the pipes would keep the run waiting), and it marks every inherited
// descriptor above 2 close-on-exec so that nothing of this process leaks into the program.
// Invariant: once forked, every return path has reaped the child.
#include "vorn/base/process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vorn/base/error_out.h"
#include "vorn/base/process_util.h"

extern char** environ;

namespace vorn::shell {

namespace {

constexpr int kDefaultCaptureLimit = 8388608;  // 8 MiB
constexpr int kMaxCaptureLimit = 2147483646;   // a Str length with room for its NUL
constexpr int kRoundMs = 5;                    // bounds the latency of every check
constexpr int kReadChunk = 8192;

// --- Preparing the child ---

struct ChildPlan {
  char* path = nullptr;
  char** argv = nullptr;
  char** envp = nullptr;
  char* workDir = nullptr;
};

char* CStrCopy(base::Str s) {
  int n = s.s && s.len > 0 ? s.len : 0;
  char* c = (char*)malloc(size_t(n) + 1);
  if (!c) return nullptr;
  if (n > 0) memcpy(c, s.s, size_t(n));
  c[n] = 0;
  return c;
}

void FreeCStrArray(char** a) {
  if (!a) return;
  for (char** p = a; *p; p++) free(*p);
  free(a);
}

void FreePlan(ChildPlan* plan) {
  free(plan->path);
  FreeCStrArray(plan->argv);
  FreeCStrArray(plan->envp);
  free(plan->workDir);
  *plan = ChildPlan{};
}

char** BuildArgv(base::Str path, const base::Str* args, int argc) {
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  char** argv = (char**)calloc(size_t(argc) + 2, sizeof(char*));
  if (!argv) return nullptr;
  argv[0] = CStrCopy(path);
  if (!argv[0]) return free(argv), nullptr;
  for (int i = 0; i < argc; i++) {
    argv[i + 1] = CStrCopy(args[i]);
    if (!argv[i + 1]) return FreeCStrArray(argv), nullptr;
  }
  return argv;
}

char** BuildEnv(const ProcessOptions& opt) {
  int inherited = 0;
  if (opt.inheritEnv && environ)
    while (environ[inherited]) inherited++;
  int extra = opt.env && opt.envCount > 0 ? opt.envCount : 0;
  char** envp = (char**)calloc(size_t(inherited + extra) + 1, sizeof(char*));
  if (!envp) return nullptr;
  int n = 0;
  for (int i = 0; i < inherited; i++) {
    envp[n] = strdup(environ[i]);
    if (!envp[n++]) return FreeCStrArray(envp), nullptr;
  }
  for (int i = 0; i < extra; i++) {
    envp[n] = CStrCopy(opt.env[i]);
    if (!envp[n++]) return FreeCStrArray(envp), nullptr;
  }
  return envp;
}

bool BuildPlan(base::Str resolved, const base::Str* args, int argc, const ProcessOptions& opt, ChildPlan* plan) {
  plan->path = CStrCopy(resolved);
  plan->argv = BuildArgv(resolved, args, argc);
  plan->envp = BuildEnv(opt);
  if (opt.workingDir.s && opt.workingDir.len > 0) plan->workDir = CStrCopy(opt.workingDir);
  bool ok = plan->path && plan->argv && plan->envp && (plan->workDir || opt.workingDir.len <= 0);
  if (!ok) FreePlan(plan);
  return ok;
}

// Descriptors 3 and up become close-on-exec; the loop is the fallback for kernels without
// CLOSE_RANGE_CLOEXEC.
void MarkInheritedCloseOnExec() {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  long max = sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 65536) max = 65536;
  for (int fd = 3; fd < max; fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void RunChild(const ChildPlan& plan, int outWrite, int errWrite) {
  setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  if (plan.workDir && chdir(plan.workDir) != 0) _exit(127);
  if (dup2(outWrite, STDOUT_FILENO) < 0 || dup2(errWrite, STDERR_FILENO) < 0) _exit(127);
  StdinFromDevNull();
  MarkInheritedCloseOnExec();
  execve(plan.path, plan.argv, plan.envp);
  _exit(127);
}

// --- Watching the child ---

struct Stream {
  int fd = -1;
  const char* name = "";
  base::StrBuilder capture{};
};

double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void CloseStream(Stream* s) {
  if (s->fd >= 0) close(s->fd);
  s->fd = -1;
}

// Reads until the pipe would block or ends; false (err set) on a read error or a passed limit.
bool DrainStream(Stream* s, base::Str* err, const ProcessOptions* opt) {
  char buf[kReadChunk];
  while (s->fd >= 0) {
    ssize_t n = read(s->fd, buf, sizeof buf);
    if (n > 0) {
      if (!ProcessCaptureAppend(&s->capture, buf, int(n), err, s->name, opt)) return false;
    } else if (n == 0) {
      CloseStream(s);
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return true;
    } else {
      ErrorOutSetf(err, "reading child %s failed", s->name);
      return false;
    }
  }
  return true;
}

void WaitForExit(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {}
}

void KillGroupAndReap(pid_t pid, bool reaped) {
  kill(-pid, SIGKILL);
  if (!reaped) {
    kill(pid, SIGKILL);  // in case the child had not yet made its group
    int status = 0;
    WaitForExit(pid, &status);
  }
}

bool IsCancelled(ProcessCancellation* cancel) { return cancel && cancel->IsCancelled(); }

// Waits for output or, through the child's pidfd (-1 when the kernel has none), for its end, at
// most one round: a program that closed its streams just before it exited is seen at once rather
// than a round later, which short runs (a git command takes a few milliseconds) would feel.
void WaitForData(Stream* streams, int pidfd) {
  pollfd fds[3];
  int n = 0;
  for (int i = 0; i < 2; i++)
    if (streams[i].fd >= 0) fds[n++] = pollfd{streams[i].fd, POLLIN, 0};
  if (pidfd >= 0) fds[n++] = pollfd{pidfd, POLLIN, 0};
  poll(n ? fds : nullptr, nfds_t(n), kRoundMs);
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return int(syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// The time the limit counts by: the options' clock, else the monotonic clock.
double RunSeconds(const ProcessOptions* opt) {
  return opt && opt->clock ? opt->clock(opt->clockCtx) : MonotonicSeconds();
}

struct Watch {
  base::Str program;
  pid_t pid;
  ProcessCancellation* cancel;
  double start;
  double limit;  // seconds; negative means none
  const ProcessOptions* opt;
  int pidfd;  // readable once the child has ended; -1 without one
};

// One round: read both streams, check cancellation and time, look for the child's exit.
// Returns 0 to go on, 1 when the run is over, -1 when it failed (group killed, child reaped).
int WatchRound(const Watch& w, Stream* streams, bool* reaped, int* status, base::Str* err) {
  bool readOk = DrainStream(&streams[0], err, w.opt) && DrainStream(&streams[1], err, w.opt);
  bool cancelled = readOk && IsCancelled(w.cancel);
  bool timedOut = readOk && !cancelled && w.limit >= 0 && RunSeconds(w.opt) - w.start >= w.limit;
  if (!readOk || cancelled || timedOut) {
    if (cancelled || timedOut) ProcessBoundedStopError(w.program, cancelled, w.limit, err);
    KillGroupAndReap(w.pid, *reaped);
    return -1;
  }
  if (!*reaped) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    int got = waitid(P_PID, (id_t)w.pid, &info, WEXITED | WNOHANG | WNOWAIT);
    if (got < 0 && errno != EINTR) {
      ErrorOutSetf(err, "waiting for `%.*s` failed", w.program.len, w.program.s);
      KillGroupAndReap(w.pid, false);
      return -1;
    }
    if (got == 0 && info.si_pid == w.pid) {
      // The program ended but is not reaped yet, so its group id cannot have been reused: the
      // group goes first, so that no descendant keeps the pipes open and the run waiting.
      kill(-w.pid, SIGKILL);
      WaitForExit(w.pid, status);
      *reaped = true;
    }
  }
  if (*reaped && streams[0].fd < 0 && streams[1].fd < 0) return 1;
  WaitForData(streams, *reaped ? -1 : w.pidfd);
  return 0;
}

bool StartChild(base::Str program, const base::Str* args, int argc, const ProcessOptions& opt, Stream* streams,
                pid_t* pid, base::Str* err) {
  base::Str resolved = ResolveExecutable(program, err);
  if (!resolved.s) return false;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    base::StrFree(resolved);
    ErrorOutSetf(err, "creating child-process pipes failed");
    return false;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]), close(outPipe[1]);
    base::StrFree(resolved);
    ErrorOutSetf(err, "creating child-process pipes failed");
    return false;
  }
  ChildPlan plan;
  bool planned = BuildPlan(resolved, args, argc, opt, &plan);
  base::StrFree(resolved);
  *pid = planned ? fork() : -1;
  if (*pid == 0) RunChild(plan, outPipe[1], errPipe[1]);
  if (*pid > 0) setpgid(*pid, *pid);  // also here, so that a kill never races the child's own call
  FreePlan(&plan);
  close(outPipe[1]), close(errPipe[1]);
  if (*pid < 0) {
    close(outPipe[0]), close(errPipe[0]);
    ErrorOutSetf(err, "running `%.*s` failed", program.len, program.s);
    return false;
  }
  streams[0].fd = outPipe[0];
  streams[1].fd = errPipe[0];
  fcntl(streams[0].fd, F_SETFL, fcntl(streams[0].fd, F_GETFL) | O_NONBLOCK);
  fcntl(streams[1].fd, F_SETFL, fcntl(streams[1].fd, F_GETFL) | O_NONBLOCK);
  return true;
}

void FreeCapture(base::StrBuilder* b) { base::StrFree(b->TakeStr()); }

}  // namespace

void ProcessOutput::Free() {
  base::StrFree(out);
  base::StrFree(err);
  out = base::Str{};
  err = base::Str{};
  status = -1;
}

void ProcessCancellation::Cancel() {
  std::lock_guard<std::mutex> lock(mutex);
  cancelled = true;
}

bool ProcessCancellation::IsCancelled() {
  std::lock_guard<std::mutex> lock(mutex);
  return cancelled;
}

ProcessBoundedTimeout ProcessBoundedTimeoutSeconds(const ProcessOptions* options) {
  double given = options ? options->timeLimitSeconds : 0.0;
  return ProcessBoundedTimeout{given == 0 ? 30.0 : given, given};
}

bool ProcessRunBounded(base::Str program, const base::Str* args, int argc, ProcessCancellation* cancel,
                       ProcessOutput* output, base::Str* err, const ProcessOptions* options) {
  static const ProcessOptions kDefaults{};
  const ProcessOptions& opt = options ? *options : kDefaults;
  if (output) output->Free();
  ErrorOutSet(err, base::Str{});
  if (program.len < 0) program = base::Str{};
  Stream streams[2];
  streams[0].name = "stdout";
  streams[1].name = "stderr";
  pid_t pid = -1;
  if (!StartChild(program, args, argc, opt, streams, &pid, err)) return false;
  double limit = ProcessBoundedTimeoutSeconds(options).effective;
  Watch w{program, pid, cancel, RunSeconds(&opt), limit < 0 ? -1.0 : limit, &opt, OpenPidfd(pid)};
  bool reaped = false;
  int status = 0, result = 0;
  while ((result = WatchRound(w, streams, &reaped, &status, err)) == 0) {}
  if (w.pidfd >= 0) close(w.pidfd);
  CloseStream(&streams[0]);
  CloseStream(&streams[1]);
  if (result < 0 || !output) {
    FreeCapture(&streams[0].capture);
    FreeCapture(&streams[1].capture);
    return result > 0;
  }
  output->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  output->out = streams[0].capture.TakeStr();
  output->err = streams[1].capture.TakeStr();
  return true;
}

bool ProcessCaptureAppend(base::StrBuilder* capture, const char* bytes, int n, base::Str* err, const char* streamName,
                          const ProcessOptions* options) {
  if (!bytes || n <= 0) return true;
  int limit = options && options->captureLimit > 0 ? options->captureLimit : kDefaultCaptureLimit;
  if (limit > kMaxCaptureLimit) limit = kMaxCaptureLimit;
  if (int64_t(capture->len) + n > limit) {
    if (limit == kDefaultCaptureLimit) ErrorOutSetf(err, "child %s exceeded 8 MiB", streamName);
    else ErrorOutSetf(err, "child %s exceeded %d bytes", streamName, limit);
    return false;
  }
  if (!capture->Append(base::Str{bytes, n})) {
    ErrorOutSetf(err, "could not allocate child %s capture", streamName);
    return false;
  }
  return true;
}

void ProcessBoundedStopError(base::Str program, bool cancelled, double limitSeconds, base::Str* err) {
  if (!err) return;
  int n = program.s && program.len > 0 ? program.len : 0;
  if (cancelled) ErrorOutSetf(err, "`%.*s` was cancelled", n, program.s);
  else ErrorOutSetf(err, "`%.*s` timed out after %d ms", n, program.s, int(limitSeconds * 1000 + 0.5));
}

}  // namespace vorn::shell
