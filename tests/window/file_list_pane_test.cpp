// The file list pane without a drawn list, on folders made by the test: typed paths load a folder
// (a file's folder with the file selected), every move is pushed onto the tab's history (no
// duplicates, nothing after the current entry, at most 64 entries), going back or up selects the
// row that was left, a failed load changes nothing, and while a dialog is open the window's key
// handler gives Escape to the dialog's cancel and nothing else.
#include "window/file_list_pane.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/file.h"
#include "base/str_util.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/remote/remote_fetch.h"
#include "settings_test_util.h"
#include "transfer/clipboard_history.h"
#include "transfer/clipboard_view.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/view_rows.h"

namespace {

// Each test starts with a new, empty AppView, and the folders it needs are made below the base
// fixture's `real` folder. No window is opened here, so state that a drawn frame would consume,
// such as scrollToCursor, stays as the pane's functions left it and can be read directly.
struct FileListPaneTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    // The view goes before the base fixture's teardown. As a member it would otherwise live until
    // the fixture object itself is destroyed, which is after TearDown has finished.
    view.reset();
    SettingsTest::TearDown();
  }
  std::string Folder(const std::string& rel) {
    // mkdir makes one level, so a caller has to create "a" before "a/b". A name used twice in one
    // test fails the expectation, but the path is still returned because EXPECT does not stop the
    // test.
    std::string path = real + "/" + rel;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    return path;
  }
  std::string CursorName() const {
    if (view->cursor < 0 || view->cursor >= view->list.count) return "<none>";
    return Std(view->list.rows[view->cursor]->name);
  }
  int SelectedCount() const {
    int n = 0;
    // The marks are counted over the whole list and not taken from the cursor, so a row left
    // marked by an earlier selection raises the count above 1.
    for (int i = 0; i < view->list.count; i++) n += view->list.rows[i]->selected != 0;
    return n;
  }
  // The index is not checked here. Callers assert historyCount first, with ASSERT rather than
  // EXPECT, so that a short history ends the test before an entry is read.
  std::string Location(int i) const { return Std(view->history[i].location); }
};

TEST_F(FileListPaneTest, GoPathOnAFileOpensItsFolderWithTheFileSelected) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/a.txt", "a");
  WriteAll(docs + "/b.txt", "b");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/b.txt")));
  EXPECT_EQ(Std(view->list.dir), docs);
  EXPECT_EQ(CursorName(), "b.txt");
  EXPECT_EQ(view->anchor, view->cursor);
  EXPECT_EQ(SelectedCount(), 1);
  // The request to scroll is still pending because nothing draws the list in this test. Building
  // the list element is what carries it out and sets it back to 0.
  EXPECT_EQ(view->scrollToCursor, 1);
  ASSERT_EQ(view->historyCount, 1);
  EXPECT_EQ(view->historyIndex, 0);
  EXPECT_EQ(Location(0), docs);
}

TEST_F(FileListPaneTest, GoPathThatFailsKeepsListSelectionAndHistory) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/a.txt", "a");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/a.txt")));
  int rows = view->list.count, cursor = view->cursor;
  // Three ways to fail: an entry that does not exist, an empty path, and a registry path, which
  // cannot be loaded on this platform. The one history entry comes from the successful load before
  // the loop, so a failed path that was pushed would make it 2.
  for (std::string bad : {docs + "/missing", std::string(""), std::string("reg://HKEY_CURRENT_USER")}) {
    EXPECT_FALSE(AppGoPath(view.get(), S(bad))) << bad;
    EXPECT_EQ(Std(view->list.dir), docs) << bad;
    EXPECT_EQ(view->list.count, rows) << bad;
    EXPECT_EQ(view->cursor, cursor) << bad;
    EXPECT_EQ(view->historyCount, 1) << bad;
  }
  EXPECT_FALSE(AppGoPath(nullptr, S(docs)));
}

TEST_F(FileListPaneTest, LeavingAFolderRemembersItsCursorRowInTheHistory) {
  std::string docs = Folder("docs");
  std::string other = Folder("other");
  WriteAll(docs + "/a.txt", "a");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/a.txt")));
  ASSERT_TRUE(AppGoPath(view.get(), S(other)));
  ASSERT_EQ(view->historyCount, 2);
  // The name belongs to entry 0, the folder that was left, and not to the new entry. This is what
  // a later step back uses to find the row again.
  EXPECT_EQ(Std(view->history[0].selected), "a.txt");
  EXPECT_EQ(Location(1), other);
}

