// The quick-access sidebar in a headless file-manager window over a fixture home with bookmarked
// folders: its width rule and edge drag, sections that collapse by a click and open while a filter
// is typed, the "Add online storage" row, the filter's Up, Down and Enter, clicks on rows, the
// current folder found by its exact path, the wheel, and the toggle's focus. A picture is kept.
#include "places/quick_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "file_list/file_list.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "test_str.h"
#include "vorn/text/input_state.h"
#include "window/file_list_pane.h"

namespace {

// A sidebar row's element id is this base plus the row's index in view->quickList, so a test
// clicks a row with ClickId(kQuickRowBase + RowOf(label)). RowOf gives -1 for a missing label,
// which makes 299999, an id just below the rows' range.
constexpr int kQuickRowBase = 300000;

// SetUp only prepares folders, bookmarks and settings on disk; the window opens later, in Show. A
// test can therefore rewrite the settings file or the bookmarks in between and have the sidebar
// start from them. The helpers then look at the sidebar from two sides: Texts and Has read what is
// drawn, RowOf and Visible read the row list behind it.
struct QuickAccessTest : DockWindowTest {
  std::string home;
  // Favourites of the fixture, in bookmark order.
  std::vector<std::string> favourites{"docs", "Music", "a<b&c"};

  void SetUp() override {
    DockWindowTest::SetUp();
    home = root + "/home";
    std::string bookmarks;
    for (const std::string& f : favourites) {
      mkdir((home + "/" + f).c_str(), 0755);
      // One bookmark a line: the folder's address, a space, then the label its row carries. The
      // label may be left out, as in the wheel test, where the row takes the folder's own name.
      bookmarks += "file://" + home + "/" + f + " " + f + "\n";
    }
    mkdir((home + "/Docs").c_str(), 0755);  // not bookmarked: differs from "docs" only in case
    // mkdir makes one level at a time, so config has to exist before gtk-3.0 inside it.
    mkdir((root + "/config").c_str(), 0755);
    mkdir((root + "/config/gtk-3.0").c_str(), 0755);
    WriteAll(root + "/config/gtk-3.0/bookmarks", bookmarks);
    MakeDataDir();
    Reload();
  }
  void Show(int width = 900, int height = 500) {
    OpenWindow(width, height);
    vorn::Ctx ctx{app, window, nullptr, viewId, 0};
    AppToggleQuickAccess(view, &ctx, false);
    Draw();
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, window, nullptr, viewId, 0}; }
  // Renders the sidebar afresh into an arena of its own. The texts are copied into strings before
  // the arena goes, so the result outlives the tree it came from.
  std::vector<std::string> Texts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, window, arena, viewId, 0};
    std::vector<std::string> texts;
    vorn::ElTreeTexts(RenderQuickAccess(view, &ctx), &texts);
    base::ArenaDelete(arena);
    return texts;
  }
  bool Has(const std::string& s) {
    std::vector<std::string> texts = Texts();
    return std::find(texts.begin(), texts.end(), s) != texts.end();
  }
  // The index counts section headers and hidden rows too, and the label must match in case: "docs"
  // does not find "Docs".
  int RowOf(const std::string& label) {
    for (int i = 0; i < view->quickList.count; i++) {
      if (Std(FileRowLabel(view->quickList.rows[i])) == label) return i;
    }
    return -1;
  }
  // Types into the focused filter after emptying it, as a person would.
  void Filter(const char* text) {
    vorn::InputFocus(&view->quickFilterInput, app, window);
    // Typing goes in at the caret, so the old text is selected and removed first. With an empty
    // text nothing is typed afterwards and the filter ends up cleared.
    vorn::TestSimulateKeystrokes(window, "ctrl-a backspace");
    vorn::TestSimulateInput(window, base::Str(text));
    Draw();
    ASSERT_EQ(Std(vorn::InputValue(&view->quickFilterInput)), text);
  }
  // Hands the key straight to the sidebar's handler, whatever has focus, and returns whether the
  // handler took it.
  bool Key(int key, bool ctrl = false) {
    vorn::KeyEvent e;
    e.key = key;
    e.down = true;
    e.ctrl = ctrl;
    vorn::Ctx ctx = Ctx();
    bool handled = QuickAccessOnKey(view, &ctx, &e);
    Draw();
    return handled;
  }
  // The visible entries, in order.
  std::vector<std::string> Visible() {
    // Entries only, without headers: with "doc" typed this gives docs alone, although the
    // Favorites header is still drawn.
    std::vector<std::string> out;
    base::Str filter = vorn::InputValue(&view->quickFilterInput);
    for (int i = 0; i < view->quickList.count; i++) {
      if (QuickRowVisible(&view->quickList, i, filter)) out.push_back(Std(FileRowLabel(view->quickList.rows[i])));
    }
    return out;
  }
};

