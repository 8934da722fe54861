// The path bar: how locations split into crumbs (local roots, shares, drives, stores, archives,
// the registry, places, the 64-crumb cap), the scheme badge, click ids by pane, crumb clicks, the
// path field (a quoted path, a bad path's error for 4 s, Tab back to the list), the favourites
// toggle, and the filter field leaving a narrow pane's bar; inside an archive, its crumbs.
#include "window/chrome/path_bar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windows.h"
#include "bar_view_test.h"
#include "commands/commands.h"
#include "el_tree.h"
#include "file_list/file_list.h"
#include "file_list/filter.h"
#include "fs/archive/archive_index.h"
#include "settings_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"

namespace {

// Writes crumbs as "label:end" pairs separated by spaces, where end is the length of the path
// prefix that the crumb stands for. In "/Users/me/Documents" the crumb "me" has end 9, because
// "/Users/me" is 9 characters long. Zero crumbs give an empty string.
std::string Crumbs(const PathCrumb* crumbs, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += (i ? " " : "") + Std(crumbs[i].label) + ":" + std::to_string(crumbs[i].end);
  return out;
}

std::string SplitText(const std::string& path) {
  PathCrumb crumbs[kPathMaxCrumbs];
  int n = SplitPathCrumbs(S(path), crumbs, kPathMaxCrumbs);
  return Crumbs(crumbs, n);
}

TEST(PathCrumbsTest, SplitsByRoot) {
  struct Case {
    std::string path, crumbs;
  } cases[] = {
      {"/Users/me/Documents", "/:1 Users:6 me:9 Documents:19"},
      {"/Users/", "/:1 Users:7"},
      {"/", "/:1"},
      {"s3://bucket/dir", "bucket:11 dir:15"},
      {"sftp://box", "box:10"},
      {"archive:///tmp/a.zip!/x/y", "a.zip:21 x:23 y:25"},
      {"C:", "C::2"},
      {"C:\\dir\\", "C::3 dir:7"},
      {"\\\\server\\share\\dir", "\\\\server\\share:14 dir:18"},
      {"relative/path", "relative/path:13"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.path), c.crumbs) << c.path;
}

// The root "/" takes slot 0, so d0 is in slot 1 and d62 in slot 63, the last one. Seven more
// folders follow, and the last crumb's end is stretched over them to the end of the path, so it
// still stands for the whole location. Crumbs before it keep their own ends.
TEST(PathCrumbsTest, AtMost64CrumbsAndTheLastEndsAtTheEnd) {
  std::string path;
  for (int i = 0; i < 70; i++) path += "/d" + std::to_string(i);
  PathCrumb crumbs[kPathMaxCrumbs];
  int n = SplitPathCrumbs(S(path), crumbs, kPathMaxCrumbs);
  ASSERT_EQ(n, 64);
  EXPECT_EQ(Std(crumbs[63].label), "d62");
  EXPECT_EQ(crumbs[63].end, (int)path.size());
  EXPECT_EQ(crumbs[62].end, (int)path.find("/d62"));
  // The limit passed in counts, not just the size of the array: with room for 2, "/" and "a"
  // remain, and "a" ends at 4, the length of "/a/b", instead of 2.
  EXPECT_EQ(SplitPathCrumbs(S("/a/b"), crumbs, 2), 2);
  EXPECT_EQ(crumbs[1].end, 4);
}

struct PathBarTest : BarViewTest {
  // Puts a location straight into the list without reading a folder, so the path need not exist.
  // The old list is freed first, which lets one test step through many locations. isInfo follows
  // from placeKind, so a case that needs isInfo with kind 0 has to set it after this call.
  void SetList(const std::string& dir, int placeKind = 0, bool special = false) {
    FileListFree(&view->list);
    FileListSetDir(&view->list, S(dir));
    view->list.placeKind = placeKind;
    view->list.isInfo = placeKind != 0;
    view->list.isSpecial = special;
  }
  std::string TabText(bool* navigable) { return TabText(view.get(), navigable); }
  // Takes the tab as an argument so that the window tests can pass their own view, while the
  // overload above uses the fixture's.
  static std::string TabText(AppTab* tab, bool* navigable) {
    PathCrumb crumbs[kPathMaxCrumbs];
    int n = TabCrumbs(tab, crumbs, navigable);
    return Crumbs(crumbs, n);
  }
  // Builds a new bar at each call, so the texts reflect the list as it is now; they come in tree
  // order.
  std::vector<std::string> BarTexts() {
    std::vector<std::string> out;
    vorn::ElTreeTexts(RenderPathBar(view.get(), &ctx), &out);
    return out;
  }
  // Makes one level only, so a parent has to be created before its child. The check is an EXPECT
  // because ASSERT macros cannot be used in a function that returns a value.
  std::string Folder(const std::string& rel) {
    std::string path = real + "/" + rel;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    return path;
  }
};

TEST_F(PathBarTest, CrumbsAndBadgesByLocation) {
  // Locations that do not split give one crumb with end 0 that cannot be navigated, as the home
  // view and the PE list do. The line feed case differs between its two expectations: the crumb
  // label keeps the raw character, and only the drawn text replaces it with "?".
  struct Case {
    const char* what;
    std::string dir;
    int placeKind;
    bool special;
    std::string crumbs;
    bool navigable;
    std::string texts;  // the bar's texts: badge, then crumbs, then the filter field's placeholder
  } cases[] = {
      {"folder", "/srv/data", 0, false, "/:1 srv:4 data:9", true, "/|srv|data|/ to search"},
      {"a folder named with a line feed shows it on the bar's line", "/srv/nl\ndir", 0, false, "/:1 srv:4 nl\ndir:11",
       true, "/|srv|nl?dir|/ to search"},
      {"store", "s3://bucket/dir", 0, false, "bucket:11 dir:15", true, "s3|bucket|dir|/ to search"},
      {"archive", "archive:///tmp/a.zip!/x", 0, false, "a.zip:21 x:23", true, "archive|a.zip|x|/ to search"},
      {"registry", "reg://HKEY_CURRENT_USER\\Software", 7, false, "Registry:6 HKEY_CURRENT_USER:23 Software:32", true,
       "Registry|HKEY_CURRENT_USER|Software|/ to search"},
      {"registry root", "reg://", 7, false, "Registry:6", true, "Registry|/ to search"},
      {"home view", "", 0, false, "Home:0", false, "Home|/ to search"},
      {"clipboard history", "", 0, true, "Clipboard History:0", false, "Clipboard History|/ to search"},
      {"PE list", "pe:///tmp/a.dll", 12, false, "pe:///tmp/a.dll:0", false, "pe:///tmp/a.dll|/ to search"},
  };
  for (const Case& c : cases) {
    SetList(c.dir, c.placeKind, c.special);
    // Starts as the opposite of the expected value, so the check passes only if TabCrumbs really
    // writes it.
    bool navigable = !c.navigable;
    EXPECT_EQ(TabText(&navigable), c.crumbs) << c.what;
    EXPECT_EQ(navigable, c.navigable) << c.what;
    std::string joined;
    for (const std::string& s : BarTexts()) joined += (joined.empty() ? "" : "|") + s;
    EXPECT_EQ(joined, c.texts) << c.what;
  }
}

TEST_F(PathBarTest, ClickIdsFollowThePaneAndOnlyNavigableCrumbsAreClickable) {
  SetList("/srv/data");
  // Pane 1's click ids start at 13080. Pane 0 and a renderLeaf of -1 both use 13000, as the other
  // checks here show.
  view->renderLeaf = 1;
  vorn::El* bar = RenderPathBar(view.get(), &ctx);
  for (int offset : {kPathClickBack, kPathClickForward, kPathClickUp, kPathClickStar, kPathClickCrumbArea,
                     kPathClickCrumb + 0, kPathClickCrumb + 2}) {
    EXPECT_NE(vorn::ElTreeFindClick(bar, 13080 + offset), nullptr) << offset;
  }
  // "/srv/data" has three crumbs, at offsets 0 to 2, so offset 3 must not exist. The next check
  // makes sure that nothing was registered under pane 0's ids.
  EXPECT_EQ(vorn::ElTreeFindClick(bar, 13080 + kPathClickCrumb + 3), nullptr);
  EXPECT_EQ(vorn::ElTreeFindClick(bar, 13000 + kPathClickCrumb), nullptr);
  const vorn::El* back = vorn::ElTreeFindClick(bar, 13080 + kPathClickBack);
  EXPECT_EQ(Std(back->Cold().tip).substr(0, 15), "Back in history");

  // The home view's crumb cannot be clicked, and its up button is enabled ("Home" is special
  // only for places); a synthetic list's up button is drawn disabled.
  view->renderLeaf = -1;
  SetList("", 0, false);
  bar = RenderPathBar(view.get(), &ctx);
  EXPECT_EQ(vorn::ElTreeFindClick(bar, 13000 + kPathClickCrumb), nullptr);
  EXPECT_NE(vorn::ElTreeFindClick(bar, 13000 + kPathClickCrumbArea), nullptr);
  SetList("Environment", 0, false);
  // Set by hand because SetList clears isInfo for place kind 0.
  view->list.isInfo = 1;
  bar = RenderPathBar(view.get(), &ctx);
  EXPECT_EQ(vorn::ElTreeFindClick(bar, 13000 + kPathClickUp), nullptr) << "disabled: no click id";
  // A list with a place kind differs from the one above, which has isInfo alone: its up button is
  // enabled and leads to Home.
  SetList("Processes", 9, false);
  bar = RenderPathBar(view.get(), &ctx);
  const vorn::El* up = vorn::ElTreeFindClick(bar, 13000 + kPathClickUp);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(Std(up->Cold().tip).substr(0, 4), "Home");
}

TEST_F(PathBarTest, NarrowPaneMovesTheFilterOutOfTheBar) {
  SetList("/srv/data");
  // The filter's width is worked out from the bounds of the dock entry that renderLeaf points to,
  // so both are set up before measuring.
  view->dock.resize(1);
  view->renderLeaf = 0;
  EXPECT_EQ(FilterMinW(&ctx), 149.f) << "no window";
  view->dock[0].paneBounds.w = 1200;
  float wide = PathBarFilterW(view.get(), &ctx);
  EXPECT_GE(wide, FilterMinW(&ctx));
  EXPECT_EQ(vorn::ElChildCount(RenderPathBar(view.get(), &ctx)), 6) << "four buttons, crumbs, filter box";
  view->dock[0].paneBounds.w = 300;
  // The filter takes up the whole change in pane width: 1200 - 300 = 900 less. The result is not
  // clamped to the minimum, and that is how the bar can tell that the field no longer fits.
  EXPECT_FLOAT_EQ(PathBarFilterW(view.get(), &ctx), wide - 900);
  EXPECT_LT(PathBarFilterW(view.get(), &ctx), FilterMinW(&ctx));
  vorn::El* bar = RenderPathBar(view.get(), &ctx);
  EXPECT_EQ(vorn::ElChildCount(bar), 5) << "the crumbs take the whole width";
  // The crumb area grows and ends in a growing filler.
  const vorn::El* area = vorn::ElTreeFindClick(bar, 13000 + kPathClickCrumbArea);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->lastChild->style.grow, 1.f);
}

