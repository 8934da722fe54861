// The processes place over a scripted back end in a headless window: the merge of snapshots, the
// order of rows (pinned first, ties by pid both ways), the filter's clauses, the columns that drop
// and come back, the keys, the preview, the commands and their messages, and the monitors with
// their widths that grow at once and shrink late and end when their pid is reused; the panel and a
// monitor strip drawn as pictures.

#include "places/processes/processes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/command_args.h"
#include "places/place_frame.h"
#include "places/place_list.h"
#include "places/processes/processes_internal.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "transfer/view_window_fixture.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"
#include "window/feature_timers.h"
#include "window/notifications.h"

namespace {

// --- The scripted back end ---

struct Script {
  std::vector<ProcInfo> values;
  std::vector<std::string> names;  // kept apart so the values' strings stay put
  u64 generation = 0;
  int wanted = 0;
  std::vector<std::string> calls;  // "end 12", "suspend 12", "resume 12", "named x"
  bool fail = false;
  int namedFound = 0, namedEnded = 0;
};
Script* gScript = nullptr;

const ProcBackend kScripted{
    [] { return true; },
    [](int ms) { gScript->wanted = ms; },
    [] { return gScript->generation; },
    [](base::Vec<ProcInfo*>* list, ProcTotals* totals) {
      ProcInfosSync(list, gScript->values.data(), (int)gScript->values.size());
      *totals = ProcTotals{12.5f, 4ull << 30, 16ull << 30};
    },
    [](u32) { return base::Str("alice"); },
    [](u32 pid) { return base::fmt("prog --id %u", pid); },
    [](base::Str name, int* found, base::Str* error) {
      gScript->calls.push_back("named " + std::string(name.s, (size_t)name.len));
      *found = gScript->namedFound;
      if (gScript->namedEnded < gScript->namedFound) *error = base::Str("permission denied");
      return gScript->namedEnded;
    },
    [] { return 1000u; },
    [](u32 pid, u64, base::Str* error) {
      gScript->calls.push_back("end " + std::to_string(pid));
      if (gScript->fail) *error = base::Str("no such process");
      return !gScript->fail;
    },
    [](u32 pid, u64, bool suspend, base::Str* error) {
      gScript->calls.push_back((suspend ? "suspend " : "resume ") + std::to_string(pid));
      if (gScript->fail) *error = base::Str("no such process");
      return !gScript->fail;
    },
    [] {},
};

struct P {
  u32 pid;
  const char* name;
  float cpu = 0;
  u64 mem = 0;
  u64 start = 100;
  i32 threads = 1;
  double read = 0;
};

class ProcessesTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    Reload();
    gScript = &script;
    ProcessesSetBackend(&kScripted);
  }
  void TearDown() override {
    ProcessesShutdown();
    ProcessesSetBackend(nullptr);
    gScript = nullptr;
    ViewWindowTest::TearDown();
  }
  void Snapshot(const std::vector<P>& list) {
    script.names.clear();
    script.names.reserve(list.size());
    script.values.clear();
    for (const P& p : list) {
      script.names.push_back(p.name);
      ProcInfo v;
      v.pid = p.pid;
      v.name = base::Str(script.names.back().data(), (int)script.names.back().size());
      v.cpu = p.cpu;
      v.activePrivate = p.mem;
      v.startTime = p.start;
      v.threads = p.threads;
      v.diskReadRate = p.read;
      script.values.push_back(v);
    }
    script.generation++;
  }
  // The place shown and a tick applying the newest snapshot.
  void Show() {
    ASSERT_TRUE(AppShowProcesses(view));
    Tick();
  }
  void Tick() {
    ProcessesOnTick(view, &ctx, nullptr);
    Draw();
  }
  std::vector<u32> Order() {
    TempArenaScope scope;
    ProcRows rows = LoadProcRows(view, base::GetTempArena());
    std::vector<u32> out;
    for (int i = 0; i < rows.count; i++) out.push_back(rows.records[rows.order[i]]->pid);
    return out;
  }
  void Filter(const char* text) {
    vorn::InputSetValue(&view->filterInput, S(text));
    view->filterText = base::Str();
  }
  void Key(int key) {
    vorn::KeyEvent ev;
    ev.key = key;
    ev.down = true;
    EXPECT_TRUE(ProcessesPanelOnKey(view, &ctx, &ev));
  }
  std::string Newest() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? std::string(n->message.s, (size_t)n->message.len) : std::string();
  }
  Script script;
};

