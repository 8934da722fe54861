// The run-command engine: each shell command of a window runs as "/bin/sh -c" in a process group
// of its own on a thread of its own, which reads the command's output and pushes it as events;
// the window's 100 ms tick moves its events into its panels. Invariants: jobs, events and the
// abandoned windows are touched only under gRunLock; a job's pid is published under the lock
// and cleared before the child is reaped, so a group is never signalled after its id could be
// reused; the child does nothing but async-signal-safe calls between fork and exec. At program
// end the readers stop at the stop pipe's byte: a process that left the command's group (setsid)
// may hold the output pipe open for as long as it likes, and shut-down never waits on it.

#include "commands/run_command.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "file_list/file_list.h"
#include "fs/remote_path.h"
#include "settings/settings.h"
#include "vorn/base/platform.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"
#include "window/window_hooks.h"

extern char** environ;

RunCommandSeams gRunCommandSeams;

namespace {

// --- Shared records ---

struct RunJob {
  u64 owner = 0;
  u64 id = 0;
  std::string command;
  std::string directory;
  pthread_t thread{};
  bool joinable = false;  // the thread handle is still to be joined or detached
  pid_t pid = 0;          // the child's pid (and group id) while it may be signalled
  bool killRequested = false;
  bool done = false;
};

constexpr u8 kRunEventOutput = 0, kRunEventExit = 1;
constexpr int kRunPipeBytes = 1024 * 1024;  // the most an unprivileged process may ask for
constexpr size_t kRunReadBytes = 4096;      // one output event at most
// How long the reader lets a command write on once the pipe has something again, looking at how
// much the pipe holds every step of it.
constexpr long kRunGatherNs = 4 * 1000 * 1000;
constexpr long kRunGatherStepNs = 250 * 1000;

struct RunEvent {
  u64 owner = 0;
  u64 id = 0;
  u8 kind = kRunEventOutput;
  std::string text;
  int exitCode = -1;
  int error = 0;
};

// A plain statically initialised mutex: worker threads that free their own job may still take
// it while the program's static objects are being destroyed.
pthread_mutex_t gRunLock = PTHREAD_MUTEX_INITIALIZER;
std::vector<RunJob*>* gRunJobs = new std::vector<RunJob*>;
std::vector<RunEvent*>* gRunEvents = new std::vector<RunEvent*>;
std::vector<u64>* gRunAbandonedOwners = new std::vector<u64>;
bool gRunShuttingDown = false;
// The stop pipe: made before the first command's thread starts (under the lock), it becomes
// readable, and stays so, once the program ends; every reader waits on it beside its output.
// -1 while there is none: poll passes over a negative descriptor.
int gRunStopPipe[2] = {-1, -1};
// Output events the tick has taken, kept for the readers to fill again: a chatty command then
// reuses the same few buffers instead of allocating and freeing 4 KiB per read on two threads.
std::vector<RunEvent*>* gRunSpareEvents = new std::vector<RunEvent*>;
constexpr size_t kRunSpareEventsMax = 256;
std::atomic<u64> gNextRunOwner{0};
std::atomic<u64> gNextRunId{0};

struct RunLocked {
  RunLocked() { pthread_mutex_lock(&gRunLock); }
  ~RunLocked() { pthread_mutex_unlock(&gRunLock); }
  RunLocked(const RunLocked&) = delete;
  RunLocked& operator=(const RunLocked&) = delete;
};

// Under the lock.
bool OwnerAbandonedLocked(u64 owner) {
  for (u64 o : *gRunAbandonedOwners)
    if (o == owner) return true;
  return false;
}

void KillGroupLocked(RunJob* job) {
  job->killRequested = true;
  if (job->pid > 0) kill(-job->pid, SIGKILL);
}

RunJob* TakeJobLocked(u64 owner, u64 id) {
  for (size_t i = 0; i < gRunJobs->size(); i++) {
    RunJob* job = (*gRunJobs)[i];
    if (job->owner == owner && job->id == id) {
      gRunJobs->erase(gRunJobs->begin() + (long)i);
      return job;
    }
  }
  return nullptr;
}

// Frees the job; joins its thread, or detaches it when called on that thread.
void FreeRunJob(RunJob* job) {
  if (!job) return;
  if (job->joinable) {
    if (pthread_equal(job->thread, pthread_self())) {
      pthread_detach(job->thread);
    } else {
      pthread_join(job->thread, nullptr);
    }
  }
  delete job;
}

void PushRunEvent(RunEvent* event) {
  {
    RunLocked lock;
    if (!gRunShuttingDown && !OwnerAbandonedLocked(event->owner)) {
      gRunEvents->push_back(event);
      return;
    }
  }
  delete event;
}

// --- The thread ---

// What the child runs, made before the fork so that the child allocates nothing.
struct ChildPlan {
  const char* argv[4];
  const char* directory;  // null: stay where the program is
  int devNull;
  int pipeWrite;
};

// The child: only async-signal-safe calls until exec, since other threads of this process may
// hold locks (the allocator's, stdio's) that nothing in the child would ever release.
[[noreturn]] void RunChild(const ChildPlan& plan) {
  setpgid(0, 0);
  dup2(plan.pipeWrite, 1);
  dup2(plan.pipeWrite, 2);
  dup2(plan.devNull, 0);
  // Both pipe ends and /dev/null are close-on-exec: exec closes them; they are closed here too
  // so that the shell starts with standard streams only.
  if (plan.pipeWrite > 2) close(plan.pipeWrite);
  if (plan.devNull > 2) close(plan.devNull);
  if (plan.directory && chdir(plan.directory) != 0) {
    // A folder that cannot be entered leaves the command in the inherited folder.
  }
  execve("/bin/sh", const_cast<char* const*>(plan.argv), environ);
  _exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

RunEvent* TakeSpareEvent() {
  {
    RunLocked lock;
    if (!gRunSpareEvents->empty()) {
      RunEvent* e = gRunSpareEvents->back();
      gRunSpareEvents->pop_back();
      return e;
    }
  }
  return new RunEvent;
}

// Keeps output events for reuse up to the bound; frees the rest.
void RecycleEvents(std::vector<RunEvent*>* events) {
  {
    RunLocked lock;
    while (!events->empty() && gRunSpareEvents->size() < kRunSpareEventsMax) {
      RunEvent* e = events->back();
      events->pop_back();
      if (e->kind != kRunEventOutput) {
        delete e;
        continue;
      }
      gRunSpareEvents->push_back(e);
    }
  }
  for (RunEvent* e : *events) delete e;
  events->clear();
}

// What a reader's wait for output ended with.
enum class OutputWait : u8 { kReady, kStopped, kFailed };

// Waits for the emptied pipe to have bytes again, then lets the command write on for a moment:
// the panel takes output only on the window's 100 ms tick, and a reader woken for each block a
// chatty command writes pays a context switch per block, which for 100 MiB of lines cost more
// than the command itself. The moment ends once the pipe is half full: a fast writer that filled
// it would wait for the reader, which made a whole fixed pause cost a chatty command most of its
// speed. The end of the output is not delayed: a closed pipe is read at once. kFailed when the pipe
// cannot be waited for (it is then read blocking); kStopped once the program ends.
OutputWait WaitForOutput(int fd, int pipeBytes) {
  pollfd both[2] = {{fd, POLLIN, 0}, {gRunStopPipe[0], POLLIN, 0}};
  int r;
  while ((r = poll(both, 2, -1)) < 0 && errno == EINTR) {}
  if (r < 0) return OutputWait::kFailed;
  if (both[1].revents != 0) return OutputWait::kStopped;
  pollfd p = both[0];
  for (long waited = 0; waited < kRunGatherNs && !(p.revents & (POLLHUP | POLLERR)); waited += kRunGatherStepNs) {
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) != 0 || queued >= pipeBytes / 2) break;
    timespec step{0, kRunGatherStepNs};
    while (nanosleep(&step, &step) != 0 && errno == EINTR) {}
    p.revents = 0;
    while (poll(&p, 1, 0) < 0 && errno == EINTR) {}
  }
  return OutputWait::kReady;
}

