// The dock of panes and tabs: ensure-dock, inserting, taking and moving tabs, new and closed tabs,
// splitting panes (each new pane a copy of the current tab) and removing them, focus steps in dock
// order, the caption's panes with their shares, refreshes through the head and destroying the
// dock. Whichever tab is current, its state is at the head and every other tab keeps its own.
#include "tabs.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app_view.h"
#include "file_list_pane.h"
#include "settings_test_util.h"
#include "str_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "windows.h"

namespace {

// A test's view starts with no dock; the first call that needs panes makes one. The fixture's
// helpers read the dock's nodes directly, so they rely on one rule: the focused pane's active tab
// has its state in the view itself (the head), while its slot in the pane holds just a parking
// record.
struct TabsTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    // The dock goes while the view that holds it still exists. Some tests end with no dock at all,
    // so this call also has to cope with an empty one.
    AppTabsDestroy(view.get());
    view.reset();
    SettingsTest::TearDown();
  }
  // A heap tab listing a folder (made when missing), as another window would hand it over.
  AppTab* TabAt(const std::string& name) {
    std::string path = real + "/" + name;
    // An existing folder is fine here, because tests often make the folders with Dir first and
    // then have PaneOf open them by the same names.
    EXPECT_TRUE(mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
    // The caller owns the tab until it hands it to AppInsertTabInDock; a test that does not insert
    // it has to delete it.
    AppTab* tab = new AppTab();
    EXPECT_TRUE(FileListLoad(&tab->list, S(path)));
    tab->cursor = 0;
    return tab;
  }
  // A new folder under the test's folder, with the entries named.
  std::string Dir(const std::string& name, std::initializer_list<const char*> entries = {}) {
    std::string path = real + "/" + name;
    // Stricter than TabAt: the name must be new in this test, so using it twice fails the
    // expectation.
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (const char* e : entries) EXPECT_EQ(mkdir((path + "/" + e).c_str(), 0700), 0);
    return path;
  }
  // A pane with one tab per folder, the first current.
  void PaneOf(std::initializer_list<const char*> names) {
    int i = 0;
    // Pane -1 names no particular pane: the first insert makes the dock and the later ones join
    // its pane. The rising index keeps the tabs in the order given, and since an insert makes its
    // tab current, the first one has to be activated again afterwards.
    for (const char* n : names) AppInsertTabInDock(view.get(), -1, TabAt(n), i++);
    AppActivateTab(view.get(), nullptr, view->dockFocused, 0);
  }
  // The tabs of the focused pane by folder name, the active one starred.
  std::string PaneTabs() {
    std::string out;
    const AppDockNode& n = view->dock[view->dockFocused];
    for (int i = 0; i < (int)n.tabs.size(); i++) {
      // Reading the active tab's slot would give the parked contents, so the view stands in for
      // it. That holds for the focused pane alone; in another pane the active tab's state is in
      // its own slot.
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
    // The walk also checks the links upwards, so a test that compares Tree() proves that both
    // children of every split it passes point back to that split.
    EXPECT_EQ(view->dock[n.first].parent, node);
    EXPECT_EQ(view->dock[n.second].parent, node);
    // The first child is the left or upper side, so the list reads in dock order: a | (b / c)
    // comes out as side, a, stack, b, c.
    Walk(n.first, out);
    Walk(n.second, out);
  }
  std::vector<std::string> Tree() {
    std::vector<std::string> out;
    if (view->dockRoot >= 0) Walk(view->dockRoot, &out);
    return out;
  }
  std::string CursorName(const AppTab* tab) {
    // A cursor outside the rows gives an empty name, so a wrong cursor shows up as a failed
    // comparison and not as a read past the rows.
    if (tab->cursor < 0 || tab->cursor >= tab->list.count) return "";
    return Std(tab->list.rows[tab->cursor]->name);
  }
  std::vector<std::string> TabDirs() {
    AppTabRef refs[16];
    int n = AppCollectTabs(view.get(), refs, 16);
    std::vector<std::string> dirs;
    // Unlike PaneTabs this covers all panes and gives whole paths. The state in a reference leads
    // to the tab's live contents, for the active tab too, so the head needs no special case.
    for (int i = 0; i < n; i++) dirs.push_back((refs[i].active ? "*" : "") + Std(refs[i].state->list.dir));
    return dirs;
  }
};

TEST_F(TabsTest, EnsureDockGivesOnePaneWhoseSlotParks) {
  ASSERT_TRUE(FileListLoad(&view->list, S(real)));
  AppTabsInit(view.get());
  // The second call must find the dock and leave it alone; the sizes checked below would show a
  // second pane or tab.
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
  // The cast pointer is compared but not followed; it only has to be recognisable after the move.
  TerminalView* terminal = reinterpret_cast<TerminalView*>(&marker);
  view->terminal = terminal;
  AppLeaveTextTab(view.get());
  EXPECT_EQ(view->terminal, nullptr) << "the new file tab is current";
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{real, "*" + real})) << "a copy of the terminal's tab";
  ASSERT_EQ(view->dock[view->dockFocused].tabs.size(), 2u);
  AppTab* parked = view->dock[view->dockFocused].tabs[0];
  EXPECT_EQ(parked->terminal, terminal);
  // The marker is a local int and no terminal, so the tab must not still hold it when the teardown
  // destroys the dock.
  parked->terminal = nullptr;
}

