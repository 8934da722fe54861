// The saved pane layout: a dock written with its splits, shares, tabs, active tabs and focused
// pane comes back as the same tree; saved records that are out of range are brought into range,
// and records that do not make a whole tree are refused as a whole, leaving the view as it was.
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windows.h"
#include "file_list/path_names.h"
#include "settings_test_util.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

// Turns pane trees into text and compares them before and after a save, or after loading records
// written by hand. Records reach the restore either as settings text, built by LayoutDock and
// LayoutWindow and loaded by LoadSettingsText, or through the WindowLayout calls directly. They
// carry no links to their children: a split is followed by the whole subtree of its first child
// and then by that of its second, so the order alone defines the tree. A restore needs a view
// without a dock, which is why the tests take a new one from NewView.
struct TabsLayoutTest : SettingsTest {
  // The fixture owns the views, and NewView hands out plain pointers. Each view is allocated on
  // its own, so those pointers stay valid when the vector grows.
  std::vector<std::unique_ptr<AppView>> views;
  void SetUp() override {
    SettingsTest::SetUp();
    for (const char* f : {"a", "b", "c"}) ASSERT_EQ(mkdir((real + "/" + f).c_str(), 0700), 0);
  }
  void TearDown() override {
    // The tabs are destroyed while their view still exists, then the views go, and the base
    // fixture is torn down last.
    for (auto& v : views) AppTabsDestroy(v.get());
    views.clear();
    SettingsTest::TearDown();
  }
  AppView* NewView() {
    views.emplace_back(new AppView());
    return views.back().get();
  }
  std::string Path(const std::string& name) { return real + "/" + name; }

  // A tab as the description shows it: "home", "clip", or the folder's name.
  std::string TabName(const AppTab* tab) {
    // The special flag is tested first, so a tab with both flags set would read "clip".
    if (tab->list.isSpecial) return "clip";
    if (tab->list.isInfo) return "home";
    return Std(PathBaseName(tab->list.dir));
  }
  // The dock in pre-order: "side 0.30(...|...)" or "stack ..." for splits, "[a b*]" for a pane
  // with its active tab starred and "@" after the focused pane.
  std::string Describe(AppView* v, int node) {
    // Recurses through first and second, and checks at each split that both children name it as
    // their parent. Comparing two descriptions thus covers the links as well as the shape.
    const AppDockNode& n = v->dock[node];
    char ratio[16];
    if (n.split) {
      EXPECT_EQ(v->dock[n.first].parent, node);
      EXPECT_EQ(v->dock[n.second].parent, node);
      snprintf(ratio, sizeof ratio, "%.2f", n.ratio);
      return std::string(n.vertical ? "stack " : "side ") + ratio + "(" + Describe(v, n.first) + "|" +
             Describe(v, n.second) + ")";
    }
    std::string out = "[";
    for (int i = 0; i < (int)n.tabs.size(); i++) {
      // The active tab of the focused pane lives in the view itself, at the head, so it is read
      // from v. The other tabs are read from their slots in the pane.
      const AppTab* tab = node == v->dockFocused && i == n.active ? v : n.tabs[i];
      out += (i ? " " : "") + TabName(tab) + (i == n.active ? "*" : "");
    }
    return out + "]" + (node == v->dockFocused ? "@" : "");
  }
  // A negative root means that the view has no dock.
  std::string Describe(AppView* v) { return v->dockRoot < 0 ? "none" : Describe(v, v->dockRoot); }

  // An empty argument gives a WindowLayouts array without entries, which is the "no window layout"
  // case.
  void LoadSettingsText(const std::string& layouts) {
    MakeDataDir();
    WriteAll(file, "WindowLayouts [\n" + layouts + "]\n");
    Reload();
  }
};