// Each read lands in the event that carries it, so a chunk is copied once, by the kernel.
void ReadOutput(RunJob* job, int fd, int pipeBytes) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  RunEvent* e = nullptr;
  for (;;) {
    if (!e) {
      e = TakeSpareEvent();
      e->owner = job->owner;
      e->id = job->id;
      e->kind = kRunEventOutput;
      e->text.resize(kRunReadBytes);
    }
    ssize_t n = read(fd, e->text.data(), kRunReadBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      OutputWait wait = WaitForOutput(fd, pipeBytes);
      if (wait == OutputWait::kStopped) break;
      if (wait == OutputWait::kFailed && flags >= 0) fcntl(fd, F_SETFL, flags);
      continue;
    }
    if (n <= 0) break;
    e->text.resize((size_t)n);
    PushRunEvent(e);
    e = nullptr;
  }
  delete e;
}

// Waits for the child's end without reaping it, unpublishes its pid, then reaps it: while the
// zombie is there its id cannot be given to another process, so a kill in between is harmless.
int WaitChild(RunJob* job, pid_t pid) {
  siginfo_t info;
  while (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
  {
    RunLocked lock;
    job->pid = 0;
  }
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, 0);
    if (r == pid) return ExitCodeOf(status);
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

// Starts the child and reads it to its end; the exit code, or -1 with *error set.
int RunJobChild(RunJob* job, int* error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = errno;
    return -1;
  }
  // A roomy pipe lets a chatty command write on while this thread takes its 4 KiB reads, instead
  // of the two waking each other every few kilobytes; the default size stays when it is refused.
  fcntl(fds[1], F_SETPIPE_SZ, kRunPipeBytes);
  int pipeBytes = fcntl(fds[0], F_GETPIPE_SZ);
  if (pipeBytes <= 0) pipeBytes = 64 * 1024;  // the kernel's default size
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0) {
    *error = errno;
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (gRunCommandSeams.beforeFork) gRunCommandSeams.beforeFork(job->id);
  ChildPlan plan{{"sh", "-c", job->command.c_str(), nullptr},
                 job->directory.empty() ? nullptr : job->directory.c_str(),
                 devNull,
                 fds[1]};
  pid_t pid = fork();
  if (pid == 0) RunChild(plan);
  int forkError = errno;
  close(fds[1]);
  close(devNull);
  if (pid < 0) {
    close(fds[0]);
    *error = forkError;
    return -1;
  }
  setpgid(pid, pid);  // also here: a kill right after may come before the child ran setpgid
  bool killNow;
  {
    RunLocked lock;
    job->pid = pid;
    killNow = job->killRequested || gRunShuttingDown;
  }
  if (killNow) kill(-pid, SIGKILL);
  ReadOutput(job, fds[0], pipeBytes);
  int code = WaitChild(job, pid);
  close(fds[0]);
  return code;
}

