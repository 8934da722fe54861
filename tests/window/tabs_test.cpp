// The dock of panes and tabs: ensure-dock, inserting, taking and moving tabs, new and closed tabs,
// splitting panes (each new pane a copy of the current tab) and removing them, focus steps in dock
// order, the caption's panes with their shares, refreshes through the head and destroying the
// dock. Whichever tab is current, its state is at the head and every other tab keeps its own.
#include "window/tabs.h"
#include "window/chrome/dock_view.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/windows.h"
#include "dock_window.h"
#include "file_list/path_names.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"

namespace {

struct TabsTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    AppTabsDestroy(view.get());
    view.reset();
    SettingsTest::TearDown();
  }
  // A heap tab listing a folder (made when missing), as another window would hand it over.
  AppTab* TabAt(const std::string& name) {
    std::string path = real + "/" + name;
    EXPECT_TRUE(mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
    AppTab* tab = new AppTab();
    EXPECT_TRUE(FileListLoad(&tab->list, S(path)));
    tab->cursor = 0;
    return tab;
  }
  // A new folder under the test's folder, with the entries named.
  std::string Dir(const std::string& name, std::initializer_list<const char*> entries = {}) {
    std::string path = real + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (const char* e : entries) EXPECT_EQ(mkdir((path + "/" + e).c_str(), 0700), 0);
    return path;
  }
  // A pane with one tab per folder, the first current.
  void PaneOf(std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* n : names) AppInsertTabInDock(view.get(), -1, TabAt(n), i++);
    AppActivateTab(view.get(), nullptr, view->dockFocused, 0);
  }
  // The tabs of the focused pane by folder name, the active one starred.
  std::string PaneTabs() {
    std::string out;
    const AppDockNode& n = view->dock[view->dockFocused];
    for (int i = 0; i < (int)n.tabs.size(); i++) {
      const AppTab* t = i == n.active ? view.get() : n.tabs[i];
      out += (out.empty() ? "" : " ") + std::string(i == n.active ? "*" : "") + Std(PathBaseName(t->list.dir));
    }
    return out;
  }
  // The tree in pre-order: "side" and "stack" for splits, a leaf as its index.
  void Walk(int node, std::vector<std::string>* out) {
    const AppDockNode& n = view->dock[node];
    if (!n.split) {
      out->push_back(std::to_string(node));
      return;
    }
    out->push_back(n.vertical ? "stack" : "side");
    EXPECT_EQ(view->dock[n.first].parent, node);
    EXPECT_EQ(view->dock[n.second].parent, node);
    Walk(n.first, out);
    Walk(n.second, out);
  }
  std::vector<std::string> Tree() {
    std::vector<std::string> out;
    if (view->dockRoot >= 0) Walk(view->dockRoot, &out);
    return out;
  }
  std::string CursorName(const AppTab* tab) {
    if (tab->cursor < 0 || tab->cursor >= tab->list.count) return "";
    return Std(tab->list.rows[tab->cursor]->name);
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
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{real, "*" + real})) << "a copy of the terminal's tab";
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

TEST_F(TabsTest, DestroyFreesEveryTabTheCurrentOneIncluded) {
  AppInsertTabInDock(view.get(), -1, TabAt("a"), 0);
  AppInsertTabInDock(view.get(), -1, TabAt("b"), 1);
  AppTabsDestroy(view.get());  // the sanitizer reports a leak of any tab left behind
  EXPECT_TRUE(view->dock.empty());
  EXPECT_EQ(view->dockRoot, -1);
  EXPECT_EQ(view->dockFocused, -1);
  EXPECT_EQ(view->list.count, 0) << "the head is left with the parking slot's empty state";
  AppTabsInit(view.get());
  EXPECT_EQ(view->dockRoot, 0) << "a dock can be made again";
}