TEST_F(QuickAccessTest, TheStoredWidthIsUsedAndUnsetMeansTheDefault) {
  // A stored width outside 140..600 is clamped to the nearer end; none (0 or less) is the default.
  struct Case {
    const char* stored;
    float width;
  } cases[] = {{"0", 220}, {"-5", 220}, {"100", 140}, {"900", 600}, {"300", 300}, {"140", 140}, {"600", 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The whole settings file is replaced for each case and read again by Reload. No window is
    // needed, as the width comes from the settings alone.
    WriteAll(file, std::string("QuickAccessWidth = ") + c.stored + "\n");
    Reload();
    EXPECT_EQ(QuickAccessW(), c.width);
  }
}

TEST_F(QuickAccessTest, DraggingTheEdgeStopsAtTheEndsAndWhereThePanesKeepThreeHundredPoints) {
  Show(700, 400);
  EXPECT_EQ(view->quickBounds.w, 220);
  struct Step {
    // The sidebar starts at the window's left edge, so x is also the width asked for. In a window
    // of 700 the panes keep 300, so 650 gives 400; at 1200 that rule would allow 900, and the
    // upper end of 600 decides. Each step starts from the width the one before it left.
    float windowW, x, width;
  } steps[] = {{700, 250, 250}, {700, 650, 400}, {700, 100, 140}, {700, 60, 140}, {1200, 1100, 600}, {1200, 900, 600}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    vorn::TestSimulateResize(window, s.windowW, 400);
    Draw();
    // Looked up again after each resize and draw, because the edge moves with the width.
    const vorn::HitRect* edge = Hit(24);
    ASSERT_NE(edge, nullptr);
    base::PointF at = Centre(edge->bounds);
    Press(at);
    // The pointer travels in quarters of the way, so the last move is already at s.x when the
    // button is released.
    for (int i = 1; i <= 4; i++) Move(base::PointF{at.x + (s.x - at.x) * i / 4, at.y});
    Release(base::PointF{s.x, at.y});
    Draw();
    EXPECT_EQ(SettingsQuickAccessWidth(), int(s.width));
    EXPECT_EQ(QuickAccessW(), s.width);
    EXPECT_EQ(view->quickBounds.w, s.width);
  }
}

TEST_F(QuickAccessTest, SectionsCollapseAndATypedFilterOpensThemForDisplay) {
  Show();
  EXPECT_TRUE(Has("Locations"));
  EXPECT_TRUE(Has("Favorites"));
  EXPECT_TRUE(Has("a<b&c")) << "labels are plain text";
  EXPECT_TRUE(Has("Add online storage"));
  int favorites = RowOf("Favorites");
  ASSERT_GE(favorites, 0);
  ASSERT_TRUE(ClickId(kQuickRowBase + favorites));
  Draw();
  EXPECT_EQ(Std(SettingsQuickAccessCollapsed()), "Favorites");
  EXPECT_TRUE(Has("Favorites")) << "the header stays";
  EXPECT_FALSE(Has("docs"));
  EXPECT_FALSE(Has("Music"));

  // Favorites is still collapsed in the settings here; the filter overrides that for display and
  // leaves the stored state alone.
  Filter("doc");
  EXPECT_EQ(Visible(), std::vector<std::string>{"docs"});
  EXPECT_TRUE(Has("docs")) << "a filter shows matches of collapsed sections";
  EXPECT_TRUE(Has("Favorites"));
  EXPECT_FALSE(Has("Locations")) << "a section without a match loses its header";
  EXPECT_FALSE(Has("Add online storage")) << "not while filtering";

  Filter("");
  EXPECT_FALSE(Has("docs")) << "the collapsed state is back";
  EXPECT_TRUE(Has("Locations"));

  int locations = RowOf("Locations");
  ASSERT_TRUE(ClickId(kQuickRowBase + locations));
  Draw();
  EXPECT_EQ(Std(SettingsQuickAccessCollapsed()), "Locations,Favorites") << "a new item goes first";
  EXPECT_FALSE(Has("Add online storage")) << "a collapsed Locations hides it";
  EXPECT_FALSE(Has("/"));
  // The index found before any collapse still holds: collapsing hides a section's rows but leaves
  // them in quickList, so later rows do not shift.
  ASSERT_TRUE(ClickId(kQuickRowBase + favorites));
  Draw();
  EXPECT_EQ(Std(SettingsQuickAccessCollapsed()), "Locations");
  EXPECT_TRUE(Has("docs"));
  Reload();
  EXPECT_EQ(Std(SettingsQuickAccessCollapsed()), "Locations") << "saved";
}

TEST_F(QuickAccessTest, CollapsedLabelsCompareIgnoringCase) {
  // Spaces around the comma are ignored. A label that names no section, like other, is kept when
  // another is removed.
  WriteAll(file, "QuickAccessCollapsed = favorites , other\n");
  Reload();
  Show();
  EXPECT_FALSE(Has("docs"));
  ASSERT_TRUE(ClickId(kQuickRowBase + RowOf("Favorites")));
  EXPECT_EQ(Std(SettingsQuickAccessCollapsed()), "other") << "removed whatever its case";
}

TEST_F(QuickAccessTest, TheFiltersKeysMoveOverShownEntriesAndEnterOpens) {
  Show();
  vorn::Ctx ctx = Ctx();
  // Show has already opened the sidebar, so this call hides it and the next shows it again, this
  // time asking for focus in the filter.
  AppToggleQuickAccess(view, &ctx, false);
  AppToggleQuickAccess(view, &ctx, true);
  ASSERT_TRUE(view->quickFilterInput.focused) << "shown by the command, the filter has focus";
  std::vector<std::string> shown = Visible();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.front(), "/");

  EXPECT_TRUE(Key(40));
  // quickCursor indexes quickList.rows, not the shown entries, so labels are compared. Without a
  // cursor (-1) the first entry counts as current, which is why Down goes to shown[1].
  EXPECT_EQ(Std(FileRowLabel(view->quickList.rows[view->quickCursor])), shown[1]) << "from no cursor to the second";
  EXPECT_TRUE(Key(38));
  EXPECT_EQ(Std(FileRowLabel(view->quickList.rows[view->quickCursor])), shown[0]);
  EXPECT_TRUE(Key(38));
  EXPECT_EQ(Std(FileRowLabel(view->quickList.rows[view->quickCursor])), shown[0]) << "stays at the top";
  EXPECT_FALSE(Key(40, true)) << "not with Ctrl";
  EXPECT_FALSE(Key('A'));

  Filter("doc");
  EXPECT_EQ(view->quickCursor, -1) << "typing drops the cursor";
  // With the cursor dropped, Enter takes the first match, here docs.
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Std(view->list.dir), home + "/docs");
  EXPECT_FALSE(view->quickFilterInput.focused) << "the file list takes focus";
  EXPECT_EQ(QuickAccessCurrentRow(view), RowOf("docs"));

  Filter("nothing matches");
  EXPECT_TRUE(Key(13)) << "handled with nothing to open";
  EXPECT_TRUE(Key(40));
  EXPECT_EQ(view->quickCursor, -1);
}