TEST_F(FileListPaneTest, PushSkipsTheCurrentLocationAndDropsForwardEntries) {
  std::string a = Folder("a"), b = Folder("b"), c = Folder("c"), d = Folder("d");
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  // Loading the folder already shown succeeds, so the return value alone says nothing about the
  // history; the count on the next line does.
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  EXPECT_EQ(view->historyCount, 1) << "the same folder again is not a new entry";
  ASSERT_TRUE(AppGoPath(view.get(), S(b)));
  ASSERT_TRUE(AppGoPath(view.get(), S(c)));
  ASSERT_EQ(view->historyCount, 3);
  // The history is a, b, c with index 2 here. Two steps back bring the index to 0 while b and c
  // stay reachable by going forward. Pushing d from there cuts everything after index 0 and
  // appends, which leaves a, d with index 1.
  ASSERT_TRUE(AppGoBack(view.get()));
  ASSERT_TRUE(AppGoBack(view.get()));
  EXPECT_EQ(Std(view->list.dir), a);
  EXPECT_EQ(view->historyCount, 3) << "moving through the history keeps its entries";
  EXPECT_FALSE(AppGoBack(view.get())) << "nothing before the first entry";
  ASSERT_TRUE(AppGoPath(view.get(), S(d)));
  ASSERT_EQ(view->historyCount, 2) << "b and c after the current entry are dropped";
  EXPECT_EQ(view->historyIndex, 1);
  EXPECT_EQ(Location(0), a);
  EXPECT_EQ(Location(1), d);
  // d is the last entry, so there is nothing to go forward to. Had b or c survived the push, this
  // call would load one of them.
  EXPECT_FALSE(AppGoFwd(view.get()));
}

TEST_F(FileListPaneTest, HistoryKeepsTheNewestSixtyFourEntries) {
  std::vector<std::string> folders;
  // One folder more than the limit: f0 to f64 with a limit of 64. The last push drops f0, so f1
  // moves to entry 0 and f64 sits at entry 63, where the index points as well.
  for (int i = 0; i < kAppHistoryMax + 1; i++) folders.push_back(Folder("f" + std::to_string(i)));
  for (const std::string& f : folders) ASSERT_TRUE(AppGoPath(view.get(), S(f)));
  ASSERT_EQ(view->historyCount, kAppHistoryMax) << "the 65th push dropped the oldest";
  EXPECT_EQ(view->historyIndex, kAppHistoryMax - 1);
  EXPECT_EQ(Location(0), folders[1]);
  EXPECT_EQ(Location(kAppHistoryMax - 1), folders.back());
  // Jumping to entry 0 checks that the shifted entries can still be loaded and lead to f1, and not
  // just that their stored text looks right.
  ASSERT_TRUE(AppGoHist(view.get(), 0));
  EXPECT_EQ(Std(view->list.dir), folders[1]);
}

TEST_F(FileListPaneTest, GoingBackSelectsTheRowThatWasLeft) {
  std::string a = Folder("a");
  Folder("a/b");
  Folder("a/c");
  WriteAll(a + "/z.txt", "z");
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  // The selection changes after the history entry for a was pushed. The entry must therefore pick
  // up "c" later, because a name stored at the moment of the push could not be right.
  ASSERT_TRUE(AppSelectRowNamed(view.get(), S("c")));
  int row = view->cursor;
  ASSERT_TRUE(AppActivateRow(view.get(), row));
  EXPECT_EQ(Std(view->list.dir), a + "/c");
  ASSERT_EQ(view->historyCount, 2);
  EXPECT_EQ(Std(view->history[0].selected), "c");
  // An offset that is not 0 is planted so that the check after going back means something;
  // otherwise the scroll could be 0 simply because nobody had touched it.
  view->scroll = 40;
  ASSERT_TRUE(AppGoBack(view.get()));
  EXPECT_EQ(Std(view->list.dir), a);
  EXPECT_EQ(CursorName(), "c");
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_EQ(view->scroll, 0);
  EXPECT_EQ(view->historyIndex, 0);
  ASSERT_TRUE(AppGoFwd(view.get()));
  EXPECT_EQ(Std(view->list.dir), a + "/c");
  EXPECT_EQ(view->historyIndex, 1);
  // The flag has to be 0 again once a move through the history is over. The test on failed loads
  // checks the same after a move that did not succeed.
  EXPECT_EQ(view->historyMoving, 0);
}