TEST_F(ProcessesTest, SnapshotsMergeIntoTheListKeepingRecordsInPlace) {
  Snapshot({{10, "a"}, {20, "b"}, {30, "c"}});
  Show();
  const ProcInfo* b = ProcFindPid(20);
  ASSERT_NE(b, nullptr);
  // b gets new figures in place, c leaves, d joins at the end, and a pid reused by a new program
  // (another start time) is a new record.
  Snapshot({{10, "a"}, {20, "b", 55.f}, {40, "d"}, {10, "a", 0, 0, 999}});
  Tick();
  EXPECT_EQ(ProcFindPid(20), b);
  EXPECT_FLOAT_EQ(b->cpu, 55.f);
  const base::Vec<ProcInfo*>& list = ProcessesList();
  std::vector<std::pair<u32, u64>> seen;
  for (const ProcInfo* p : list) seen.push_back({p->pid, p->startTime});
  EXPECT_EQ(seen, (std::vector<std::pair<u32, u64>>{{10, 100}, {20, 100}, {40, 100}, {10, 999}}));
  EXPECT_EQ(std::string(list[2]->name.s), "d");  // its own NUL-terminated copy
  EXPECT_EQ(script.wanted, 2000);                // the test's window is not the active one
}

TEST_F(ProcessesTest, RowsSortPinnedFirstWithThePidAsTheTieBothWays) {
  Snapshot({{30, "zeta", 5}, {10, "Alpha", 5}, {20, "beta", 9}, {40, "gamma", 1}});
  Show();
  SettingsToggleProcessPinned(S("GAMMA"));  // names are pinned ignoring case
  struct Case {
    const char* column;
    int direction;
    std::vector<u32> order;
  };
  const Case cases[] = {
      {"CPU", 0, {40, 20, 10, 30}},    // CPU sorts descending by default; 10 and 30 tie: smaller pid first
      {"CPU", 1, {40, 10, 30, 20}},    // ascending: the tie keeps the smaller pid first too
      {"Name", 0, {40, 10, 20, 30}},   // names ignore case
      {"name", -1, {40, 30, 20, 10}},  // the pinned row stays on top when the direction flips
      {"PID", 0, {40, 10, 20, 30}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ProcessesSetSort(view, S(c.column), c.direction)) << c.column;
    EXPECT_EQ(Order(), c.order) << c.column << " " << c.direction;
  }
  EXPECT_FALSE(ProcessesSetSort(view, S("Colour"), 0));
  SettingsToggleProcessPinned(S("gamma"));
}

TEST_F(ProcessesTest, FilterWordsAndClauses) {
  Snapshot({{10, "chrome", 2, 100 << 20},
            {20, "chrome-helper", 8, 600ull << 20},
            {30, "bash", 0.5f, 4 << 20},
            {1234, "svchost", 20, 50 << 20}});
  Show();
  ProcessesSetSort(view, S("PID"), 1);
  struct Case {
    const char* filter;
    std::vector<u32> order;
  };
  const Case cases[] = {
      {"chrome", {10, 20}},
      {"-chrome", {30, 1234}},
      {":cpu > 5", {20, 1234}},
      {":cpu>5", {20, 1234}},  // a clause, operator and number without spaces filter alike
      {":mem > 500mb", {20}},
      {":pid 1234", {1234}},
      {":pid -1234", {10, 20, 30}},  // a minus sign lists every process but that one
      {"chrome :cpu <= 2", {10}},
  };
  for (const Case& c : cases) {
    Filter(c.filter);
    EXPECT_EQ(Order(), c.order) << c.filter;
  }
}

TEST_F(ProcessesTest, NarrowPanelsDropThreadsThenDiskWriteThenDiskRead) {
  Snapshot({{10, "a", 1, 1000, 100, 12, 2048}});
  Show();
  TempArenaScope scope;
  ProcRows rows = LoadProcRows(view, base::GetTempArena());
  // Without a window texts count 7 points a byte, so the widths follow from the texts alone.
  ProcColumnLayout wide = ProcComputeColumns(nullptr, rows, 2000);
  float base =
      56 + 26 + wide.widths[kProcColPid] + 10 + wide.widths[kProcColCpu] + 10 + wide.widths[kProcColMemory] + 10 + 20;
  float read = wide.widths[kProcColDiskRead] + 10, write = wide.widths[kProcColDiskWrite] + 10,
        threads = wide.widths[kProcColThreads] + 10;
  struct Case {
    float width;
    bool read, write, threads;
  };
  const Case cases[] = {
      {base + read + write + threads, true, true, true}, {base + read + write + threads - 1, true, true, false},
      {base + read + write - 1, true, false, false},     {base + read - 1, false, false, false},
      {base + read + threads, true, false, false},  // Threads never jumps over a missing Disk write
  };
  for (const Case& c : cases) {
    ProcColumnLayout l = ProcComputeColumns(nullptr, rows, c.width);
    EXPECT_EQ(l.shown[kProcColDiskRead], c.read) << c.width;
    EXPECT_EQ(l.shown[kProcColDiskWrite], c.write) << c.width;
    EXPECT_EQ(l.shown[kProcColThreads], c.threads) << c.width;
    EXPECT_GE(l.widths[kProcColName], 56);
  }
  EXPECT_EQ(std::string(ProcColumnTextTemp(rows.records[0], kProcColDiskRead).s), "2 KB/s");
}

