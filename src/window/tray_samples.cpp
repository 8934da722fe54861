// The status tray's sampler: the proc tree's counters and the histories made from two readings.
// Every counter only grows while the machine runs; one that went back (a device replaced, an
// interface gone) gives no rate rather than a huge one, and every share is kept within 0..100.

#include "window/tray_samples.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "vorn/base/sys_monitor.h"
#include "vorn/runtime/plat.h"
#include "window/app_view.h"

namespace {

// The proc files are small; a machine with thousands of block devices or interfaces stays below.
constexpr int kTrayFileMax = 4 << 20;
// Two readings closer than this give a sample of too little time to mean anything.
constexpr u64 kTrayMinIntervalNs = 500000000ull;

// The folder a caller named; empty for none. Main thread only.
std::string gTraySource;

enum class TrayFrom { Machine, Folder, Nothing };

// Where the next reading comes from, and the folder when it is one: the folder named, else the
// environment's, else this machine, but never on the headless test platform, whose windows must
// not follow the machine any more than its pinned clock follows the time.
TrayFrom TraySourceNow(std::string* folder) {
  const char* env = getenv("MVX_TRAY_SOURCE");
  if (!gTraySource.empty()) *folder = gTraySource;
  else if (env && *env) *folder = env;
  if (!folder->empty()) return TrayFrom::Folder;
  const vorn::PlatBackend* plat = vorn::Plat();
  return plat && plat->name && strcmp(plat->name, "headless") == 0 ? TrayFrom::Nothing : TrayFrom::Machine;
}

// The lines of a text, each without its line end.
template <typename F>
void ForEachLine(base::Str text, F&& line) {
  int at = 0;
  while (at < text.len) {
    int end = at;
    while (end < text.len && text.s[end] != '\n') end++;
    line(std::string(text.s + at, size_t(end - at)));
    at = end + 1;
  }
}

// The unsigned numbers of a line after its first `skip` words, up to the first word that is not
// one: digits only (strtoull would take a sign, and a "-1" as the largest count), within 64 bits.
std::vector<u64> NumbersAfter(const std::string& line, int skip) {
  std::vector<u64> out;
  const char* p = line.c_str();
  for (int word = 0; *p; word++) {
    while (*p == ' ' || *p == '\t') p++;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') p++;
    if (word < skip) continue;
    if (*start < '0' || *start > '9') break;  // not a number: the numbers end here
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(start, &end, 10);
    if (end != p || errno == ERANGE) break;
    out.push_back(v);
  }
  return out;
}

u8 Percent(u64 part, u64 whole) {
  if (whole == 0) return 0;
  u64 p = (part * 100 + whole / 2) / whole;
  return u8(p > 100 ? 100 : p);
}

// Moves a history one step when it is full; the slot for the new sample.
template <typename T>
T* NextSlot(T* history, int samples) {
  if (samples < kCaptionHistory) return history + samples;
  memmove(history, history + 1, sizeof(T) * (kCaptionHistory - 1));
  return history + kCaptionHistory - 1;
}

}  // namespace

// "cpu  user nice system idle iowait irq softirq steal guest guest_nice", then "cpuN ..." per
// core: the first eight count all the time (guests are counted in user already), idle and iowait
// the time the CPU had nothing to run.
bool TrayParseStat(base::Str text, TrayCounters* out) {
  out->busy.clear();
  out->total.clear();
  ForEachLine(text, [&](const std::string& line) {
    if (line.compare(0, 3, "cpu") != 0) return;
    bool all = line.size() > 3 && (line[3] == ' ' || line[3] == '\t');
    if (!all && (line.size() <= 3 || line[3] < '0' || line[3] > '9')) return;
    if (all != out->total.empty()) return;  // the summary line comes first, then the cores
    std::vector<u64> v = NumbersAfter(line, 1);
    if (v.size() < 4) return;
    u64 total = 0;
    for (size_t i = 0; i < v.size() && i < 8; i++) total += v[i];
    u64 idle = v[3] + (v.size() > 4 ? v[4] : 0);
    out->total.push_back(total);
    out->busy.push_back(total > idle ? total - idle : 0);
  });
  return !out->total.empty();
}

// "Key:   value kB" lines. Without MemAvailable (kernels before 3.14) the free, buffer and cache
// pages count as available.
bool TrayParseMeminfo(base::Str text, TrayCounters* out) {
  u64 total = 0, available = 0, freeKb = 0, buffers = 0, cached = 0, committed = 0, limit = 0;
  bool haveTotal = false, haveAvailable = false;
  ForEachLine(text, [&](const std::string& line) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    std::string key = line.substr(0, colon);
    std::vector<u64> v = NumbersAfter(line.substr(colon + 1), 0);
    if (v.empty()) return;
    u64 kb = v[0];
    if (key == "MemTotal") total = kb, haveTotal = true;
    else if (key == "MemAvailable") available = kb, haveAvailable = true;
    else if (key == "MemFree") freeKb = kb;
    else if (key == "Buffers") buffers = kb;
    else if (key == "Cached") cached = kb;
    else if (key == "Committed_AS") committed = kb;
    else if (key == "CommitLimit") limit = kb;
  });
  if (!haveTotal) return false;
  if (!haveAvailable) available = freeKb + buffers + cached;
  out->memTotal = total * 1024;
  out->memAvailable = std::min(available, total) * 1024;
  out->commitUsed = committed * 1024;
  out->commitLimit = limit * 1024;
  return true;
}

