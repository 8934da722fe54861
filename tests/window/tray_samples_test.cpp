// The status tray's sampler: the proc files' readers over odd texts (a table); source folders
// made in a temporary folder (stat, meminfo, net/dev, diskstats and power supplies, well formed,
// malformed and missing) read as the tray reads them; and two readings of a fixture proc tree a
// second apart turned into one sample of every history; the history keeps its newest 60,
// counters that went back give no rate, and readings too close are skipped.

#include "window/tray_samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/sys_monitor.h"
#include "window/app_view.h"

namespace {

constexpr u64 kSecond = 1000000000ull;
constexpr u64 kKiB = 1024, kGiB = 1024ull * 1024 * 1024;

// The tray reads the folder for the scope, and this machine again after it.
struct TraySourceGuard {
  explicit TraySourceGuard(const std::string& folder) { TraySetSource(folder.c_str()); }
  ~TraySourceGuard() { TraySetSource(nullptr); }
};

std::string Fixture(const char* tree) { return std::string(MVX_TEST_DATA_DIR) + "/proc_tray/" + tree; }

TEST(TrayParse, StatGivesTheSummaryThenEachCore) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::vector<u64> busy, total;
  };
  const Case cases[] = {
      {"summary and two cores",
       "cpu  10 1 4 80 5 0 0 0 3 0\ncpu0 5 0 2 40 3 0 0 0\ncpu1 5 1 2 40 2 0 0 0\n",
       true,
       {15, 7, 8},
       {100, 50, 50}},
      // Guest time is counted in user already; only the first eight add up.
      {"guests not counted twice", "cpu 10 0 0 90 0 0 0 0 77 77\n", true, {10}, {100}},
      {"an old kernel's four fields", "cpu 10 0 10 80\n", true, {20}, {100}},
      {"a core before the summary is not a core", "cpu0 1 1 1 1\ncpu 1 0 0 3 0\n", true, {1}, {4}},
      {"too few numbers", "cpu 1 2 3\n", false, {}, {}},
      {"no cpu line", "intr 1 2 3\nctxt 4\n", false, {}, {}},
      {"a word where a number should be", "cpu 1 2 x 4 5\n", false, {}, {}},
      // A count past 64 bits is no count: the line is left out rather than summed round.
      {"a number too large", "cpu 18446744073709551616 0 0 1\ncpu0 1 1 1 1\n", false, {}, {}},
      {"a negative count", "cpu -1 0 0 3\n", false, {}, {}},
      {"a core line without its numbers", "cpu 1 0 0 3\ncpu0\ncpu1 1 0 0 3\n", true, {1, 1}, {4, 4}},
      {"cpu words that are no CPU", "cpu 1 0 0 3\ncpufreq 9 9 9 9\ncpu_x 9 9 9 9\n", true, {1}, {4}},
      {"the last line without its line end", "cpu 2 0 0 2", true, {2}, {4}},
      {"empty", "", false, {}, {}},
  };
  for (const Case& c : cases) {
    TrayCounters t;
    EXPECT_EQ(TrayParseStat(S(c.text), &t), c.ok) << c.name;
    EXPECT_EQ(t.busy, c.busy) << c.name;
    EXPECT_EQ(t.total, c.total) << c.name;
  }
}