TEST_F(TabsTest, InsertIntoAnEmptyDockMakesTheTabCurrent) {
  AppTab* tab = TabAt("a");
  // The insert exchanges contents: the folder's listing goes to the head and the record takes what
  // the head held. The record itself becomes the slot, which is why the pointer is compared below.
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
  // The third tab goes in front of the two others, so b, current until now, is parked at index 2
  // and must still have its own folder there.
  AppInsertTabInDock(view.get(), 0, TabAt("c"), 0);
  EXPECT_EQ(Std(view->list.dir), real + "/c");
  EXPECT_EQ(view->dock[0].active, 0);
  EXPECT_EQ(TabDirs(), (std::vector<std::string>{"*" + real + "/c", real + "/a", real + "/b"}));
}

TEST_F(TabsTest, InsertWithoutAViewDestroysTheTab) {
  // The insert owns the tab from the moment of the call, even when there is no view to put it in,
  // so the caller must not delete it after a failed insert.
  AppInsertTabInDock(nullptr, -1, TabAt("a"), 0);  // the sanitizer reports a leak otherwise
  AppInsertTabInDock(view.get(), -1, nullptr, 0);
  EXPECT_TRUE(view->dock.empty());
}

bool AnyTab(AppTab*) { return true; }

// The refresh callback is a plain function pointer with no argument for context, so the running
// test passes its list through this global.
std::vector<std::string>* gRefreshed = nullptr;

bool RecordRefresh(AppView* view) {
  // Reads the folder from the view it is given, so a parked tab is recorded correctly only if the
  // refresh has first brought that tab to the head.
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
  // The list is a local of this test, so the global must not keep its address.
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
  // The sort direction and the selected row are set before the dock exists, so they start out in
  // the head alone and have to travel with each copy made by the splits.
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
  // The split applies to the focused pane, here b, and a drop on the left puts the new pane before
  // it: a | (c | b). The next split then stacks d under c, giving a | ((c / d) | b).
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
  // Dock order and not the order of creation: d was made last but stands before b, since it lies
  // under c.
  EXPECT_EQ(panes, (std::vector<int>{a, c, d, b}));
  EXPECT_EQ(view->historyCount, 1) << "the copy's location is pushed onto a history of its own";
  ASSERT_TRUE(AppGoDir(view.get(), S(folder + "/x")));
  // The focus is in d, so d's state is the one in the head and the navigation reaches it alone;
  // b's copy sits in its slot.
  EXPECT_EQ(Std(view->dock[b].tabs[0]->list.dir), folder) << "navigating the copy leaves the others";
}

