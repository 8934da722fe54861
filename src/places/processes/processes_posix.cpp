// The processes back end on Linux: a sampling thread reads the proc tree through the kit's system
// monitor at the interval the place last asked for, works out CPU shares, working-set and page
// fault deltas and I/O rates against the previous sample, and hands the snapshot over behind a
// generation counter. It sleeps when no window has asked for a while. Signals go through a pidfd
// opened after the process's start time was matched, so a pid whose process ended and was
// reused is never signalled; pid 1 and this program are never signalled at all.

#include <errno.h>
#include <pwd.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/str_util.h"
#include "places/place_sampler.h"
#include "places/processes/processes.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/sys_monitor.h"

namespace {

// File times count from 1601; the proc tree's times from 1970.
constexpr u64 kUnixToFileTime = 116444736000000000ull;
// The most bytes of a command line kept for display.
constexpr int kCommandLineMax = 32768;

struct ProcPrev {
  u64 startTime;
  u64 cpuTime;
  u64 workingSet;
  u64 pageFaults;
  u64 readBytes;
  u64 writeBytes;
};

// One snapshot: the values and the strings they point into (a deque keeps them in place).
struct ProcSnapshot {
  std::vector<ProcInfo> values;
  std::deque<std::string> strings;
  ProcTotals totals;
};

// Thread-owned: the previous sample of each pid and the machine's readings.
std::unordered_map<u32, ProcPrev> gPrev;
u64 gPrevSampleNs = 0;
vorn::SysState gSys{};
bool gSysReady = false;

const char* MachineName() {
  static char name[65] = {};
  static bool read = false;
  if (!read) {
    struct utsname u;
    if (uname(&u) == 0) base::StrCopyZ(name, sizeof name, u.machine);
    read = true;
  }
  return name;
}

// Priorities by name for the nice value: the lowest niceness classes read as their names in the
// preview; a real-time process is the highest class.
i32 BasePriorityOf(const vorn::SysProcDetail& d) {
  if (d.realtime) return 24;
  if (d.nice >= 15) return 4;
  if (d.nice > 0) return 6;
  if (d.nice == 0) return 8;
  if (d.nice >= -10) return 10;
  return 13;
}

base::Str Keep(ProcSnapshot* snap, const char* text) {
  snap->strings.emplace_back(text);
  const std::string& s = snap->strings.back();
  return base::Str(s.data(), (int)s.size());
}

void FillInfo(ProcSnapshot* snap, const vorn::SysProcDetail& d, double seconds, int cpus,
              std::unordered_map<u32, ProcPrev>* next) {
  ProcInfo p;
  p.pid = (u32)d.pid;
  p.ppid = (u32)d.ppid;
  p.name = Keep(snap, d.name);
  p.imagePath = Keep(snap, d.exe);
  p.architecture = base::Str(MachineName());
  p.startTime = d.startTime + kUnixToFileTime;
  p.kernelTime = d.kernelTime;
  p.userTime = d.userTime;
  p.activePrivate = d.residentAnon;
  p.privateWorkingSet = d.residentAnon;
  p.sharedWorkingSet = d.residentFile + d.residentShared;
  p.workingSet = d.resident;
  p.peakWorkingSet = d.residentPeak;
  p.commitSize = d.virtualSize;
  p.pageFaults = (u32)d.pageFaults;
  p.ioReadBytes = d.readBytes;
  p.ioWriteBytes = d.writeBytes;
  p.ioReadOps = d.readOps;
  p.ioWriteOps = d.writeOps;
  p.threads = d.threads;
  p.handles = d.descriptors > 0 ? (u32)d.descriptors : 0;
  p.session = (u32)d.session;
  p.basePriority = BasePriorityOf(d);
  p.accessDenied = !d.ioKnown || d.descriptors < 0;
  u64 cpuTime = d.kernelTime + d.userTime;
  auto prev = gPrev.find(p.pid);
  if (prev != gPrev.end() && prev->second.startTime == p.startTime && seconds > 0) {
    const ProcPrev& q = prev->second;
    double used = cpuTime > q.cpuTime ? (double)(cpuTime - q.cpuTime) / 1e7 : 0;
    double share = used * 100.0 / (seconds * (cpus < 1 ? 1 : cpus));
    p.cpu = (f32)(share > 100 ? 100 : share);
    p.workingSetDelta = (i64)(p.workingSet - q.workingSet);
    p.pageFaultsDelta = d.pageFaults > q.pageFaults ? d.pageFaults - q.pageFaults : 0;
    if (!p.accessDenied) {
      p.diskReadRate = d.readBytes > q.readBytes ? (double)(d.readBytes - q.readBytes) / seconds : 0;
      p.diskWriteRate = d.writeBytes > q.writeBytes ? (double)(d.writeBytes - q.writeBytes) / seconds : 0;
    }
  }
  (*next)[p.pid] = ProcPrev{p.startTime, cpuTime, p.workingSet, d.pageFaults, d.readBytes, d.writeBytes};
  snap->values.push_back(p);
}

ProcSnapshot Sample() {
  if (!gSysReady) {
    vorn::SysStateInit(&gSys);
    gSysReady = true;
  }
  vorn::SysRefreshCpu(&gSys);
  vorn::SysRefreshMemory(&gSys);
  ProcSnapshot snap;
  snap.totals = ProcTotals{gSys.cpuPercent, gSys.memUsed, gSys.memTotal};
  u64 now = vorn::ClockMonotonicNs();
  double seconds = gPrevSampleNs && now > gPrevSampleNs ? (double)(now - gPrevSampleNs) / 1e9 : 0;
  gPrevSampleNs = now;
  base::Vec<int> pids;
  vorn::SysListProcessIds(pids);
  snap.values.reserve((size_t)pids.len);
  std::unordered_map<u32, ProcPrev> next;
  next.reserve((size_t)pids.len);
  auto* detail = new vorn::SysProcDetail;
  for (int pid : pids) {
    if (vorn::SysReadProcessDetail(pid, detail)) FillInfo(&snap, *detail, seconds, gSys.cpuCount, &next);
  }
  delete detail;
  gPrev.swap(next);
  return snap;
}

// Nobody looks: the next sample would compare against a stale one, so start afresh.
void SamplerIdle() { gPrevSampleNs = 0; }

PlaceSampler<ProcSnapshot>& TheSampler() {
  static PlaceSampler<ProcSnapshot>* sampler = new PlaceSampler<ProcSnapshot>(&Sample, &SamplerIdle, "mvx.processes");
  return *sampler;
}

bool PosixSupported() { return true; }

void PosixWant(int intervalMs) { TheSampler().Want(intervalMs); }

u64 PosixGeneration() { return TheSampler().Generation(); }

void PosixUpdate(base::Vec<ProcInfo*>* list, ProcTotals* totals) {
  TheSampler().Read([&](const ProcSnapshot& snap) {
    if (!snap.values.empty()) ProcInfosSync(list, snap.values.data(), (int)snap.values.size());
    *totals = snap.totals;
  });
}

base::Str PosixUserTemp(u32 pid) {
  u32 uid = 0;
  if (!vorn::SysProcUid((int)pid, &uid)) return base::Str();
  struct passwd pw, *found = nullptr;
  char buf[4096];
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name) {
    return base::StrDupTemp(base::Str(found->pw_name));
  }
  return base::fmt("%u", uid);
}