TEST(TrayParse, MeminfoDiskstatsAndNetDev) {
  TrayCounters t;
  // Without MemAvailable the free, buffer and cache pages are what is available.
  ASSERT_TRUE(TrayParseMeminfo(S("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n"), &t));
  EXPECT_EQ(t.memTotal, 1000 * kKiB);
  EXPECT_EQ(t.memAvailable, 400 * kKiB);
  EXPECT_EQ(t.commitLimit, 0u);
  // Available above the total (a kernel's rounding) is the total.
  ASSERT_TRUE(TrayParseMeminfo(S("MemAvailable: 2000 kB\nMemTotal: 1000 kB\nCommitted_AS: 7 kB\n"), &t));
  EXPECT_EQ(t.memAvailable, 1000 * kKiB);
  EXPECT_EQ(t.commitUsed, 7 * kKiB);
  EXPECT_FALSE(TrayParseMeminfo(S("MemFree: 100 kB\n"), &t)) << "no total";

  // Devices with fewer than ten counters (old partition lines) and unreadable lines are left out.
  ASSERT_TRUE(TrayParseDiskstats(S("   8 0 sda 1 2 3 4 5 6 7 8 9 321 11\n   8 1 sda1 1 2 3 4\nnonsense\n"
                                   " 259 0 nvme0n1 1 1 1 1 1 1 1 1 1 7 1 0 0 0 0\n"),
                                 &t));
  ASSERT_EQ(t.diskBusyMs.size(), 2u);
  EXPECT_EQ(t.diskBusyMs[0].first, "sda");
  EXPECT_EQ(t.diskBusyMs[0].second, 321u);
  EXPECT_EQ(t.diskBusyMs[1].first, "nvme0n1");
  EXPECT_EQ(t.diskBusyMs[1].second, 7u);
  EXPECT_FALSE(TrayParseDiskstats(S("   8 1 sda1 1 2 3 4\n"), &t));

  // The loopback is not the network; a name may run into its first number.
  const std::string dev =
      "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n"
      "    lo: 500 1 0 0 0 0 0 0 500 1 0 0 0 0 0 0\n"
      "eth0:100 1 0 0 0 0 0 0 20 1 0 0 0 0 0 0\n"
      "  br-1: 3 1 0 0 0 0 0 0 4 1 0 0 0 0 0 0\n"
      "  short: 1 2 3\n";
  ASSERT_TRUE(TrayParseNetDev(S(dev), &t));
  EXPECT_EQ(t.networkBytes, 127u);
  EXPECT_FALSE(TrayParseNetDev(S("Inter-| Receive\n face |bytes\n"), &t)) << "no interface";
}

// A source folder as a test writes it: each file's path under the folder and its text; a path
// ending in "/" is a folder of its own.
using SourceFiles = std::map<std::string, std::string>;