// "major minor name" and the device's counters; the tenth of them is the time spent doing I/O.
bool TrayParseDiskstats(base::Str text, TrayCounters* out) {
  out->diskBusyMs.clear();
  ForEachLine(text, [&](const std::string& line) {
    char name[256] = {};
    unsigned major = 0, minor = 0;
    int used = 0;
    if (sscanf(line.c_str(), " %u %u %255s%n", &major, &minor, name, &used) != 3) return;
    std::vector<u64> v = NumbersAfter(line.substr(size_t(used)), 0);
    if (v.size() < 10) return;
    out->diskBusyMs.emplace_back(name, v[9]);
  });
  return !out->diskBusyMs.empty();
}

// Two heading lines, then "name: rx_bytes packets ... (8 receive fields) tx_bytes ...". The name
// may run into the first number ("eth0:123") on old kernels.
bool TrayParseNetDev(base::Str text, TrayCounters* out) {
  out->networkBytes = 0;
  bool any = false;
  ForEachLine(text, [&](const std::string& line) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    size_t start = line.find_first_not_of(" \t");
    if (start >= colon) return;
    std::string name = line.substr(start, colon - start);
    std::vector<u64> v = NumbersAfter(line.substr(colon + 1), 0);
    if (v.size() < 9) return;
    any = true;
    if (name != "lo") out->networkBytes += v[0] + v[8];
  });
  return any;
}

void TraySetSource(const char* folder) { gTraySource = folder ? folder : ""; }

TrayCounters TrayReadCounters(u64 nowNs) {
  std::string source;
  TrayFrom from = TraySourceNow(&source);
  TrayCounters c;
  c.atNs = nowNs;
  if (from == TrayFrom::Nothing) return c;
  struct Source {
    const char* file;
    bool (*parse)(base::Str, TrayCounters*);
  };
  const Source sources[] = {{"stat", &TrayParseStat},
                            {"meminfo", &TrayParseMeminfo},
                            {"diskstats", &TrayParseDiskstats},
                            {"net/dev", &TrayParseNetDev}};
  for (const Source& s : sources) {
    base::Str text = source.empty() ? vorn::SysReadProcFile(s.file, kTrayFileMax)
                                    : vorn::SysReadFileCapped((source + "/" + s.file).c_str(), kTrayFileMax);
    bool read = text.len > 0 && s.parse(text, &c);
    if (s.parse == &TrayParseStat) c.valid = read;
    base::StrFree(text);
  }
  return c;
}

void TrayReadBattery(vorn::SysState* out) {
  std::string source;
  switch (TraySourceNow(&source)) {
    case TrayFrom::Nothing:
      out->hasBattery = false;
      out->onAcPower = false;
      out->batteryPercent = 0;
      return;
    case TrayFrom::Machine:
      vorn::SysRefreshBattery(out);
      return;
    case TrayFrom::Folder:
      // Only the tray reads the power supplies, on the main thread: the root is the folder's for
      // this one reading.
      vorn::SysSetPowerSupplyRoot((source + "/power_supply").c_str());
      vorn::SysRefreshBattery(out);
      vorn::SysSetPowerSupplyRoot(nullptr);
      return;
  }
}

void TrayAddSample(CaptionMonitors* m, const TrayCounters& before, const TrayCounters& now) {
  if (!m || !before.valid || !now.valid) return;
  auto share = [&](size_t i) -> u8 {
    if (i >= now.total.size() || i >= before.total.size()) return 0;
    u64 total = now.total[i] > before.total[i] ? now.total[i] - before.total[i] : 0;
    u64 busy = now.busy[i] > before.busy[i] ? now.busy[i] - before.busy[i] : 0;
    return Percent(std::min(busy, total), total);
  };
  int cores = int(now.total.size()) - 1;
  if (cores != m->coreCount) {
    m->coreCount = cores;
    m->cores.assign(size_t(cores) * kCaptionHistory, 0);
  }
  int n = m->samples;
  *NextSlot(m->cpu, n) = share(0);
  for (int c = 0; c < cores; c++) *NextSlot(m->cores.data() + size_t(c) * kCaptionHistory, n) = share(size_t(c) + 1);
  m->memoryTotal = now.memTotal;
  m->memoryUsed = now.memTotal - now.memAvailable;
  m->commitUsed = now.commitUsed;
  m->commitLimit = now.commitLimit;
  *NextSlot(m->memory, n) = Percent(m->memoryUsed, m->memoryTotal);
  *NextSlot(m->commit, n) = Percent(std::min(m->commitUsed, m->commitLimit), m->commitLimit);

  u64 ms = now.atNs > before.atNs ? (now.atNs - before.atNs) / 1000000 : 0;
  u8 disk = 0;
  for (const auto& d : now.diskBusyMs) {
    for (const auto& b : before.diskBusyMs) {
      if (b.first != d.first || d.second < b.second) continue;
      disk = std::max(disk, Percent(std::min(d.second - b.second, ms), ms));
    }
  }
  *NextSlot(m->disk, n) = disk;
  u64 bytes = now.networkBytes >= before.networkBytes ? now.networkBytes - before.networkBytes : 0;
  *NextSlot(m->network, n) = ms > 0 ? bytes * 1000 / ms : 0;
  if (m->samples < kCaptionHistory) m->samples++;
}

void TraySampleInto(CaptionMonitors* m, u64 nowNs) {
  if (!m) return;
  if (m->last.valid && nowNs < m->last.atNs + kTrayMinIntervalNs) return;
  TrayCounters now = TrayReadCounters(nowNs);
  if (!now.valid) return;
  TrayAddSample(m, m->last, now);
  m->last = std::move(now);
}