TEST_F(FileListPaneTest, GoingUpSelectsTheFolderThatWasLeft) {
  std::string a = Folder("a");
  Folder("a/b");
  std::string deep = Folder("a/b/deep");
  // A second folder inside a, so that finding the cursor on b later is not just the result of b
  // being the only folder there.
  Folder("a/a0");
  ASSERT_TRUE(AppGoPath(view.get(), S(deep)));
  ASSERT_TRUE(AppGoUp(view.get()));
  EXPECT_EQ(Std(view->list.dir), a + "/b");
  EXPECT_EQ(CursorName(), "deep");
  ASSERT_TRUE(AppGoUp(view.get()));
  EXPECT_EQ(CursorName(), "b");
  // Going up pushes an entry like any other move: deep, then a/b, then a. Going back differs, as
  // it only moves the index.
  EXPECT_EQ(view->historyCount, 3);
  // A place list goes home.
  ASSERT_TRUE(FileListBeginInfo(&view->list, 5, S("Environment"), 0));
  // The list was replaced in place, without a history entry of its own. Going up from a place list
  // leads to the home view, recognised by isInfo together with a placeKind of 0; isInfo alone
  // would not do, because other place lists set it too.
  ASSERT_TRUE(AppGoUp(view.get()));
  EXPECT_TRUE(view->list.isInfo);
  EXPECT_EQ(view->list.placeKind, 0);
  EXPECT_FALSE(AppGoUp(view.get())) << "nothing above the home view";
}

TEST_F(FileListPaneTest, GoingUpFromRegistryAndPeLists) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/lib.dll", "MZ");
  WriteAll(docs + "/a.txt", "a");
  // The page list of a PE file goes to the file's folder with the file selected.
  ASSERT_TRUE(FileListBeginInfo(&view->list, 12, S("pe://" + docs + "/lib.dll"), 0));
  ASSERT_TRUE(AppGoUp(view.get()));
  EXPECT_EQ(Std(view->list.dir), docs);
  EXPECT_EQ(CursorName(), "lib.dll");
  // The page list was put in place by hand, so the history was still empty. The folder loaded by
  // going up is its first entry.
  EXPECT_EQ(view->historyCount, 1);
  // A page goes to the page list, which cannot be loaded here: nothing changes.
  ASSERT_TRUE(FileListBeginInfo(&view->list, 12, S("pe://" + docs + "/lib.dll!/Exports"), 0));
  // The check after this one looks at placeKind, because a load that failed halfway could have
  // replaced the list while still returning false.
  EXPECT_FALSE(AppGoUp(view.get()));
  EXPECT_EQ(view->list.placeKind, 12);
  // A registry key goes to its parent key, which cannot be loaded here; the root goes home.
  ASSERT_TRUE(FileListBeginInfo(&view->list, 7, S("reg://HKEY_CURRENT_USER\\Software"), 0));
  EXPECT_FALSE(AppGoUp(view.get()));
  ASSERT_TRUE(FileListBeginInfo(&view->list, 7, S("reg://"), 0));
  ASSERT_TRUE(AppGoUp(view.get()));
  EXPECT_TRUE(view->list.isInfo);
  EXPECT_EQ(view->list.placeKind, 0);
  // The entries are docs and home. The two attempts that failed in between, from the PE page and
  // from the registry key, have added nothing.
  EXPECT_EQ(view->historyCount, 2);
}