TEST_F(TabsTest, SplitsGiveNewPanesShowingACopyOfTheCurrentTab) {
  std::string folder = Dir("f", {"x", "y", "z"});
  ASSERT_TRUE(AppGoDir(view.get(), S(folder)));
  view->sortDesc = 1;
  ASSERT_TRUE(AppSelectRowNamed(view.get(), S("y")));
  AppTabsInit(view.get());
  int a = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropCenter);
  EXPECT_FALSE(AppDockIsSplit(view.get())) << "the centre splits nothing";

  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  ASSERT_NE(b, a);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"side", std::to_string(a), std::to_string(b)}));
  AppSplitDock(view.get(), nullptr, vorn::DockDropLeft);
  int c = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropBottom);
  int d = view->dockFocused;
  EXPECT_EQ(Tree(), (std::vector<std::string>{"side", std::to_string(a), "side", "stack", std::to_string(c),
                                              std::to_string(d), std::to_string(b)}));
  EXPECT_TRUE(AppDockIsSplit(view.get()));

  // Every pane shows the folder with the same row selected, each its own copy.
  AppTabRef refs[8];
  ASSERT_EQ(AppCollectTabs(view.get(), refs, 8), 4);
  std::vector<int> panes;
  for (const AppTabRef& r : refs) {
    if (!r.state) continue;
    panes.push_back(r.pane);
    EXPECT_EQ(r.active, r.pane == d);
    EXPECT_EQ(Std(r.state->list.dir), folder);
    EXPECT_EQ(CursorName(r.state), "y");
    EXPECT_EQ(r.state->anchor, r.state->cursor);
    EXPECT_EQ(r.state->sortDesc, 1);
    ASSERT_GE(r.state->cursor, 0);
    EXPECT_TRUE(r.state->list.rows[r.state->cursor]->selected);
  }
  EXPECT_EQ(panes, (std::vector<int>{a, c, d, b}));
  EXPECT_EQ(view->historyCount, 1) << "the copy's location is pushed onto a history of its own";
  ASSERT_TRUE(AppGoDir(view.get(), S(folder + "/x")));
  EXPECT_EQ(Std(view->dock[b].tabs[0]->list.dir), folder) << "navigating the copy leaves the others";
}

TEST_F(TabsTest, ClosingTheLastTabOfOneOfTwoPanesRemovesThatPane) {
  std::string a = Dir("a"), b = Dir("b");
  ASSERT_TRUE(AppGoDir(view.get(), S(a)));
  AppTabsInit(view.get());
  int first = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(view.get(), S(b)));
  AppCloseTab(view.get(), nullptr);
  EXPECT_FALSE(AppDockIsSplit(view.get()));
  EXPECT_EQ(view->dockRoot, first) << "the other pane takes the whole area";
  EXPECT_EQ(view->dock[first].parent, -1);
  EXPECT_EQ(view->dockFocused, first);
  EXPECT_EQ(Std(view->list.dir), a) << "and the focus, its tab at the head";
  EXPECT_EQ(Tree(), std::vector<std::string>{std::to_string(first)});

  // The window's last tab stays without a window to close: nothing changes.
  AppCloseTab(view.get(), nullptr);
  EXPECT_EQ(Std(view->list.dir), a);
  EXPECT_EQ(view->dock[first].tabs.size(), 1u);
}

TEST_F(TabsTest, ClosingTheFocusedPaneOfThreeFocusesTheFirstPaneOfItsSibling) {
  std::string a = Dir("a");
  ASSERT_TRUE(AppGoDir(view.get(), S(a)));
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);  // a | b
  int b = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropBottom);  // a | (b / c)
  int c = view->dockFocused;
  AppActivateTab(view.get(), nullptr, b, 0);
  AppSplitDock(view.get(), nullptr, vorn::DockDropLeft);  // a | ((n | b) / c)
  int n = view->dockFocused;
  AppFocusDock(view.get(), nullptr, c);
  AppCloseTab(view.get(), nullptr);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"side", "0", "side", std::to_string(n), std::to_string(b)}));
  EXPECT_EQ(view->dockFocused, n) << "the first pane under the sibling";
  EXPECT_EQ(view->dock[view->dockRoot].second, view->dock[n].parent);
}

TEST_F(TabsTest, ClosingATabActivatesItsFollowerElseTheNewLast) {
  Dir("a");
  Dir("b");
  Dir("c");
  PaneOf({"a", "b", "c"});
  AppActivateTab(view.get(), nullptr, view->dockFocused, 1);
  EXPECT_EQ(PaneTabs(), "a *b c");
  AppCloseTab(view.get(), nullptr);
  EXPECT_EQ(PaneTabs(), "a *c");
  EXPECT_EQ(Std(view->list.dir), real + "/c");
  AppCloseTab(view.get(), nullptr);
  EXPECT_EQ(PaneTabs(), "*a");
  EXPECT_EQ(Std(view->list.dir), real + "/a");
}