void* RunCommandThread(void* arg) {
  RunJob* job = static_cast<RunJob*>(arg);
  pthread_setname_np(pthread_self(), "RunCommand");
  int error = 0;
  int exitCode = RunJobChild(job, &error);
  RunEvent* exitEvent = new RunEvent;
  exitEvent->owner = job->owner;
  exitEvent->id = job->id;
  exitEvent->kind = kRunEventExit;
  exitEvent->exitCode = exitCode;
  exitEvent->error = error;
  bool freeSelf = false;
  {
    // Done and the exit event in one step: whoever sees the job done finds its event queued.
    RunLocked lock;
    job->pid = 0;
    job->done = true;
    bool abandoned = OwnerAbandonedLocked(job->owner);
    if (abandoned && !gRunShuttingDown) {
      freeSelf = true;
      TakeJobLocked(job->owner, job->id);
    }
    if (!abandoned && !gRunShuttingDown) {
      gRunEvents->push_back(exitEvent);
      exitEvent = nullptr;
    }
  }
  delete exitEvent;  // dropped: the window has gone or the program is ending
  if (freeSelf) FreeRunJob(job);
  return nullptr;
}

// --- The main thread ---

// The folder a command runs in when the caller names none: the tab's folder when it is a plain
// local folder, else the program's current folder.
std::string RunFolderFor(AppView* view, base::Str directory) {
  if (directory.len > 0) return std::string(directory.s, (size_t)directory.len);
  if (FileListIsRealDir(&view->list) && !RemoteIsPath(view->list.dir)) {
    return std::string(view->list.dir.s, (size_t)view->list.dir.len);
  }
  char buf[1024];
  return base::PlatGetCwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void MarkDone(RunCommandPanel* panel, int exitCode, int error) {
  panel->done = true;
  panel->exitCode = exitCode;
  panel->error = error;
  panel->dirty = true;
}

void FreePanels(AppView* view) {
  for (RunCommandPanel* p : view->runPanels) delete p;
  view->runPanels.clear();
  view->runViewerId = 0;
}

void RunCommandsAbandon(AppView* view, bool killJobs) {
  std::vector<RunJob*> finished;
  if (view->runOwner != 0) {
    u64 owner = view->runOwner;
    RunLocked lock;
    if (!OwnerAbandonedLocked(owner)) gRunAbandonedOwners->push_back(owner);
    std::vector<RunEvent*> keep;
    for (RunEvent* e : *gRunEvents) {
      if (e->owner == owner) {
        delete e;
      } else {
        keep.push_back(e);
      }
    }
    gRunEvents->swap(keep);
    for (size_t i = 0; i < gRunJobs->size();) {
      RunJob* job = (*gRunJobs)[i];
      if (job->owner != owner) {
        i++;
      } else if (job->done) {
        finished.push_back(job);
        gRunJobs->erase(gRunJobs->begin() + (long)i);
      } else {
        if (killJobs) KillGroupLocked(job);
        i++;
      }
    }
  }
  for (RunJob* job : finished) FreeRunJob(job);
  FreePanels(view);
}

// Takes the exit event of a run into its panel (null when the user closed it).
void TakeExit(RunCommandPanel* panel, const RunEvent* e) {
  if (!panel) return;
  AppendOutput(panel, base::Str(), true);
  MarkDone(panel, e->exitCode, e->error);
  if (panel->fromUserCommand || panel->cancelled) return;
  base::Str command(panel->command.data(), (int)panel->command.size());
  base::Str folder(panel->directory.data(), (int)panel->directory.size());
  if (e->exitCode == 0 && e->error == 0) {
    CommandHistoryAdd(command, folder);
  } else {
    CommandHistoryRemove(command, folder);
  }
}

// A user command that ended well and said nothing leaves no panel behind.
bool QuietUserCommand(const AppView* view, const RunCommandPanel* p) {
  return p->done && !p->cancelled && p->error == 0 && p->fromUserCommand && p->exitCode == 0 && p->output.empty() &&
         p->held.empty() && view->runViewerId != p->id;
}

}  // namespace