TEST_F(FileListPaneTest, GoHomeOnTheHomeViewChangesNothing) {
  std::string docs = Folder("docs");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs)));
  ASSERT_TRUE(AppGoHome(view.get()));
  ASSERT_EQ(view->historyCount, 2);
  EXPECT_EQ(view->history[1].key, 1);
  EXPECT_EQ(view->cursor, -1) << "no row is selected in the home view";
  EXPECT_EQ(Text(vorn::InputValue(&view->pathInput)), "") << "no path for the home view";
  // A second call from the home view returns false and pushes nothing, so callers must not read
  // false as a load error in this case.
  EXPECT_FALSE(AppGoHome(view.get()));
  EXPECT_EQ(view->historyCount, 2);
  ASSERT_TRUE(AppGoBack(view.get()));
  // The path field follows the location both ways: emptied for the home view and filled with the
  // folder's path again after going back.
  EXPECT_EQ(Text(vorn::InputValue(&view->pathInput)), docs);
}

TEST_F(FileListPaneTest, FailedLoadsKeepListHistoryAndSelection) {
  std::string a = Folder("a");
  std::string gone = Folder("a/gone");
  Folder("a/kept");
  // The folder that will vanish is visited first on purpose. It becomes entry 0, so that going
  // back from a later fails on a folder that no longer exists.
  ASSERT_TRUE(AppGoPath(view.get(), S(gone)));
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  ASSERT_TRUE(AppSelectRowNamed(view.get(), S("gone")));
  int cursor = view->cursor, rows = view->list.count;
  // Removed after a was listed. The row for "gone" is still in the list and under the cursor,
  // which is what makes activating it fail.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  // Run after each failing call. Index 1 and historyMoving 0 matter most for AppGoBack, which must
  // not leave the history pointing at an entry whose folder was not loaded.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Std(view->list.dir), a) << what;
    EXPECT_EQ(view->list.count, rows) << what;
    EXPECT_EQ(view->cursor, cursor) << what;
    EXPECT_EQ(SelectedCount(), 1) << what;
    EXPECT_EQ(view->historyCount, 2) << what;
    EXPECT_EQ(view->historyIndex, 1) << what;
    EXPECT_EQ(view->historyMoving, 0) << what;
  };
  EXPECT_FALSE(AppActivateRow(view.get(), cursor));
  unchanged("entering a folder that went away");
  EXPECT_FALSE(AppGoDir(view.get(), S(gone)));
  unchanged("AppGoDir");
  EXPECT_FALSE(AppGoBack(view.get()));
  unchanged("going back to a folder that went away");
  // Two entries have the indexes 0 and 1, so 2 is the first one past the end and -1 the first one
  // before the start. Activating row `rows` below tests the same edge for the list.
  EXPECT_FALSE(AppGoHist(view.get(), 2));
  EXPECT_FALSE(AppGoHist(view.get(), -1));
  unchanged("indexes out of range");
  EXPECT_FALSE(AppActivateRow(view.get(), rows));
  EXPECT_FALSE(AppActivateRow(nullptr, 0));
}

