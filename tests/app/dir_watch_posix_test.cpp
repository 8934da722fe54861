// Folder watching on the pinned kit clock over a real folder shown in a headless window: when seen
// changes reach the list (a burst every 0.2 s, a single change, an inline rename in the way), that
// a closed tab's folder is no longer polled and store paths never are, and, through the real poller
// and fingerprints, that a folder that cannot be opened reports nothing until it is back.

#include "app/dir_watch_posix.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "fs/dir_poll.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/kit_clock.h"
#include "window/tabs.h"

namespace {

constexpr double kT0 = 500.0;

// The scripted change source: a folder flagged here is reported changed at the next question.
std::map<std::string, bool> gFlagged;
std::map<std::string, int> gAsked;
bool ScriptedProbe(base::Str dir, double) {
  std::string path = Std(dir);
  gAsked[path]++;
  bool changed = gFlagged[path];
  gFlagged[path] = false;
  return changed;
}

// The real poller, its threads run inline so the pinned clock rules it; changes it reports are kept.
std::vector<double> gPollerReports;
bool PollerProbe(base::Str dir, double now) {
  gAsked[Std(dir)]++;
  bool changed = DirPollChanged(dir, now);
  if (changed) gPollerReports.push_back(now);
  return changed;
}
bool RunInline(base::Func0 fn) {
  fn.Call();
  return true;
}

class DirWatchTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    DirWatchShutdown();  // the table as a fresh process has it, whatever other windows watched
    gFlagged.clear();
    gAsked.clear();
    gPollerReports.clear();
    oldProbe = DirWatchSetProbe(&ScriptedProbe);
    oldStarter = DirPollSetThreadStarter(&RunInline);
    Tick(0);  // the table takes the shown folder
  }
  void TearDown() override {
    DirWatchShutdown();
    DirWatchSetProbe(oldProbe);
    DirPollSetThreadStarter(oldStarter);
    vorn::TimeNowUnpin();
    ViewWindowTest::TearDown();
  }
  // The 100 ms timer's tick number k (kit time kT0 + k / 10).
  void Tick(int k) {
    vorn::TimeNowPin(kT0 + k / 10.0);
    DirWatchOnTick(view, &ctx, nullptr);
  }
  // A new file in the shown folder, flagged as a change the next tick learns of.
  void Change(const std::string& name) {
    ASSERT_TRUE(WriteText(work + "/" + name, name));
    gFlagged[work] = true;
  }
  bool Listed(const std::string& name) { return FileListFindName(&view->list, S(name)) >= 0; }

  DirWatchProbe oldProbe = nullptr;
  DirPollThreadStarter oldStarter = nullptr;
};

TEST_F(DirWatchTest, SteadyChangesReloadEveryThreeSecondsAndTheLastOnceQuiet) {
  // A change every 0.2 s from 0.2 s to 7 s: reported 3 s after the first unreported change (at
  // 3.2 s, then 6.4 s), and the last ones once the folder was quiet 0.5 s (at 7.5 s).
  std::vector<int> reloads;
  int files = 0;
  for (int k = 1; k <= 100; k++) {
    if (k % 2 == 0 && k <= 70) Change("burst-" + std::to_string(++files));
    int before = view->list.count;
    Tick(k);
    if (view->list.count != before) reloads.push_back(k);
    if (view->list.count != before) EXPECT_TRUE(Listed("burst-" + std::to_string(files))) << k;
  }
  EXPECT_EQ(reloads, (std::vector<int>{32, 64, 75}));
}

TEST_F(DirWatchTest, OneChangeReloadsHalfASecondAfterItWasSeen) {
  Change("single.txt");
  Tick(10);
  for (int k = 11; k < 15; k++) {
    Tick(k);
    ASSERT_FALSE(Listed("single.txt")) << "tick " << k;
  }
  Tick(15);
  EXPECT_TRUE(Listed("single.txt"));
}

TEST_F(DirWatchTest, AnInlineEditHoldsTheReloadUntilItEnds) {
  view->entryEditing = 1;
  Change("during-edit.txt");
  for (int k = 1; k <= 60; k++) Tick(k);  // past both the quiet time and the longest wait
  EXPECT_FALSE(Listed("during-edit.txt"));
  view->entryEditing = 0;
  Tick(61);
  EXPECT_TRUE(Listed("during-edit.txt"));
}

TEST_F(DirWatchTest, TheTableWorkRunsOncePerTenthOfASecondForAllWindows) {
  gAsked.clear();
  vorn::TimeNowPin(kT0 + 1.0);
  for (int window = 0; window < 3; window++) DirWatchOnTick(view, &ctx, nullptr);
  EXPECT_EQ(gAsked[work], 1) << "three windows' timers in the same period";
  vorn::TimeNowPin(kT0 + 1.05);
  DirWatchOnTick(view, &ctx, nullptr);
  EXPECT_EQ(gAsked[work], 1);
  vorn::TimeNowPin(kT0 + 1.1);
  DirWatchOnTick(view, &ctx, nullptr);
  EXPECT_EQ(gAsked[work], 2);
}

TEST_F(DirWatchTest, AClosedTabsFolderIsNoLongerAskedAboutAndStorePathsNeverAre) {
  const std::string photos = work + "/photos.2024";
  AppNewTab(view, &ctx);
  ASSERT_TRUE(AppGoDir(view, S(photos)));
  AppNewTab(view, &ctx);
  FileListFree(&view->list);
  FileListSetDir(&view->list, S("s3://bucket/folder/"));  // listed, never polled
  Tick(1);
  EXPECT_EQ(gAsked[photos], 1);
  EXPECT_EQ(gAsked[work], 2);
  EXPECT_EQ(gAsked.count("s3://bucket/folder/"), 0u);

  AppCloseTab(view, &ctx);  // the store tab
  AppCloseTab(view, &ctx);  // the photos tab: its folder is shown nowhere now
  ASSERT_EQ(Std(view->list.dir), work);
  for (int k = 2; k <= 40; k++) Tick(k);
  EXPECT_EQ(gAsked[photos], 1) << "asked again after its last tab closed";
  EXPECT_EQ(gAsked[work], 41);
}

TEST_F(DirWatchTest, AFolderThatCannotBeOpenedReportsNothingUntilItIsBack) {
  DirWatchSetProbe(&PollerProbe);
  const std::string photos = work + "/photos.2024", aside = dir / "aside";
  ASSERT_TRUE(AppGoDir(view, S(photos)));
  Tick(1);  // the baseline fingerprint
  ASSERT_EQ(rename(photos.c_str(), aside.c_str()), 0);
  for (int k = 2; k <= 100; k++) Tick(k);
  EXPECT_TRUE(gPollerReports.empty()) << "a folder that cannot be opened changed at " << gPollerReports[0];

  ASSERT_EQ(rename(aside.c_str(), photos.c_str()), 0);
  ASSERT_TRUE(WriteText(photos + "/back.txt", "back"));
  for (int k = 101; k <= 150 && !Listed("back.txt"); k++) Tick(k);
  EXPECT_EQ(gPollerReports.size(), 1u);
  EXPECT_TRUE(Listed("back.txt")) << "the change after it came back reloads the list";
}

}  // namespace