TEST_F(TabsTest, NewTabIsACopyAfterTheActiveOne) {
  std::string folder = Dir("f", {"x", "y"});
  Dir("g");
  PaneOf({"f", "g"});
  ASSERT_TRUE(AppSelectRowNamed(view.get(), S("y")));
  vorn::InputSetValue(&view->filterInput, S("y"));
  AppNewTab(view.get(), nullptr);
  EXPECT_EQ(PaneTabs(), "f *f g");
  EXPECT_EQ(CursorName(view.get()), "y");
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "") << "a filter is not copied";
  EXPECT_EQ(Std(vorn::InputValue(&view->pathInput)), folder);
  // Each tab keeps the text of its own fields.
  AppActivateTab(view.get(), nullptr, view->dockFocused, 0);
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "y");
  AppActivateTab(view.get(), nullptr, view->dockFocused, 2);
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "");
  EXPECT_EQ(Std(vorn::InputValue(&view->pathInput)), real + "/g");
}

// The generation a tab's list was built from travels with the list: a parked tab swapped in
// and out keeps its own, and the head takes the one of the tab it now shows.
TEST_F(TabsTest, EachTabKeepsTheGenerationItsListWasBuiltFrom) {
  Dir("a");
  Dir("b");
  PaneOf({"a", "b"});
  view->tailscaleGen = 7;  // the head: "a"
  AppActivateTab(view.get(), nullptr, view->dockFocused, 1);
  EXPECT_EQ(Std(view->list.dir), real + "/b");
  EXPECT_EQ(view->tailscaleGen, 0u) << "b's own generation";
  AppActivateTab(view.get(), nullptr, view->dockFocused, 0);
  EXPECT_EQ(view->tailscaleGen, 7u) << "a's came back with it";
}

TEST_F(TabsTest, AdjacentStepsFollowDockOrderAndWrap) {
  ASSERT_TRUE(AppGoDir(view.get(), S(Dir("a"))));
  AppTabsInit(view.get());
  int a = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropLeft);  // a | (c | b)
  int c = view->dockFocused;
  struct Step {
    int from, step, to;
  } steps[] = {{a, -1, b}, {b, +1, a}, {a, +1, c}, {c, +1, b}, {c, -1, a}, {a, +4, c}, {a, -4, b}};
  for (const Step& s : steps) {
    AppFocusDock(view.get(), nullptr, s.from);
    AppFocusAdjacentDock(view.get(), nullptr, s.step);
    EXPECT_EQ(view->dockFocused, s.to) << "from " << s.from << " by " << s.step;
  }
  view->dockFocused = 99;  // not a pane: the first pane is focused
  AppFocusAdjacentDock(view.get(), nullptr, +1);
  EXPECT_EQ(view->dockFocused, a);
}

TEST_F(TabsTest, MovedTabsKeepTheActiveTabActive) {
  for (const char* n : {"a", "b", "c", "d"}) Dir(n);
  struct Case {
    int active, from, to;
    const char* after;
  } cases[] = {
      {1, 0, 2, "*b c a d"},  // the active tab moves down under a tab moved past it
      {1, 3, 0, "d a *b c"},  // and up under a tab moved before it
      {1, 1, 3, "a c d *b"},  // the moved tab stays active
      {1, 2, 3, "a *b d c"},  // a move beside it leaves it
      {1, 0, 9, "*b c d a"},  // a target past the end is the end
      {1, 7, 0, "a *b c d"},  // a source out of range moves nothing
  };
  for (const Case& c : cases) {
    AppTabsDestroy(view.get());
    PaneOf({"a", "b", "c", "d"});
    AppActivateTab(view.get(), nullptr, view->dockFocused, c.active);
    AppMoveTab(view.get(), c.from, c.to);
    EXPECT_EQ(PaneTabs(), c.after) << c.from << " to " << c.to;
    EXPECT_EQ(Std(PathBaseName(view->list.dir)), "b") << "the head still holds the active tab";
  }
}

