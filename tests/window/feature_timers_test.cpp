// Feature timers of file-manager windows on the headless test platform (pinned clock): the
// feature table the features register in (every timer has its row, bad rows are refused, the
// rows free their part of a view or a tab), which feature is wanted under which state, a transfer's timer starting at
// the next fixed tick and stopping after the transfer's last tick, and views without a window or entity starting none.
#include "window/feature_timers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/windows.h"
#include "base/threads.h"
#include "commands/commands.h"
#include "scan_settle.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/tabs.h"

namespace {

class FeatureTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { app = vorn::TestAppNew(); }
  void TearDown() override {
    vorn::TestAppFree(app);
    EXPECT_TRUE(gFmViews.empty());
  }

  // A view as start-up makes one before its window opens: entity and InitView.
  AppView* NewView() {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    entity = e.id;
    AppView* view = vorn::EntityGet(app, e);
    InitView(view);
    return view;
  }
  AppView* Open() {
    AppView* view = NewView();
    EXPECT_NE(OpenViewWindow(app, entity, 800, 600), nullptr);
    EXPECT_TRUE(SettleDirectoryScan(view)) << "the first listing's scan";
    AppSyncFeatureTimers(view);
    return view;
  }
  static std::vector<int> Wanted(AppView* view) {
    std::vector<int> wanted;
    for (int i = 0; i < kAppFeatureTimers; i++) {
      if (FeatWanted(view, i)) wanted.push_back(i);
    }
    return wanted;
  }
  static std::vector<int> Running(AppView* view) {
    std::vector<int> running;
    for (int i = 0; i < kAppFeatureTimers; i++) {
      if (view->featureTimers[i] != 0) running.push_back(i);
    }
    return running;
  }
  static int TimerCount(vorn::Window* w) { return w ? w->timers.len : -1; }
  static bool HasTimer(vorn::Window* w, u32 periodMs, int timerId) {
    for (const vorn::Timer& t : w->timers) {
      if ((int)t.id == timerId && t.periodMs == periodMs && t.repeat) return true;
    }
    return false;
  }
  void Tick(int ms) {
    vorn::TestAdvanceClock(app, ms);
    vorn::TestRunUntilParked(app);
  }

  vorn::App* app = nullptr;
  vorn::EntityId entity;  // of the last view made
};