TEST_F(FileListPaneTest, AFolderThatCannotBeEnteredOrLeftSaysWhy) {
  // Enter on a folder another program removed, and going up from a folder whose parent went with
  // it: the list stays, and the person is told why nothing happened.
  std::string a = Folder("a");
  std::string inner = Folder("a/inner");
  std::string gone = Folder("a/gone");
  // The cases run in this order and share their folders. The first one removes a/gone; the second
  // removes a itself, which rmdir allows only for an empty folder, so it depends on the first
  // having run.
  struct Case {
    const char* what;
    std::string stays;  // the folder still shown after the step
    std::function<bool()> step;
  } cases[] = {
      {"entering a removed folder", a,
       [&] {
         EXPECT_TRUE(AppGoPath(view.get(), S(a)));
         EXPECT_TRUE(AppSelectRowNamed(view.get(), S("gone")));
         EXPECT_EQ(rmdir(gone.c_str()), 0);
         return AppActivateRow(view.get(), view->cursor);
       }},
      {"going up into a removed folder", inner,
       [&] {
         EXPECT_TRUE(AppGoPath(view.get(), S(inner)));
         // The list still shows inner while inner and then its parent are removed, child first
         // because rmdir refuses a folder with entries. Going up then has no folder to load.
         EXPECT_EQ(rmdir(inner.c_str()), 0);
         EXPECT_EQ(rmdir(a.c_str()), 0);
         return AppGoUp(view.get());
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (!view->notifications.empty()) NotificationRemoveAt(view.get(), 0);
    EXPECT_FALSE(c.step());
    EXPECT_EQ(Std(view->list.dir), c.stays);
    // The notifications were emptied at the start of the case, so exactly one means that this step
    // reported its failure, and reported it once.
    ASSERT_EQ(view->notifications.size(), 1u);
    EXPECT_EQ(view->notifications[0].type, vorn::component::NotificationError);
    EXPECT_NE(Std(view->notifications[0].message).find("No such file or directory"), std::string::npos)
        << Std(view->notifications[0].message);
  }
  // A step that works tells nothing.
  while (!view->notifications.empty()) NotificationRemoveAt(view.get(), 0);
  EXPECT_TRUE(AppGoPath(view.get(), S(real)));
  EXPECT_TRUE(view->notifications.empty());
}

// A failure leaves its reason behind for the step that made it only: a later step that fails
// without listing anything shows no reason, and a full path that went away gives its own.
TEST_F(FileListPaneTest, AFailedStepNeverShowsAnEarlierFailuresReason) {
  Folder("a");
  std::string gone = Folder("a/gone");
  std::string file = real + "/plain";
  ASSERT_TRUE(file::WriteFile(S(file), S("x")));
  FileList other{};
  // A separate list takes the failure, so the view stays untouched while the reason is left
  // behind. "plain" is a regular file, and a path that goes on below it cannot be resolved.
  ASSERT_FALSE(FileListLoad(&other, S(file + "/inside")));  // the reason left: not a directory
  FileListFree(&other);
  ASSERT_TRUE(AppGoHome(view.get()));
  ASSERT_TRUE(view->list.isInfo);
  // Going up from home returns false without trying to read a folder. A notification here could
  // only carry the reason left by the other list.
  EXPECT_FALSE(AppGoUp(view.get()));
  EXPECT_TRUE(view->notifications.empty()) << "going up from the home view lists nothing";

  // A list of full paths whose folder another program removed.
  while (!view->notifications.empty()) NotificationRemoveAt(view.get(), 0);
  // The same failure is provoked once more so that its reason differs from the one expected below.
  // A stale reason would speak of something that is not a directory, while the removed folder
  // gives "No such file or directory".
  ASSERT_FALSE(FileListLoad(&other, S(file + "/inside")));
  ASSERT_TRUE(FileListBeginInfo(&view->list, 0, S("paths"), 1));
  FileRow row{};
  // In this list the row's name is a full path, so it does not have to be joined with the list's
  // dir, which is the plain word "paths".
  row.name = S(gone);
  row.isDir = 1;
  row.isFsItem = 1;
  view->list.rows[0] = FileRowAlloc(row);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  EXPECT_FALSE(AppActivateRow(view.get(), 0));
  EXPECT_EQ(Std(view->list.dir), "paths");
  ASSERT_EQ(view->notifications.size(), 1u);
  EXPECT_NE(Std(view->notifications[0].message).find("No such file or directory"), std::string::npos)
      << Std(view->notifications[0].message);
}

TEST_F(FileListPaneTest, ArchiveMembersAboveTheCacheLimitAreNotOpened) {
  // The view's list is released before its fields are filled by hand. No big.zip exists on disk;
  // the row becomes an archive member through the list's dir alone.
  FileListFree(&view->list);
  view->list.dir = str::Dup(S("archive://" + real + "/big.zip!"));
  view->list.rows = FileRowsAlloc(1);
  view->list.count = 1;
  FileRow row{};
  row.name = S("huge.bin");
  row.isFsItem = 1;
  // One byte above the limit, the closest size that has to be refused.
  row.size = kAppArchiveOpenMax + 1;
  view->list.rows[0] = FileRowAlloc(row);
  {
    TempArenaScope scope;
    ASSERT_TRUE(ArchiveIsPath(FileRowPathTemp(&view->list, 0))) << "the row is an archive member";
  }
  // The number of pending fetches is compared before and after instead of with 0, so work queued
  // elsewhere does not disturb the check.
  int pending = RemoteViewPending(nullptr);
  EXPECT_FALSE(AppActivateRow(view.get(), 0));
  EXPECT_EQ(RemoteViewPending(nullptr), pending) << "nothing was queued for the cache";
  EXPECT_EQ(view->historyCount, 0);
  ASSERT_EQ(view->notifications.size(), 1u) << "Enter that opens nothing says why";
  EXPECT_EQ(Std(view->notifications[0].message),
            "huge.bin is too large to open inside the archive: copy it out of the archive to open it.");
}

TEST_F(FileListPaneTest, HistoryTitles) {
  std::string docs = Folder("docs");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs)));
  ASSERT_TRUE(AppGoHome(view.get()));
  EXPECT_EQ(Text(AppLocHistTitleTemp(view.get(), 0)), docs);
  EXPECT_EQ(Text(AppLocHistTitleTemp(view.get(), 1)), "Home");
  EXPECT_EQ(Text(AppLocHistTitleTemp(view.get(), 2)), "");
  EXPECT_EQ(Text(AppLocHistTitleTemp(nullptr, 0)), "");
  view->history[1].key = 9;  // a registry entry holding only the bare root
  view->history[1].location = str::Dup(S("reg://"));
  EXPECT_EQ(Text(AppLocHistTitleTemp(view.get(), 1)), "Registry");
  view->history[1].key = 2;
  EXPECT_EQ(Text(AppLocHistTitleTemp(view.get(), 1)), "Clipboard History");
}