// A command line for display: its arguments joined by spaces, control bytes as spaces, cut on a
// whole character.
base::Str PosixCommandLineTemp(u32 pid) {
  char rel[32];
  snprintf(rel, sizeof rel, "%u/cmdline", pid);
  base::Str raw = vorn::SysReadProcFile(rel, kCommandLineMax + 4);
  if (raw.len <= 0) {
    base::StrFree(raw);
    return base::Str();
  }
  int n = raw.len;
  while (n > 0 && raw.s[n - 1] == 0) n--;
  if (n > kCommandLineMax) {
    n = kCommandLineMax;
    while (n > 0 && base::Utf8IsCont(raw.s[n])) n--;
  }
  base::Str out = base::AllocStrTemp(n);
  for (int i = 0; out.s && i < n; i++) {
    u8 c = (u8)raw.s[i];
    out.s[i] = c < 0x20 || c == 0x7f ? ' ' : (char)c;
  }
  base::StrFree(raw);
  return out.s ? out : base::Str();
}

u32 PosixSelfId() { return (u32)getpid(); }

int PidfdOpen(u32 pid) { return (int)syscall(SYS_pidfd_open, (pid_t)pid, 0); }

// Opens the process for signalling when it is still the one that started at startTime (0: any);
// -1 with *error set otherwise.
int OpenMatching(u32 pid, u64 startTime, base::Str* error) {
  if (pid <= 1 || pid == (u32)getpid()) {
    if (error) *error = base::Str("this process cannot be signalled");
    return -1;
  }
  int fd = PidfdOpen(pid);
  if (fd < 0) {
    if (error) *error = base::StrDupTemp(base::Str(strerror(errno)));
    return -1;
  }
  if (startTime != 0) {
    // Read after the pidfd was opened: if the start time still matches, the pidfd names the same
    // process, and it keeps naming it even if the pid is reused later.
    auto* detail = new vorn::SysProcDetail;
    bool same = vorn::SysReadProcessDetail((int)pid, detail) && detail->startTime + kUnixToFileTime == startTime;
    delete detail;
    if (!same) {
      close(fd);
      if (error) *error = base::Str("the process has ended");
      return -1;
    }
  }
  return fd;
}

