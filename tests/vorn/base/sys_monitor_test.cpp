// The system monitor: live readings against the system's own answers, fixture proc and
// power-supply trees, the CPU, memory, disk and per-process arithmetic, sorting, the texts and
// the GPU probe without an accelerator, and this process's own thread CPU time and private memory.
#include "vorn/base/sys_monitor.h"
#include "vorn/base/exec.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/platform.h"

namespace sys_monitor_test {

// A stat line with the given short name and user and system ticks.
std::string StatLine(int pid, const std::string& comm, int utime, int stime) {
  return std::to_string(pid) + " (" + comm + ") S 1 1 1 0 -1 4194560 100 0 0 0 " + std::to_string(utime) + " " +
         std::to_string(stime) + " 0 0 20 0 1 0 100 1000 250\n";
}

const vorn::ProcessInfo* FindPid(const vorn::SysState& s, int pid) {
  for (const vorn::ProcessInfo& p : s.processes) {
    if (p.pid == pid) return &p;
  }
  return nullptr;
}

// VmRSS of /proc/self/status in bytes.
u64 SelfRss() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      u64 kb = 0;
      f >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// A fixture tree of proc or power-supply files.
class SysMonitorFixture : public ::testing::Test {
 protected:
  TestDir tree;
  // Writes text at rel under the tree, making the folders on the way.
  void Write(const std::string& rel, const std::string& text) {
    std::string full = tree / rel;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
  void TearDown() override {
    vorn::SysSetProcRoot(nullptr);
    vorn::SysSetPowerSupplyRoot(nullptr);
  }
};

TEST(SysMonitorLive, ReadingsAgreeWithTheSystem) {
  vorn::SysState s{};
  vorn::SysStateInit(&s);
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  EXPECT_EQ(s.cpuCount, online < 2 ? 1 : (int)online);
  vorn::SysRefresh(&s);
  struct sysinfo si;
  ASSERT_EQ(sysinfo(&si), 0);
  EXPECT_EQ(s.memTotal, (u64)si.totalram * si.mem_unit);
  EXPECT_LE(s.memUsed, s.memTotal);
  EXPECT_GT(s.memPercent, 0.0f);
  struct statvfs fs;
  ASSERT_EQ(statvfs("/", &fs), 0);
  EXPECT_EQ(s.diskTotal, (u64)fs.f_blocks * fs.f_frsize);
  const vorn::ProcessInfo* self = FindPid(s, getpid());
  ASSERT_NE(self, nullptr);
  std::string exe = program_invocation_name;
  EXPECT_STREQ(self->name, exe.substr(exe.rfind('/') + 1).c_str());
  u64 rss = SelfRss();
  EXPECT_NEAR((double)self->residentBytes, (double)rss, rss * 0.1);
  EXPECT_EQ(self->cpuPercent, 0.0f);  // first sight of every process
  vorn::SysStateFree(&s);
  EXPECT_EQ(s.processes.len, 0);
}

TEST(SysMonitorLive, SecondRefreshAroundABusyThreadSeesLoad) {
  vorn::SysState s{};
  vorn::SysStateInit(&s);
  vorn::SysRefresh(&s);
  EXPECT_EQ(s.cpuPercent, 0.0f);
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    volatile u64 x = 0;
    while (!stop.load()) x = x + 1;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  vorn::SysRefresh(&s);
  stop = true;
  busy.join();
  EXPECT_GT(s.cpuPercent, 0.0f);
  EXPECT_LE(s.cpuPercent, 100.0f);
  const vorn::ProcessInfo* self = FindPid(s, getpid());
  ASSERT_NE(self, nullptr);
  EXPECT_GT(self->cpuPercent, 0.0f);
  vorn::SysStateFree(&s);
}

TEST_F(SysMonitorFixture, ProcTreeGivesCpuMemoryAndProcesses) {
  Write("stat", "cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 100 0 50 800 50 0 0 0 0 0\n");
  Write("meminfo", "MemTotal:       16384000 kB\nMemFree:         1000 kB\nMemAvailable:    4096000 kB\n");
  Write("12/stat", StatLine(12, "kworker/0:1", 3, 4));
  Write("12/statm", "0 0 0 0 0 0 0\n");
  Write("12/cmdline", "");
  Write("34/stat", StatLine(34, "sshd", 10, 0));
  Write("34/statm", "1000 250 10 1 0 100 0\n");
  Write("34/cmdline", std::string("sshd: user@pts/0\0", 17));
  Write("56/stat", StatLine(56, "firefox", 0, 0));
  Write("56/statm", "1 2 3 4 5 6 7\n");
  Write("56/cmdline", std::string("/usr/lib/firefox/firefox\0-new-window\0", 37));
  Write("57/stat", StatLine(57, "a) b (c", 0, 0));  // the name holds parentheses
  Write("57/statm", "1 1 1 1 1 1 1\n");
  Write("90/stat", "90 garbage\n");  // not a stat line: left out
  Write("90/statm", "1 1 1 1 1 1 1\n");
  Write("self-not-a-pid/stat", StatLine(1, "x", 0, 0));
  vorn::SysSetProcRoot(tree.path.c_str());
  vorn::SysState s{};
  vorn::SysStateReset(&s, 2);
  vorn::SysRefreshCpu(&s);
  vorn::SysRefreshMemory(&s);
  vorn::SysRefreshProcesses(&s);
  EXPECT_EQ(s.cpuPercent, 0.0f);
  EXPECT_EQ(s.memTotal, 16384000ull * 1024);
  EXPECT_EQ(s.memUsed, (16384000ull - 4096000ull) * 1024);
  EXPECT_FLOAT_EQ(s.memPercent, 75.0f);
  ASSERT_EQ(s.processes.len, 4);
  struct {
    int pid;
    const char* name;
    u64 resident;
  } want[] = {{12, "kworker/0:1", 0},
              {34, "sshd", 250 * base::PlatPageSize()},
              {56, "firefox", 2 * base::PlatPageSize()},
              {57, "a) b (c", base::PlatPageSize()}};
  for (auto& w : want) {
    const vorn::ProcessInfo* p = FindPid(s, w.pid);
    ASSERT_NE(p, nullptr) << w.pid;
    EXPECT_STREQ(p->name, w.name);
    EXPECT_EQ(p->residentBytes, w.resident) << w.pid;
  }
  // Idle is idle plus iowait, the total every field: 150 busy ticks of 900.
  Write("stat", "cpu  200 0 100 1500 100 0 0 0 0 0\n");
  Write("34/stat", StatLine(34, "sshd", 60, 20));
  vorn::SysRefreshCpu(&s);
  EXPECT_NEAR(s.cpuPercent, 150.0f * 100 / 900, 1e-4);
  vorn::SysRefreshProcesses(&s);
  EXPECT_GT(FindPid(s, 34)->cpuPercent, 0.0f);
  EXPECT_EQ(FindPid(s, 56)->cpuPercent, 0.0f);
  // An empty proc tree changes nothing.
  TestDir empty;
  vorn::SysSetProcRoot(empty.path.c_str());
  vorn::SysRefreshProcesses(&s);
  vorn::SysRefreshMemory(&s);
  EXPECT_EQ(s.processes.len, 4);
  EXPECT_EQ(s.memTotal, 16384000ull * 1024);
  vorn::SysStateFree(&s);
}

TEST_F(SysMonitorFixture, ProcessNamesAreCutAtACharacterAndLoseControlBytes) {
  std::string comm = "x\tname";
  std::string accents;
  for (int i = 0; i < 150; i++) accents += "\xc3\xa9";  // é, two bytes each
  Write("78/stat", StatLine(78, comm, 0, 0));
  Write("78/statm", "1 1 1 1 1 1 1\n");
  Write("78/cmdline", "/bin/" + comm + accents + std::string("\0arg\0", 5));
  vorn::SysSetProcRoot(tree.path.c_str());
  vorn::SysState s{};
  vorn::SysStateReset(&s, 1);
  vorn::SysRefreshProcesses(&s);
  ASSERT_EQ(s.processes.len, 1);
  std::string name = s.processes[0].name;
  EXPECT_EQ(name, "x name" + accents.substr(0, 252));  // 258 bytes: the 259th would split an é
  vorn::SysStateFree(&s);
}

// A process's open descriptors: on the proc file system the fd folder's size gives their number
// (opening 300 more counts 300 more, and closing them counts them no more); in a tree of plain
// folders, whose fd folder has a size of its own, its entries are counted.
TEST_F(SysMonitorFixture, DescriptorsAreCountedOnTheProcTreeAndInAPlainTree) {
  vorn::SysProcDetail* detail = new vorn::SysProcDetail;
  ASSERT_TRUE(vorn::SysReadProcessDetail((int)getpid(), detail));
  const int before = detail->descriptors;
  ASSERT_GE(before, 3);
  std::vector<int> extra;
  for (int i = 0; i < 300; i++) extra.push_back(dup(2));
  ASSERT_TRUE(vorn::SysReadProcessDetail((int)getpid(), detail));
  EXPECT_EQ(detail->descriptors, before + 300);
  for (int fd : extra) close(fd);
  ASSERT_TRUE(vorn::SysReadProcessDetail((int)getpid(), detail));
  EXPECT_EQ(detail->descriptors, before);

  Write("41/stat", StatLine(41, "holder", 0, 0));
  for (const char* fd : {"0", "1", "2", "7"}) Write(std::string("41/fd/") + fd, "");
  Write("42/stat", StatLine(42, "closed", 0, 0));
  std::filesystem::create_directories(tree / "42/fd");
  vorn::SysSetProcRoot(tree.path.c_str());
  ASSERT_TRUE(vorn::SysReadProcessDetail(41, detail));
  EXPECT_EQ(detail->descriptors, 4);
  ASSERT_TRUE(vorn::SysReadProcessDetail(42, detail));
  EXPECT_EQ(detail->descriptors, 0);
  Write("43/stat", StatLine(43, "hidden", 0, 0));  // no fd folder: they cannot be listed
  ASSERT_TRUE(vorn::SysReadProcessDetail(43, detail));
  EXPECT_EQ(detail->descriptors, -1);
  delete detail;
}

TEST(ProcessNameSet, CutsAndCleans) {
  struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"tab\there\x7f", "tab here "},
      {"", ""},
      {std::string(259, 'a'), std::string(259, 'a')},
      {std::string(300, 'b'), std::string(259, 'b')},
      {std::string(258, 'c') + "\xe2\x82\xac", std::string(258, 'c')},  // a 3-byte € across the cut
      {std::string(256, 'd') + "\xe2\x82\xac", std::string(256, 'd') + "\xe2\x82\xac"},
  };
  for (auto& c : cases) {
    vorn::ProcessInfo info{};
    vorn::ProcessNameSet(&info, base::Str(c.in.data(), (int)c.in.size()));
    EXPECT_EQ(std::string(info.name), c.out) << c.in.size();
  }
}