TEST_F(FeatureTimersTest, EachFeatureIsWantedOnlyWhileItHasWork) {
  struct Case {
    const char* name;
    std::function<void(AppView*)> setup;
    std::vector<int> wanted;
  } cases[] = {
      {"an idle window", nullptr, {}},
      {"a pending drag-out refresh", [](AppView* v) { v->dragRefreshPending = 1; }, {kFeatDragRefresh}},
      {"folder sizes awaited", [](AppView* v) { v->list.sizesPending = 1; }, {kFeatDirectoryScan}},
      {"a store's file fetched for viewing", [](AppView* v) { v->textRemotePending = 1; }, {kFeatRemoteView}},
      {"a message", [](AppView* v) { NotificationInsert(v, S("m"), {}, 4000, 0, {}, {}); }, {kFeatNotifications}},
      {"the activity spy", [](AppView* v) { v->activitySpyShown = true; }, {kFeatActivitySpy}},
      {"the activity log", [](AppView* v) { v->activityLogShown = true; }, {kFeatActivitySpy}},
      {"the current tab shows the connections place", [](AppView* v) { v->list.placeKind = 10; }, {kFeatConnections}},
      {"the current tab shows the packages place", [](AppView* v) { v->list.placeKind = 11; }, {kFeatPackages}},
      // A second pane that shows the processes place while the focused pane shows a folder.
      {"another pane shows the processes place",
       [](AppView* v) {
         AppSplitDock(v, nullptr, vorn::DockDropRight);
         AppFocusAdjacentDock(v, nullptr, 1);
         v->list.placeKind = 9;
         AppFocusAdjacentDock(v, nullptr, 1);
         EXPECT_TRUE(SettleDirectoryScan(v)) << "the panes' listings";
       },
       {kFeatProcesses}},
      {"compact mode hides the places",
       [](AppView* v) {
         AppSplitDock(v, nullptr, vorn::DockDropRight);
         EXPECT_TRUE(SettleDirectoryScan(v)) << "the new pane's listing";
         v->list.placeKind = 9;
         v->compactMode = true;
       },
       {}},
  };
  for (const Case& c : cases) {
    AppView* view = Open();
    if (c.setup) c.setup(view);
    EXPECT_EQ(Wanted(view), c.wanted) << c.name;
    AppSyncFeatureTimers(view);
    EXPECT_EQ(Running(view), c.wanted) << c.name;
    EXPECT_EQ(TimerCount(AppWindowForView(view)), 4 + (int)c.wanted.size()) << c.name;
    vorn::AppClose(AppWindowForView(view));
    vorn::TestRunUntilParked(app);
  }
  AppView* view = Open();
  EXPECT_FALSE(FeatWanted(view, kFeatRegistrySearch)) << "no registry on this platform";
  EXPECT_FALSE(FeatWanted(view, kFeatAudioPlayer)) << "no audio player on this platform";
  EXPECT_FALSE(FeatWanted(view, -1));
  EXPECT_FALSE(FeatWanted(view, kAppFeatureTimers));
  EXPECT_FALSE(FeatWanted(nullptr, kFeatNotifications));
  EXPECT_EQ(FeatPeriodMs(kFeatTransfers), 100);
  EXPECT_EQ(FeatPeriodMs(kFeatProcesses), 500);
  EXPECT_EQ(FeatPeriodMs(kAppFeatureTimers), 0);
}

// The transfer timer starts at the next check of a fixed timer and is cancelled by the
// re-synchronisation its own last tick posts, once that tick has taken the finished transfer.
TEST_F(FeatureTimersTest, ATransferGetsItsTimerWithin100MsAndLosesItAfterItsLastTick) {
  TestDir dir;
  std::string source = dir / "a.txt";
  std::ofstream(source) << "contents";
  std::string dest = dir / "copy";
  ASSERT_EQ(mkdir(dest.c_str(), 0700), 0);
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  Tick(0);
  ASSERT_EQ(TimerCount(w), 4);

  std::string list = source + '\0' + '\0';
  ASSERT_TRUE(AppStartFileTransfer(view, list.data(), S(dest), false));
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_EQ(view->featureTimers[kFeatTransfers], 0) << "nothing synchronised yet";
  Tick(100);
  EXPECT_TRUE(HasTimer(w, 100, view->featureTimers[kFeatTransfers]));
  EXPECT_EQ(TimerCount(w), 5);

  FileTransfer* t = view->transfers[0];
  bool done = false;
  for (int i = 0; i < 500 && !done; i++) {
    t->mu.Lock();
    done = t->done;
    t->mu.Unlock();
    if (!done) SleepInMs(10);
  }
  ASSERT_TRUE(done);
  Tick(100);
  EXPECT_EQ(view->transfers.len, 0) << "the tick took the finished transfer";
  EXPECT_EQ(view->featureTimers[kFeatTransfers], 0);
  EXPECT_EQ(TimerCount(w), 4);
  EXPECT_TRUE(std::ifstream(dest + "/a.txt").good());
}