// One saved dock record; ratio and active are left out when empty.
std::string LayoutDock(bool split, const std::string& ratio, const std::string& active,
                       const std::vector<std::string>& tabs = {}, bool vertical = false) {
  // Share and active tab are passed as text, so a case can write "nan" or leave the line out
  // altogether.
  std::string out = "\t\t\t[\n\t\t\t\tSplit = " + std::string(split ? "true" : "false") + "\n";
  out += "\t\t\t\tVertical = " + std::string(vertical ? "true" : "false") + "\n";
  if (!ratio.empty()) out += "\t\t\t\tRatio = " + ratio + "\n";
  if (!active.empty()) out += "\t\t\t\tActiveTab = " + active + "\n";
  out += "\t\t\t\tTabs [\n";
  for (const std::string& t : tabs) out += "\t\t\t\t\t[\n\t\t\t\t\t\tLocation = " + t + "\n\t\t\t\t\t]\n";
  return out + "\t\t\t\t]\n\t\t\t]\n";
}

// The focused number counts dock records from 0 in the order written, splits included. With a
// split and two panes, the panes are 1 and 2.
std::string LayoutWindow(int focused, const std::string& docks) {
  return "\t[\n\t\tX = 10\n\t\tY = 20\n\t\tDx = 900\n\t\tDy = 700\n\t\tMaximized = false\n\t\tFocusedDock = " +
         std::to_string(focused) + "\n\t\tDocks [\n" + docks + "\t\t]\n\t]\n";
}

TEST_F(TabsLayoutTest, ASavedDockRestoresToTheSameTree) {
  AppView* v = NewView();
  ASSERT_TRUE(AppGoDir(v, S(Path("a"))));
  // The new pane takes the focus, so the AppGoDir that follows changes the right pane and leaves
  // "a" on the left.
  AppSplitDock(v, nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(v, S(Path("b"))));
  AppNewTab(v, nullptr);
  ASSERT_TRUE(AppGoHome(v));
  AppNewTab(v, nullptr);
  ASSERT_TRUE(AppGoDir(v, S(Path("c"))));
  AppActivateTab(v, nullptr, v->dockFocused, 1);  // the home tab
  // Only the focused right pane is divided, so the root stays side by side and its second child
  // becomes a stack.
  AppSplitDock(v, nullptr, vorn::DockDropBottom);
  ASSERT_TRUE(AppGoDir(v, S(Path("c"))));
  // Both shares differ from an even split and from each other, so one that is lost or swapped
  // shows up in the description.
  v->dock[v->dockRoot].ratio = 0.3f;
  int right = v->dock[v->dockRoot].second;
  v->dock[right].ratio = 0.7f;
  AppFocusDock(v, nullptr, v->dock[right].first);  // the pane of three tabs
  const std::string saved = Describe(v);
  ASSERT_EQ(saved, "side 0.30([a*]|stack 0.70([b home* c]@|[c*]))");

  FavoritesInit();
  WindowLayoutBegin(1, 2, 900, 700, false);
  // The save runs in steps: WindowLayoutBegin opens the record, this call adds the docks and
  // returns the focused pane's number, and WindowLayoutSave needs that number to finish.
  int focused = AppDockSaveLayout(v);
  EXPECT_EQ(focused, 3) << "pre-order: split, a, split, the pane of three";
  ASSERT_TRUE(WindowLayoutSave(focused));
  std::string text = ReadAll(file);
  // Folders are saved with a "win32:" prefix, the home view as "::home" without one.
  EXPECT_NE(text.find("Location = win32:" + Path("a") + "\n"), std::string::npos);
  EXPECT_NE(text.find("Location = ::home\n"), std::string::npos);

  // The settings are read back from the file, so the restore depends on what was written there.
  Reload();
  AppView* restored = NewView();
  ASSERT_TRUE(AppDockRestoreLayout(restored));
  EXPECT_EQ(Describe(restored), saved);
  EXPECT_EQ(TabName(restored), "home") << "the focused pane's active tab is at the head";
  AppTabRef refs[8];
  int n = AppCollectTabs(restored, refs, 8);
  // One tab on the left, three in the focused pane and one below it make five, within the room of
  // eight.
  ASSERT_EQ(n, 5);
  for (int i = 0; i < n; i++) EXPECT_EQ(refs[i].state->historyCount, 1) << "each tab's location is in its history";
  EXPECT_FALSE(AppDockRestoreLayout(restored)) << "a view with a dock keeps it";
  EXPECT_EQ(Describe(restored), saved);
}

