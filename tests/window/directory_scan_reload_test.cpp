// Reloading a folder keeping what the user had: marks follow their names, the cursor stays on its
// row or moves to the nearest unmarked neighbour of a row that went, the scroll position stays; a
// failed listing changes nothing, and a reload asked for during an entry operation waits for it.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "settings_test_util.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_pane.h"

namespace {

// Works on a view without a window, over real files in a folder of its own, so that a reload meets
// true listings and true failures.
struct ReloadStateTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  std::string dir;
  void SetUp() override {
    SettingsTest::SetUp();
    dir = real + "/list";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  }
  void Files(const std::vector<std::string>& names) {
    for (const std::string& n : names) WriteAll(dir + "/" + n, "");
  }
  // Clears the marks first, then looks every name up in the present list, so it must run after the
  // folder is listed. A cursor name that is not found, such as "", gives a negative index, which
  // stands for no cursor. The anchor is put on the same row.
  void MarkAndPoint(const std::vector<std::string>& marked, const std::string& cursor) {
    AppClearSelection(view.get());
    for (const std::string& n : marked) {
      int i = FileListFindName(&view->list, S(n));
      ASSERT_GE(i, 0) << n;
      FileRowSetSelected(view->list.rows[i], true);
    }
    view->cursor = view->anchor = FileListFindName(&view->list, S(cursor));
  }
  // Names come in list order, so an expected list has to be written in that order too.
  std::vector<std::string> Marked() {
    std::vector<std::string> out;
    for (int i = 0; i < view->list.count; i++) {
      if (view->list.rows[i]->selected) out.push_back(Std(view->list.rows[i]->name));
    }
    return out;
  }
  // An index outside the list, the negative "no cursor" included, gives "-" instead of reading
  // past the rows.
  std::string NameAt(int i) { return i >= 0 && i < view->list.count ? Std(view->list.rows[i]->name) : "-"; }
};

// The files are listed and marked, then removed and renamed on disk, then reloaded. The expected
// marks may name a row that was not marked before, because the neighbour chosen for a lost cursor
// gets a mark.
struct ReloadCase {
  const char* what;
  std::vector<std::string> files;
  std::vector<std::string> marked;
  std::string cursor;
  std::vector<std::string> removed;
  std::vector<std::pair<std::string, std::string>> renamed;
  std::vector<std::string> markedAfter;
  std::string cursorAfter;
  bool scrollsToCursor;
};

TEST_F(ReloadStateTest, MarksAndCursorFollowTheirNames) {
  // With b and c marked, the cursor on b and both files removed, a and d are left; d is chosen
  // because rows below come before rows above. If another mark survives, the cursor goes to the
  // first of them and no scrolling is asked for.
  const ReloadCase cases[] = {
      {"nothing changed", {"a", "b", "c"}, {"a", "c"}, "c", {}, {}, {"a", "c"}, "c", false},
      {"a renamed mark is lost, the others stay",
       {"a", "b", "c"},
       {"a", "b"},
       "a",
       {},
       {{"b", "bb"}},
       {"a"},
       "a",
       false},
      {"the cursor row went: the first mark left", {"a", "b", "c"}, {"a", "b"}, "b", {"b"}, {}, {"a"}, "a", false},
      {"the cursor row went: the next unmarked row below", {"a", "b", "c", "d"}, {}, "b", {"b"}, {}, {"c"}, "c", true},
      {"marked rows below are passed over", {"a", "b", "c", "d"}, {"b", "c"}, "b", {"b", "c"}, {}, {"d"}, "d", true},
      {"at the end: the nearest row above", {"a", "b", "c"}, {}, "c", {"c"}, {}, {"b"}, "b", true},
      {"names differing in case are other files here", {"a", "A"}, {"a"}, "a", {"a"}, {}, {"A"}, "A", true},
      {"no cursor, no mark: none after", {"a", "b"}, {}, "", {"a"}, {}, {}, "-", false},
  };
  for (const ReloadCase& c : cases) {
    SCOPED_TRACE(c.what);
    (void)!system(("rm -rf '" + dir + "' && mkdir '" + dir + "'").c_str());
    Files(c.files);
    ASSERT_TRUE(AppGoDir(view.get(), S(dir)));
    MarkAndPoint(c.marked, c.cursor);
    // A value other than 0, so that a scroll position reset by the reload would show. The request
    // to scroll is cleared so that one found afterwards comes from the reload.
    view->scroll = 24;
    view->scrollToCursor = 0;
    for (const std::string& r : c.removed) ASSERT_EQ(unlink((dir + "/" + r).c_str()), 0);
    // A reload knows files by name alone, so a renamed file counts as one that went and one that
    // came, and its mark is lost.
    for (const auto& [from, to] : c.renamed) ASSERT_EQ(rename((dir + "/" + from).c_str(), (dir + "/" + to).c_str()), 0);
    ASSERT_TRUE(ReloadPreservingState(view.get(), false));
    EXPECT_EQ(Marked(), c.markedAfter);
    EXPECT_EQ(NameAt(view->cursor), c.cursorAfter);
    EXPECT_EQ(view->anchor, view->cursor) << "the anchor's row went with the cursor's";
    EXPECT_EQ(view->scrollToCursor != 0, c.scrollsToCursor);
    EXPECT_EQ(view->scroll, 24);
  }
}