TEST_F(SysMonitorFixture, BatteryAndMains) {
  Write("AC/type", "Mains\n");
  Write("AC/online", "1\n");
  Write("BAT0/type", "Battery\n");
  Write("BAT0/capacity", "57\n");
  Write("BAT0/scope", "System\n");
  Write("A_mouse/type", "Battery\n");  // listed first, but a device's own battery
  Write("A_mouse/scope", "Device\n");
  Write("A_mouse/capacity", "10\n");
  vorn::SysSetPowerSupplyRoot(tree.path.c_str());
  vorn::SysState s{};
  vorn::SysStateReset(&s, 1);
  vorn::SysRefreshBattery(&s);
  EXPECT_TRUE(s.hasBattery);
  EXPECT_FLOAT_EQ(s.batteryPercent, 57.0f);
  EXPECT_TRUE(s.onAcPower);
  Write("AC/online", "0\n");
  vorn::SysRefreshBattery(&s);
  EXPECT_FALSE(s.onAcPower);
  // A mains supply listed after the battery counts as well.
  Write("usb-c/type", "Mains\n");
  Write("usb-c/online", "1\n");
  vorn::SysRefreshBattery(&s);
  EXPECT_TRUE(s.onAcPower);
  EXPECT_FLOAT_EQ(s.batteryPercent, 57.0f);
}

