// The kit's system monitor: one record a caller refreshes now and then (typically from a timer)
// for CPU load, memory and disk use, the battery and a list of processes with their CPU share
// and resident memory; sorting and trimming for display, two formatting helpers, and the probe
// of this process's GPU share (none on this platform: it reports -1).
//
//   SysRefresh --> SysRefreshCpu (/proc/stat) --> SysCpuSample
//              --> SysRefreshMemory (/proc/meminfo) --> SysMemorySet
//              --> disk (statvfs of "/") --> SysDiskSet
//              --> SysRefreshBattery (/sys/class/power_supply)
//              --> SysRefreshProcesses (/proc/<pid>) --> SysProcScanBegin / Sample / End
//
// Readings come from Linux's proc and sysfs trees, whose roots a test may point elsewhere.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

constexpr int kProcessNameMax = 259;  // bytes of a process name, without its NUL

struct ProcessInfo {
  int pid;
  char name[kProcessNameMax + 1];  // NUL-terminated UTF-8, no control bytes
  float cpuPercent;                // share of the whole machine
  u64 residentBytes;
};

struct ProcCpuTime {
  int pid;
  u64 cpuTime;  // 100 ns units
};

struct SysState {
  u64 prevIdle;
  u64 prevTotal;
  u64 reserved;
  bool cpuSampled;
  base::Vec<ProcCpuTime> prevCpu;
  float cpuPercent;  // 0 ... 100, the load of the last interval
  float memPercent;
  u64 memTotal;
  u64 memUsed;
  float diskPercent;  // the root file system
  u64 diskTotal;
  u64 diskUsed;
  bool hasBattery;
  bool onAcPower;
  float batteryPercent;
  base::Vec<ProcessInfo> processes;
  int cpuCount;  // at least 1: the divisor of per-process CPU shares
};

// The scan in progress: the new lists and the wall-clock interval since the previous scan.
struct SysProcScan {
  base::Vec<ProcCpuTime> cpu;
  base::Vec<ProcessInfo> processes;
  u64 interval;  // 100 ns units; 0 for the first scan
};

enum ProcessSort { ProcessSortPid = 0, ProcessSortName = 1, ProcessSortCpu = 2, ProcessSortMemory = 3 };

// Frees the lists, zeroes the readings and counts the online processors.
void SysStateInit(SysState* state);
void SysStateReset(SysState* state, int cpuCount);
void SysStateFree(SysState* state);

void SysRefresh(SysState* state);
void SysRefreshCpu(SysState* state);
void SysRefreshMemory(SysState* state);
void SysRefreshDisk(SysState* state);
void SysRefreshBattery(SysState* state);
void SysRefreshProcesses(SysState* state);

void SysCpuSample(SysState* state, u64 idle, u64 total);
void SysMemorySet(SysState* state, u64 total, u64 available);
void SysDiskSet(SysState* state, u64 total, u64 free);

void SysProcScanBegin(SysProcScan* scan, u64 wallTime);
void SysProcScanSample(SysState* state, SysProcScan* scan, const ProcessInfo& info, u64 cpuTime);
void SysProcScanEnd(SysState* state, SysProcScan* scan);

// Sorts by the field (descending reverses it), then keeps the first limit processes when
// limit is above 0.
void SysSortProcesses(SysState* state, int sort, bool descending, int limit);

base::Str FormatBytesTemp(u64 bytes);
base::Str FormatPctTemp(float pct, int decimals);

// Where the readings come from: the proc tree ("/proc") and the power-supply folder
// ("/sys/class/power_supply"); the path is copied, null restores the default.
void SysSetProcRoot(const char* root);
void SysSetPowerSupplyRoot(const char* root);

// A process name for display: NUL-terminated, at most kProcessNameMax bytes, cut at a UTF-8
// boundary, control bytes replaced by spaces.
void ProcessNameSet(ProcessInfo* info, base::Str name);

// The calling thread's CPU time in seconds (as ClockThreadCpuSeconds); false when unreadable.
bool SysSelfThreadCpu(double* out);
// Bytes only this process holds (anonymous resident memory and its swapped-out part, from the
// proc tree's self/status), stored when out is given; false when unreadable.
bool SysSelfPrivateMemory(u64* out);

bool GpuAvailable();
float GpuUsagePercent();
void GpuProbeFree();
bool GpuProbeOpenLocked();
float GpuUsagePercentLocked();
void GpuProbeFreeLocked();

// This process's CPU time (100 ns units) and resident size in bytes, from the proc tree; false
// when they cannot be read.
bool SysReadOwnProcess(u64* cpuTime, u64* residentBytes);

// --- Every figure of one process, for a process list ---

// What the proc tree tells of one process. Sizes are bytes, times 100 ns units; a figure the
// tree does not give (a kernel thread has no memory map) is 0.
struct SysProcDetail {
  int pid;
  int ppid;
  int session;
  char state;                      // the kernel's state letter ('R', 'S', 'T', ...)
  char name[kProcessNameMax + 1];  // as ProcessInfo's name
  u64 startTime;                   // since 1970-01-01 UTC
  u64 userTime, kernelTime;
  int threads;
  int nice;
  bool realtime;  // runs under a real-time scheduling policy
  u64 pageFaults;
  u64 virtualSize, resident, residentPeak, residentAnon, residentFile, residentShared;
  bool ioKnown;  // the I/O counters could be read (not for another user's process)
  u64 readBytes, writeBytes, readOps, writeOps;
  int descriptors;  // open descriptors; -1 when they cannot be listed
  char exe[4096];   // the executable's path; empty when unknown
};

// The ids of the processes under the proc tree, ascending.
void SysListProcessIds(base::Vec<int>& pids);
// Reads a process; false when it has gone or its stat line cannot be read.
bool SysReadProcessDetail(int pid, SysProcDetail* out);
// A file of the proc tree (a path under its root, such as "net/tcp" or "42/cmdline") read whole
// into a heap string of at most maxBytes bytes; an empty string when it cannot be read.
base::Str SysReadProcFile(const char* relative, int maxBytes);
// The same for any path: a file read whole, also one that reports no size, as the proc tree's do.
base::Str SysReadFileCapped(const char* path, int maxBytes);
// The inodes of the sockets a process holds open, appended to out; false when its descriptors
// cannot be listed.
bool SysProcSocketInodes(int pid, base::Vec<u64>* out);
// The owner's user id of a process; false when unknown.
bool SysProcUid(int pid, u32* uid);

}  // namespace vorn