// --- Interface ---

u64 RunCommandStart(AppView* view, vorn::Ctx* ctx, base::Str command, base::Str directory, bool fromUserCommand) {
  if (!view) return 0;
  base::Str line = base::StrTrimAscii(command);
  if (line.len <= 0) return 0;
  std::string folder = RunFolderFor(view, directory);
  if (view->runOwner == 0) view->runOwner = ++gNextRunOwner;

  RunCommandPanel* panel = new RunCommandPanel;
  panel->id = ++gNextRunId;
  panel->command.assign(line.s, (size_t)line.len);
  panel->directory = folder;
  panel->fromUserCommand = fromUserCommand;
  if (view->runPanels.empty()) view->runPanelsScroll = 0;
  view->runPanels.push_back(panel);

  RunJob* job = new RunJob;
  job->owner = view->runOwner;
  job->id = panel->id;
  job->command = panel->command;
  job->directory = folder;
  {
    RunLocked lock;
    if (gRunStopPipe[0] < 0 && pipe2(gRunStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) gRunStopPipe[0] = gRunStopPipe[1] = -1;
    gRunJobs->push_back(job);
    int err = gRunCommandSeams.threadStartError;
    if (err == 0) err = pthread_create(&job->thread, nullptr, &RunCommandThread, job);
    if (err != 0) {
      MarkDone(panel, -1, err);
      TakeJobLocked(job->owner, job->id);
      delete job;
    } else {
      job->joinable = true;
    }
  }
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
  return panel->id;
}

void RunCommandsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || view->runOwner == 0) return;
  std::vector<RunEvent*> mine;
  {
    RunLocked lock;
    std::vector<RunEvent*> others;
    for (RunEvent* e : *gRunEvents) (e->owner == view->runOwner ? mine : others).push_back(e);
    gRunEvents->swap(others);
  }
  for (RunEvent* e : mine) {
    RunCommandPanel* panel = RunPanelFind(view, e->id);
    if (e->kind == kRunEventOutput) {
      if (panel) AppendOutput(panel, base::Str(e->text.data(), (int)e->text.size()), false);
    } else {
      TakeExit(panel, e);
      RunJob* job;
      {
        RunLocked lock;
        job = TakeJobLocked(e->owner, e->id);
      }
      FreeRunJob(job);
    }
  }
  if (mine.empty()) return;
  RecycleEvents(&mine);
  for (int i = (int)view->runPanels.size() - 1; i >= 0; i--) {
    RunCommandPanel* p = view->runPanels[(size_t)i];
    if (!QuietUserCommand(view, p)) continue;
    view->runPanels.erase(view->runPanels.begin() + i);
    delete p;
  }
  if (ctx) vorn::Notify(ctx);
}

