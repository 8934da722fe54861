// The window view and tab records: defaults, the registry of open views and the lookups over
// every window, on the headless test platform.
#include "window/app_view.h"

#include <gtest/gtest.h>

#include <string>

#include "file_list/home_view_posix.h"
#include "test_str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/tabs.h"

namespace {

// An entity that is not a view: a plain window's root.
struct PlainRoot {
  static vorn::El* Render(PlainRoot*, vorn::Ctx*) { return nullptr; }
};

// Each test gets its own headless app, while gFmViews is a global that outlives it. A view left
// registered would be met by the lookups of the next test, which is why the teardown checks the
// registry.
class AppViewTest : public ::testing::Test {
 protected:
  void SetUp() override { app = vorn::TestAppNew(); }
  void TearDown() override {
    // The app goes first: freeing it destroys the view entities the test left, and only then can
    // the registry be expected empty.
    vorn::TestAppFree(app);
    EXPECT_TRUE(gFmViews.empty()) << "every view leaves the registry when it is destroyed";
  }

  // A view entity whose window is open, registered as a window opening registers it.
  AppView* OpenView(bool textWindow = false) {
    // The entity's id becomes the root of the window opened below, and that root is what ties the
    // window to its view.
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    vorn::Window* w = vorn::WindowOpenView(app, S("view"), 800, 600, e.id, vorn::WinOpts{});
    view->app = app;
    // The view has to know its own entity: tests later drop it through view->entity, and contexts
    // built by hand carry the same id.
    view->entity = e.id;
    view->textWindow = textWindow;
    gFmViews.push_back(view);
    EXPECT_EQ(AppWindowForView(view), w);
    return view;
  }
  // Its root is an entity of another type and it is not put in gFmViews, so the lookups have a
  // window they must reject.
  vorn::Window* PlainWindow() {
    vorn::Entity<PlainRoot> e = vorn::EntityNew<PlainRoot>(app);
    return vorn::WindowOpenView(app, S("plain"), 400, 300, e.id, vorn::WinOpts{});
  }