TEST_F(SysMonitorFixture, NoBatteryReportsNone) {
  Write("AC/type", "Mains\n");
  Write("AC/online", "1\n");
  Write("BAT1/type", "Battery\n");  // no capacity to read
  vorn::SysSetPowerSupplyRoot(tree.path.c_str());
  vorn::SysState s{};
  vorn::SysStateReset(&s, 1);
  s.hasBattery = true;
  s.batteryPercent = 40;
  vorn::SysRefreshBattery(&s);
  EXPECT_FALSE(s.hasBattery);
  EXPECT_EQ(s.batteryPercent, 0.0f);
  vorn::SysSetPowerSupplyRoot((tree.path + "/missing").c_str());
  vorn::SysRefreshBattery(&s);
  EXPECT_FALSE(s.hasBattery);
}

TEST(SysCpuSample, LoadOfTheInterval) {
  vorn::SysState s{};
  vorn::SysStateReset(&s, 4);
  vorn::SysCpuSample(&s, 500, 1000);
  EXPECT_EQ(s.cpuPercent, 0.0f);      // the first sample only records
  vorn::SysCpuSample(&s, 700, 1400);  // 400 ticks, 200 idle
  EXPECT_FLOAT_EQ(s.cpuPercent, 50.0f);
  vorn::SysCpuSample(&s, 800, 1400);  // the total did not move: the reading stays
  EXPECT_FLOAT_EQ(s.cpuPercent, 50.0f);
  vorn::SysCpuSample(&s, 800, 1500);  // all busy
  EXPECT_FLOAT_EQ(s.cpuPercent, 100.0f);
  vorn::SysCpuSample(&s, 900, 1000);  // counters went back: clamped, never out of range
  EXPECT_GE(s.cpuPercent, 0.0f);
  EXPECT_LE(s.cpuPercent, 100.0f);
}