// In a window: crumb clicks, the path field and the favourites.
struct PathBarWindowTest : PathBarTest {
  // The view shown in the real window. It is separate from the base fixture's view, which SetList
  // and BarTexts work on; handlers called for v need wctx, which carries its window and entity.
  AppView* v = nullptr;
  vorn::Window* w = nullptr;
  vorn::Ctx wctx{};
  void Open() {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    v = vorn::EntityGet(app, e);
    InitView(v);
    w = OpenViewWindow(app, e.id, 800, 600);
    ASSERT_NE(w, nullptr);
    wctx = vorn::Ctx{app, w, arena, e.id, 0};
  }
  // w is still null if the test never opened its window. The window is closed before the base
  // teardown because it was opened on that fixture's app.
  void TearDown() override {
    if (w) vorn::AppClose(w);
    ArchiveForgetCached();  // the shared index cache outlives the test otherwise
    PathBarTest::TearDown();
  }
  // Hands the submit event directly to the handler, so no frame with the field has to be drawn
  // first.
  void Submit(const std::string& text) {
    PathStartEdit(v, &wctx);
    vorn::InputSetValue(&v->pathInput, S(text));
    vorn::InputEvent submit{};
    submit.kind = vorn::InputEventSubmit;
    PathOnInput(v, &wctx, &submit);
    vorn::TestRunUntilParked(app);  // the field lets go of the keyboard after the key press
  }
};