TEST_F(ProcessesTest, KeysMoveTheSelectionByIdentity) {
  std::vector<P> list;
  for (u32 pid = 1; pid <= 50; pid++) list.push_back({pid, "p"});
  Snapshot(list);
  Show();
  ProcessesSetSort(view, S("PID"), 1);
  constexpr int kPageDown = 34, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;
  Key(kDown);  // without a selection the first row is taken
  EXPECT_EQ(view->placeList.procSelected, 1u);
  Key(kDown);
  EXPECT_EQ(view->placeList.procSelected, 2u);
  Key(kEnd);
  EXPECT_EQ(view->placeList.procSelected, 50u);
  Key(kPageDown);  // Page Down on the last row stays on it
  EXPECT_EQ(view->placeList.procSelected, 50u);
  Key(kHome);
  EXPECT_EQ(view->placeList.procSelected, 1u);
  Key(kUp);
  EXPECT_EQ(view->placeList.procSelected, 1u);
  // The selection follows the process when the order changes.
  view->placeList.procSelected = 7;
  ProcessesSetSort(view, S("PID"), -1);
  Key(kDown);
  EXPECT_EQ(view->placeList.procSelected, 6u);
  vorn::KeyEvent ctrl;
  ctrl.key = kDown;
  ctrl.down = true;
  ctrl.ctrl = true;
  EXPECT_FALSE(ProcessesPanelOnKey(view, &ctx, &ctrl));
}

// The menu opened from the keyboard appears beside the selected row, and at the list's edge
// when the row lies outside the part of the list in view.
TEST_F(ProcessesTest, TheKeyboardMenuOpensBesideTheSelectedRowInsideTheList) {
  std::vector<P> list;
  for (u32 pid = 1; pid <= 200; pid++) list.push_back({pid, "p"});
  Snapshot(list);
  Show();
  ProcessesSetSort(view, S("PID"), 1);
  view->placeList.procSelected = 3;
  Draw();
  vorn::Bounds row = place_frame::BoundsOf(root, "proc-3");
  ASSERT_GT(row.h, 0);
  float x = 0, y = 0;
  ASSERT_TRUE(ProcessesMenuPoint(view, &ctx, &x, &y));
  EXPECT_NEAR(y, row.y + row.h / 2, 1);
  EXPECT_GT(x, row.x);
  EXPECT_LT(x, row.x + row.w);

  view->placeList.procSelected = 200;
  ASSERT_TRUE(ProcessesMenuPoint(view, &ctx, &x, &y));
  vorn::Bounds vp = PlaceListViewport(view);
  ASSERT_GT(vp.h, 0);
  ASSERT_LT(vp.h, 200 * row.h) << "the last row is out of view";
  EXPECT_NEAR(y, vp.y + vp.h, 1);
}

TEST_F(ProcessesTest, PreviewShowsEveryFigure) {
  Snapshot({{10, "parent"}, {20, "child"}});
  script.values[1].ppid = 10;
  script.values[1].workingSetDelta = -2048;
  script.values[1].basePriority = 8;
  script.values[1].kernelTime = 36000000000ull + 600000000ull * 2 + 10000000ull * 3;
  script.values[0].ppid = 7;  // its parent is not running
  Show();
  view->placeList.procSelected = 20;
  TempArenaScope scope;
  KeyValue pairs[kProcPreviewRows];
  int n = ProcPreviewPairs(ProcessSelected(view), pairs);
  ASSERT_EQ(n, kProcPreviewRows);
  auto value = [&](const char* key) {
    for (int i = 0; i < n; i++) {
      if (std::string(pairs[i].key.s, (size_t)pairs[i].key.len) == key)
        return std::string(pairs[i].value.s, (size_t)pairs[i].value.len);
    }
    return std::string("?");
  };
  EXPECT_EQ(value("Parent"), "parent (10)");
  EXPECT_EQ(value("User"), "alice");
  EXPECT_EQ(value("Command line"), "prog --id 20");
  EXPECT_EQ(value("Working set delta"), "-2 KB");
  EXPECT_EQ(value("Base priority"), "8 (Normal)");
  EXPECT_EQ(value("Kernel time"), "1:02:03");
  EXPECT_EQ(value("Image path"), "Unavailable");
  view->placeList.procSelected = 10;
  ProcPreviewPairs(ProcessSelected(view), pairs);
  EXPECT_EQ(value("Parent"), "7 (not running)");
}

