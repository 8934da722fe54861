// The POSIX back end of streaming children. A child starts through posix_spawn (no fork in a
// threaded process) in a process group of its own, in its working directory, with an empty
// environment and no descriptor of ours but its three pipes. The process group is only ever
// signalled under the events lock while the box is not marked reaped, and the waiter marks it
// before collecting the status, so a group id is never signalled after it could be reused.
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
#include <new>

#include "vorn/base/process_util.h"
#include "vorn/shell/codecs.h"
#include "vorn/shell/process_stream.h"

namespace vorn::shell {

namespace {

constexpr int kReadBytes = 65536;
constexpr int kWaiterPollMs = 20;
constexpr int kReaderPollMs = 200;

double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Kills the child's process group unless the waiter has begun collecting its status.
void KillGroupUnlessReaped(ProcessStream* s) {
  std::lock_guard<std::mutex> lock(s->core.box.eventsLock);
  if (!s->core.box.reaped && s->core.pid > 0) killpg(s->core.pid, SIGKILL);
}

int ReaderFd(ProcessStream* s, int kind) { return kind == 0 ? s->outFd : s->errFd; }

void* PosixReaderMain(ProcessStream* s, int kind) {
  ProcessStreamCore* core = &s->core;
  ProcessDecodeState* state = kind == 0 ? &core->out : &core->err;
  int fd = ReaderFd(s, kind);
  char* buf = (char*)malloc(kReadBytes);
  bool failed = buf == nullptr;
  for (;;) {
    if (failed) break;
    ProcessEventWaitRoom(&core->box);
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, kReaderPollMs);
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) {
      std::lock_guard<std::mutex> lock(core->box.eventsLock);
      if (core->box.closing) {  // released while a descendant still holds the pipe
        failed = true;
        break;
      }
      continue;
    }
    ssize_t n = read(fd, buf, kReadBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    base::Str error;
    if (!ProcessDecodeFeed(state, &core->box, kind, buf, (int)n, &error)) {
      ProcessEventSetReason(&core->box, error);
      KillGroupUnlessReaped(s);
      failed = true;
      break;
    }
  }
  if (!failed) ProcessDecodeFinish(state, &core->box, kind);
  free(buf);
  return nullptr;
}

void* StdoutReaderMain(void* arg) { return PosixReaderMain((ProcessStream*)arg, 0); }
void* StderrReaderMain(void* arg) { return PosixReaderMain((ProcessStream*)arg, 1); }

long WritePipe(void* context, const char* bytes, int count) {
  int fd = *(int*)context;
  for (;;) {
    ssize_t n = write(fd, bytes, (size_t)count);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : (long)n;
  }
}

void* PosixStdinMain(void* arg) {
  ProcessStream* s = (ProcessStream*)arg;
  // A child that closed its standard input makes the write fail with EPIPE; the signal, blocked
  // in this thread only, never reaches the shell.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  ProcessStdinPump(&s->core.box, WritePipe, &s->inFd);
  CloseFd(&s->inFd);
  return nullptr;
}

// The exit event from a collected status.
ProcessStreamEvent ExitEventOf(const siginfo_t& info) {
  ProcessStreamEvent e{};
  e.kind = ProcessStreamEvent::kExit;
  if (info.si_code == CLD_EXITED) {
    e.exited = true;
    e.code = info.si_status;
  } else {
    e.signal = ProcessSignalName(info.si_status);
  }
  return e;
}

void JoinReaders(ProcessStream* s) {
  for (int k = 0; k < 2; k++) {
    if (s->readerStarted[k]) pthread_join(s->readers[k], nullptr);
    s->readerStarted[k] = false;
  }
}

void* PosixWaiterMain(void* arg) {
  ProcessStream* s = (ProcessStream*)arg;
  ProcessStreamCore* core = &s->core;
  ProcessStreamEvent exit{};
  if (s->spawnFailed) {
    ProcessEventMarkReaped(&core->box);
    exit.exited = true;
    exit.code = 127;
  } else {
    bool timedOut = false;
    siginfo_t info;
    for (;;) {
      std::memset(&info, 0, sizeof info);
      int r = waitid(P_PID, (id_t)core->pid, &info, WEXITED | WNOHANG | WNOWAIT);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        base::Str msg = base::fmt("waiting for `%s` failed", core->command);
        ProcessEventSetReason(&core->box, base::StrDup(msg.s ? msg : base::Str("waiting for the child failed")));
        break;
      }
      if (info.si_pid == core->pid) break;
      if (!timedOut && core->timeoutSeconds > 0 && MonotonicSeconds() - s->startSeconds >= core->timeoutSeconds) {
        timedOut = true;
        ProcessStreamCoreTimedOut(core);
        KillGroupUnlessReaped(s);
      }
      usleep(kWaiterPollMs * 1000);
    }
    // The leader is still a zombie here, so its group id cannot have been reused.
    KillGroupUnlessReaped(s);
    ProcessEventMarkReaped(&core->box);
    siginfo_t reaped;
    std::memset(&reaped, 0, sizeof reaped);
    while (waitid(P_PID, (id_t)core->pid, &reaped, WEXITED) < 0 && errno == EINTR) {}
    s->waited = true;
    if (info.si_pid == core->pid) {
      exit = ExitEventOf(info);
    } else if (reaped.si_pid == core->pid) {
      exit = ExitEventOf(reaped);
    }  // else the status is lost: the exit event carries the wait failure as its reason
  }
  JoinReaders(s);
  ProcessEventPushExit(&core->box, exit);
  return nullptr;
}