  vorn::App* app = nullptr;
};

TEST_F(AppViewTest, TabStartsEmptyWithItsPlaceholders) {
  AppTab tab;
  EXPECT_EQ(Std(tab.pathInput.placeholder), "Home");
  EXPECT_EQ(Std(tab.filterInput.placeholder), "/ to search");
  EXPECT_EQ(tab.list.count, 0);
  EXPECT_EQ(tab.historyCount, 0);
  EXPECT_EQ(tab.historyIndex, -1);
  // The last slot is checked because an initialiser that reached only the first entries would
  // leave it at another value.
  EXPECT_EQ(tab.history[kAppHistoryMax - 1].entry_id, -1);
  EXPECT_EQ(tab.cursor, -1);
  EXPECT_EQ(tab.anchor, -1);
  EXPECT_EQ(tab.entryRow, -1);
  EXPECT_EQ(tab.sortColumn, 0);
  EXPECT_EQ(tab.sortDesc, 0);
  const u8 view[4] = {4, 1, 0, 0};
  for (int i = 0; i < 4; i++) EXPECT_EQ(tab.view[i], view[i]) << i;
}

TEST_F(AppViewTest, ViewStartsWithTheDefaultsOfItsGroups) {
  // This view is a plain local with neither entity nor window, so what is read below comes from
  // construction alone.
  AppView view;
  EXPECT_EQ(Std(view.pathInput.placeholder), "Home") << "the head is a constructed tab";
  EXPECT_EQ(view.cursor, -1);
  EXPECT_EQ(view.dockRoot, -1);
  EXPECT_EQ(view.dockFocused, -1);
  EXPECT_EQ(view.dragSourceLeaf, -1);
  EXPECT_EQ(view.dragSourceTab, -1);
  EXPECT_EQ(view.dropLeaf, -1);
  EXPECT_EQ(view.dropTab, -1);
  EXPECT_FALSE(view.entity.Valid());
  EXPECT_EQ(view.entity.index, -1);
  EXPECT_TRUE(view.statusBarShown);
  EXPECT_EQ(view.opProgressDirection, 1);
  EXPECT_EQ(view.checksumAlgo, 3) << "SHA-256 until a checksum dialog is confirmed";
  EXPECT_EQ(view.themeSelected, -1);
  EXPECT_EQ(view.quickCursor, -1);
  EXPECT_EQ(view.launcherCount, -1);
  for (int i = 0; i < kAppFeatureTimers; i++) EXPECT_EQ(view.featureTimers[i], 0);
  const vorn::Theme* light = vorn::ThemeDefaultLight();
  EXPECT_EQ(vorn::ThemeTokenByKey(view.themeWork, "background").color,
            vorn::ThemeTokenByKey(*light, "background").color);
  EXPECT_EQ(AppPaintTab(&view), &view) << "outside pane rendering the head is painted";
  EXPECT_TRUE(gFmViews.empty()) << "a view joins the registry only when its window opens";
}

TEST_F(AppViewTest, LookupsFindOnlyViewsWithWindows) {
  AppView* view = OpenView();
  vorn::Window* w = AppWindowForView(view);
  vorn::Window* plain = PlainWindow();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(AppViewFromWindow(w), view);
  EXPECT_EQ(AppViewFromWindow(plain), nullptr);
  EXPECT_EQ(AppViewFromWindow(nullptr), nullptr);
  EXPECT_EQ(AppFmViewAlive(view), view);

  // The context's window and entity are varied separately here; its arena stays null because
  // nothing is rendered.
  vorn::Ctx forView{app, w, nullptr, view->entity, 0};
  EXPECT_EQ(AppViewFromCtx(&forView), view);
  vorn::Ctx noEntity{app, w, nullptr, vorn::kNoEntity, 0};
  EXPECT_EQ(AppViewFromCtx(&noEntity), view) << "without an entity the window's root counts";
  // The window's root is still the view, yet the answer is null: an entity named by the context
  // takes precedence over the root.
  vorn::Ctx otherEntity{app, w, nullptr, plain->root, 0};
  EXPECT_EQ(AppViewFromCtx(&otherEntity), nullptr);
  EXPECT_EQ(AppViewFromCtx(nullptr), nullptr);

  // The window closes; the view stays registered until it is dropped, but is no longer alive.
  vorn::AppQuit(w);
  // Closing the window leaves the entity in place, so the view pointer may still be passed to the
  // two lookups that follow.
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(AppWindowForView(view), nullptr);
  EXPECT_EQ(AppFmViewAlive(view), nullptr);

  // Dropping the entity destroys the view, so from here on the pointer dangles and only the
  // registry is looked at.
  vorn::EntityDrop(app, view->entity);
  EXPECT_TRUE(gFmViews.empty());
}

TEST_F(AppViewTest, DestroyingADragSourceClearsTheOtherWindowsDropTarget) {
  AppView* source = OpenView();
  AppView* target = OpenView();
  target->dropSource = source;
  // Leaf 0 and tab 2 are both valid positions, so the reset to -1 can be told from values that
  // were never set.
  target->dropLeaf = 0;
  target->dropTab = 2;
  vorn::EntityDrop(app, source->entity);
  EXPECT_EQ(target->dropSource, nullptr);
  EXPECT_EQ(target->dropLeaf, -1);
  EXPECT_EQ(target->dropTab, -1);
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(gFmViews[0], target);
}

// A dock of two panes side by side: pane 1 (focused) holds the head and tab B, pane 2 holds C
// and D with D active. Tabs made here are taken out again before the view goes.
class AppViewDockTest : public AppViewTest {
 protected:
  void BuildDock(AppView* view) {
    // The vector gets its full size before references to its nodes are taken; growing it
    // afterwards could leave them dangling.
    view->dock.resize(3);
    AppDockNode& split = view->dock[0];
    split.split = true;
    split.first = 1;
    split.second = 2;
    AppDockNode& left = view->dock[1];
    left.parent = 0;
    // The slot of the focused pane's active tab holds only a placeholder, parking: that tab's live
    // state is the view itself. Pane 1, tab 0 is therefore reported as the view, not as &parking.
    left.tabs = {&parking, &b};
    left.active = 0;
    AppDockNode& right = view->dock[2];
    right.parent = 0;
    right.tabs = {&c, &d};
    right.active = 1;
    view->dockRoot = 0;
    view->dockFocused = 1;
  }
  // The docked tabs are members of the fixture and the editors are fake addresses, so both are
  // taken out of the views before the base teardown destroys those views.
  void TearDown() override {
    for (AppView* v : gFmViews) {
      v->dock.clear();
      v->dockRoot = v->dockFocused = -1;
      v->textEditor = nullptr;
    }
    // The tabs are destroyed with the fixture, after this teardown, and must not hold a fake
    // editor by then either.
    for (AppTab* t : {&parking, &b, &c, &d}) t->textEditor = nullptr;
    AppViewTest::TearDown();
  }
  // Stand-ins for editors: only their addresses are compared.
  TextEditorView* Editor(int i) { return reinterpret_cast<TextEditorView*>(&editorTokens[i]); }