TEST_F(ReloadStateTest, TheAnchorStaysOnItsRow) {
  Files({"a", "b", "c", "d"});
  ASSERT_TRUE(AppGoDir(view.get(), S(dir)));
  MarkAndPoint({"b", "c", "d"}, "d");
  // Cursor and anchor are set apart here, so that each must be found by its own name. The new file
  // sorts before the others; an anchor kept by its row number would now point at "a".
  view->anchor = FileListFindName(&view->list, S("b"));
  WriteAll(dir + "/0", "");  // every row moves down by one
  ASSERT_TRUE(ReloadPreservingState(view.get(), true));
  EXPECT_EQ(NameAt(view->anchor), "b");
  EXPECT_EQ(NameAt(view->cursor), "d");
  EXPECT_EQ(Marked(), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(ReloadStateTest, AFailedListingLeavesTheListAsItWas) {
  Files({"a", "b"});
  ASSERT_TRUE(AppGoDir(view.get(), S(dir)));
  MarkAndPoint({"b"}, "b");
  (void)!system(("rm -rf '" + dir + "'").c_str());
  // The folder itself is gone, so the listing fails. The old rows, marks and cursor must all
  // survive, which means that nothing may be cleared before the new listing has succeeded.
  EXPECT_FALSE(ReloadPreservingState(view.get(), false));
  EXPECT_EQ(Std(view->list.dir), dir);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(NameAt(view->cursor), "b");
}

TEST_F(ReloadStateTest, AReloadDuringAnEntryOperationWaitsForIt) {
  Files({"a"});
  ASSERT_TRUE(AppGoDir(view.get(), S(dir)));
  view->entryEditing = 1;
  WriteAll(dir + "/b", "");
  // The refusal returns false, as a failed listing does; the flag is what tells the two apart and
  // records that a reload is still owed.
  EXPECT_FALSE(ReloadPreservingState(view.get(), false));
  EXPECT_EQ(view->reloadAfterEntry, 1);
  EXPECT_LT(FileListFindName(&view->list, S("b")), 0) << "the row being edited is not pulled away";
  // Clearing the flag by hand does not reload anything, so the test asks again, and this time the
  // new file is listed.
  view->entryEditing = 0;
  EXPECT_TRUE(ReloadPreservingState(view.get(), false));
  EXPECT_GE(FileListFindName(&view->list, S("b")), 0);
}

TEST_F(ReloadStateTest, AListThatIsNoFolderIsRefreshedThePlainWay) {
  ASSERT_TRUE(AppGoHome(view.get()));
  // The home view has no folder to read, yet the refresh counts as a success and the list stays an
  // info list.
  EXPECT_TRUE(ReloadPreservingState(view.get(), false));
  EXPECT_TRUE(view->list.isInfo) << "still the home view";
  // A null view is accepted and reported as no reload.
  EXPECT_FALSE(ReloadPreservingState(nullptr, false));
}

}  // namespace