void WriteSource(const std::string& root, const SourceFiles& files) {
  for (const auto& [rel, text] : files) {
    std::filesystem::path full = root + "/" + rel;
    if (rel.back() == '/') {
      std::filesystem::create_directories(full);
      continue;
    }
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
}

const char* const kNetHeading =
    "Inter-|   Receive                            |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets\n";

// Source folders of the proc files and the power supplies, each read as the tray reads them: the
// well-formed lines count, the malformed ones are left out, and a file that is missing or cannot
// be read gives none of its part; no CPU line is no reading.
TEST(TraySource, SourceFoldersReadAsTheTrayReadsThem) {
  struct Case {
    const char* name;
    SourceFiles files;
    bool valid;
    std::vector<u64> total;
    u64 memTotalKb, memAvailableKb, commitUsedKb, commitLimitKb;
    u64 networkBytes;
    size_t disks;
    int battery;  // -1: none
    bool onMains;
  };
  const std::string cpu = "cpu 10 0 10 80 0 0 0 0\ncpu0 10 0 10 80 0 0 0 0\n";
  const std::string mem = "MemTotal: 1000 kB\nMemAvailable: 600 kB\nCommitLimit: 2000 kB\nCommitted_AS: 500 kB\n";
  const std::string net = std::string(kNetHeading) + "  eth0: 100 1 0 0 0 0 0 0 50 1 0 0 0 0 0 0\n";
  const std::string disk = "   8 0 sda 1 2 3 4 5 6 7 8 9 40 11\n";
  const Case cases[] = {
      {"a laptop on mains",
       {{"stat", cpu},
        {"meminfo", mem},
        {"net/dev", net},
        {"diskstats", disk},
        {"power_supply/AC/type", "Mains\n"},
        {"power_supply/AC/online", "1\n"},
        {"power_supply/BAT0/type", "Battery\n"},
        {"power_supply/BAT0/capacity", "42\n"}},
       true,
       {100, 100},
       1000,
       600,
       500,
       2000,
       150,
       1,
       42,
       true},
      {"malformed lines among good ones",
       {{"stat", "cpu 10 0 10 80\nintr x\ncpu0 1 2\ncpu0 5 0 5 40\ncpuX 1 1 1 1\ncpu1 5 0 5 -40\n"},
        {"meminfo", "MemTotal 5 kB\nMemTotal: 1000 kB\nMemAvailable: lots kB\nMemFree:\nCached: 100 kB\n"},
        {"net/dev", std::string(kNetHeading) + "eth0 100 1 0 0 0 0 0 0 50\n: 1 2 3 4 5 6 7 8 9\n" +
                        "  wlan0: 7 1 0 0 0 0 0 0 3 1\n  eth1: 1 2 x\n"},
        {"diskstats", "8 0\n   8 0 sda 1 2 3\n" + disk + "x y sdb 1 2 3 4 5 6 7 8 9 10\n"}},
       true,
       {100, 50},
       1000,
       100,
       0,
       0,
       10,
       1,
       -1,
       false},
      {"the last lines without their line ends",
       {{"stat", "cpu 1 1 1 1"},
        {"meminfo", "MemTotal: 10 kB"},
        {"net/dev", std::string(kNetHeading) + "e: 1 0 0 0 0 0 0 0 1"}},
       true,
       {4},
       10,
       0,
       0,
       0,
       2,
       0,
       -1,
       false},
      {"no CPU line is no reading",
       {{"stat", "intr 1 2 3\n"}, {"meminfo", mem}},
       false,
       {},
       1000,
       600,
       500,
       2000,
       0,
       0,
       -1,
       false},
      {"empty files",
       {{"stat", ""}, {"meminfo", ""}, {"net/dev", ""}, {"diskstats", ""}},
       false,
       {},
       0,
       0,
       0,
       0,
       0,
       0,
       -1,
       false},
      {"a folder where a file should be", {{"stat/", ""}, {"meminfo/", ""}}, false, {}, 0, 0, 0, 0, 0, 0, -1, false},
      {"an empty folder", {{"power_supply/", ""}}, false, {}, 0, 0, 0, 0, 0, 0, -1, false},
      // Only the machine's battery counts: not a wireless mouse's, nor one whose capacity is not a
      // number; of two, the first by name; a capacity out of range is brought into it.
      {"a mouse's battery and an unreadable one",
       {{"stat", cpu},
        {"power_supply/hidpp_battery_0/type", "Battery\n"},
        {"power_supply/hidpp_battery_0/scope", "Device\n"},
        {"power_supply/hidpp_battery_0/capacity", "80\n"},
        {"power_supply/BAT0/type", "Battery\n"},
        {"power_supply/BAT0/capacity", "unknown\n"}},
       true,
       {100, 100},
       0,
       0,
       0,
       0,
       0,
       0,
       -1,
       false},
      {"two batteries, the first by name",
       {{"stat", cpu},
        {"power_supply/BAT1/type", "Battery\n"},
        {"power_supply/BAT1/capacity", "10\n"},
        {"power_supply/BAT0/type", "Battery\n"},
        {"power_supply/BAT0/capacity", "150\n"},
        {"power_supply/usb/type", "USB\n"},
        {"power_supply/usb/online", "1\n"},
        {"power_supply/AC/type", "Mains\n"},
        {"power_supply/AC/online", "0\n"}},
       true,
       {100, 100},
       0,
       0,
       0,
       0,
       0,
       0,
       100,
       false},
  };
  for (const Case& c : cases) {
    TestDir dir;
    WriteSource(dir.path, c.files);
    TraySourceGuard source(dir.path);
    TrayCounters t = TrayReadCounters(5 * kSecond);
    EXPECT_EQ(t.valid, c.valid) << c.name;
    EXPECT_EQ(t.atNs, 5 * kSecond) << c.name;
    EXPECT_EQ(t.total, c.total) << c.name;
    EXPECT_EQ(t.memTotal, c.memTotalKb * kKiB) << c.name;
    EXPECT_EQ(t.memAvailable, c.memAvailableKb * kKiB) << c.name;
    EXPECT_EQ(t.commitUsed, c.commitUsedKb * kKiB) << c.name;
    EXPECT_EQ(t.commitLimit, c.commitLimitKb * kKiB) << c.name;
    EXPECT_EQ(t.networkBytes, c.networkBytes) << c.name;
    EXPECT_EQ(t.diskBusyMs.size(), c.disks) << c.name;
    vorn::SysState power{};
    TrayReadBattery(&power);
    EXPECT_EQ(power.hasBattery, c.battery >= 0) << c.name;
    if (c.battery >= 0) {
      EXPECT_EQ(int(power.batteryPercent), c.battery) << c.name;
      EXPECT_EQ(power.onAcPower, c.onMains) << c.name;
    }
  }
}

// A source that is not there reads as a machine without counters or a battery; once it is unset
// the headless test platform reads no machine either, whatever this one is doing.
TEST(TraySource, AMissingSourceAndTheHeadlessPlatformReadNothing) {
  TestDir dir;
  for (bool named : {true, false}) {
    TraySourceGuard source(named ? dir / "not-there" : std::string());
    EXPECT_FALSE(TrayReadCounters(kSecond).valid) << named;
    vorn::SysState power{};
    power.hasBattery = true;
    TrayReadBattery(&power);
    EXPECT_FALSE(power.hasBattery) << named;
    CaptionMonitors m;
    TraySampleInto(&m, kSecond);
    TraySampleInto(&m, 3 * kSecond);
    EXPECT_EQ(m.samples, 0) << named << ": no graph draws a line";
  }
}

// The fixture trees' readings a second apart: the CPU went from 700 of 1500 busy ticks to 800 of
// 1700 (50 %), core 0 to 80 % and core 1 to 27 %; 6 of 8 GiB of memory and 4 of 16 GiB of commit
// are in use; the NVMe disk was busy 900 of 1000 ms (its neighbours less, a new disk has no
// rate); eth0 and wlan0 moved 3,500 bytes while the loopback's traffic does not count.
TEST(TraySamples, TwoReadingsOfTheProcTreeMakeOneSampleOfEveryHistory) {
  CaptionMonitors m;
  {
    TraySourceGuard source(Fixture("before"));
    TraySampleInto(&m, 10 * kSecond);
  }
  EXPECT_TRUE(m.last.valid);
  EXPECT_EQ(m.samples, 0) << "one reading is no sample yet";
  {
    TraySourceGuard source(Fixture("after"));
    TraySampleInto(&m, 11 * kSecond);
  }
  ASSERT_EQ(m.samples, 1);
  EXPECT_EQ(m.cpu[0], 50);
  ASSERT_EQ(m.coreCount, 2);
  ASSERT_EQ(m.cores.size(), size_t(2 * kCaptionHistory));
  EXPECT_EQ(m.cores[0], 80);
  EXPECT_EQ(m.cores[kCaptionHistory], 27);
  EXPECT_EQ(m.memoryTotal, 8 * kGiB);
  EXPECT_EQ(m.memoryUsed, 6 * kGiB);
  EXPECT_EQ(m.memory[0], 75);
  EXPECT_EQ(m.commitUsed, 4 * kGiB);
  EXPECT_EQ(m.commitLimit, 16 * kGiB);
  EXPECT_EQ(m.commit[0], 25);
  EXPECT_EQ(m.disk[0], 90);
  EXPECT_EQ(m.network[0], 3500u);
  EXPECT_EQ(m.gpuCount, 0) << "no GPU source here";

  // A reading half a second after the last is too close and leaves everything as it was.
  {
    TraySourceGuard source(Fixture("before"));
    TraySampleInto(&m, 11 * kSecond + kSecond / 4);
  }
  EXPECT_EQ(m.samples, 1);
  EXPECT_EQ(m.last.atNs, 11 * kSecond);
  // A missing proc tree is no reading: the last one is kept.
  {
    TraySourceGuard source(Fixture("nowhere"));
    TraySampleInto(&m, 20 * kSecond);
  }
  EXPECT_EQ(m.samples, 1);
  EXPECT_TRUE(m.last.valid);
}

TrayCounters Reading(u64 atNs, u64 busy, u64 total, u64 networkBytes, int cores = 1) {
  TrayCounters t;
  t.valid = true;
  t.atNs = atNs;
  for (int i = 0; i <= cores; i++) {
    t.busy.push_back(busy);
    t.total.push_back(total);
  }
  t.memTotal = 100;
  t.memAvailable = 40;
  t.commitLimit = 0;  // no limit known: 0 %
  t.networkBytes = networkBytes;
  return t;
}

TEST(TraySamples, TheHistoryKeepsItsNewestSixtyAndCountersThatWentBackGiveNoRate) {
  CaptionMonitors m;
  // Sample k (from 1) has a load of k % (k busy ticks of 100 more) and k kB/s.
  TrayCounters last = Reading(0, 0, 0, 0);
  u64 busy = 0, total = 0, bytes = 0;
  for (int k = 1; k <= 70; k++) {
    busy += u64(k);
    total += 100;
    bytes += u64(k) * 1000;
    TrayCounters now = Reading(u64(k) * kSecond, busy, total, bytes);
    TrayAddSample(&m, last, now);
    last = now;
  }
  ASSERT_EQ(m.samples, kCaptionHistory);
  EXPECT_EQ(m.cpu[0], 11) << "the oldest kept is the 11th";
  EXPECT_EQ(m.cpu[kCaptionHistory - 1], 70) << "the newest at the end";
  EXPECT_EQ(m.cores[kCaptionHistory - 1], 70);
  EXPECT_EQ(m.network[kCaptionHistory - 1], 70000u);
  EXPECT_EQ(m.memory[kCaptionHistory - 1], 60);
  EXPECT_EQ(m.commit[kCaptionHistory - 1], 0);

  // Counters that went back (a machine's counters reset, an interface gone) give 0, not a wrap.
  TrayCounters back = Reading(71 * kSecond, 0, 0, 0);
  TrayAddSample(&m, last, back);
  EXPECT_EQ(m.cpu[kCaptionHistory - 1], 0);
  EXPECT_EQ(m.network[kCaptionHistory - 1], 0u);

  // Another number of cores starts their histories again.
  TrayCounters four = Reading(72 * kSecond, 50, 100, 0, 4);
  TrayCounters four2 = Reading(73 * kSecond, 100, 200, 0, 4);
  TrayAddSample(&m, four, four2);
  ASSERT_EQ(m.coreCount, 4);
  ASSERT_EQ(m.cores.size(), size_t(4 * kCaptionHistory));
  EXPECT_EQ(m.cores[3 * kCaptionHistory + kCaptionHistory - 1], 50);
  EXPECT_EQ(m.cores[3 * kCaptionHistory], 0) << "no history before";

  // An invalid reading on either side adds nothing.
  int samples = m.samples;
  TrayAddSample(&m, TrayCounters{}, four2);
  TrayAddSample(&m, four2, TrayCounters{});
  EXPECT_EQ(m.samples, samples);
  EXPECT_EQ(m.cpu[kCaptionHistory - 1], 50);
}

}  // namespace