TEST_F(FeatureTimersTest, AViewWithoutAWindowStartsNoTimerUntilItsWindowOpens) {
  AppView* view = NewView();
  ASSERT_TRUE(SettleDirectoryScan(view)) << "the first listing's scan";
  NotificationInsert(view, S("waiting"), {}, 4000, 0, {}, {});
  ASSERT_TRUE(FeatWanted(view, kFeatNotifications));
  AppSyncFeatureTimers(view);
  EXPECT_TRUE(Running(view).empty());
  ASSERT_NE(OpenViewWindow(app, entity, 800, 600), nullptr);
  EXPECT_EQ(Running(view), std::vector<int>{kFeatNotifications}) << "opening the window synchronises";

  std::unique_ptr<AppView> plain(new AppView());  // no entity: nothing to bind a timer to
  plain->activitySpyShown = true;
  AppSyncFeatureTimers(plain.get());
  EXPECT_TRUE(Running(plain.get()).empty());
  AppSyncFeatureTimers(nullptr);
}

void FeatureTableNoTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

// Every feature timer has the row its feature registered; a row for a timer outside the table,
// for a timer already taken or without a tick or period is refused; a row that is taken is asked
// to free its part of every view and tab destroyed afterwards.
TEST(FeatureTable, RowsAreRegisteredOnceAndFreeTheirPartOfViewsAndTabs) {
  for (int i = 0; i < kAppFeatureTimers; i++) EXPECT_GT(FeatPeriodMs(i), 0) << "timer " << i;
  AppTickFn tick = &ScopedTick<FeatureTableNoTick>;
  EXPECT_FALSE(AppFeatureRegister(AppFeature{kAppFeatureTimers, 100, tick}));
  EXPECT_FALSE(AppFeatureRegister(AppFeature{-2, 100, tick}));
  EXPECT_FALSE(AppFeatureRegister(AppFeature{kFeatTransfers, 100, tick})) << "taken by the transfers";
  EXPECT_EQ(FeatPeriodMs(kFeatTransfers), 100);
  static int viewsFreed = 0, tabsFreed = 0;
  AppFeature counting;
  counting.freeView = [](AppView*) { viewsFreed++; };
  counting.freeTab = [](AppTab*) { tabsFreed++; };
  ASSERT_TRUE(AppFeatureRegister(counting));
  { AppTab tab; }
  EXPECT_EQ(tabsFreed, 1);
  EXPECT_EQ(viewsFreed, 0);
  { AppView view; }
  EXPECT_EQ(viewsFreed, 1);
  EXPECT_EQ(tabsFreed, 2) << "the view is its own head tab";
}

// The tool places the lists and the window reach only through the feature table: each list kind
// finds its place's row, its command shows it through that row, the panels of the polling places
// draw instead of the list, and their strips stand above the status bar in slot order (the
// process monitors before the stock quotes). A place whose row went missing from the program
// would lose its command here.
TEST(FeatureTable, ToolPlacesAnswerThroughTheirRows) {
  struct Place {
    int kind;
    CmdId cmd;
    bool panel;
  } places[] = {
      {5, kCmdShowEnvironmentVariables, false}, {8, kCmdShowStocks, true},  {9, kCmdShowProcesses, true},
      {10, kCmdShowConnections, true},          {11, kCmdShowWinget, true}, {13, kCmdCleanPc, true},
  };
  for (const Place& p : places) {
    const AppFeature* row = AppFeatureForPlace(p.kind);
    ASSERT_NE(row, nullptr) << "kind " << p.kind;
    EXPECT_TRUE(row->loadPlace && row->showPlace) << "kind " << p.kind;
    EXPECT_EQ(row->renderPanel != nullptr, p.panel) << "kind " << p.kind;
    EXPECT_TRUE(AppIsPlaceCmd(p.cmd)) << "kind " << p.kind;
  }
  EXPECT_EQ(AppFeatureForPlace(0), nullptr) << "the file lists are no place";
  const AppFeature* strips[8];
  ASSERT_EQ(AppFeatureStrips(strips, 8), 2);
  EXPECT_EQ(strips[0]->placeKind, 9);
  EXPECT_EQ(strips[1]->placeKind, 8);
  ASSERT_EQ(AppFeatureStrips(strips, 1), 1) << "room for one: the lowest slot";
  EXPECT_EQ(strips[0]->placeKind, 9);
}

}  // namespace