// Enter in the path field acts once: the typed folder is shown, and the same key press does not
// then open the new list's cursor row ("..", which went back to the parent).
TEST_F(PathBarWindowTest, EnterInTheFieldShowsTheTypedFolderOnce) {
  std::string docs = Folder("docs");
  Folder("docs/inner");
  Open();
  ASSERT_TRUE(AppGoDir(v, S(real)));
  RenderPathBar(v, &wctx);  // installs the field's listener
  vorn::TestRunUntilParked(app);
  PathStartEdit(v, &wctx);
  vorn::InputSetValue(&v->pathInput, S(docs));
  vorn::AppInvalidate(w);
  vorn::TestRunUntilParked(app);  // a frame with the field, which has the keyboard
  ASSERT_TRUE(v->pathInput.focused);
  // Sent as a real key press through the window. Submit calls the handler directly and could not
  // show one key press being handled twice.
  vorn::TestSimulateKeystrokes(w, "enter");
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Std(v->list.dir), docs);
  EXPECT_FALSE(v->pathInput.focused) << "the list has the keyboard again";
}

TEST_F(PathBarWindowTest, CrumbClicksOpenTheirFolderAndTheLastOneEdits) {
  std::string docs = Folder("docs");
  std::string sub = Folder("docs/sub");
  Open();
  ASSERT_TRUE(AppGoDir(v, S(sub)));
  PathCrumb crumbs[kPathMaxCrumbs];
  bool navigable = false;
  int n = TabCrumbs(v, crumbs, &navigable);
  // At least three crumbs are needed so that n - 2 is a folder between the root and the last
  // crumb.
  ASSERT_GE(n, 3);
  PathOnCrumb(v, &wctx, nullptr, (u64)n + 3);  // out of range: nothing
  EXPECT_EQ(Std(v->list.dir), sub);
  PathOnCrumb(v, &wctx, nullptr, (u64)(n - 2));
  EXPECT_EQ(Std(v->list.dir), docs);
  EXPECT_FALSE(v->pathInput.focused);

  // The same index now means something else, since the shown path is one crumb shorter. If sub
  // were "/tmp/docs/sub", n would be 4 and index 2 would be docs both times: first the parent to
  // open, then the last of three crumbs.
  PathOnCrumb(v, &wctx, nullptr, (u64)(n - 2));  // now the last crumb: edit the whole path
  EXPECT_TRUE(v->pathInput.focused);
  EXPECT_EQ(Std(vorn::InputValue(&v->pathInput)), docs);
  // The whole path is selected, so typing replaces it.
  EXPECT_EQ(Std(vorn::InputSelectedValue(&v->pathInput)), docs);
  EXPECT_EQ(Std(v->list.dir), docs);
  // While it has focus the bar shows the field instead of crumbs.
  EXPECT_EQ(vorn::ElTreeFindClick(RenderPathBar(v, &wctx), 13000 + kPathClickCrumbArea), nullptr);
}

