// The file list pane without a drawn list: typed paths load a folder (a file's folder with the
// file selected), every move is pushed onto the tab's history (no duplicates, nothing after the
// current entry, at most 64 entries), and while a dialog is open the window's key handler gives
// Escape to the dialog's cancel and nothing else.
#include "file_list_pane.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "app_view.h"
#include "settings_test_util.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"

namespace {

// A fresh view is made for each test. It is freed in TearDown and not left to the destructor,
// because gtest destroys the members only after TearDown, when SettingsTest has already taken down
// its part.
struct FileListPaneTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    view.reset();
    SettingsTest::TearDown();
  }
  // Makes one level only, so the parent must exist. A name used twice in a test fails the
  // expectation, though the path still comes back.
  std::string Folder(const std::string& rel) {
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
    for (int i = 0; i < view->list.count; i++) n += view->list.rows[i]->selected != 0;
    return n;
  }
  // Does not check i: assert historyCount before calling it.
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
  EXPECT_EQ(view->scrollToCursor, 1);
  ASSERT_EQ(view->historyCount, 1);
  EXPECT_EQ(view->historyIndex, 0);
  // The entry holds the folder and not the typed file path.
  EXPECT_EQ(Location(0), docs);
}

TEST_F(FileListPaneTest, GoPathThatFailsKeepsListSelectionAndHistory) {
  std::string docs = Folder("docs");
  WriteAll(docs + "/a.txt", "a");
  ASSERT_TRUE(AppGoPath(view.get(), S(docs + "/a.txt")));
  int rows = view->list.count, cursor = view->cursor;
  // The paths are tried one after another on the same view, so a change left behind by one refusal
  // would also show in the next round.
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
  // The cursor's name is written into the entry being left, at the moment the next folder is
  // pushed after it.
  EXPECT_EQ(Std(view->history[0].selected), "a.txt");
  EXPECT_EQ(Location(1), other);
}

TEST_F(FileListPaneTest, PushSkipsTheCurrentLocationAndDropsForwardEntries) {
  std::string a = Folder("a"), b = Folder("b"), c = Folder("c");
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  ASSERT_TRUE(AppGoPath(view.get(), S(a)));
  EXPECT_EQ(view->historyCount, 1) << "the same folder again is not a new entry";
  ASSERT_TRUE(AppGoPath(view.get(), S(b)));
  ASSERT_TRUE(AppGoPath(view.get(), S(c)));
  ASSERT_EQ(view->historyCount, 3);
  // Only the index moves; the list still shows c. The next call therefore proves that the push
  // compares with the current history entry, a, and not with the folder on show: c is pushed after
  // a, which gives 2 entries and index 1.
  view->historyIndex = 0;  // as after going back twice
  ASSERT_TRUE(AppGoPath(view.get(), S(c)));
  ASSERT_EQ(view->historyCount, 2) << "b and c after the current entry are dropped";
  EXPECT_EQ(view->historyIndex, 1);
  EXPECT_EQ(Location(0), a);
  EXPECT_EQ(Location(1), c);
}

TEST_F(FileListPaneTest, HistoryKeepsTheNewestSixtyFourEntries) {
  std::vector<std::string> folders;
  // With room for 64 entries this makes 70 folders, f0 to f69. All names differ, so no push is
  // skipped as a duplicate; the six oldest fall out, entry 0 is f6 and entry 63 is f69.
  for (int i = 0; i < kAppHistoryMax + 6; i++) folders.push_back(Folder("f" + std::to_string(i)));
  for (const std::string& f : folders) ASSERT_TRUE(AppGoPath(view.get(), S(f)));
  ASSERT_EQ(view->historyCount, kAppHistoryMax);
  EXPECT_EQ(view->historyIndex, kAppHistoryMax - 1);
  EXPECT_EQ(Location(0), folders[6]);
  EXPECT_EQ(Location(kAppHistoryMax - 1), folders.back());
}

TEST_F(FileListPaneTest, HomeViewIsPushedOnceWithoutALocation) {
  LoadHomeOrCwd(view.get());
  ASSERT_TRUE(view->list.isInfo) << "the home view loaded";
  ASSERT_EQ(view->historyCount, 1);
  EXPECT_EQ(view->history[0].flag, 1) << "the home view's history key";
  EXPECT_EQ(view->history[0].location.len, 0);
  LoadHomeOrCwd(view.get());
  // The home view has no location to compare, yet loading it again is still recognised as the
  // current entry.
  EXPECT_EQ(view->historyCount, 1);
  ASSERT_TRUE(AppGoPath(view.get(), S(Folder("docs"))));
  LoadHomeOrCwd(view.get());
  // Home, docs, home: only the current entry counts as a duplicate, so an earlier home entry does
  // not stop a new one.
  EXPECT_EQ(view->historyCount, 3);
}

// --- Keys while a dialog is open ---

struct CancelLog {
  // Kept as the state of an app entity, so that a listener made from the entity's id is handed it
  // as data.
  int calls = 0;
};

// The cast is unchecked. It holds because SetUp ties this listener to the entity whose state is a
// CancelLog.
void CountCancel(void* data, vorn::Ctx*, const void*) { static_cast<CancelLog*>(data)->calls++; }

// Runs the key handler against a headless app and window. The log belongs to the app's entity, so
// the pointer must not be used after TestAppFree.
struct FileListPaneKeyTest : ::testing::Test {
  vorn::App* app = nullptr;
  vorn::Window* window = nullptr;
  std::unique_ptr<AppView> view{new AppView()};
  CancelLog* log = nullptr;

  void SetUp() override {
    app = vorn::TestAppNew();
    vorn::Entity<CancelLog> e = vorn::EntityNewState<CancelLog>(app);
    log = vorn::EntityGet(app, e);
    window = vorn::TestWindowOpen(app, e.id, 400, 300, 1);
    // Set for every test, also where no dialog is open, so a handler that looked only for a
    // listener and not for an open dialog would raise the count.
    view->dialogCancel = vorn::ListenerOf(e.id, &CountCancel);
  }
  void TearDown() override {
    // The view goes first, while the app that owns the entity behind its cancel listener still
    // exists.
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
    // Without this the posted cancel would still be waiting when the test reads log->calls.
    vorn::ExecDrain();
    return ev.propagate;
  }
};

TEST_F(FileListPaneKeyTest, EscapeRunsTheOpenDialogsCancelAndStops) {
  view->textConfirmState = 1;  // the text tab's save question is open
  // Checks the precondition: the one state set above is enough to count as an open dialog.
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
  // Escape still goes on in compact mode, in line with the answer for false above: the launcher is
  // no dialog to cancel.
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(log->calls, 0);
}

}  // namespace