TEST_F(TabsTest, TakenTabsCarryTheirStateAndLeaveTheRestInOrder) {
  for (const char* n : {"a", "b", "c", "d"}) Dir(n);
  PaneOf({"a", "b", "c", "d"});
  int leaf = view->dockFocused;
  AppActivateTab(view.get(), nullptr, leaf, 2);
  std::unique_ptr<AppTab> taken(AppTakeTab(view.get(), nullptr, leaf, 0));
  ASSERT_TRUE(taken);
  EXPECT_EQ(Std(taken->list.dir), real + "/a");
  EXPECT_EQ(PaneTabs(), "b *c d") << "an active tab after the taken one moves down";
  taken.reset(AppTakeTab(view.get(), nullptr, leaf, 1));
  EXPECT_EQ(Std(taken->list.dir), real + "/c") << "the active tab's record holds its state";
  EXPECT_EQ(PaneTabs(), "b *d") << "the tab now at its index comes in";
  EXPECT_EQ(Std(view->list.dir), real + "/d");
  taken.reset(AppTakeTab(view.get(), nullptr, leaf, 1));
  EXPECT_EQ(PaneTabs(), "*b") << "the last one taken: the new last";
  EXPECT_EQ(AppTakeTab(view.get(), nullptr, leaf, 1), nullptr);
  EXPECT_EQ(AppTakeTab(view.get(), nullptr, leaf + 1, 0), nullptr);
  EXPECT_EQ(AppTakeTab(nullptr, nullptr, 0, 0), nullptr);

  // From a pane without the focus: the focus stays, the pane's active tab follows its own.
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  AppInsertTabInDock(view.get(), leaf, TabAt("e"), 0);
  EXPECT_EQ(view->dockFocused, leaf) << "inserting into another pane focuses it";
  EXPECT_EQ(PaneTabs(), "*e b");
  int other = view->dock[view->dockRoot].second;
  AppFocusDock(view.get(), nullptr, other);
  taken.reset(AppTakeTab(view.get(), nullptr, leaf, 0));
  EXPECT_EQ(Std(taken->list.dir), real + "/e");
  EXPECT_EQ(view->dockFocused, other);
  EXPECT_EQ(view->dock[leaf].active, 0);
  EXPECT_EQ(Std(view->dock[leaf].tabs[0]->list.dir), real + "/b");
}

TEST_F(TabsTest, CaptionPanesAreTheTopEdgeWithTheirShares) {
  ASSERT_TRUE(AppGoDir(view.get(), S(Dir("a"))));
  int leaves[8];
  float widths[8];
  ASSERT_EQ(AppDockCollectCaptionLeaves(view.get(), leaves, widths, 8), 1) << "ensure-dock first";
  EXPECT_FLOAT_EQ(widths[0], 1.0f);
  int a = leaves[0];
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropLeft);
  int c = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropBottom);  // a | ((c / d) | b): d is below c
  ASSERT_EQ(AppDockCollectCaptionLeaves(view.get(), leaves, widths, 8), 3);
  EXPECT_EQ(std::vector<int>(leaves, leaves + 3), (std::vector<int>{a, c, b}));
  EXPECT_FLOAT_EQ(widths[0], 0.5f);
  EXPECT_FLOAT_EQ(widths[1], 0.25f);
  EXPECT_FLOAT_EQ(widths[2], 0.25f);
  view->dock[view->dockRoot].ratio = 0.85f;
  ASSERT_EQ(AppDockCollectCaptionLeaves(view.get(), leaves, widths, 2), 2) << "at most max";
  EXPECT_FLOAT_EQ(widths[0], 0.85f);
  EXPECT_FLOAT_EQ(widths[1], 0.08f) << "a narrow pane keeps a share of at least 0.08";
  EXPECT_EQ(AppDockCollectCaptionLeaves(nullptr, leaves, widths, 8), 0);
}

TEST_F(TabsTest, LeafAtPointByRecordedBoundsElseTheFocusedPane) {
  ASSERT_TRUE(AppGoDir(view.get(), S(Dir("a"))));
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  int a = view->dock[view->dockRoot].first;
  view->dock[view->dockRoot].paneBounds = vorn::Bounds{0, 0, 400, 300};  // a split's bounds do not count
  view->dock[a].paneBounds = vorn::Bounds{0, 0, 200, 300};
  view->dock[b].paneBounds = vorn::Bounds{200, 0, 200, 300};
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 10, 10), a);
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 200, 299), b);
  AppFocusDock(view.get(), nullptr, a);
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 500, 10), a) << "outside every pane: the focused one";
  view->dock[b].paneBounds = vorn::Bounds{};
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 250, 10), a) << "a pane not drawn yet";
  EXPECT_EQ(AppDockLeafAtPoint(nullptr, 10, 10), -1);
}