// Inside an archive the first crumb is the archive itself: clicking it opens the archive's root.
TEST_F(PathBarWindowTest, ArchiveCrumbsOpenTheRootAndItsFolders) {
  std::string src = Folder("src");
  // Folder makes a single level, so the nested pair is left to mkdir -p.
  ASSERT_EQ(system(("mkdir -p '" + src + "/Docs/deep'").c_str()), 0);
  WriteAll(src + "/Docs/deep/b.txt", "b");
  std::string tar = real + "/pack.tar";
  // The -C option makes the entries start at "Docs" instead of carrying the temporary folder's
  // path. The test needs bsdtar on the PATH.
  ASSERT_EQ(system(("bsdtar -cf '" + tar + "' -C '" + src + "' Docs").c_str()), 0);
  Open();
  // The root has no slash after the "!", and clicking crumb 0 must give exactly this text. The
  // ends count on from it: "/Docs" adds 5 and "/Docs/deep" adds 10.
  std::string root = "archive://" + tar + "!";
  ASSERT_TRUE(AppGoDir(v, S(root + "/Docs/deep")));
  bool navigable = false;
  EXPECT_EQ(TabText(v, &navigable), "pack.tar:" + std::to_string(root.size()) + " Docs:" +
                                        std::to_string(root.size() + 5) + " deep:" + std::to_string(root.size() + 10));
  EXPECT_TRUE(navigable);
  PathOnCrumb(v, &wctx, nullptr, 1);
  EXPECT_EQ(Std(v->list.dir), root + "/Docs");
  PathOnCrumb(v, &wctx, nullptr, 0);
  EXPECT_EQ(Std(v->list.dir), root);
  std::vector<std::string> texts;
  vorn::ElTreeTexts(RenderPathBar(v, &wctx), &texts);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "archive") << "the scheme badge";
}

