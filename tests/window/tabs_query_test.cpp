// Queries across a window's panes (the destinations of copy and move, the other pane of file
// compare, every tab) and the refreshes that reach parked tabs: a changed folder reloads every tab
// showing it, keeping marks, cursor and scroll, while the current tab stays at the head untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "directory_scan_test_util.h"
#include "file_list/directory_scan.h"
#include "file_list/path_names.h"
#include "settings_test_util.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"
#include "window/view_rows.h"

namespace {

// Checks which tabs the queries find and which ones a refresh reaches. Panes builds a row of panes
// and returns their dock nodes; the tests then look at parked tabs through those nodes and at the
// current tab through the view itself. A refresh works on a parked tab by way of the head, so the
// tests also check that the current tab's fields, folder and focus are the same afterwards. Marks,
// cursor and scroll belong to each tab and have to come through a reload with it.
struct TabsQueryTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    AppTabsDestroy(view.get());
    view.reset();
    SettingsTest::TearDown();
  }
  // A folder under the test's folder with empty files of the names given.
  std::string Folder(const std::string& name, std::initializer_list<const char*> files = {}) {
    // The name may hold a separator, as in "x/sub", if the folder above it already exists. Making
    // the same folder twice fails the check.
    std::string path = real + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (const char* f : files) WriteAll(path + "/" + f, "");
    return path;
  }
  // Panes side by side, left to right, each showing a folder by name ("" the home view), the
  // pane at index focus focused. The panes in dock order are returned.
  std::vector<int> Panes(const std::vector<std::string>& shown, int focus) {
    std::vector<int> leaves;
    for (size_t i = 0; i < shown.size(); i++) {
      // The split adds a pane to the right of the focused one and moves the focus there, which
      // keeps the returned nodes in order from left to right.
      if (i > 0) AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
      // The first round makes no split, so a single pane gets its dock from this call, before
      // dockFocused is read below.
      AppTabsInit(view.get());
      if (shown[i].empty()) {
        EXPECT_TRUE(AppGoHome(view.get()));
      } else {
        EXPECT_TRUE(AppGoDir(view.get(), S(real + "/" + shown[i])));
      }
      leaves.push_back(view->dockFocused);
    }
    // Changing the focus changes which tab is at the head, so tests pick out parked tabs only
    // after this function has returned.
    AppFocusDock(view.get(), nullptr, leaves[focus]);
    return leaves;
  }
  std::string Base(base::Str dir) { return Std(PathBaseName(dir)); }
  // Names come in list order, unsorted. It takes a tab, so parked ones can be read as well as the
  // current one.
  std::vector<std::string> Marked(const AppTab* tab) {
    std::vector<std::string> out;
    for (int i = 0; i < tab->list.count; i++) {
      if (tab->list.rows[i]->selected) out.push_back(Std(tab->list.rows[i]->name));
    }
    return out;
  }
  // Marks rows of the current tab and puts its cursor and anchor on one of them.
  void Mark(std::initializer_list<const char*> names, const char* cursor) {
    AppView* tab = view.get();
    // Earlier marks are cleared first, so that exactly the given names are marked.
    AppClearSelection(tab);
    for (const char* n : names) {
      int i = FileListFindName(&tab->list, S(n));
      // A failed assertion leaves only this helper; the calling test goes on.
      ASSERT_GE(i, 0) << n;
      FileRowSetSelected(tab->list.rows[i], true);
    }
    tab->cursor = tab->anchor = FileListFindName(&tab->list, S(cursor));
  }
  static std::string CursorName(const AppTab* tab) {
    if (tab->cursor < 0 || tab->cursor >= tab->list.count) return "-";
    return Std(tab->list.rows[tab->cursor]->name);
  }
};

struct QueryPanesCase {
  const char* what;
  std::vector<std::string> shown;  // per pane, left to right; "" the home view
  int focus;
  // This must not exceed 8, the size of the array the test passes in.
  int max;
  std::vector<std::string> dests;  // folder names
  // There is an other pane only when exactly one of the remaining panes shows a folder. With "a",
  // the home view and "c", that pane is "c"; with two folders there is none.
  const char* other;               // folder name, or "" for none
};