TEST_F(FileListPaneTest, RefreshClearsSelectionAndScroll) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/a.txt", "a");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/a.txt")));
  view->scroll = 30;
  WriteAll(docs + "/b.txt", "b");
  ASSERT_TRUE(AppRefresh(view.get()));
  // A refreshed folder comes back without a cursor row. The clipboard history behaves differently:
  // there a refresh finds the entry under the cursor again by its id.
  EXPECT_EQ(view->cursor, -1);
  EXPECT_EQ(SelectedCount(), 0);
  EXPECT_EQ(view->scroll, 0);
  EXPECT_EQ(view->historyCount, 1);
  EXPECT_GE(view->list.count, 2) << "the new file is listed";
  ASSERT_TRUE(AppGoHome(view.get()));
  EXPECT_TRUE(AppRefresh(view.get()));
  EXPECT_TRUE(view->list.isInfo);
}

TEST_F(FileListPaneTest, OnlyASingleArchiveOrPeFileIsBrowsable) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/lib.dll", "MZ");
  WriteAll(docs + "/notes.txt", "n");
  Folder("docs/sub");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/lib.dll")));
  TempArenaScope scope;
  EXPECT_EQ(Text(AppSelectedBrowsableTemp(view.get())), docs + "/lib.dll");
  for (const char* other : {"notes.txt", "sub"}) {
    ASSERT_TRUE(AppSelectRowNamed(view.get(), S(other)));
    EXPECT_EQ(Text(AppSelectedBrowsableTemp(view.get())), "") << other;
  }
  ASSERT_TRUE(AppSelectRowNamed(view.get(), S("lib.dll")));
  // The second row is marked directly, so the cursor stays on lib.dll. The result must then be
  // empty although the cursor row on its own would qualify.
  FileRowSetSelected(view->list.rows[FileListFindName(&view->list, S("notes.txt"))], true);
  EXPECT_EQ(Text(AppSelectedBrowsableTemp(view.get())), "") << "two files are marked";
}

TEST_F(FileListPaneTest, TheFilterDecidesWhichRowIsSelectedAndPlacesClearIt) {
  std::string docs = Folder("docs");
  for (const char* name : {"apple.txt", "berry.txt", "cherry.txt"}) WriteAll(docs + "/" + name, "x");
  // Setting the text and parsing it are separate steps. "err" occurs in berry.txt and in
  // cherry.txt but not in apple.txt, so berry.txt is the first visible row.
  vorn::InputSetValue(&view->filterInput, S("err"));
  ParseFileFilter(view.get());
  ASSERT_TRUE(AppGoDir(view.get(), S(docs)));
  EXPECT_EQ(CursorName(), "berry.txt") << "the first row the filter lets through";
  EXPECT_FALSE(AppSelectRowNamed(view.get(), S("apple.txt"))) << "a hidden row is not found";
  EXPECT_EQ(CursorName(), "berry.txt");
  EXPECT_EQ(Text(vorn::InputValue(&view->filterInput)), "err") << "entering a folder by path keeps the filter";
  ASSERT_TRUE(AppShowSyntheticList(view.get(), &FileListLoadHome));
  EXPECT_EQ(Text(vorn::InputValue(&view->filterInput)), "") << "a place starts unfiltered";
  // A place opened this way has a row under the cursor, whereas AppGoHome leaves the cursor at -1.
  EXPECT_GE(view->cursor, 0);
  EXPECT_FALSE(AppShowSyntheticList(view.get(), nullptr));
}