TEST_F(TabsTest, TabTitlesNameTheLocation) {
  AppTab* tab = TabAt("reports");
  EXPECT_EQ(Std(AppTabTitleTemp(tab)), "reports");
  EXPECT_EQ(Std(AppTabTitleTemp(view.get())), "Home") << "no location yet";
  EXPECT_EQ(AppTabTitleTemp(nullptr).len, 0);
  delete tab;
  tab = TabAt("nl\ndir");
  EXPECT_EQ(Std(AppTabTitleTemp(tab)), "nl?dir") << "a line feed would break the tab strip's line";
  delete tab;
}

// The panes drawn in a window: each by its split's ratio with a 4-point splitter, each listing its
// own tab, and the head holding the focused tab again once the frame is built.
struct DockRenderTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    OpenWindow(800, 600);
  }
  std::string Folder(const std::string& name, int entries) {
    std::string path = real + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (int i = 0; i < entries; i++) EXPECT_EQ(mkdir((path + "/" + std::to_string(i)).c_str(), 0700), 0);
    return path;
  }
  static bool Inside(const vorn::Bounds& inner, const vorn::Bounds& outer) {
    return inner.w > 0 && inner.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
  }
};

TEST_F(DockRenderTest, PanesShareTheAreaByTheirRatiosAndListTheirOwnTabs) {
  std::string a = Folder("a", 3), b = Folder("b", 40);
  ASSERT_TRUE(AppGoDir(view, S(a)));
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(view, S(b)));
  int right = view->dockFocused, left = view->dock[view->dockRoot].first;
  Draw();
  // Copies: a split below may move the nodes.
  const vorn::Bounds all = view->dock[view->dockRoot].paneBounds;
  const vorn::Bounds l = view->dock[left].paneBounds;
  const vorn::Bounds r = view->dock[right].paneBounds;
  ASSERT_GT(all.w, 100);
  constexpr float kSplitter = 4;
  EXPECT_NEAR(l.w, (all.w - kSplitter) / 2, 0.5f);
  EXPECT_NEAR(r.w, (all.w - kSplitter) / 2, 0.5f);
  EXPECT_NEAR(r.x, l.x + l.w + kSplitter, 0.5f) << "the splitter between them";
  EXPECT_EQ(l.h, all.h);
  EXPECT_EQ(r.h, all.h);
  EXPECT_TRUE(Inside(view->dock[left].listBounds, l)) << "the left pane drew a list of its own";
  EXPECT_TRUE(Inside(view->dock[right].listBounds, r));
  EXPECT_EQ(AppDockLeafAtPoint(view, l.x + 5, l.y + 5), left);
  EXPECT_EQ(AppDockLeafAtPoint(view, r.x + 5, r.y + 5), right);
  // The frame leaves every tab where it was.
  EXPECT_EQ(Std(view->list.dir), b);
  EXPECT_EQ(Std(view->dock[left].tabs[view->dock[left].active]->list.dir), a);
  EXPECT_EQ(view->renderLeaf, right);
  EXPECT_EQ(AppPaintTab(view), view);

  view->dock[view->dockRoot].ratio = 0.25f;
  AppSplitDock(view, nullptr, vorn::DockDropBottom);
  int below = view->dockFocused;
  Draw();
  EXPECT_NEAR(view->dock[left].paneBounds.w, (all.w - kSplitter) * 0.25f, 0.5f);
  const vorn::Bounds top = view->dock[right].paneBounds;
  const vorn::Bounds bottom = view->dock[below].paneBounds;
  EXPECT_EQ(top.x, bottom.x);
  EXPECT_NEAR(bottom.y, top.y + top.h + kSplitter, 0.5f) << "stacked panes have the splitter between them";
  EXPECT_NEAR(top.h, bottom.h, 0.5f);
  EXPECT_TRUE(Inside(view->dock[right].listBounds, top));
  EXPECT_TRUE(Inside(view->dock[below].listBounds, bottom));
}

