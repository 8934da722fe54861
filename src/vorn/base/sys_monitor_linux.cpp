// The system monitor's Linux readings: /proc/stat, /proc/meminfo, statvfs of "/", the supplies
// of /sys/class/power_supply and /proc/<pid>. Every file is read whole into a small buffer,
// opened close-on-exec; a reading that cannot be had leaves the state as it was.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/base/sys_monitor.h"

namespace vorn {
namespace {

char gProcRoot[PATH_MAX] = "/proc";
// Whether the proc root is the kernel's proc file system: -1 not yet known.
std::atomic<int> gProcRootIsProcfs{-1};
char gPowerRoot[PATH_MAX] = "/sys/class/power_supply";

// Reads a file of at most size - 1 bytes, NUL-terminated; its length, or -1.
int SysReadFile(const char* path, char* buf, int size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  int n = 0;
  while (n < size - 1) {
    ssize_t got = read(fd, buf + n, (size_t)(size - 1 - n));
    if (got <= 0) break;
    n += (int)got;
  }
  close(fd);
  buf[n] = 0;
  return n;
}

int SysReadAt(const char* root, const char* a, const char* b, char* buf, int size) {
  char path[PATH_MAX + 512];
  snprintf(path, sizeof path, "%s/%s/%s", root, a, b);
  return SysReadFile(path, buf, size);
}

// The number after "key:" in a meminfo text, in kB; false when the key is missing.
bool SysMeminfoKb(const char* text, const char* key, u64* out) {
  size_t keyLen = strlen(key);
  for (const char* line = text; line && *line; line = strchr(line, '\n') ? strchr(line, '\n') + 1 : nullptr) {
    if (strncmp(line, key, keyLen) == 0 && line[keyLen] == ':') {
      *out = strtoull(line + keyLen + 1, nullptr, 10);
      return true;
    }
  }
  return false;
}

u64 SysMonotonic100ns() { return ClockMonotonicNs() / 100u; }

// The boot time of the machine (seconds since 1970) from the "btime" line of the stat file, read
// once per proc root: -1 not yet known. Atomic, for the processes and the connections samplers
// read process details on threads of their own, and the main thread reads them too.
std::atomic<i64> gBootTime{-1};

u64 SysBootTime() {
  i64 known = gBootTime.load(std::memory_order_relaxed);
  if (known >= 0) return (u64)known;
  char path[PATH_MAX + 16], text[16384];
  snprintf(path, sizeof path, "%s/stat", gProcRoot);
  u64 bootTime = 0;
  if (SysReadFile(path, text, sizeof text) > 0) {
    if (const char* line = strstr(text, "\nbtime ")) bootTime = strtoull(line + 7, nullptr, 10);
  }
  if (bootTime > (u64)INT64_MAX) bootTime = 0;
  gBootTime.store((i64)bootTime, std::memory_order_relaxed);
  return bootTime;
}

long SysClockTicks() {
  static const long ticks = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
  return ticks;
}

// --- Processes ---

void SysListPids(base::Vec<int>& pids) {
  DIR* d = opendir(gProcRoot);
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    char* end = nullptr;
    long pid = strtol(e->d_name, &end, 10);
    if (e->d_name[0] >= '0' && e->d_name[0] <= '9' && *end == 0 && pid > 0 && pid <= 0x7fffffff) pids.Append((int)pid);
  }
  closedir(d);
  std::sort(pids.begin(), pids.end());
}

// The short command name (between the first "(" and the last ")") and the CPU time of a
// stat line; false when the line is not one.
bool SysParseStat(char* stat, base::Str* comm, u64* cpuTime) {
  char* open = strchr(stat, '(');
  char* close = strrchr(stat, ')');
  if (!open || !close || close < open) return false;
  *comm = base::Str(open + 1, (int)(close - open - 1));
  // After ") " come the state (field 3) and then numbers; utime and stime are fields 14 and 15.
  char* p = close + 1;
  unsigned long long values[13] = {};
  for (int i = 0; i < 13; i++) {
    while (*p == ' ') p++;
    if (!*p) return false;
    values[i] = i == 0 ? 0 : strtoull(p, nullptr, 10);
    while (*p && *p != ' ') p++;
  }
  *cpuTime = (u64)(values[11] + values[12]) * 10000000u / (u64)SysClockTicks();
  return true;
}

// The program of a command line (its first item) without its folder, when the short name the
// kernel keeps begins it; else the short name. A program that rewrote its command line into a
// title ("sshd: user@pts/0") is thus named by the kernel's name.
base::Str SysProcessName(const char* cmdline, int cmdLen, base::Str comm) {
  int end = 0;
  while (end < cmdLen && cmdline[end]) end++;
  int start = end;
  while (start > 0 && cmdline[start - 1] != '/') start--;
  base::Str program(cmdline + start, end - start);
  if (program.len > 0 && base::StrStartsWith(program, comm)) return program;
  return comm;
}

bool SysReadProcess(int pid, ProcessInfo* info, u64* cpuTime) {
  char dir[16], stat[1024], statm[256], cmdline[4096];
  snprintf(dir, sizeof dir, "%d", pid);
  if (SysReadAt(gProcRoot, dir, "stat", stat, sizeof stat) <= 0) return false;
  base::Str comm;
  if (!SysParseStat(stat, &comm, cpuTime)) return false;
  unsigned long long pages = 0, resident = 0;
  if (SysReadAt(gProcRoot, dir, "statm", statm, sizeof statm) <= 0 ||
      sscanf(statm, "%llu %llu", &pages, &resident) != 2) {
    return false;
  }
  int cmdLen = SysReadAt(gProcRoot, dir, "cmdline", cmdline, sizeof cmdline);
  *info = ProcessInfo{};
  info->pid = pid;
  info->residentBytes = (u64)resident * base::PlatPageSize();
  ProcessNameSet(info, SysProcessName(cmdline, cmdLen < 0 ? 0 : cmdLen, comm));
  return true;
}

// --- Power supplies ---

// The first line of a supply's attribute, without its line feed; "" when missing.
void SysSupplyAttr(const char* supply, const char* attr, char* buf, int size) {
  if (SysReadAt(gPowerRoot, supply, attr, buf, size) < 0) buf[0] = 0;
  buf[strcspn(buf, "\n")] = 0;
}

struct SupplyName {
  char s[256];
};

// The supplies in name order, so that "the first battery" is the same on every refresh.
void SysListSupplies(base::Vec<SupplyName>& names) {
  DIR* d = opendir(gPowerRoot);
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    SupplyName n;
    base::StrCopyZ(n.s, sizeof n.s, e->d_name);
    if (e->d_name[0] != '.') names.Append(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), [](const SupplyName& a, const SupplyName& b) { return strcmp(a.s, b.s) < 0; });
}

