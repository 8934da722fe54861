// The dock while a window has one pane: ensure-dock gives the view that pane with a parking slot,
// an inserted tab becomes the current tab while the one it displaces parks with its state, a
// refresh reaches parked tabs through the head and leaves every tab as it was, and destroying the
// dock frees the parked tabs while the head keeps the current state.
#include "tabs.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app_view.h"
#include "settings_test_util.h"

namespace {

struct TabsTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    AppTabsDestroy(view.get());
    view.reset();
    SettingsTest::TearDown();
  }
  // A heap tab listing a new folder, as another window would hand it over.
  AppTab* TabAt(const std::string& name) {
    std::string path = real + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    AppTab* tab = new AppTab();
    EXPECT_TRUE(FileListLoad(&tab->list, S(path)));
    tab->cursor = 0;
    return tab;
  }
  std::vector<std::string> TabDirs() {
    AppTabRef refs[16];
    int n = AppCollectTabs(view.get(), refs, 16);
    std::vector<std::string> dirs;
    for (int i = 0; i < n; i++) dirs.push_back((refs[i].active ? "*" : "") + Std(refs[i].state->list.dir));
    return dirs;
  }
};

TEST_F(TabsTest, EnsureDockGivesOnePaneWhoseSlotParks) {
  ASSERT_TRUE(FileListLoad(&view->list, S(real)));
  AppTabsInit(view.get());
  AppTabsInit(view.get());
  ASSERT_EQ(view->dock.size(), 1u);
  EXPECT_EQ(view->dockRoot, 0);
  EXPECT_EQ(view->dockFocused, 0);
  EXPECT_EQ(view->renderLeaf, 0);
  ASSERT_EQ(view->dock[0].tabs.size(), 1u);
  EXPECT_EQ(view->dock[0].active, 0);
  EXPECT_EQ(TabDirs(), std::vector<std::string>{"*" + real}) << "the head is the pane's only tab";
}

TEST_F(TabsTest, LeavingATerminalOpensAFileTabAfterIt) {
  ASSERT_TRUE(FileListLoad(&view->list, S(real)));
  AppLeaveTextTab(view.get());
  EXPECT_TRUE(view->dock.empty()) << "a file tab is left alone";
  // The terminal is never touched, only moved: a marker stands for it.
  int marker = 0;
  TerminalView* terminal = reinterpret_cast<TerminalView*>(&marker);
  view->terminal = terminal;
  AppLeaveTextTab(view.get());
  EXPECT_EQ(view->terminal, nullptr) << "the new file tab is current";
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{real, "*<null>"}));
  ASSERT_EQ(view->dock[view->dockFocused].tabs.size(), 2u);
  AppTab* parked = view->dock[view->dockFocused].tabs[0];
  EXPECT_EQ(parked->terminal, terminal);
  parked->terminal = nullptr;
}

TEST_F(TabsTest, InsertIntoAnEmptyDockMakesTheTabCurrent) {
  AppTab* tab = TabAt("a");
  AppInsertTabInDock(view.get(), -1, tab, 0);
  EXPECT_EQ(Std(view->list.dir), real + "/a");
  EXPECT_EQ(view->cursor, 0);
  ASSERT_EQ(view->dock.size(), 1u);
  ASSERT_EQ(view->dock[0].tabs.size(), 1u);
  EXPECT_EQ(view->dock[0].tabs[0], tab) << "the tab's record is now the parking slot";
  EXPECT_EQ(tab->list.count, 0) << "it holds the empty contents of the fresh head";
}

TEST_F(TabsTest, InsertParksTheCurrentTabWithItsState) {
  AppInsertTabInDock(view.get(), -1, TabAt("a"), 0);
  AppInsertTabInDock(view.get(), -1, TabAt("b"), 99);  // out of range: at the end
  AppInsertTabInDock(view.get(), 0, TabAt("c"), 0);
  EXPECT_EQ(Std(view->list.dir), real + "/c");
  EXPECT_EQ(view->dock[0].active, 0);
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{"*" + real + "/c", real + "/a", real + "/b"}));
}

TEST_F(TabsTest, InsertWithoutAViewDestroysTheTab) {
  AppInsertTabInDock(nullptr, -1, TabAt("a"), 0);  // the sanitizer reports a leak otherwise
  AppInsertTabInDock(view.get(), -1, nullptr, 0);
  EXPECT_TRUE(view->dock.empty());
}

bool AnyTab(AppTab*) { return true; }

std::vector<std::string>* gRefreshed = nullptr;

bool RecordRefresh(AppView* view) {
  gRefreshed->push_back(Std(view->list.dir));
  view->cursor = 7;  // a refresh changes the tab it refreshes, wherever it lives
  return true;
}

TEST_F(TabsTest, RefreshReachesParkedTabsThroughTheHead) {
  AppInsertTabInDock(view.get(), -1, TabAt("a"), 0);
  AppInsertTabInDock(view.get(), -1, TabAt("b"), 1);
  std::vector<std::string> refreshed;
  gRefreshed = &refreshed;
  EXPECT_TRUE(AppRefreshTabsWhere(view.get(), &AnyTab, &RecordRefresh));
  gRefreshed = nullptr;
  EXPECT_EQ(refreshed, (std::vector<std::string>{real + "/a", real + "/b"}));
  EXPECT_EQ(Std(view->list.dir), real + "/b") << "the current tab is back at the head";
  EXPECT_EQ(view->cursor, 7);
  EXPECT_EQ(view->dock[0].tabs[0]->cursor, 7) << "the parked tab kept its refresh";
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{real + "/a", "*" + real + "/b"}));
}

TEST_F(TabsTest, DestroyFreesParkedTabsAndKeepsTheHead) {
  AppInsertTabInDock(view.get(), -1, TabAt("a"), 0);
  AppInsertTabInDock(view.get(), -1, TabAt("b"), 1);
  AppTabsDestroy(view.get());
  EXPECT_TRUE(view->dock.empty());
  EXPECT_EQ(view->dockRoot, -1);
  EXPECT_EQ(view->dockFocused, -1);
  EXPECT_EQ(Std(view->list.dir), real + "/b");
}

}  // namespace