TEST_F(ProcessesTest, CommandsActOnTheSelectedProcessAndReportFailures) {
  Snapshot({{10, "a"}, {20, "b"}, {30, "b"}, {1000, "b"}});
  Show();
  CmdRun(view, &ctx, kCmdProcessEnd);  // nothing selected: nothing happens
  EXPECT_TRUE(script.calls.empty());
  view->placeList.procSelected = 20;
  CmdRun(view, &ctx, kCmdProcessSuspend);
  CmdRun(view, &ctx, kCmdProcessResume);
  CmdRun(view, &ctx, kCmdProcessEnd);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"suspend 20", "resume 20", "end 20"}));
  script.fail = true;
  CmdRun(view, &ctx, kCmdProcessEnd);
  EXPECT_EQ(Newest(), "b: no such process");

  // Two others share the name; this program's own process is not counted.
  TempArenaScope scope;
  base::Str name;
  EXPECT_EQ(ProcessSelectedSameNameCount(view, base::GetTempArena(), &name), 2);
  EXPECT_EQ(std::string(name.s, (size_t)name.len), "b");
  script.namedFound = 2;
  script.namedEnded = 1;
  CmdRun(view, &ctx, CmdWithStringArg(kCmdKillProcessByName, S("name"), S("b")));
  EXPECT_EQ(script.calls.back(), "named b");
  EXPECT_EQ(Newest(), "Ended 1 of 2 b: permission denied");
  script.namedFound = 0;
  ProcessesKillByName(view, &ctx, S("nothing"));
  EXPECT_EQ(Newest(), "There is no process named nothing");

  view->placeList.procSelected = 10;
  CmdRun(view, &ctx, kCmdProcessOpenFileLocation);
  EXPECT_EQ(Newest(), "The location of this process is not known");
}

TEST_F(ProcessesTest, MonitorWidthsGrowAtOnceAndShrinkLate) {
  const float pair = 10;
  struct Case {
    float kept, needed, after;
  };
  const Case cases[] = {
      {0, 30, 40},   // a new field takes its need and a pair of slack
      {40, 30, 40},  // within the slack: kept
      {40, 41, 51},  // a text that grew widens the field at once
      {51, 31, 51},  // two pairs too wide at most: kept
      {51, 30, 40},  // more than two pairs too wide: shrinks
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ProcMonitorSettleWidth(c.kept, c.needed, pair), c.after) << c.kept;
  // Fields wrap where the next one no longer fits; a very narrow strip gives each its own line.
  const float widths[] = {50, 30, 40, 40};
  EXPECT_EQ(ProcMonitorLineCount(widths, 4, 1000, 10), 1);
  EXPECT_EQ(ProcMonitorLineCount(widths, 4, 140, 10), 2);
  EXPECT_EQ(ProcMonitorLineCount(widths, 4, 10, 10), 4);
}

TEST_F(ProcessesTest, MonitorsEndWithTheirProcessAndAReusedPid) {
  Snapshot({{10, "a"}, {20, "b"}});
  Show();
  view->placeList.procSelected = 20;
  CmdRun(view, &ctx, kCmdMonitorProcess);
  EXPECT_TRUE(ProcessSelectedMonitored(view));
  EXPECT_GT(ProcMonitorsH(view), 0);
  EXPECT_TRUE(FeatWanted(view, kFeatProcesses));
  Draw();
  EXPECT_NE(ViewFindEl(root, "proc-monitor-close-20"), nullptr);
  // The same pid, now another program: the monitor ends with the old one.
  Snapshot({{10, "a"}, {20, "b", 0, 0, 555}});
  Tick();
  EXPECT_FALSE(ProcMonitored(view, 20, 100));
  EXPECT_EQ(ProcMonitorsH(view), 0);
  EXPECT_EQ(ViewFindEl(root, "proc-monitor-close-20"), nullptr);
  // An empty snapshot keeps the monitors and draws no strip.
  view->placeList.procSelected = 10;
  CmdRun(view, &ctx, kCmdMonitorProcess);
  Snapshot({});
  Tick();
  EXPECT_TRUE(ProcMonitored(view, 10, 100));
  EXPECT_EQ(RenderProcMonitors(view, &ctx), nullptr);
  // Monitor texts: "-" where access is denied.
  ProcInfo denied;
  denied.name = S("x");
  denied.accessDenied = 1;
  TempArenaScope scope;
  base::Str texts[kProcMonitorFields];
  ProcMonitorTexts(&denied, texts);
  for (int f : {5, 10, 11, 12, 13}) EXPECT_EQ(std::string(texts[f].s, (size_t)texts[f].len), "-") << f;
}