// The capacity of a supply that is the machine's battery, or -1 (a battery of a device, such as a
// wireless mouse, is not the machine's; nor is one without a capacity to read).
long SysBatteryCapacity(const char* supply) {
  char value[64];
  SysSupplyAttr(supply, "scope", value, sizeof value);
  if (strcmp(value, "Device") == 0) return -1;
  SysSupplyAttr(supply, "capacity", value, sizeof value);
  char* end = nullptr;
  long capacity = strtol(value, &end, 10);
  if (end == value) return -1;
  return capacity < 0 ? 0 : capacity > 100 ? 100 : capacity;
}

}  // namespace

bool SysSelfThreadCpu(double* out) { return ClockThreadCpuSeconds(out); }

// Memory only this process holds: its anonymous resident pages and what of them is swapped out
// (file-backed pages can be dropped and read again, so they are not counted).
bool SysSelfPrivateMemory(u64* out) {
  char text[4096];
  u64 anonKb = 0, swapKb = 0;
  if (SysReadAt(gProcRoot, "self", "status", text, sizeof text) <= 0) return false;
  if (!SysMeminfoKb(text, "RssAnon", &anonKb)) return false;
  SysMeminfoKb(text, "VmSwap", &swapKb);
  if (out) *out = (anonKb + swapKb) * 1024u;
  return true;
}

void SysSetProcRoot(const char* root) {
  base::StrCopyZ(gProcRoot, sizeof gProcRoot, root ? root : "/proc");
  gBootTime = -1;
  gProcRootIsProcfs = -1;
}

void SysSetPowerSupplyRoot(const char* root) {
  base::StrCopyZ(gPowerRoot, sizeof gPowerRoot, root ? root : "/sys/class/power_supply");
}

void SysRefreshCpu(SysState* state) {
  char path[PATH_MAX + 16], text[4096];
  snprintf(path, sizeof path, "%s/stat", gProcRoot);
  if (SysReadFile(path, text, sizeof text) <= 0 || strncmp(text, "cpu ", 4) != 0) return;
  // user nice system idle iowait irq softirq steal guest guest_nice: idle time is idle plus
  // iowait, the total is every field.
  u64 fields[16] = {};
  int count = 0;
  char* p = text + 4;
  while (count < 16) {
    char* end = nullptr;
    unsigned long long v = strtoull(p, &end, 10);
    if (end == p) break;
    fields[count++] = v;
    p = end;
  }
  if (count < 4) return;
  u64 total = 0;
  for (int i = 0; i < count; i++) total += fields[i];
  SysCpuSample(state, fields[3] + (count > 4 ? fields[4] : 0), total);
}