struct LayoutCase {
  const char* what;
  std::string layouts;
  bool restored;
  std::string tree;
};

// Shares are held between 0.15 and 0.85, but an active tab out of range goes to 0, not to the
// nearest: 7 of 3 gives the first tab, not the third. A missing folder or an empty pane falls back
// to the home view, while an incomplete tree is refused outright.
TEST_F(TabsLayoutTest, SavedRecordsAreBroughtIntoRangeOrRefusedAsAWhole) {
  const std::string a = "win32:" + Path("a"), b = "win32:" + Path("b"), c = "win32:" + Path("c");
  const std::string gone = "win32:" + Path("gone");
  const LayoutCase cases[] = {
      {"FocusedDock names a split: the first pane",
       LayoutWindow(0, LayoutDock(true, "0.5", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.50([a*]@|[b*])"},
      {"FocusedDock names the second pane",
       LayoutWindow(2, LayoutDock(true, "0.5", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.50([a*]|[b*]@)"},
      {"FocusedDock beyond the records: the first pane",
       LayoutWindow(
           9, LayoutDock(true, "0.4", "", {}, true) + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "stack 0.40([a*]@|[b*])"},
      {"a share of 0.95 becomes 0.85",
       LayoutWindow(1, LayoutDock(true, "0.95", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.85([a*]@|[b*])"},
      {"a share of 0.05 becomes 0.15",
       LayoutWindow(1, LayoutDock(true, "0.05", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.15([a*]@|[b*])"},
      {"a share that is no number is an even split",
       LayoutWindow(1, LayoutDock(true, "nan", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.50([a*]@|[b*])"},
      {"no share saved: an even split",
       LayoutWindow(1, LayoutDock(true, "", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})),
       true, "side 0.50([a*]@|[b*])"},
      {"ActiveTab 7 of 3 becomes 0", LayoutWindow(0, LayoutDock(false, "", "7", {a, b, c})), true, "[a* b c]@"},
      {"ActiveTab -1 becomes 0", LayoutWindow(0, LayoutDock(false, "", "-1", {a, b})), true, "[a* b]@"},
      {"ActiveTab 2 of 3", LayoutWindow(0, LayoutDock(false, "", "2", {a, b, c})), true, "[a b c*]@"},
      {"a pane without tabs shows the home view", LayoutWindow(0, LayoutDock(false, "", "")), true, "[home*]@"},
      {"a folder that is gone shows the home view", LayoutWindow(0, LayoutDock(false, "", "1", {a, gone})), true,
       "[a home*]@"},
      {"a split without its second child",
       LayoutWindow(0, LayoutDock(true, "0.5", "") + LayoutDock(false, "", "", {a})), false, "none"},
      {"a split without children", LayoutWindow(0, LayoutDock(true, "0.5", "")), false, "none"},
      {"a nested split cut short",
       LayoutWindow(0, LayoutDock(true, "0.5", "") + LayoutDock(false, "", "", {a}) + LayoutDock(true, "0.5", "") +
                           LayoutDock(false, "", "", {b})),
       false, "none"},
      {"no dock records", LayoutWindow(0, ""), false, "none"},
      {"no window layout", "", false, "none"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSettingsText(c.layouts);
    AppView* v = NewView();
    // The view shows "c" beforehand, so a refusal can be told from a restore: an accepted layout
    // replaces it, a refused one must leave it.
    ASSERT_TRUE(AppGoDir(v, S(Path("c"))));
    EXPECT_EQ(AppDockRestoreLayout(v), c.restored);
    EXPECT_EQ(Describe(v), c.tree);
    if (!c.restored) {
      EXPECT_EQ(TabName(v), "c") << "a refused layout leaves the view as it was";
      EXPECT_TRUE(v->dock.empty());
    }
  }
}

// A chain of splits, each with a pane as its first child, ending in a pane: the last pane lies
// as many levels below the root as there are splits.
std::string LayoutChain(int splits, const std::string& location) {
  // Two splits give the records split, pane, split, pane, pane; in general there are twice as many
  // records as splits, plus one.
  std::string docks;
  for (int i = 0; i < splits; i++) docks += LayoutDock(true, "0.5", "") + LayoutDock(false, "", "", {location});
  return LayoutWindow(0, docks + LayoutDock(false, "", "", {location}));
}

// With 31 splits the last pane lies 31 levels below the root, and the root itself makes 32. One
// more split gives 33, so the two loads stand on either side of the limit.
TEST_F(TabsLayoutTest, TreesDeeperThan32LevelsAreRefused) {
  const std::string a = "win32:" + Path("a");
  LoadSettingsText(LayoutChain(31, a));
  AppView* deepest = NewView();
  EXPECT_TRUE(AppDockRestoreLayout(deepest)) << "32 levels";
  LoadSettingsText(LayoutChain(32, a));
  AppView* deeper = NewView();
  EXPECT_FALSE(AppDockRestoreLayout(deeper)) << "33 levels";
  EXPECT_TRUE(deeper->dock.empty());
}

TEST_F(TabsLayoutTest, AShareThatIsNoNumberRestoresEvenAndTheClipboardHistoryGetsItsSort) {
  FavoritesInit();
  WindowLayoutBegin(0, 0, 800, 600, false);
  // The share is handed over as a real NAN, not as the text "nan", and nothing goes through the
  // settings file before the restore.
  WindowLayoutAddDock(true, true, NAN, 0);
  WindowLayoutAddDock(false, false, 0.5f, 0);
  // A tab belongs to the pane added just before it, so each AddTab has to follow its own AddDock.
  WindowLayoutAddTab(S(Path("a")));
  WindowLayoutAddDock(false, false, 0.5f, 0);
  WindowLayoutAddTab("::clipboard-history");
  AppView* v = NewView();
  ASSERT_TRUE(AppDockRestoreLayout(v));
  const AppDockNode& root = v->dock[v->dockRoot];
  EXPECT_FLOAT_EQ(root.ratio, 0.5f);
  // The focus is on the first pane, so this tab is parked and its state is read from the pane's
  // slot, not from the view.
  const AppTab* clip = v->dock[root.second].tabs[0];
  EXPECT_EQ(clip->sortColumn, 2) << "by date";
  EXPECT_EQ(clip->sortDesc, 1) << "newest first";
  EXPECT_EQ(TabName(v), "a");
}

}  // namespace

namespace {

TEST_F(TabsLayoutTest, TheWindowsSetUpAtStartKeepsTheRestoredDock) {
  const std::string a = "win32:" + Path("a"), b = "win32:" + Path("b");
  LoadSettingsText(
      LayoutWindow(2, LayoutDock(true, "0.6", "") + LayoutDock(false, "", "", {a}) + LayoutDock(false, "", "", {b})));
  AppView* v = NewView();
  ASSERT_TRUE(AppDockRestoreLayout(v));
  // The set-up runs after the restore and has to keep both the tree and its focused pane.
  InitView(v);
  EXPECT_EQ(Describe(v), "side 0.60([a*]|[b*]@)");
  EXPECT_EQ(Std(vorn::InputValue(&v->pathInput)), Path("b")) << "the path field shows the focused pane's folder";
}

}  // namespace