// Destinations come per pane and are not merged: with "a", "a" and "b", focused on "b", the result
// is "a" twice, and two candidates mean no other pane.
TEST_F(TabsQueryTest, DestinationsAreTheOtherPanesRealFoldersAndTheOtherPaneOnlyWhenOne) {
  for (const char* f : {"a", "b", "c"}) Folder(f);
  const QueryPanesCase cases[] = {
      {"one pane", {"a"}, 0, 8, {}, ""},
      {"two panes", {"a", "b"}, 0, 8, {"b"}, "b"},
      {"the focus on the right", {"a", "b"}, 1, 8, {"a"}, "a"},
      {"the other shows the home view", {"a", ""}, 0, 8, {}, ""},
      {"three panes, two others show folders", {"a", "b", "c"}, 1, 8, {"a", "c"}, ""},
      {"three panes, one other shows a folder", {"a", "", "c"}, 0, 8, {"c"}, "c"},
      {"no more than asked for", {"a", "b", "c"}, 0, 1, {"b"}, ""},
      {"the same folder twice", {"a", "a", "b"}, 2, 8, {"a", "a"}, ""},
  };
  for (const QueryPanesCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> leaves = Panes(c.shown, c.focus);
    base::Str out[8];
    int n = AppDestDirs(view.get(), out, c.max);
    std::vector<std::string> dests;
    for (int i = 0; i < n; i++) dests.push_back(Base(out[i]));
    EXPECT_EQ(dests, c.dests);
    FileList* other = AppOtherPaneTab(view.get());
    EXPECT_EQ(other ? Base(other->dir) : "", c.other);
    if (other) {
      // The other pane's own list, not a copy: file compare reads and reloads it.
      int otherLeaf = leaves[c.focus == 0 ? leaves.size() - 1 : 0];
      // In the cases that have an other pane, it is the last one when the focus is on the first,
      // and otherwise the first. Focus 0 of three panes gives index 2, "c".
      const AppDockNode& node = view->dock[otherLeaf];
      EXPECT_EQ(other, &node.tabs[node.active]->list);
    }
    // Each round builds its panes from a view without a dock, so the old one has to go first.
    AppTabsDestroy(view.get());
  }
}

// Going to a folder does not create a dock, so both queries come back empty, just as they do for a
// null view.
TEST_F(TabsQueryTest, QueriesOfAViewWithoutADock) {
  ASSERT_TRUE(AppGoDir(view.get(), S(Folder("a"))));
  base::Str out[2];
  EXPECT_EQ(AppDestDirs(view.get(), out, 2), 0);
  EXPECT_EQ(AppOtherPaneTab(view.get()), nullptr);
  EXPECT_EQ(AppDestDirs(nullptr, out, 2), 0);
  EXPECT_EQ(AppOtherPaneTab(nullptr), nullptr);
}

void QueryCollect(AppTab* tab, void* arg) { static_cast<std::vector<AppTab*>*>(arg)->push_back(tab); }

TEST_F(TabsQueryTest, EveryTabIsVisitedOnceTheHeadStandingForTheCurrentOne) {
  Folder("a");
  Folder("b");
  std::vector<AppTab*> seen;
  AppForEachTab(view.get(), &QueryCollect, &seen);
  EXPECT_EQ(seen, std::vector<AppTab*>{view.get()}) << "without a dock the head is the one tab";

  std::vector<int> leaves = Panes({"a", "b"}, 1);
  AppNewTab(view.get(), nullptr);  // the right pane: b, *b
  seen.clear();
  AppForEachTab(view.get(), &QueryCollect, &seen);
  const AppDockNode& right = view->dock[leaves[1]];
  // The right pane has two tabs, but its active one is reported as the view, not as its slot. The
  // order is that of the dock, left to right, and of the tabs within each pane.
  std::vector<AppTab*> expected{view->dock[leaves[0]].tabs[0], right.tabs[0], view.get()};
  EXPECT_EQ(seen, expected);
}

// The refresh callback receives only the view, so the texts are collected through this pointer. It
// has to be set before the refresh runs.
std::vector<std::string>* gQueryFilterTexts = nullptr;

bool QueryEveryTab(AppTab*) { return true; }

// The callback reads the filter text from the view, so it sees a parked tab's text only if that
// tab stands at the head during the call.
bool QueryRecordFilter(AppView* view) {
  gQueryFilterTexts->push_back(Std(AppFilterText(view)));
  return true;
}