TEST_F(FileListPaneTest, TheScannerFollowsTheShownLocation) {
  // The scanner has to be in place before the folder is opened, because it learns the location
  // from that load.
  view->scanner = DirectoryScannerCreate();
  ASSERT_TRUE(view->scanner);
  std::string docs = Folder("docs");
  Folder("docs/sub");
  WriteAll(docs + "/sub/f.bin", std::string(1000, 'x'));
  ASSERT_TRUE(AppGoPath(view.get(), S(docs)));
  // The snapshot of the folder arrives from the scanner's thread; wait for it without a timing
  // expectation of its own.
  FileList snapshot{};
  DirectoryScanSummary summary{};
  bool taken = false;
  // Up to 2000 tries with 5 ms between them, so about ten seconds at most before the test gives
  // up; a snapshot that arrives early ends the loop at once.
  for (int i = 0; i < 2000 && !taken; i++) {
    taken = DirectoryScannerTakeSnapshot(view->scanner, &snapshot, &summary);
    if (!taken) usleep(5000);
  }
  ASSERT_TRUE(taken) << "the scanner was told the folder";
  EXPECT_EQ(Std(snapshot.dir), docs);
  FileListFree(&snapshot);
  // A made-up total, so that the 0 after going home shows a reset and not a value that was never
  // filled in.
  view->scanSummary.treeFiles = 7;
  ASSERT_TRUE(AppGoHome(view.get()));
  EXPECT_EQ(view->scanSummary.treeFiles, 0u) << "a new location starts without the old totals";
  DirectoryScannerDestroy(view->scanner);
  // Cleared so that the view, which is destroyed later in TearDown, does not keep a pointer to the
  // destroyed scanner.
  view->scanner = nullptr;
}

// --- The clipboard history ---

struct PaneClipboardTest : FileListPaneTest {
  vorn::App* app = nullptr;
  // The time is passed to the poll by hand, so recording does not depend on the real clock. The
  // three texts are polled at 1000 and 1200, 2200 and 2400, 3400 and 3600.
  u64 now = 1000;
  void SetUp() override {
    FileListPaneTest::SetUp();
    MakeDataDir();
    app = vorn::TestAppNew();
    ASSERT_TRUE(ClipboardHistoryInit());
    for (const char* text : {"first", "second", "third"}) {
      vorn::ClipboardSetText(nullptr, S(text));
      // The result of the first poll is not checked; the one 200 later must report a new entry.
      // ASSERT stops a test whose history would not hold all three texts.
      ClipboardHistoryPollAt(now);
      now += 200;
      ASSERT_TRUE(ClipboardHistoryPollAt(now)) << text;
      now += 1000;
    }
  }
  void TearDown() override {
    // The view is destroyed before the clipboard history and the app it was used with. The base
    // TearDown resets it again, which does nothing on an empty pointer.
    view.reset();
    ClipboardHistoryFree();
    vorn::TestAppFree(app);
    FileListPaneTest::TearDown();
  }
  i64 CursorEntry() const { return view->cursor >= 0 ? view->list.rows[view->cursor]->itemId : -2; }
};