TEST_F(TabsTest, ClosingTheLastTabOfOneOfTwoPanesRemovesThatPane) {
  std::string a = Dir("a"), b = Dir("b");
  ASSERT_TRUE(AppGoDir(view.get(), S(a)));
  AppTabsInit(view.get());
  int first = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  // The new pane starts as a copy of a, so it is sent elsewhere to let the checks below tell whose
  // tab ends up at the head.
  ASSERT_TRUE(AppGoDir(view.get(), S(b)));
  AppCloseTab(view.get(), nullptr);
  EXPECT_FALSE(AppDockIsSplit(view.get()));
  EXPECT_EQ(view->dockRoot, first) << "the other pane takes the whole area";
  // The split that joined the panes is gone and the remaining leaf is the root, so it must not
  // keep a link to its former parent.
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
  // Removing c also removes the split above it, and c's sibling (n | b) moves up into that place:
  // a | ((n | b) / c) becomes a | (n | b).
  EXPECT_EQ(Tree(), (std::vector<std::string>{"side", "0", "side", std::to_string(n), std::to_string(b)}));
  EXPECT_EQ(view->dockFocused, n) << "the first pane under the sibling";
  // Checks the promoted split from both sides: the root's second child has to be the very node
  // that n names as its parent.
  EXPECT_EQ(view->dock[view->dockRoot].second, view->dock[n].parent);
}

TEST_F(TabsTest, ClosingATabActivatesItsFollowerElseTheNewLast) {
  Dir("a");
  Dir("b");
  Dir("c");
  PaneOf({"a", "b", "c"});
  AppActivateTab(view.get(), nullptr, view->dockFocused, 1);
  EXPECT_EQ(PaneTabs(), "a *b c");
  // Closing b at index 1 lets c slide into that index, so c becomes active. The next close removes
  // the last index, and the tab before it takes over.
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
  // Typed into the active tab f before it is copied, so the checks can tell the copy's empty
  // filter from the original's, which has to come back when f is activated.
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
    // Each case starts from a new pane, since the moves of the case before would otherwise change
    // what the indices mean.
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
  // The caller owns a taken tab, so the unique_ptr frees each one when the next replaces it or the
  // test ends.
  std::unique_ptr<AppTab> taken(AppTakeTab(view.get(), nullptr, leaf, 0));
  ASSERT_TRUE(taken);
  EXPECT_EQ(Std(taken->list.dir), real + "/a");
  EXPECT_EQ(PaneTabs(), "b *c d") << "an active tab after the taken one moves down";
  // The active tab's state is in the head, so it has to go back into the tab's record before the
  // record is handed out; otherwise the caller would get the parked contents.
  taken.reset(AppTakeTab(view.get(), nullptr, leaf, 1));
  EXPECT_EQ(Std(taken->list.dir), real + "/c") << "the active tab's record holds its state";
  EXPECT_EQ(PaneTabs(), "b *d") << "the tab now at its index comes in";
  EXPECT_EQ(Std(view->list.dir), real + "/d");
  taken.reset(AppTakeTab(view.get(), nullptr, leaf, 1));
  EXPECT_EQ(PaneTabs(), "*b") << "the last one taken: the new last";
  // One tab is left, so index 1 is past the end; the next two calls name a pane that does not
  // exist yet and no view at all. Each gives null and takes nothing.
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
  // This pane lacks the focus, so its active tab is read from its slot: b's state has to be there
  // and not in the head, which belongs to the other pane.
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
  // Shares multiply down the tree: a has half of the root, and c and b each have half of the other
  // half. A stacked split passes its whole width to its upper pane, so c does not share its 0.25
  // with d.
  EXPECT_FLOAT_EQ(widths[0], 0.5f);
  EXPECT_FLOAT_EQ(widths[1], 0.25f);
  EXPECT_FLOAT_EQ(widths[2], 0.25f);
  // The right side keeps 0.15, and half of that is 0.075 for c, which is under the minimum and is
  // raised to 0.08. The shares can therefore add up to more than 1.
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
  // The left edge belongs to a pane and the right edge does not: x = 200 is where a ends and b
  // begins, and it counts as b's. The y of 299 is still inside the height of 300.
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 200, 299), b);
  AppFocusDock(view.get(), nullptr, a);
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 500, 10), a) << "outside every pane: the focused one";
  // Empty bounds hold no point, so a spot that was b's a moment ago now falls back to the focused
  // pane, a.
  view->dock[b].paneBounds = vorn::Bounds{};
  EXPECT_EQ(AppDockLeafAtPoint(view.get(), 250, 10), a) << "a pane not drawn yet";
  EXPECT_EQ(AppDockLeafAtPoint(nullptr, 10, 10), -1);
}