TEST(SysMemoryDisk, SharesOfGivenNumbers) {
  vorn::SysState s{};
  vorn::SysStateReset(&s, 1);
  vorn::SysMemorySet(&s, 1000, 250);
  EXPECT_EQ(s.memUsed, 750u);
  EXPECT_FLOAT_EQ(s.memPercent, 75.0f);
  vorn::SysMemorySet(&s, 1000, 2000);
  EXPECT_EQ(s.memUsed, 0u);
  vorn::SysMemorySet(&s, 0, 0);
  EXPECT_EQ(s.memPercent, 0.0f);
  vorn::SysDiskSet(&s, 400, 100);
  EXPECT_EQ(s.diskTotal, 400u);
  EXPECT_EQ(s.diskUsed, 300u);
  EXPECT_FLOAT_EQ(s.diskPercent, 75.0f);
  vorn::SysDiskSet(&s, 0, 10);
  EXPECT_EQ(s.diskUsed, 0u);
  EXPECT_EQ(s.diskPercent, 0.0f);
}

vorn::ProcessInfo Proc(int pid, const char* name, float cpu, u64 resident) {
  vorn::ProcessInfo p{};
  p.pid = pid;
  vorn::ProcessNameSet(&p, base::Str(name));
  p.cpuPercent = cpu;
  p.residentBytes = resident;
  return p;
}

TEST(SysProcScan, ShareOfTheIntervalPerProcessor) {
  vorn::SysState s{};
  vorn::SysStateReset(&s, 2);
  // Early enough that the scans of other tests, at the real monotonic time, come later.
  const u64 t0 = 1000;
  vorn::SysProcScan scan{};
  vorn::SysProcScanBegin(&scan, t0);
  vorn::SysProcScanSample(&s, &scan, Proc(5, "five", 0, 1), 1000);
  vorn::SysProcScanSample(&s, &scan, Proc(7, "seven", 0, 1), 0);
  vorn::SysProcScanSample(&s, &scan, Proc(9, "nine", 0, 1), 9000000);
  vorn::SysProcScanEnd(&s, &scan);
  ASSERT_EQ(s.processes.len, 3);
  for (const vorn::ProcessInfo& p : s.processes) EXPECT_EQ(p.cpuPercent, 0.0f);
  vorn::SysProcScan next{};
  vorn::SysProcScanBegin(&next, t0 + 10000000);  // one second later
  EXPECT_EQ(next.interval, 10000000u);
  vorn::SysProcScanSample(&s, &next, Proc(9, "nine", 0, 1), 8000000);   // went back: 0
  vorn::SysProcScanSample(&s, &next, Proc(7, "seven", 0, 1), 5000000);  // no earlier time: 0
  vorn::SysProcScanSample(&s, &next, Proc(5, "five", 0, 1), 1000 + 5000000);
  vorn::SysProcScanSample(&s, &next, Proc(6, "six", 0, 1), 4000000);  // new: 0
  vorn::SysProcScanEnd(&s, &next);
  ASSERT_EQ(s.processes.len, 4);
  EXPECT_FLOAT_EQ(FindPid(s, 5)->cpuPercent, 25.0f);  // half a second of two processors' second
  EXPECT_EQ(FindPid(s, 6)->cpuPercent, 0.0f);
  EXPECT_EQ(FindPid(s, 7)->cpuPercent, 0.0f);
  EXPECT_EQ(FindPid(s, 9)->cpuPercent, 0.0f);
  vorn::SysProcScan same{};
  vorn::SysProcScanBegin(&same, t0 + 10000000);  // no time passed: no interval
  EXPECT_EQ(same.interval, 0u);
  vorn::SysStateFree(&s);
}