// The tab strips of the panes along the top edge sit in the caption, and those panes start with
// their path bar; a pane stacked under another draws its own 36-point strip at its top.
TEST_F(DockRenderTest, TopPanesStripsSitInTheCaptionAStackedLowerPaneDrawsItsOwn) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  const int left = view->dockFocused;
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  const int upper = view->dockFocused;
  AppSplitDock(view, nullptr, vorn::DockDropBottom);
  const int lower = view->dockFocused;
  Draw();
  const vorn::HitRect* caption = Hit(11);
  ASSERT_NE(caption, nullptr);
  const float captionBottom = caption->bounds.y + caption->bounds.h;
  for (int leaf : {left, upper}) {
    SCOPED_TRACE(leaf);
    const AppDockNode& node = view->dock[leaf];
    EXPECT_LE(node.stripBounds.y + node.stripBounds.h, captionBottom + 0.5f) << "the strip is the caption's";
    const vorn::HitRect* tab = Hit(leaf * 1000 + kDockTabClickBase);
    ASSERT_NE(tab, nullptr);
    EXPECT_LT(tab->bounds.y, captionBottom);
    const vorn::HitRect* star = Hit(13000 + 80 * leaf + 4);
    ASSERT_NE(star, nullptr);
    EXPECT_LT(star->bounds.y - node.paneBounds.y, 36) << "no strip of its own above its path bar";
  }
  const AppDockNode& below = view->dock[lower];
  EXPECT_GE(below.paneBounds.y, view->dock[upper].paneBounds.y + view->dock[upper].paneBounds.h);
  EXPECT_EQ(below.stripBounds.y, below.paneBounds.y);
  EXPECT_EQ(below.stripBounds.h, 36);
  EXPECT_EQ(below.stripBounds.w, below.paneBounds.w);
  const vorn::HitRect* tab = Hit(lower * 1000 + kDockTabClickBase);
  ASSERT_NE(tab, nullptr);
  EXPECT_GE(tab->bounds.y, below.paneBounds.y);
  EXPECT_NE(Hit(lower * 1000 + kDockTabCloseClickBase), nullptr) << "the focused pane's active tab closes";
  EXPECT_EQ(Hit(upper * 1000 + kDockTabCloseClickBase), nullptr);
  const vorn::HitRect* star = Hit(13000 + 80 * lower + 4);
  ASSERT_NE(star, nullptr);
  EXPECT_GE(star->bounds.y, below.stripBounds.y + below.stripBounds.h) << "the path bar under the strip";
}

// The + of a strip opens a tab after the active one on the home view; the tab it came from keeps
// its folder. A tab of the strip brings that tab back.
TEST_F(DockRenderTest, ThePlusButtonOpensTheHomeViewInANewTab) {
  std::string a = Folder("a", 2);
  ASSERT_TRUE(AppGoDir(view, S(a)));
  const int leaf = view->dockFocused;
  Draw();
  ASSERT_TRUE(ClickId(kDockNewTabClickBase + leaf));
  ASSERT_EQ(view->dock[leaf].tabs.size(), 2u);
  EXPECT_EQ(view->dock[leaf].active, 1);
  EXPECT_TRUE(FileListIsHomeView(view));
  EXPECT_EQ(Std(view->dock[leaf].tabs[0]->list.dir), a);
  Draw();
  EXPECT_NE(Hit(leaf * 1000 + kDockTabClickBase + 1), nullptr) << "the strip shows the new tab";
  ASSERT_TRUE(ClickId(leaf * 1000 + kDockTabClickBase));
  EXPECT_EQ(view->dock[leaf].active, 0);
  EXPECT_EQ(Std(view->list.dir), a);
}