TEST_F(PaneClipboardTest, RefreshAndHistoryKeepTheEntryUnderTheCursor) {
  ASSERT_TRUE(AppShowClipboardHistory(view.get()));
  ASSERT_TRUE(view->list.isSpecial);
  ASSERT_EQ(view->list.count, 3);
  EXPECT_EQ(view->cursor, 0);
  EXPECT_EQ(view->sortColumn, 2) << "the history's own sort: by date";
  EXPECT_EQ(view->sortDesc, 1);
  ASSERT_EQ(view->historyCount, 1);
  EXPECT_EQ(view->history[0].key, 2);
  AppClearSelection(view.get());
  // Newest first, the rows are third, second, first, so row 1 is the middle entry. Using it rather
  // than row 0 tells a cursor that was kept from one that fell back to the first row.
  view->cursor = 1;
  i64 second = CursorEntry();
  ASSERT_TRUE(AppRefresh(view.get()));
  EXPECT_EQ(CursorEntry(), second);
  ASSERT_TRUE(AppGoPath(view.get(), S(Folder("docs"))));
  EXPECT_EQ(view->history[0].entry_id, second) << "the entry left is remembered";
  ASSERT_TRUE(AppGoBack(view.get()));
  EXPECT_EQ(CursorEntry(), second);
  ASSERT_TRUE(AppGoFwd(view.get()));
  // Deleted while docs is shown, so the id remembered in history entry 0 no longer matches a row
  // when the list is loaded again.
  ASSERT_TRUE(ClipboardHistoryDeleteMany(&second, 1));
  ASSERT_TRUE(AppGoBack(view.get()));
  EXPECT_EQ(view->cursor, 0) << "the entry is gone: the first row is selected";
}

// --- Keys while a dialog is open ---

struct CancelLog {
  int calls = 0;
};

void CountCancel(void* data, vorn::Ctx*, const void*) { static_cast<CancelLog*>(data)->calls++; }

struct FileListPaneKeyTest : ::testing::Test {
  vorn::App* app = nullptr;
  vorn::Window* window = nullptr;
  std::unique_ptr<AppView> view{new AppView()};
  CancelLog* log = nullptr;

  void SetUp() override {
    app = vorn::TestAppNew();
    vorn::Entity<CancelLog> e = vorn::EntityNewState<CancelLog>(app);
    // The counter lives in the app's entity, not in the fixture. The pointer is valid only while
    // the app exists, so tests read it before TearDown frees the app.
    log = vorn::EntityGet(app, e);
    window = vorn::TestWindowOpen(app, e.id, 400, 300, 1);
    view->dialogCancel = vorn::ListenerOf(e.id, &CountCancel);
  }
  void TearDown() override {
    view.reset();
    vorn::TestAppFree(app);
  }
  // Delivers a key-down to the handler and runs what it posted; true when the key went on.
  bool Key(int key, u32 character = 0) {
    vorn::KeyEvent ev;
    ev.key = key;
    ev.character = character;
    ev.down = true;
    vorn::Ctx ctx{app, window, nullptr, vorn::kNoEntity, 0};
    FileListOnKey(view.get(), &ctx, &ev);
    // The handler posts the dialog's cancel instead of calling it directly. Without draining the
    // queue the counter would still be unchanged when the test reads it.
    vorn::ExecDrain();
    return ev.propagate;
  }
};

TEST_F(FileListPaneKeyTest, EscapeRunsTheOpenDialogsCancelAndStops) {
  // This state alone makes AppOverlayOpen true; no dialog has to be drawn. The cancel listener was
  // bound to the counting entity in SetUp.
  view->textConfirmState = 1;  // the text tab's save question is open
  ASSERT_TRUE(AppOverlayOpen(view.get(), false));
  EXPECT_FALSE(Key(27));
  EXPECT_EQ(log->calls, 1);
  EXPECT_TRUE(Key(13)) << "other keys pass on to the dialog";
  EXPECT_TRUE(Key(0, 'x'));
  EXPECT_EQ(log->calls, 1);
}

TEST_F(FileListPaneKeyTest, EscapeWithoutADialogIsNotTheDialogs) {
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(log->calls, 0);
  view->compactMode = true;  // the launcher counts as an overlay only when asked for it
  EXPECT_FALSE(AppOverlayOpen(view.get(), false));
  EXPECT_TRUE(AppOverlayOpen(view.get(), true));
  EXPECT_FALSE(Key(27)) << "Escape leaves the launcher";
  // Escape is used up here too, but by leaving compact mode. The cancel count stays 0 although a
  // listener is set, because no dialog was open.
  EXPECT_FALSE(view->compactMode);
  EXPECT_EQ(log->calls, 0);
}

}  // namespace
