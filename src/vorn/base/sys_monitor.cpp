// The system monitor's arithmetic, independent of where readings come from: CPU load between two
// samples, memory and disk shares, the per-process CPU accounting of a scan, sorting and
// trimming the process list, and the byte and percentage texts. Invariants: every share is
// within 0 ... 100; the previous scan's CPU times are kept sorted by pid for the next scan.
#include "vorn/base/sys_monitor.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "vorn/base/fmt.h"

namespace vorn {
namespace {

// The wall-clock time of the previous process scan (100 ns units; 0 before the first). Shared by
// every monitor of the process, as the readings it stands for are the machine's.
u64 gPrevScanTime = 0;

float SysClampPercent(double v) { return v < 0 ? 0.0f : v > 100 ? 100.0f : (float)v; }

float SysShareOf(u64 used, u64 total) { return total ? SysClampPercent((double)used * 100.0 / (double)total) : 0.0f; }

// The previous CPU time of pid, 0 when it was not seen.
u64 SysPrevCpuOf(const base::Vec<ProcCpuTime>& prev, int pid) {
  const ProcCpuTime* end = prev.end();
  const ProcCpuTime* it =
      std::lower_bound(prev.begin(), end, pid, [](const ProcCpuTime& t, int p) { return t.pid < p; });
  return it != end && it->pid == pid ? it->cpuTime : 0;
}

// A total order on CPU shares: a value that is not a number sorts below every number.
int SysCmpCpu(float a, float b) {
  bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : na ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

int SysCmpU64(u64 a, u64 b) { return a < b ? -1 : a > b ? 1 : 0; }

int SysCmpProcess(const ProcessInfo& a, const ProcessInfo& b, int sort) {
  int c = 0;
  switch (sort) {
    case ProcessSortPid:
      c = a.pid < b.pid ? -1 : a.pid > b.pid ? 1 : 0;
      break;
    case ProcessSortName:
      c = base::StrCmpI(a.name, b.name);
      break;
    case ProcessSortCpu:
      c = SysCmpCpu(a.cpuPercent, b.cpuPercent);
      if (c == 0) c = SysCmpU64(a.residentBytes, b.residentBytes);
      break;
    case ProcessSortMemory:
      c = SysCmpU64(a.residentBytes, b.residentBytes);
      break;
  }
  return c;
}

}  // namespace

void SysStateReset(SysState* state, int cpuCount) {
  SysStateFree(state);
  *state = SysState{};
  state->cpuCount = cpuCount < 2 ? 1 : cpuCount;
}

void SysStateInit(SysState* state) {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  SysStateReset(state, online < 2 ? 1 : (int)online);
}

void SysStateFree(SysState* state) {
  state->prevCpu.Free();
  state->processes.Free();
}

void SysCpuSample(SysState* state, u64 idle, u64 total) {
  if (state->cpuSampled && total != state->prevTotal) {
    double span = (double)(i64)(total - state->prevTotal);
    double idleSpan = (double)(i64)(idle - state->prevIdle);
    state->cpuPercent = SysClampPercent((span - idleSpan) / span * 100.0);
  }
  state->prevIdle = idle;
  state->prevTotal = total;
  state->cpuSampled = true;
}

void SysMemorySet(SysState* state, u64 total, u64 available) {
  state->memTotal = total;
  state->memUsed = total > available ? total - available : 0;
  state->memPercent = SysShareOf(state->memUsed, total);
}

void SysDiskSet(SysState* state, u64 total, u64 free) {
  state->diskTotal = total;
  state->diskUsed = total > free ? total - free : 0;
  state->diskPercent = SysShareOf(state->diskUsed, total);
}

void SysProcScanBegin(SysProcScan* scan, u64 wallTime) {
  scan->interval = gPrevScanTime && gPrevScanTime < wallTime ? wallTime - gPrevScanTime : 0;
  gPrevScanTime = wallTime;
}

void SysProcScanSample(SysState* state, SysProcScan* scan, const ProcessInfo& info, u64 cpuTime) {
  ProcessInfo p = info;
  p.cpuPercent = 0;
  u64 prev = SysPrevCpuOf(state->prevCpu, info.pid);
  if (prev && scan->interval) {
    u64 used = cpuTime > prev ? cpuTime - prev : 0;
    int cpus = state->cpuCount < 1 ? 1 : state->cpuCount;
    p.cpuPercent = SysClampPercent((double)used * 100.0 / ((double)scan->interval * cpus));
  }
  scan->cpu.Append(ProcCpuTime{info.pid, cpuTime});
  scan->processes.Append(p);
}

void SysProcScanEnd(SysState* state, SysProcScan* scan) {
  std::sort(scan->cpu.begin(), scan->cpu.end(),
            [](const ProcCpuTime& a, const ProcCpuTime& b) { return a.pid < b.pid; });
  state->prevCpu = static_cast<base::Vec<ProcCpuTime>&&>(scan->cpu);
  state->processes = static_cast<base::Vec<ProcessInfo>&&>(scan->processes);
}

void SysSortProcesses(SysState* state, int sort, bool descending, int limit) {
  base::Vec<ProcessInfo>& list = state->processes;
  if (list.len >= 2 && sort >= ProcessSortPid && sort <= ProcessSortMemory) {
    std::sort(list.begin(), list.end(), [sort, descending](const ProcessInfo& a, const ProcessInfo& b) {
      int c = SysCmpProcess(a, b, sort);
      return descending ? c > 0 : c < 0;
    });
  }
  if (limit > 0 && limit < list.len) list.Resize(limit);
}

void ProcessNameSet(ProcessInfo* info, base::Str name) {
  int n = name.s && name.len > 0 ? name.len : 0;
  if (n > kProcessNameMax) {
    n = kProcessNameMax;
    // Never keep the first bytes of a character whose last ones were cut off.
    while (n > 0 && base::Utf8IsCont(name.s[n])) n--;
  }
  for (int i = 0; i < n; i++) {
    uint8 c = (uint8)name.s[i];
    info->name[i] = c < 0x20 || c == 0x7f ? ' ' : (char)c;
  }
  info->name[n] = 0;
}

base::Str FormatBytesTemp(u64 bytes) {
  if (bytes < 1024) return base::fmt("%d B", (int)bytes);
  if (bytes < 1048576) return base::fmt("%.1f KB", (double)bytes / 1024.0);
  if (bytes < 1073741824) return base::fmt("%.1f MB", (double)bytes / 1048576.0);
  return base::fmt("%.1f GB", (double)bytes / 1073741824.0);
}

base::Str FormatPctTemp(float pct, int decimals) {
  return decimals > 0 ? base::fmt("%.1f%%", (double)pct) : base::fmt("%.0f%%", (double)pct);
}

}  // namespace vorn