// The split button opens the split menu 2 points under its left edge, moved left as far as it
// takes to end inside the window but never past its left edge; "Split Right" splits the pane.
TEST_F(DockRenderTest, TheSplitMenuOpensUnderItsButtonInsideTheWindowAndSplitRightSplits) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  AppSplitDock(view, nullptr, vorn::DockDropBottom);  // the lower pane's strip starts at the left edge
  const int lower = view->dockFocused;
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  vorn::Ctx top{app, window, nullptr, viewId, 0};
  auto menu = [&]() {
    return vorn::PopupMenuOf(app, vorn::component::PopupMenuStateFor(&top, base::Str("split-menu")).id);
  };
  struct Case {
    float width;
    const char* where;
  };
  for (Case c : {Case{800, "under the button"}, Case{250, "moved left"}, Case{160, "at the left edge"}}) {
    SCOPED_TRACE(c.where);
    vorn::TestSimulateResize(window, c.width, 600);
    Draw();
    const vorn::Bounds button = view->dock[lower].splitButtonBounds;
    ASSERT_GT(button.w, 0);
    ASSERT_LT(button.x + button.w, c.width) << "the button is on screen";
    ASSERT_TRUE(ClickId(kDockSplitClickBase + lower));
    ASSERT_TRUE(SplitMenuIsOpen(&ctx));
    Draw();
    vorn::PopupMenuState* state = menu();
    ASSERT_NE(state, nullptr);
    float want = button.x;
    if (want + 180 > c.width) want = c.width - 180;
    if (want < 0) want = 0;
    EXPECT_NEAR(state->bounds.x, want, 0.5f);
    EXPECT_NEAR(state->bounds.y, button.y + button.h + 2, 0.5f);
    EXPECT_NEAR(state->bounds.w, 180, 0.5f);
    EXPECT_GE(state->bounds.x, 0);
    if (c.width >= 180) {
      EXPECT_LE(state->bounds.x + state->bounds.w, c.width + 0.5f);
    }
    // A press outside it closes it.
    SplitMenuDismissOutside(&ctx, state->bounds.x + state->bounds.w + 5, state->bounds.y + state->bounds.h + 5);
    EXPECT_FALSE(SplitMenuIsOpen(&ctx));
  }

  // Open again at full width and choose the first row.
  vorn::TestSimulateResize(window, 800, 600);
  Draw();
  ASSERT_TRUE(ClickId(kDockSplitClickBase + lower));
  Draw();
  vorn::PopupMenuState* state = menu();
  ASSERT_NE(state, nullptr);
  ASSERT_GT(state->bounds.h, 0);
  // The first of its four rows (Split Right, Left, Up, Down).
  base::PointF first{state->bounds.x + 40, state->bounds.y + state->bounds.h / 8};
  SplitMenuDismissOutside(&ctx, first.x, first.y);
  EXPECT_TRUE(SplitMenuIsOpen(&ctx)) << "a press inside keeps it";
  Click(first);
  EXPECT_FALSE(SplitMenuIsOpen(&ctx));
  const int added = view->dockFocused;
  ASSERT_NE(added, lower);
  const int parent = view->dock[added].parent;
  ASSERT_GE(parent, 0);
  EXPECT_FALSE(view->dock[parent].vertical) << "side by side";
  EXPECT_EQ(view->dock[parent].first, lower);
  EXPECT_EQ(view->dock[parent].second, added) << "the new pane on the right";
  EXPECT_TRUE(FileListIsHomeView(view)) << "the new pane starts at the home view";
}

// Dragging a splitter moves it with the pointer, but never gives a pane less than 15 % of the
// split, side by side or stacked.
TEST_F(DockRenderTest, TheSplitterStopsAt15And85Percent) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  const int sideBySide = view->dockRoot;
  AppSplitDock(view, nullptr, vorn::DockDropBottom);
  const int stacked = view->dock[view->dockFocused].parent;
  Draw();
  struct Case {
    int node;
    float at;  // the pointer's share of the split along its axis
    float ratio;
  };
  const Case cases[] = {
      {sideBySide, 0.40f, 0.40f}, {sideBySide, 0.02f, 0.15f}, {sideBySide, -0.5f, 0.15f}, {sideBySide, 0.99f, 0.85f},
      {sideBySide, 0.60f, 0.60f}, {stacked, 0.30f, 0.30f},    {stacked, 0.01f, 0.15f},    {stacked, 1.5f, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.node) + " at " + std::to_string(c.at));
    const bool vertical = view->dock[c.node].vertical;
    const vorn::HitRect* splitter = Hit(kDockSplitterClickBase + c.node);
    ASSERT_NE(splitter, nullptr);
    const vorn::Bounds b = view->dock[c.node].paneBounds;
    base::PointF from = Centre(splitter->bounds);
    base::PointF to = vertical ? base::PointF{from.x, b.y + b.h * c.at} : base::PointF{b.x + b.w * c.at, from.y};
    Press(from);
    Move(base::PointF{from.x + (vertical ? 0 : 6), from.y + (vertical ? 6 : 0)});
    Move(to);
    Release(to);
    EXPECT_NEAR(view->dock[c.node].ratio, c.ratio, 0.01f);
    Draw();
    const int first = view->dock[c.node].first;
    const vorn::Bounds f = view->dock[first].paneBounds;
    float share = vertical ? f.h / (b.h - 4) : f.w / (b.w - 4);
    EXPECT_NEAR(share, c.ratio, 0.01f) << "the first child's size follows";
  }
  // A split without bounds yet, or a node that is not a split, is left alone.
  vorn::DragMoveEvent drag{};
  drag.move.x = drag.move.y = 1;
  const float was = view->dock[sideBySide].ratio;
  view->dock[sideBySide].paneBounds = vorn::Bounds{};
  OnSplitterDrag(view, nullptr, &drag, sideBySide);
  OnSplitterDrag(view, nullptr, &drag, view->dockFocused);
  OnSplitterDrag(view, nullptr, &drag, 999);
  EXPECT_EQ(view->dock[sideBySide].ratio, was);
}