TEST_F(QuickAccessTest, EnterWithoutMovingOpensTheFirstEntry) {
  Show();
  vorn::Ctx ctx = Ctx();
  // Starting in Music makes sure that "/" below is the result of Enter and not the folder the
  // window began in.
  AppGoDir(view, S(home + "/Music"));
  vorn::InputFocus(&view->quickFilterInput, app, window);
  Draw();
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Std(view->list.dir), "/");
  (void)ctx;
}

TEST_F(QuickAccessTest, AClickOpensTheRowAndTheCurrentFolderMatchesExactly) {
  Show();
  int music = RowOf("Music");
  ASSERT_GE(music, 0);
  ASSERT_TRUE(ClickId(kQuickRowBase + music));
  EXPECT_EQ(Std(view->list.dir), home + "/Music");
  EXPECT_EQ(QuickAccessCurrentRow(view), music);
  ASSERT_TRUE(AppGoDir(view, S(home + "/Docs")));
  EXPECT_EQ(QuickAccessCurrentRow(view), -1) << "\"Docs\" is another folder than \"docs\"";
  ASSERT_TRUE(AppGoDir(view, S(home + "/docs")));
  EXPECT_EQ(QuickAccessCurrentRow(view), RowOf("docs"));
  Draw();
  vorn::HeadlessFrame f(window, 900, 500);
  EXPECT_TRUE(f.WritePng("quick_access_png", "sidebar.png"));
  AppGoHome(view);
  EXPECT_EQ(QuickAccessCurrentRow(view), -1) << "the home view is no folder";
}