  AppTab parking, b, c, d;
  int editorTokens[4] = {};
};

TEST_F(AppViewDockTest, TabsAreCollectedInDockOrderWithTheHeadForTheFocusedActiveTab) {
  AppView* view = OpenView();
  AppTabRef one[4];
  ASSERT_EQ(AppCollectTabs(view, one, 4), 1) << "without a dock the head is the only tab";
  EXPECT_EQ(one[0].state, view);
  EXPECT_TRUE(one[0].active);

  BuildDock(view);
  AppTabRef refs[8];
  ASSERT_EQ(AppCollectTabs(view, refs, 8), 4);
  struct Want {
    int pane, tab;
    AppTab* state;
    bool active;
  };
  // D is the active tab of pane 2 but is expected as inactive: only the active tab of the focused
  // pane counts.
  const Want want[] = {{1, 0, view, true}, {1, 1, &b, false}, {2, 0, &c, false}, {2, 1, &d, false}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(refs[i].pane, want[i].pane) << i;
    EXPECT_EQ(refs[i].tab, want[i].tab) << i;
    EXPECT_EQ(refs[i].state, want[i].state) << i;
    EXPECT_EQ(refs[i].active, want[i].active) << i;
  }
  EXPECT_EQ(AppCollectTabs(view, refs, 2), 2) << "no more than asked for";
}

TEST_F(AppViewDockTest, FindTextTabReportsPaneAndTabOfAParkedEditor) {
  AppView* first = OpenView();
  AppView* second = OpenView();
  BuildDock(second);
  d.textEditor = Editor(0);
  second->textEditor = Editor(1);
  parking.textEditor = Editor(2);  // a parking slot's contents are stale: never found

  int pane = -1, tab = -1;
  EXPECT_EQ(AppFindTextTab(Editor(0), &pane, &tab), second);
  EXPECT_EQ(pane, 2);
  EXPECT_EQ(tab, 1);
  // The editor sits on the view itself, yet the answer is pane 1, tab 0, the slot that parking
  // holds for it.
  EXPECT_EQ(AppFindTextTab(Editor(1), &pane, &tab), second);
  EXPECT_EQ(pane, 1);
  EXPECT_EQ(tab, 0);
  EXPECT_EQ(AppFindTextTab(Editor(2), &pane, &tab), nullptr);
  EXPECT_EQ(AppFindTextTab(Editor(3), &pane, &tab), nullptr);
  EXPECT_EQ(AppFindTextTab(nullptr, &pane, &tab), nullptr);

  // The registry is searched in order: an editor the first view also shows is found there.
  first->textEditor = Editor(0);
  // Editor 0 is now in the first view and still in D of the second; the first was registered
  // earlier and wins.
  EXPECT_EQ(AppFindTextTab(Editor(0), &pane, &tab), first);
}

TEST_F(AppViewDockTest, ShownDirsAreTheRealFoldersOfEveryTab) {
  AppView* view = OpenView();
  BuildDock(view);
  FileListSetDir(&view->list, S("/a"));
  FileListSetDir(&b.list, S("/b"));
  FileListSetDir(&c.list, S("/c"));
  c.list.isSearch = 1;  // a search result is not a folder shown
  FileListSetDir(&d.list, S("Home"));
  d.list.isInfo = 1;  // nor is a synthetic list
  std::string seen;
  // The lambda captures nothing, so the string it appends to travels through the user pointer.
  AppForEachShownDir([](base::Str dir, void* user) { *static_cast<std::string*>(user) += Std(dir) + ";"; }, &seen);
  EXPECT_EQ(seen, "/a;/b;");
}

TEST_F(AppViewTest, CompactHotkeyWindowPrefersCompactThenNormalThenText) {
  EXPECT_EQ(AppCompactHotkeyWindow(), nullptr);
  AppView* text1 = OpenView(true);
  AppView* text2 = OpenView(true);
  EXPECT_EQ(AppCompactHotkeyWindow(), AppWindowForView(text1)) << "only text windows: the first";
  AppView* normal = OpenView();
  EXPECT_EQ(AppCompactHotkeyWindow(), AppWindowForView(normal));
  // The second text window now beats the normal one: compact mode is weighed before the kind of
  // window.
  text2->compactMode = true;
  EXPECT_EQ(AppCompactHotkeyWindow(), AppWindowForView(text2));
}

TEST_F(AppViewTest, AnyViewEditsEntry) {
  AppView* a = OpenView();
  AppView* b = OpenView();
  EXPECT_FALSE(AppAnyViewEditsEntry());
  // Only the view registered second is editing, so a check that stopped at the first would miss
  // it.
  b->entryEditing = 1;
  EXPECT_TRUE(AppAnyViewEditsEntry());
  b->entryEditing = 0;
  // The value 2 counts like 1: it is enough that the field is not zero.
  a->entryEditing = 2;
  EXPECT_TRUE(AppAnyViewEditsEntry());
}

TEST_F(AppViewTest, ReloadingHomeViewsKeepsMarksAndCursorAndRedraws) {
  AppView* view = OpenView();
  vorn::Window* w = AppWindowForView(view);
  ASSERT_TRUE(FileListLoadHome(&view->list));
  int root = -1;
  for (int i = 0; i < view->list.count; i++) {
    // The row is found by name, since its index depends on what else the home view lists.
    if (Std(view->list.rows[i]->name) == "/") root = i;
  }
  ASSERT_GE(root, 0) << "the home view lists the root folder";
  FileRowSetSelected(view->list.rows[root], true);
  view->cursor = view->anchor = root;
  view->scroll = 12;
  u64 before = w->invalidations;

  AppReloadHomeViews();
  // The reload may move the row, so the cursor is checked by the name it points at, not against
  // the old index; the assertion keeps a cursor of -1 from indexing the rows.
  ASSERT_GE(view->cursor, 0);
  EXPECT_EQ(Std(view->list.rows[view->cursor]->name), "/");
  EXPECT_EQ(view->anchor, view->cursor);
  EXPECT_TRUE(view->list.rows[view->cursor]->selected);
  EXPECT_EQ(view->scroll, 12);
  EXPECT_GT(w->invalidations, before);

  // A folder tab is not the home view: nothing to reload, nothing to redraw.
  FileListFree(&view->list);
  FileListSetDir(&view->list, S("/tmp"));
  before = w->invalidations;
  AppReloadHomeViews();
  EXPECT_EQ(w->invalidations, before);
  EXPECT_EQ(Std(view->list.dir), "/tmp");
}

TEST_F(AppViewTest, MarkingAnEmptyFolderDirtyDoesNothing) {
  AppView* view = OpenView();
  vorn::Window* w = AppWindowForView(view);
  u64 before = w->invalidations;
  // Both a default string and an empty literal are tried, with a window open so that a needless
  // redraw would show in its count.
  AppMarkDirDirty(base::Str());
  AppMarkDirDirty(S(""));
  EXPECT_EQ(w->invalidations, before);
}

}  // namespace