// A press anywhere in a pane focuses it before anything under the pointer takes the press; the
// pane without the focus is veiled by the background at half strength.
TEST_F(DockRenderTest, APressInAPaneFocusesItAndTheOtherPaneIsDimmed) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  const int left = view->dockFocused;
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  const int right = view->dockFocused;
  Draw();
  // Folder icons are drawn in their own colour: a veiled pane shows them blended with the
  // background at half strength instead.
  const vorn::Theme& t = *vorn::ThemeNow(app);
  const vorn::Rgba folder{0xF2, 0xB9, 0x30, 0xFF};
  const vorn::Rgba veiled = vorn::RgbaBlend(folder, vorn::RgbaOpacity(t.background, 0.5f));
  auto icons = [&](int leaf, vorn::Rgba colour) {
    vorn::HeadlessFrame f(window, 800, 600);
    const vorn::Bounds& l = view->dock[leaf].listBounds;
    int n = 0;
    for (int y = int(l.y); y < int(l.y + l.h); y++) {
      for (int x = int(l.x); x < int(l.x + 40); x++) {
        const u8* p = f.At(x, y);
        n += std::abs(p[2] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[0] - colour.b) <= 6;
      }
    }
    return n;
  };
  auto dimmed = [&](int leaf) { return icons(leaf, folder) == 0 && icons(leaf, veiled) > 20; };
  auto plain = [&](int leaf) { return icons(leaf, folder) > 20 && icons(leaf, veiled) == 0; };
  EXPECT_TRUE(dimmed(left));
  EXPECT_TRUE(plain(right));

  for (u8 button : {vorn::MouseLeft, vorn::MouseRight}) {
    SCOPED_TRACE(int(button));
    const int other = view->dockFocused == left ? right : left;
    const vorn::Bounds& b = view->dock[other].listBounds;
    base::PointF at{b.x + b.w / 2, b.y + b.h - 10};
    view->captionDragArmed = true;
    Press(at, button);
    EXPECT_EQ(view->dockFocused, other) << "focused on the press";
    EXPECT_FALSE(view->captionDragArmed);
    EXPECT_EQ(view->dragSourceLeaf, other);
    Release(at, button);
    Draw();
    EXPECT_TRUE(plain(other));
    EXPECT_TRUE(dimmed(other == left ? right : left));
  }
}

// Tab and Shift+Tab on the window step the focus through the panes in dock order, and only when
// there is more than one pane: with one they go on to the window's focus order.
TEST_F(DockRenderTest, TabStepsThroughThePanesOnlyWhenThereAreSeveral) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  vorn::Ctx ctx{app, window, nullptr, view->entity, 0};
  auto tab = [&](bool shift) {
    vorn::KeyEvent e;
    e.key = 9;
    e.down = true;
    e.shift = shift;
    RootOnKeyDown(view, &ctx, &e);
    return !e.propagate;
  };
  AppTabsInit(view);
  int a = view->dockFocused;
  EXPECT_FALSE(tab(false)) << "one pane: the key is not the dock's";
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  EXPECT_TRUE(tab(false));
  EXPECT_EQ(view->dockFocused, a) << "the next pane after the last is the first";
  EXPECT_TRUE(tab(false));
  EXPECT_EQ(view->dockFocused, b);
  EXPECT_TRUE(tab(true));
  EXPECT_EQ(view->dockFocused, a);
}

}  // namespace