TEST_F(ProcessesTest, PanelShowsSummaryRowsAndPinBadge) {
  Snapshot({{10, "alpha", 3}, {20, "beta", 1}});
  Show();
  SettingsToggleProcessPinned(S("beta"));
  Draw();
  EXPECT_NE(ViewFindEl(root, "proc-10"), nullptr);
  EXPECT_NE(ViewFindEl(root, "proc-pin-20"), nullptr);
  EXPECT_NE(ViewFindEl(root, "proc-sort-3"), nullptr);
  SettingsToggleProcessPinned(S("beta"));
}

// The panel and a monitor strip drawn, kept as PNGs in "processes_png": the summary line, the
// sort chevron beside the sorted column's title alone (turning over with the direction), the
// badge on a pinned name's icon, and the strip above the status bar.
TEST_F(ProcessesTest, PanelAndMonitorStripDrawnAsPngs) {
  Snapshot({{10, "alpha", 3, 64ull << 20}, {20, "beta", 1, 32ull << 20}, {30, "gamma", 0.5f, 16ull << 20}});
  Show();
  view->placeList.procSelected = 10;
  view->placeList.procSortColumn = kProcColCpu;
  view->placeList.procSortDesc = 1;
  Draw();
  auto boundsOf = [&](const std::string& id) { return place_frame::BoundsOf(root, id); };
  vorn::Bounds summary = place_frame::TextBounds(root, " processes    CPU "), cpu = boundsOf("proc-sort-3"),
               memory = boundsOf("proc-sort-4"), betaIcon = boundsOf("proc-pin-20");
  ASSERT_GT(summary.w, 0);
  ASSERT_GT(betaIcon.w, 0);
  vorn::HeadlessFrame down(window, kW, kH);
  EXPECT_TRUE(down.WritePng("processes_png", "panel.png"));
  EXPECT_GT(place_frame::Ink(down, summary), 50) << "the summary line";
  EXPECT_GT(place_frame::Ink(down, cpu), 0);

  view->placeList.procSortDesc = 0;
  Draw();
  vorn::HeadlessFrame up(window, kW, kH);
  EXPECT_GT(place_frame::Changed(down, up, cpu), 10) << "the chevron turns over";
  EXPECT_EQ(place_frame::Changed(down, up, memory), 0) << "no chevron beside another title";

  // Pinned, beta (neither selected nor hovered, as before) moves up to the first row; its icon
  // wears the badge, which reaches past the icon's top right corner.
  view->placeList.procSortDesc = 1;
  SettingsToggleProcessPinned(S("beta"));
  Draw();
  vorn::Bounds pinnedIcon = boundsOf("proc-pin-20");
  vorn::HeadlessFrame pinned(window, kW, kH);
  EXPECT_TRUE(pinned.WritePng("processes_png", "pinned.png"));
  SettingsToggleProcessPinned(S("beta"));
  ASSERT_LT(pinnedIcon.y, betaIcon.y) << "pinned names come first";
  vorn::Bounds around{betaIcon.x, betaIcon.y - 3, betaIcon.w + 7, betaIcon.h + 6};
  EXPECT_GT(place_frame::Changed(down, pinned, around, pinnedIcon.y - betaIcon.y), 20) << "the pin badge";

  // A monitor: a strip between the rows and the status bar.
  CmdRun(view, &ctx, kCmdMonitorProcess);
  ASSERT_GT(ProcMonitorsH(view), 0);
  Draw();
  vorn::Bounds close = boundsOf("proc-monitor-close-10");
  ASSERT_GT(close.w, 0);
  vorn::HeadlessFrame monitored(window, kW, kH);
  EXPECT_TRUE(monitored.WritePng("processes_png", "monitor.png"));
  EXPECT_GT(close.y, cpu.y + 3 * cpu.h) << "below the rows";
  EXPECT_LT(close.y + close.h, float(kH)) << "inside the window";
  vorn::Bounds strip{0, close.y - 4, float(kW), close.h + 8};
  EXPECT_GT(place_frame::Changed(down, monitored, strip), 200) << "the strip's fields";
}

}  // namespace