TEST(SysSortProcesses, CpuDescendingKeepsTheBusiestTiesByMemory) {
  vorn::SysState s{};
  vorn::SysStateReset(&s, 1);
  for (int i = 0; i < 15; i++) s.processes.Append(Proc(100 + i, "p", (float)(i % 5), (u64)(i * 10)));
  vorn::SysSortProcesses(&s, vorn::ProcessSortCpu, true, 10);
  ASSERT_EQ(s.processes.len, 10);
  // Shares 4, 3 and 2 (three each, by memory), then the share-1 process with the most memory.
  int wantPids[] = {114, 109, 104, 113, 108, 103, 112, 107, 102, 111};
  for (int i = 0; i < 10; i++) EXPECT_EQ(s.processes[i].pid, wantPids[i]) << i;
  vorn::SysStateFree(&s);
}

TEST(SysSortProcesses, EachFieldAndDirection) {
  struct {
    int sort;
    bool descending;
    int limit;
    std::vector<int> pids;
  } cases[] = {
      {vorn::ProcessSortPid, false, 0, {1, 2, 3, 4}},
      {vorn::ProcessSortPid, true, 2, {4, 3}},
      {vorn::ProcessSortName, false, 0, {3, 1, 4, 2}},  // alpha, Beta, gamma, Zed
      {vorn::ProcessSortMemory, true, 0, {2, 4, 1, 3}},
      {vorn::ProcessSortCpu, false, 0, {4, 3, 1, 2}},  // not a number sorts below every share
      {9, false, 3, {2, 4, 1}},                        // unknown field: order kept, still cut
  };
  for (auto& c : cases) {
    vorn::SysState s{};
    vorn::SysStateReset(&s, 1);
    s.processes.Append(Proc(2, "Zed", 5, 400));
    s.processes.Append(Proc(4, "gamma", NAN, 300));
    s.processes.Append(Proc(1, "Beta", 1, 200));
    s.processes.Append(Proc(3, "alpha", 1, 100));
    vorn::SysSortProcesses(&s, c.sort, c.descending, c.limit);
    std::vector<int> got;
    for (const vorn::ProcessInfo& p : s.processes) got.push_back(p.pid);
    EXPECT_EQ(got, c.pids) << c.sort << " " << c.descending;
    vorn::SysStateFree(&s);
  }
}

TEST(SysFormat, BytesAndPercentages) {
  struct {
    u64 bytes;
    const char* text;
  } bytes[] = {{0, "0 B"},
               {1023, "1023 B"},
               {1024, "1.0 KB"},
               {1536, "1.5 KB"},
               {1048575, "1024.0 KB"},
               {1048576, "1.0 MB"},
               {1073741823, "1024.0 MB"},
               {1073741824, "1.0 GB"},
               {5ull << 40, "5120.0 GB"}};
  for (auto& c : bytes) EXPECT_EQ(Std(vorn::FormatBytesTemp(c.bytes)), c.text) << c.bytes;
  EXPECT_EQ(Std(vorn::FormatPctTemp(42.26f, 1)), "42.3%");
  EXPECT_EQ(Std(vorn::FormatPctTemp(42.26f, 0)), "42%");
  EXPECT_EQ(Std(vorn::FormatPctTemp(42.26f, 3)), "42.3%");
  EXPECT_EQ(Std(vorn::FormatPctTemp(100.0f, 0)), "100%");
}

TEST(GpuProbe, NoAcceleratorGivesMinusOne) {
  vorn::GpuProbeFree();
  EXPECT_EQ(vorn::GpuUsagePercent(), -1.0f);
  EXPECT_FALSE(vorn::GpuAvailable());
  EXPECT_EQ(vorn::GpuUsagePercent(), -1.0f);
  vorn::GpuProbeFree();
  EXPECT_EQ(vorn::GpuUsagePercent(), -1.0f);
}