bool RunCommandsRunning(AppView* view) {
  if (!view) return false;
  for (const RunCommandPanel* p : view->runPanels)
    if (!p->done) return true;
  return false;
}

bool RunCommandRunning(u64 runId) {
  RunLocked lock;
  for (const RunJob* job : *gRunJobs)
    if (job->id == runId) return !job->done;
  return false;
}

bool RunCommandKill(AppView* view, u64 runId) {
  if (!view || view->runOwner == 0) return false;
  RunLocked lock;
  for (RunJob* job : *gRunJobs) {
    if (job->owner == view->runOwner && job->id == runId && !job->done) {
      KillGroupLocked(job);
      return true;
    }
  }
  return false;
}

void RunCommandsDetach(AppView* view) {
  if (!view) return;
  RunCommandsAbandon(view, false);
  view->runOwner = 0;
  view->runViewerId = 0;
}

void RunCommandsFreeView(AppView* view) {
  if (view) RunCommandsAbandon(view, true);
}

void RunCommandsShutdown() {
  std::vector<RunJob*> jobs;
  {
    RunLocked lock;
    gRunShuttingDown = true;
    for (RunJob* job : *gRunJobs) {
      KillGroupLocked(job);
      jobs.push_back(job);
    }
    if (gRunStopPipe[1] >= 0) {
      char stop = 1;
      while (write(gRunStopPipe[1], &stop, 1) < 0 && errno == EINTR) {}
    }
  }
  // The threads end once their readers stopped and their shells are gone; an abandoned job left in
  // the list now stays there for this join, since its thread sees the shut-down and does not free
  // itself.
  for (RunJob* job : jobs) {
    if (job->joinable) pthread_join(job->thread, nullptr);
    job->joinable = false;
  }
  RunLocked lock;
  for (RunEvent* e : *gRunEvents) delete e;
  gRunEvents->clear();
  for (RunEvent* e : *gRunSpareEvents) delete e;
  gRunSpareEvents->clear();
  for (RunJob* job : *gRunJobs) delete job;
  gRunJobs->clear();
  gRunAbandonedOwners->clear();
}

void RunCommandsResetForTest() {
  RunLocked lock;
  gRunShuttingDown = false;
  // Every reader was joined by the shut-down: the stop pipe goes, and the next command makes one.
  for (int& fd : gRunStopPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kRunCommandsRegistered = AppFeatureRegister(
    AppFeature{kFeatRunCommands, 100, &ScopedTick<RunCommandsOnTick>, &RunCommandsRunning, &RunCommandsFreeView});

// The list's wheel leaves the run-command panels alone through this hook.
const bool kRunCommandsWindowHooks = [] {
  gWindowHooks.commands.runPanelsContainY = &RunCommandPanelsContainY;
  return true;
}();

}  // namespace