bool StartThread(pthread_t* thread, void* (*main)(void*), void* arg) {
  return pthread_create(thread, nullptr, main, arg) == 0;
}

struct Pipes {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  void CloseAll() {
    for (int* p : {in, out, err}) {
      CloseFd(&p[0]);
      CloseFd(&p[1]);
    }
  }
};

// posix_spawn reports the errors of the child's directory change and exec itself; those mean the
// folder or the program failed, which ends the stream with 127 as a failed exec would.
bool SpawnResourceError(int e) { return e == EAGAIN || e == ENOMEM || e == EMFILE || e == ENFILE; }

int Spawn(ProcessStream* s, const char* program, const base::Str* args, int count, Pipes* p, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  if (p->in[0] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, p->in[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, p->out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, p->err[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (s->core.workingDirectory.len > 0) posix_spawn_file_actions_addchdir_np(&actions, s->core.workingDirectory.s);
  // argv: the command, then the arguments, as NUL-terminated copies.
  char** argv = (char**)calloc((size_t)count + 2, sizeof(char*));
  bool ok = argv != nullptr;
  if (ok) argv[0] = (char*)program;
  for (int i = 0; ok && i < count; i++) {
    argv[i + 1] = base::StrDup(args[i]).s;
    if (!argv[i + 1]) argv[i + 1] = strdup("");
    ok = argv[i + 1] != nullptr;
  }
  char* envp[] = {nullptr};
  int r = ok ? posix_spawn(pid, program, &actions, &attr, argv, envp) : ENOMEM;
  for (int i = 1; argv && i <= count; i++) free(argv[i]);
  free(argv);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return r;
}

}  // namespace

base::Str ProcessSignalName(int signal) {
  static const struct {
    int number;
    const char* name;
  } kNames[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGABRT, "SIGABRT"},
                {SIGKILL, "SIGKILL"}, {SIGSEGV, "SIGSEGV"}, {SIGPIPE, "SIGPIPE"}, {SIGTERM, "SIGTERM"}};
  for (const auto& n : kNames)
    if (n.number == signal) return base::StrDup(base::Str(n.name));
  base::Str other = base::fmt("signal %d", signal);
  return base::StrDup(other.s ? other : base::Str("signal"));
}

bool ProcessStreamStart(base::Str command, const base::Str* args, int count, const ProcessSpawnOptions* options,
                        ProcessStream** out, base::Str* error) {
  if (out) *out = nullptr;
  if (!out || command.len <= 0 || count < 0 || (count > 0 && !args)) {
    base::Str msg = base::fmt("running `%s` failed", command);
    StorageError(error, msg.s ? msg : base::Str("running a child failed"));
    return false;
  }
  ProcessStream* s = new (std::nothrow) ProcessStream();
  if (!s) {
    StorageError(error, "running a child failed: out of memory");
    return false;
  }
  ProcessStreamCoreInit(&s->core, command, options);
  // The program is found before anything starts, through the shell's own PATH (absolute entries
  // only); the child itself gets no PATH.
  base::Str program = ResolveExecutable(command, error);
  if (!program.s) return ProcessStreamStarted(s, false, out);
  Pipes p;
  bool piped = s->core.box.piped;
  if ((piped && pipe2(p.in, O_CLOEXEC) != 0) || pipe2(p.out, O_CLOEXEC) != 0 || pipe2(p.err, O_CLOEXEC) != 0) {
    p.CloseAll();
    base::StrFree(program);
    StorageError(error, "creating child-process pipes failed");
    return ProcessStreamStarted(s, false, out);
  }
  pid_t pid = 0;
  s->startSeconds = MonotonicSeconds();
  int r = s->core.command.s ? Spawn(s, program.s, args, count, &p, &pid) : ENOMEM;
  base::StrFree(program);
  if (r != 0 && SpawnResourceError(r)) {
    p.CloseAll();
    base::Str msg = base::fmt("running `%s` failed", command);
    StorageError(error, msg.s ? msg : base::Str("running a child failed"));
    return ProcessStreamStarted(s, false, out);
  }
  s->spawnFailed = r != 0;
  s->core.pid = r == 0 ? (i32)pid : 0;
  CloseFd(&p.in[0]);
  CloseFd(&p.out[1]);
  CloseFd(&p.err[1]);
  s->inFd = p.in[1];
  s->outFd = p.out[0];
  s->errFd = p.err[0];
  bool ok = true;
  for (int k = 0; k < 2 && ok; k++) {
    ok = StartThread(&s->readers[k], k == 0 ? StdoutReaderMain : StderrReaderMain, s);
    s->readerStarted[k] = ok;
  }
  if (ok && piped) ok = s->stdinStarted = StartThread(&s->stdinThread, PosixStdinMain, s);
  if (ok) ok = s->waiterStarted = StartThread(&s->waiter, PosixWaiterMain, s);
  if (!ok) ProcessStreamThreadsFailed(command, error);
  return ProcessStreamStarted(s, ok, out);
}

bool ProcessStreamStarted(ProcessStream* stream, bool ok, ProcessStream** out) {
  if (ok && out) {
    *out = stream;
  } else {
    ReleaseStream(stream);
  }
  return ok && out;
}

void ProcessStreamFree(ProcessStream* stream) { ReleaseStream(stream); }

void ProcessStreamThreadsFailed(base::Str command, base::Str* error) {
  base::Str msg = base::fmt("running `%s` failed: a stream thread could not be started", command);
  StorageError(error, msg.s ? msg : base::Str("running a child failed: a stream thread could not be started"));
}

int ProcessStreamPid(ProcessStream* stream) { return stream ? stream->core.pid : 0; }

ProcessStreamCore* ProcessStreamCoreOf(ProcessStream* stream) { return stream ? &stream->core : nullptr; }

void ProcessStreamPoll(ProcessStream* stream, base::Vec<ProcessStreamEvent>* out) {
  if (stream) ProcessEventTake(&stream->core.box, out);
}

bool ProcessStreamWrite(ProcessStream* stream, base::Str text, base::Str* error) {
  return stream && ProcessStdinEnqueue(&stream->core.box, text, error);
}

void ProcessStreamEnd(ProcessStream* stream) {
  if (stream) ProcessStdinEnd(&stream->core.box);
}

void ProcessStreamKill(ProcessStream* stream) {
  if (!stream) return;
  ProcessEventMarkKilled(&stream->core.box);
  KillGroupUnlessReaped(stream);
  ProcessStdinStop(&stream->core.box);
}

void ReleaseStream(ProcessStream* stream) {
  if (!stream) return;
  KillGroupUnlessReaped(stream);
  ProcessStdinStop(&stream->core.box);
  ProcessEventClose(&stream->core.box);
  if (stream->waiterStarted) pthread_join(stream->waiter, nullptr);
  JoinReaders(stream);  // when the waiter never started, or it was not the one to join them
  if (stream->stdinStarted) pthread_join(stream->stdinThread, nullptr);
  if (stream->core.pid > 0 && !stream->waited) {
    ProcessEventMarkReaped(&stream->core.box);
    int status = 0;
    while (waitpid(stream->core.pid, &status, 0) < 0 && errno == EINTR) {}
  }
  CloseFd(&stream->inFd);
  CloseFd(&stream->outFd);
  CloseFd(&stream->errFd);
  ProcessStreamCoreFree(&stream->core);
  delete stream;
}

}  // namespace vorn::shell