TEST_F(QuickAccessTest, TheWheelScrollsOnlyOverTheSidebarWithinItsRows) {
  std::string bookmarks;
  for (int i = 0; i < 30; i++) {
    std::string dir = home + "/many" + std::to_string(i);
    mkdir(dir.c_str(), 0755);
    bookmarks += "file://" + dir + "\n";
  }
  WriteAll(root + "/config/gtk-3.0/bookmarks", bookmarks);
  Show(900, 300);
  // Without rows to scroll, the farthest offset would be 0 and the checks below would show
  // nothing.
  ASSERT_GT(view->quickContentH, view->quickViewport.h);
  float most = view->quickContentH - view->quickViewport.h;
  // The height is fixed inside the sidebar, so x alone decides whether the wheel is over it. A
  // negative dy scrolls down: -40 from 0 gives 40.
  auto wheel = [&](float x, float dy) {
    vorn::ScrollWheelEvent e{};
    e.x = x;
    e.y = view->quickBounds.y + 100;
    e.dy = dy;
    vorn::Ctx ctx = Ctx();
    return QuickAccessOnWheel(view, &ctx, &e);
  };
  EXPECT_FALSE(wheel(view->quickBounds.w + 50, -40)) << "over the panes";
  EXPECT_EQ(view->quickScroll, 0);
  EXPECT_TRUE(wheel(50, -40));
  EXPECT_EQ(view->quickScroll, 40);
  EXPECT_TRUE(wheel(50, -100000));
  EXPECT_EQ(view->quickScroll, most);
  EXPECT_TRUE(wheel(50, 100000));
  EXPECT_EQ(view->quickScroll, 0);
  view->compactMode = true;
  EXPECT_FALSE(wheel(50, -40));
  view->compactMode = false;

  // Down from the top to the last entry brings it into view.
  vorn::InputFocus(&view->quickFilterInput, app, window);
  Draw();
  // The first press lands on the second entry, so forty reach as far as a forty-first. The cursor
  // stops at the last entry and does not wrap round.
  for (int i = 0; i < 40; i++) Key(40);
  EXPECT_EQ(Std(FileRowLabel(view->quickList.rows[view->quickCursor])), "many29");
  EXPECT_EQ(view->quickScroll, most);
}

TEST_F(QuickAccessTest, HidingWhileTheFilterHasFocusReturnsFocusToTheList) {
  Show();
  vorn::Ctx ctx = Ctx();
  vorn::InputFocus(&view->quickFilterInput, app, window);
  ASSERT_TRUE(view->quickFilterInput.focused);
  CmdRun(view, &ctx, kCmdToggleQuickAccess);
  EXPECT_FALSE(view->quickAccessShown);
  EXPECT_FALSE(SettingsShowQuickAccess());
  EXPECT_FALSE(view->quickFilterInput.focused);
  // The window's pointer must be cleared along with the input's own flag, or the window would
  // still name a field that is no longer drawn.
  EXPECT_EQ(window->focusedInput, nullptr);
  Draw();
  EXPECT_EQ(RenderQuickAccess(view, &ctx), nullptr);

  CmdRun(view, &ctx, kCmdToggleQuickAccess);
  EXPECT_TRUE(view->quickAccessShown);
  EXPECT_TRUE(view->quickFilterInput.focused) << "the command focuses the filter";
  Reload();
  EXPECT_TRUE(SettingsShowQuickAccess()) << "saved";
}

}  // namespace