TEST_F(TabsQueryTest, AParkedTabIsRefreshedWithItsOwnFilterText) {
  Folder("a");
  Folder("b");
  std::vector<int> leaves = Panes({"a", "b"}, 1);
  AppTab* parked = view->dock[leaves[0]].tabs[0];
  vorn::InputSetValue(&parked->filterInput, S("*.txt"));
  vorn::InputSetValue(&view->filterInput, S("report"));
  // A selection inside the word, from 1 to 3, would reveal a field whose text had been set anew.
  view->filterInput.selection = vorn::Selection{1, 3};
  std::vector<std::string> texts;
  gQueryFilterTexts = &texts;
  EXPECT_TRUE(AppRefreshTabsWhere(view.get(), &QueryEveryTab, &QueryRecordFilter));
  // The vector is local to the test, so the pointer is cleared once the refresh is done.
  gQueryFilterTexts = nullptr;
  // The left pane's tab is refreshed first and the current tab second, each with its own text.
  EXPECT_EQ(texts, (std::vector<std::string>{"*.txt", "report"}));
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "report");
  EXPECT_EQ(view->filterInput.selection.start, 1) << "the field being edited keeps its selection";
  EXPECT_EQ(view->filterInput.selection.end, 3);
  EXPECT_EQ(Std(vorn::InputValue(&parked->filterInput)), "*.txt");
  EXPECT_EQ(Base(view->list.dir), "b");
}

struct QueryChangedCase {
  const char* what;
  std::vector<std::string> changed;  // "<x>" stands for the folder x, "<y>" for y
  // True if at least one tab was reloaded, and false when no tab shows any of the changed folders.
  bool result;
  bool xReloaded, yReloaded;
};

TEST_F(TabsQueryTest, AChangedFolderReloadsEveryTabShowingIt) {
  std::string x = Folder("x", {"1"}), y = Folder("y", {"1"});
  const QueryChangedCase cases[] = {
      {"the folder", {"<x>"}, true, true, false},
      {"with trailing separators", {"<x>//"}, true, true, false},
      {"two folders", {"<y>", "<x>"}, true, true, true},
      {"other case: another folder here", {"<X>"}, false, false, false},
      {"a folder inside", {"<x>/1"}, false, false, false},
      {"a prefix of the name", {real + "/"}, false, false, false},
      {"an empty path", {""}, false, false, false},
      {"none", {}, false, false, false},
  };
  // Left pane: x (parked), y (its active tab, parked too); right pane, focused: x.
  std::vector<int> leaves = Panes({"x", "x"}, 0);
  // The left pane gets y as its second tab; when the focus goes right, x stays parked as tab 0 and
  // y as tab 1.
  AppNewTab(view.get(), nullptr);
  ASSERT_TRUE(AppGoDir(view.get(), S(y)));
  AppFocusDock(view.get(), nullptr, leaves[1]);
  const AppDockNode& left = view->dock[leaves[0]];
  int n = 1;
  for (const QueryChangedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes a file with a new number, starting at "2" because "1" is already there.
    // Whether a list contains that name tells if this very case reloaded it, whatever earlier
    // rounds did.
    std::string name = std::to_string(++n);
    WriteAll(x + "/" + name, "");
    WriteAll(y + "/" + name, "");
    std::vector<std::string> changed;
    for (std::string s : c.changed) {
      // Finding the mark at position 0 makes this a prefix test, and the rest is kept: "<x>//"
      // becomes the path of x followed by "//".
      if (s.rfind("<x>", 0) == 0) s = x + s.substr(3);
      if (s.rfind("<X>", 0) == 0) s = real + "/X" + s.substr(3);
      if (s.rfind("<y>", 0) == 0) s = y + s.substr(3);
      changed.push_back(s);
    }
    std::vector<base::Str> folders;
    for (const std::string& s : changed) folders.push_back(S(s));
    EXPECT_EQ(AppRefreshTabsShowingDirs(view.get(), folders.data(), (int)folders.size()), c.result);
    bool headSees = FileListFindName(&view->list, S(name)) >= 0;
    bool parkedXSees = FileListFindName(&left.tabs[0]->list, S(name)) >= 0;
    bool ySees = FileListFindName(&left.tabs[1]->list, S(name)) >= 0;
    EXPECT_EQ(headSees, c.xReloaded) << "the current tab";
    EXPECT_EQ(parkedXSees, c.xReloaded) << "the parked tab of x";
    EXPECT_EQ(ySees, c.yReloaded);
    EXPECT_EQ(Base(view->list.dir), "x");
    EXPECT_EQ(view->dockFocused, leaves[1]);
  }
}

// Taking trailing separators off "/" must not leave an empty path, since an empty path matches no
// folder.
TEST_F(TabsQueryTest, TheRootFolderMatchesTheRoot) {
  ASSERT_TRUE(AppGoDir(view.get(), S("/")));
  const char* same[] = {"/", "//"};
  for (const char* f : same) {
    base::Str folder = S(f);
    EXPECT_TRUE(AppRefreshTabsShowingDirs(view.get(), &folder, 1)) << f;
  }
  base::Str below = S(real);
  EXPECT_FALSE(AppRefreshTabsShowingDirs(view.get(), &below, 1)) << "a folder below the root is another folder";
}