TEST(SysStateInit, EmptiesTheListsAndZeroesTheReadings) {
  vorn::SysState s{};
  s.processes.Append(Proc(1, "x", 1, 1));
  s.prevCpu.Append(vorn::ProcCpuTime{1, 5});
  s.cpuPercent = 12;
  s.memTotal = 99;
  s.cpuSampled = true;
  vorn::SysStateInit(&s);
  EXPECT_EQ(s.processes.len, 0);
  EXPECT_EQ(s.prevCpu.len, 0);
  EXPECT_EQ(s.cpuPercent, 0.0f);
  EXPECT_EQ(s.memTotal, 0u);
  EXPECT_FALSE(s.cpuSampled);
  EXPECT_GE(s.cpuCount, 1);
  // What sysconf answers when it fails, or on one processor.
  for (int count : {-1, 0, 1}) {
    vorn::SysStateReset(&s, count);
    EXPECT_EQ(s.cpuCount, 1) << count;
  }
  vorn::SysStateReset(&s, 2);
  EXPECT_EQ(s.cpuCount, 2);
}

// The thread's CPU time as getrusage counts it, an independent reading of the same clock.
double RusageThreadSeconds() {
  struct rusage u;
  getrusage(RUSAGE_THREAD, &u);
  return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpu() {
  double s = -1;
  EXPECT_TRUE(vorn::SysSelfThreadCpu(&s));
  return s;
}

TEST(SysSelfThreadCpu, GrowsOverABusyLoopOfThisThreadOnly) {
  double start = ThreadCpu(), other = -1;
  EXPECT_TRUE(vorn::ClockThreadCpuSeconds(&other));
  EXPECT_NEAR(other, start, 0.05);
  EXPECT_TRUE(vorn::SysSelfThreadCpu(nullptr));
  // Spin until a tenth of a second of CPU is used; the wall-clock bound only ends a stuck clock.
  auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  volatile u64 sink = 0;
  while (ThreadCpu() - start < 0.1 && std::chrono::steady_clock::now() < wallEnd) {
    for (int i = 0; i < 100000; i++) sink = sink + (u64)i;
  }
  double busy = ThreadCpu();
  EXPECT_GE(busy - start, 0.1);
  EXPECT_NEAR(busy, RusageThreadSeconds(), 0.05);
  // Another thread's work is not this thread's time.
  std::thread worker([] {
    double t0 = ThreadCpu();
    volatile u64 spin = 0;
    while (ThreadCpu() - t0 < 0.2) spin = spin + 1;
  });
  worker.join();
  EXPECT_LT(ThreadCpu() - busy, 0.1);
}

TEST(SysSelfPrivateMemory, GrowsByWhatTheProcessTouches) {
  u64 before = 0;
  ASSERT_TRUE(vorn::SysSelfPrivateMemory(&before));
  EXPECT_GT(before, 0u);
  EXPECT_TRUE(vorn::SysSelfPrivateMemory(nullptr));
  const size_t size = 100u << 20;
  char* block = (char*)malloc(size);
  ASSERT_NE(block, nullptr);
  memset(block, 0x5a, size);
  u64 after = 0;
  ASSERT_TRUE(vorn::SysSelfPrivateMemory(&after));
  EXPECT_EQ(((volatile char*)block)[size - 1], 0x5a);
  free(block);
  EXPECT_GE(after, before + (90u << 20)) << before << " " << after;
}

TEST_F(SysMonitorFixture, PrivateMemoryIsAnonymousPlusSwappedKilobytes) {
  vorn::SysSetProcRoot(tree.path.c_str());
  struct Case {
    const char* status;
    bool ok;
    u64 bytes;
  } cases[] = {
      {"Name:\tx\nVmRSS:\t  5000 kB\nRssAnon:\t  1000 kB\nRssFile:\t  4000 kB\nVmSwap:\t  24 kB\n", true,
       1024u * 1024u},
      {"RssAnon:\t 7 kB\n", true, 7u * 1024u},  // no swap line: nothing swapped
      {"VmRSS:\t 9 kB\nVmSwap:\t 1 kB\n", false, 0},
  };
  for (const Case& c : cases) {
    Write("self/status", c.status);
    u64 out = 77;
    EXPECT_EQ(vorn::SysSelfPrivateMemory(&out), c.ok) << c.status;
    EXPECT_EQ(out, c.ok ? c.bytes : 77u) << c.status;
  }
  std::filesystem::remove(tree / "self/status");
  u64 out = 77;
  EXPECT_FALSE(vorn::SysSelfPrivateMemory(&out));
  EXPECT_EQ(out, 77u);
}

}  // namespace sys_monitor_test