void SysRefreshMemory(SysState* state) {
  char path[PATH_MAX + 16], text[8192];
  snprintf(path, sizeof path, "%s/meminfo", gProcRoot);
  if (SysReadFile(path, text, sizeof text) <= 0) return;
  u64 totalKb = 0, availableKb = 0;
  if (!SysMeminfoKb(text, "MemTotal", &totalKb) || !SysMeminfoKb(text, "MemAvailable", &availableKb)) return;
  SysMemorySet(state, totalKb * 1024, availableKb * 1024);
}

void SysRefreshDisk(SysState* state) {
  struct statvfs fs;
  if (statvfs("/", &fs) != 0) return;
  SysDiskSet(state, (u64)fs.f_blocks * fs.f_frsize, (u64)fs.f_bavail * fs.f_frsize);
}

void SysRefreshBattery(SysState* state) {
  base::Vec<SupplyName> names;
  SysListSupplies(names);
  bool mains = false;
  long capacity = -1;  // of the first battery in name order
  char type[64], value[64];
  for (const SupplyName& name : names) {
    SysSupplyAttr(name.s, "type", type, sizeof type);
    if (strcmp(type, "Mains") == 0) {
      SysSupplyAttr(name.s, "online", value, sizeof value);
      mains = mains || strcmp(value, "1") == 0;
    } else if (capacity < 0 && strcmp(type, "Battery") == 0) {
      capacity = SysBatteryCapacity(name.s);
    }
  }
  state->hasBattery = capacity >= 0;
  state->batteryPercent = capacity >= 0 ? (float)capacity : 0.0f;
  if (capacity >= 0) state->onAcPower = mains;
}

void SysRefreshProcesses(SysState* state) {
  base::Vec<int> pids;
  SysListPids(pids);
  if (pids.len == 0) return;
  SysProcScan scan{};
  SysProcScanBegin(&scan, SysMonotonic100ns());
  for (int pid : pids) {
    ProcessInfo info;
    u64 cpuTime = 0;
    if (SysReadProcess(pid, &info, &cpuTime)) SysProcScanSample(state, &scan, info, cpuTime);
  }
  SysProcScanEnd(state, &scan);
}

void SysRefresh(SysState* state) {
  SysRefreshCpu(state);
  SysRefreshMemory(state);
  SysRefreshDisk(state);
  SysRefreshBattery(state);
  SysRefreshProcesses(state);
}

void SysListProcessIds(base::Vec<int>& pids) { SysListPids(pids); }