TEST_F(TabsQueryTest, AFlatViewIsRescannedForChangesInsideItsTreeAndNotReloaded) {
  std::string x = Folder("x", {"1"});
  Folder("x/sub");
  Folder("xy");
  ASSERT_TRUE(AppGoDir(view.get(), S(x)));
  // The flag is set by hand on a plain listing, so the rows stay as they were and a reload would
  // show in their number.
  view->list.isSearch = 1;  // the scanner's flat result: its rows come from the scanner alone
  int rows = view->list.count;
  // A plain reload would pick up this file and raise the row count compared at the end.
  WriteAll(x + "/2", "");
  // The folder "xy" begins with the same letters as "x" but lies beside it, so comparing prefixes
  // alone would be wrong. The folder above x does not count as inside either.
  struct {
    std::string folder;
    bool rescanned;
  } cases[] = {{x, true}, {x + "/sub", true}, {x + "/sub/", true}, {real + "/xy", false}, {real, false}};
  for (const auto& c : cases) {
    base::Str folder = S(c.folder);
    EXPECT_EQ(AppRefreshTabsShowingDirs(view.get(), &folder, 1), c.rescanned) << c.folder;
  }
  EXPECT_EQ(view->list.count, rows) << "a flat view is never replaced by the folder's plain listing";
  EXPECT_TRUE(view->list.isSearch);
}

TEST_F(TabsQueryTest, AParkedTabOfAChangedFolderReloadsKeepingSelectionAndScroll) {
  std::string x = Folder("x", {"a", "b", "c", "d"});
  Folder("y");
  std::vector<int> leaves = Panes({"x", "y"}, 0);
  Mark({"b", "d"}, "b");
  // The scroll is set while the tab is current, and it is parked together with the tab when the
  // focus moves on.
  view->scroll = 40;
  AppFocusDock(view.get(), nullptr, leaves[1]);
  AppTab* parked = view->dock[leaves[0]].tabs[0];
  // Reloading the parked tab passes through the head, so text typed but not yet confirmed must
  // survive it.
  vorn::InputSetValue(&view->pathInput, S("typed"));

  // Of the marks b and d only d is left, and since b was also the cursor row, the cursor has to
  // find a new place.
  ASSERT_EQ(unlink((x + "/b").c_str()), 0);  // the cursor row goes
  WriteAll(x + "/e", "");
  base::Str folder = S(x);
  EXPECT_TRUE(AppRefreshTabsShowingDirs(view.get(), &folder, 1));
  EXPECT_GE(FileListFindName(&parked->list, S("e")), 0) << "reloaded";
  EXPECT_EQ(Marked(parked), (std::vector<std::string>{"d"}));
  EXPECT_EQ(CursorName(parked), "d") << "the cursor goes to the first mark left";
  EXPECT_EQ(parked->scroll, 40);
  EXPECT_EQ(Base(view->list.dir), "y") << "the current tab is back at the head";
  EXPECT_EQ(Std(vorn::InputValue(&view->pathInput)), "typed");
}

}  // namespace

namespace {

TEST_F(TabsQueryTest, AfterAParkedTabReloadsTheScannerFollowsTheCurrentTabAgain) {
  std::string x = Folder("x", {"1"}), y = Folder("y", {"1", "2"});
  std::vector<int> leaves = Panes({"x", "y"}, 1);
  // The scanner is added only after the panes are built, so opening the folders above did not
  // involve it.
  view->scanner = DirectoryScannerCreate();
  ASSERT_NE(view->scanner, nullptr);
  AppApplyFilterMode(view.get());
  WriteAll(x + "/3", "");
  base::Str folder = S(x);
  ASSERT_TRUE(AppRefreshTabsShowingDirs(view.get(), &folder, 1));
  // The scanner answers only its latest query: the snapshots after the refresh are of y.
  std::vector<std::string> snapshots;
  // The callback has to free each list it receives, so the folder's name is copied out before
  // that.
  ASSERT_TRUE(SettleScanner(view->scanner, [&](FileList& list, DirectoryScanSummary&) {
    snapshots.push_back(Std(list.dir));
    FileListFree(&list);
  }));
  ASSERT_FALSE(snapshots.empty());
  // Only the last snapshot counts: it shows which folder the scanner was left following.
  EXPECT_EQ(snapshots.back(), y);
  EXPECT_GE(FileListFindName(&view->dock[leaves[0]].tabs[0]->list, S("3")), 0) << "the parked tab was reloaded";
}

}  // namespace