bool SignalMatching(u32 pid, u64 startTime, int sig, base::Str* error) {
  int fd = OpenMatching(pid, startTime, error);
  if (fd < 0) return false;
  bool ok = syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
  if (!ok && error) *error = base::StrDupTemp(base::Str(strerror(errno)));
  close(fd);
  return ok;
}

bool PosixEnd(u32 pid, u64 startTime, base::Str* error) { return SignalMatching(pid, startTime, SIGTERM, error); }

bool PosixSuspend(u32 pid, u64 startTime, bool suspend, base::Str* error) {
  return SignalMatching(pid, startTime, suspend ? SIGSTOP : SIGCONT, error);
}

// Names are matched exactly: process names on this system are case-sensitive.
int PosixEndNamed(base::Str name, int* found, base::Str* error) {
  int seen = 0, ended = 0;
  base::Vec<int> pids;
  vorn::SysListProcessIds(pids);
  auto* detail = new vorn::SysProcDetail;
  for (int pid : pids) {
    if (pid <= 1 || pid == getpid() || !vorn::SysReadProcessDetail(pid, detail)) continue;
    if (!str::Eq(base::Str(detail->name), name)) continue;
    seen++;
    base::Str why;
    if (SignalMatching((u32)pid, detail->startTime + kUnixToFileTime, SIGTERM, &why)) {
      ended++;
    } else if (error && error->len <= 0) {
      *error = why;
    }
  }
  delete detail;
  if (found) *found = seen;
  return ended;
}

// A later want starts a new sampler.
void PosixShutdown() { TheSampler().Shutdown(); }

const ProcBackend kPosixBackend{&PosixSupported,       &PosixWant,     &PosixGeneration, &PosixUpdate, &PosixUserTemp,
                                &PosixCommandLineTemp, &PosixEndNamed, &PosixSelfId,     &PosixEnd,    &PosixSuspend,
                                &PosixShutdown};

}  // namespace

const ProcBackend* ProcessesPosixBackend() { return &kPosixBackend; }

int ProcessesSampleOnce() { return (int)Sample().values.size(); }