namespace {

bool ProcRootIsProcfs() {
  int known = gProcRootIsProcfs.load(std::memory_order_relaxed);
  if (known < 0) {
    struct statfs fs {};
    known = statfs(gProcRoot, &fs) == 0 && fs.f_type == 0x9fa0;  // PROC_SUPER_MAGIC
    gProcRootIsProcfs.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

// The process's open descriptors; -1 when they cannot be listed. The proc file system gives
// their number as the size of the fd folder (Linux 6.2 and later: one call instead of reading the
// folder, which for a process holding thousands of sockets is most of its sample); older kernels
// give 0 there, and a proc root of plain folders (a test's tree) a folder's size, so the entries
// are counted then.
int SysCountDescriptors(int pid) {
  char path[PATH_MAX + 32];
  snprintf(path, sizeof path, "%s/%d/fd", gProcRoot, pid);
  struct stat st {};
  if (stat(path, &st) != 0) return -1;
  if (st.st_size > 0 && ProcRootIsProcfs()) return st.st_size > INT32_MAX ? INT32_MAX : (int)st.st_size;
  DIR* d = opendir(path);
  if (!d) return -1;
  int n = 0;
  while (struct dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

}  // namespace

bool SysReadProcessDetail(int pid, SysProcDetail* out) {
  char dir[16], stat[2048], status[8192], cmdline[4096];
  snprintf(dir, sizeof dir, "%d", pid);
  if (SysReadAt(gProcRoot, dir, "stat", stat, sizeof stat) <= 0) return false;
  char* open = strchr(stat, '(');
  char* close = strrchr(stat, ')');
  if (!open || !close || close < open) return false;
  base::Str comm(open + 1, (int)(close - open - 1));
  // After ") " come field 3 (the state letter) and the numbers of fields 4 to 41.
  char* p = close + 1;
  while (*p == ' ') p++;
  if (!*p) return false;
  out->state = *p++;
  long long f[42] = {};
  for (int field = 4; field <= 41; field++) {
    while (*p == ' ') p++;
    if (!*p) break;
    f[field] = strtoll(p, &p, 10);
    while (*p && *p != ' ') p++;
  }
  const u64 tick = 10000000u / (u64)SysClockTicks();
  out->pid = pid;
  out->ppid = (int)f[4];
  out->session = (int)f[6];
  out->pageFaults = (u64)f[10] + (u64)f[12];
  out->userTime = (u64)f[14] * tick;
  out->kernelTime = (u64)f[15] * tick;
  out->nice = (int)f[19];
  out->threads = (int)f[20];
  out->startTime = SysBootTime() * 10000000u + (u64)f[22] * tick;
  out->realtime = f[41] == 1 || f[41] == 2;  // SCHED_FIFO, SCHED_RR

  int cmdLen = SysReadAt(gProcRoot, dir, "cmdline", cmdline, sizeof cmdline);
  ProcessInfo named;
  ProcessNameSet(&named, SysProcessName(cmdline, cmdLen < 0 ? 0 : cmdLen, comm));
  memcpy(out->name, named.name, sizeof out->name);

  out->virtualSize = out->resident = out->residentPeak = 0;
  out->residentAnon = out->residentFile = out->residentShared = 0;
  if (SysReadAt(gProcRoot, dir, "status", status, sizeof status) > 0) {
    u64 kb = 0;
    if (SysMeminfoKb(status, "VmSize", &kb)) out->virtualSize = kb * 1024;
    if (SysMeminfoKb(status, "VmRSS", &kb)) out->resident = kb * 1024;
    if (SysMeminfoKb(status, "VmHWM", &kb)) out->residentPeak = kb * 1024;
    if (SysMeminfoKb(status, "RssAnon", &kb)) out->residentAnon = kb * 1024;
    if (SysMeminfoKb(status, "RssFile", &kb)) out->residentFile = kb * 1024;
    if (SysMeminfoKb(status, "RssShmem", &kb)) out->residentShared = kb * 1024;
  }

  char io[1024];
  out->ioKnown = SysReadAt(gProcRoot, dir, "io", io, sizeof io) > 0;
  out->readBytes = out->writeBytes = out->readOps = out->writeOps = 0;
  if (out->ioKnown) {
    SysMeminfoKb(io, "rchar", &out->readBytes);
    SysMeminfoKb(io, "wchar", &out->writeBytes);
    SysMeminfoKb(io, "syscr", &out->readOps);
    SysMeminfoKb(io, "syscw", &out->writeOps);
  }

  out->descriptors = SysCountDescriptors(pid);
  char path[PATH_MAX + 32];
  snprintf(path, sizeof path, "%s/%d/exe", gProcRoot, pid);
  ssize_t len = readlink(path, out->exe, sizeof out->exe - 1);
  out->exe[len > 0 ? len : 0] = 0;
  return true;
}

base::Str SysReadProcFile(const char* relative, int maxBytes) {
  char path[PATH_MAX + 512];
  snprintf(path, sizeof path, "%s/%s", gProcRoot, relative);
  return SysReadFileCapped(path, maxBytes);
}

base::Str SysReadFileCapped(const char* path, int maxBytes) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::Str();
  // The proc tree reports no sizes: the buffer grows as the text comes, up to the limit.
  int cap = 0, len = 0;
  char* buf = nullptr;
  for (;;) {
    if (len == cap) {
      if (cap >= maxBytes) break;
      int next = cap == 0 ? 16384 : cap * 2;
      if (next > maxBytes) next = maxBytes;
      char* grown = (char*)realloc(buf, (size_t)next + 1);
      if (!grown) break;
      buf = grown;
      cap = next;
    }
    ssize_t got = read(fd, buf + len, (size_t)(cap - len));
    if (got <= 0) break;
    len += (int)got;
  }
  close(fd);
  if (!buf) return base::Str();
  buf[len] = 0;
  return base::Str(buf, len);
}

bool SysProcSocketInodes(int pid, base::Vec<u64>* out) {
  char path[PATH_MAX + 32], link[128];
  snprintf(path, sizeof path, "%s/%d/fd", gProcRoot, pid);
  DIR* d = opendir(path);
  if (!d) return false;
  int dfd = dirfd(d);
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    ssize_t n = readlinkat(dfd, e->d_name, link, sizeof link - 1);
    if (n <= 8) continue;
    link[n] = 0;
    if (strncmp(link, "socket:[", 8) == 0) out->Append((u64)strtoull(link + 8, nullptr, 10));
  }
  closedir(d);
  return true;
}

bool SysProcUid(int pid, u32* uid) {
  char dir[16], status[8192];
  snprintf(dir, sizeof dir, "%d", pid);
  if (SysReadAt(gProcRoot, dir, "status", status, sizeof status) <= 0) return false;
  const char* line = strstr(status, "\nUid:");
  if (!line) return false;
  *uid = (u32)strtoul(line + 5, nullptr, 10);
  return true;
}

bool SysReadOwnProcess(u64* cpuTime, u64* residentBytes) {
  ProcessInfo info;
  u64 cpu = 0;
  if (!SysReadProcess((int)getpid(), &info, &cpu)) return false;
  if (cpuTime) *cpuTime = cpu;
  if (residentBytes) *residentBytes = info.residentBytes;
  return true;
}

}  // namespace vorn