TEST_F(TabsTest, TabTitlesNameTheLocation) {
  AppTab* tab = TabAt("reports");
  EXPECT_EQ(Std(AppTabTitleTemp(tab)), "reports");
  EXPECT_EQ(Std(AppTabTitleTemp(view.get())), "Home") << "no location yet";
  EXPECT_EQ(AppTabTitleTemp(nullptr).len, 0);
  // This tab was not handed to a dock, so the test still owns it.
  delete tab;
}

// The panes drawn in a window: each by its split's ratio with a 4-point splitter, each listing its
// own tab, and the head holding the focused tab again once the frame is built.
struct DockRenderTest : SettingsTest {
  vorn::App* app = nullptr;
  // The view and the window are reached through plain pointers and not deleted by the fixture; the
  // teardown frees the app alone, so neither may be used after that.
  AppView* view = nullptr;
  vorn::Window* window = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    view->quickAccessShown = false;
    window = OpenViewWindow(app, e.id, 800, 600);
    // A fatal failure in SetUp makes the test framework skip the test's body, so the tests can use
    // the window without checking it.
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  void Draw() {
    window->redraw = true;
    vorn::TestDraw(window);
  }
  std::string Folder(const std::string& name, int entries) {
    std::string path = real + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (int i = 0; i < entries; i++) EXPECT_EQ(mkdir((path + "/" + std::to_string(i)).c_str(), 0700), 0);
    return path;
  }
  static bool Inside(const vorn::Bounds& inner, const vorn::Bounds& outer) {
    // An empty inner rectangle fails, so a pane that drew no list cannot pass by having zero
    // bounds. The half point of tolerance on the far edges allows for rounding in the layout.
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
  // The splitter's width comes off before the ratio is applied: an area 604 wide leaves 600, so
  // 300 for each pane at the even ratio.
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
  // While a frame is built each pane shows its own tab, so afterwards the left pane's state must
  // be back in its slot and the focused pane's back in the head.
  EXPECT_EQ(Std(view->dock[left].tabs[view->dock[left].active]->list.dir), a);
  EXPECT_EQ(view->renderLeaf, right);
  EXPECT_EQ(AppPaintTab(view), view);

  view->dock[view->dockRoot].ratio = 0.25f;
  AppSplitDock(view, nullptr, vorn::DockDropBottom);
  int below = view->dockFocused;
  Draw();
  // The second split divides the right pane alone, so the root's area is unchanged and the width
  // measured in the first frame still serves here.
  EXPECT_NEAR(view->dock[left].paneBounds.w, (all.w - kSplitter) * 0.25f, 0.5f);
  const vorn::Bounds top = view->dock[right].paneBounds;
  const vorn::Bounds bottom = view->dock[below].paneBounds;
  EXPECT_EQ(top.x, bottom.x);
  EXPECT_NEAR(bottom.y, top.y + top.h + kSplitter, 0.5f) << "stacked panes have the splitter between them";
  EXPECT_NEAR(top.h, bottom.h, 0.5f);
  EXPECT_TRUE(Inside(view->dock[right].listBounds, top));
  EXPECT_TRUE(Inside(view->dock[below].listBounds, bottom));
}

// Tab and Shift+Tab on the window step the focus through the panes in dock order, and only when
// there is more than one pane: with one they go on to the window's focus order.
TEST_F(DockRenderTest, TabStepsThroughThePanesOnlyWhenThereAreSeveral) {
  ASSERT_TRUE(AppGoDir(view, S(Folder("a", 2))));
  // The context is put together by hand so that the key handler can be called directly, without
  // the window passing the event on.
  vorn::Ctx ctx{app, window, nullptr, view->entity, 0};
  auto tab = [&](bool shift) {
    vorn::KeyEvent e;
    e.key = 9;
    e.down = true;
    e.shift = shift;
    RootOnKeyDown(view, &ctx, &e);
    // The handler takes a key by stopping its propagation, so true means that the dock used it and
    // false that it goes on to the window.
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
  // From b, the last pane, Shift steps back to a. With two panes a forward step would land there
  // too, so this shows that the shifted key is taken and moves the focus, not which way it went.
  EXPECT_TRUE(tab(true));
  EXPECT_EQ(view->dockFocused, a);
}

}  // namespace