TEST_F(PathBarWindowTest, TypedPathsQuotesAndTheLoadError) {
  std::string docs = Folder("my docs");
  Open();
  ASSERT_TRUE(AppGoDir(v, S(real)));
  RenderPathBar(v, &wctx);  // installs the field's listener

  Submit("\"" + docs + "\"");
  EXPECT_EQ(Std(v->list.dir), docs) << "one pair of outer quotes removed";
  EXPECT_FALSE(v->pathInput.focused);
  EXPECT_TRUE(v->notifications.empty());

  Submit(real + "/missing/folder");
  EXPECT_EQ(Std(v->list.dir), docs) << "a bad path leaves the tab where it was";
  EXPECT_EQ(Std(vorn::InputValue(&v->pathInput)), docs) << "the field shows the location again";
  EXPECT_FALSE(v->pathInput.focused);
  ASSERT_EQ(v->notifications.size(), 1u);
  EXPECT_EQ(v->notifications[0].type, vorn::component::NotificationError);
  EXPECT_GT(v->notifications[0].message.len, 0);
  // The comparison allows almost no difference, so it relies on the clock standing still between
  // the notification and this line.
  EXPECT_DOUBLE_EQ(v->notifications[0].expires_at - vorn::TimeNow(), 4.0);

  // An abandoned edit leaves no trace.
  PathStartEdit(v, &wctx);
  vorn::InputSetValue(&v->pathInput, S("/somewhere/else"));
  vorn::InputBlur(&v->pathInput, app, w);
  EXPECT_EQ(Std(vorn::InputValue(&v->pathInput)), docs);
}

TEST_F(PathBarWindowTest, TabInThePathFieldGoesBackToTheList) {
  Open();
  ASSERT_TRUE(AppGoDir(v, S(real)));
  PathStartEdit(v, &wctx);
  ASSERT_TRUE(v->pathInput.focused);
  // A key the handler has no use for keeps propagate true, so it can still reach the others that
  // handle keys.
  vorn::KeyEvent other{};
  other.key = 65;
  other.down = true;
  PathOnKey(v, &wctx, &other);
  EXPECT_TRUE(other.propagate);
  vorn::KeyEvent tab{};
  tab.key = 9;
  tab.down = true;
  // With Shift held, Tab goes to the list as well, and the event stops here.
  tab.shift = true;
  PathOnKey(v, &wctx, &tab);
  EXPECT_FALSE(tab.propagate);
  EXPECT_FALSE(v->pathInput.focused);
}

TEST_F(PathBarWindowTest, FavoriteTogglesTheSelectionElseTheFolder) {
  std::string docs = Folder("docs");
  Folder("music");
  Open();
  ASSERT_TRUE(AppGoDir(v, S(real)));
  // A selection takes precedence over the current folder, so no row may be selected when the
  // folder itself is to be toggled.
  for (int i = 0; i < v->list.count; i++) v->list.rows[i]->selected = 0;
  PathOnFavorite(v, &wctx, nullptr);
  EXPECT_TRUE(FavoriteContains(S(real))) << "nothing selected: the current folder";
  const vorn::El* star = vorn::ElTreeFindClick(RenderPathBar(v, &wctx), 13000 + kPathClickStar);
  ASSERT_NE(star, nullptr);
  PathOnFavorite(v, &wctx, nullptr);
  EXPECT_FALSE(FavoriteContains(S(real)));

  // The commands run the same operations.
  CmdRun(v, &wctx, kCmdToggleFavorite);
  EXPECT_TRUE(FavoriteContains(S(real)));
  CmdRun(v, &wctx, kCmdToggleFavorite);
  EXPECT_FALSE(FavoriteContains(S(real)));
  CmdRun(v, &wctx, kCmdEditPath);
  EXPECT_TRUE(v->pathInput.focused);
  EXPECT_EQ(Std(vorn::InputSelectedValue(&v->pathInput)), real);
  vorn::InputBlur(&v->pathInput, app, w);

  // With docs selected, the toggle acts on that row's path and leaves the open folder out.
  ASSERT_TRUE(AppSelectRowNamed(v, S("docs")));
  PathOnFavorite(v, &wctx, nullptr);
  EXPECT_TRUE(FavoriteContains(S(docs)));
  EXPECT_FALSE(FavoriteContains(S(real)));
  PathOnFavorite(v, &wctx, nullptr);
  EXPECT_FALSE(FavoriteContains(S(docs))) << "a favourite among the selection: all removed";

  // Places other than the registry are left alone.
  SetList("Processes", 9, false);
  // SetList changed the base fixture's view, so this call takes view and ctx, not the window's
  // pair.
  PathOnFavorite(view.get(), &ctx, nullptr);
  EXPECT_FALSE(FavoriteContains(S("Processes")));
}

}  // namespace
