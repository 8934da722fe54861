// The file compare job over real files (every result kind, the read and line limits, an archive
// member copied into a private folder that is gone afterwards) and the compare window in a
// headless application: which files a selection picks, the window's title and toolbar, F8 to the
// change, the same pair activating its window and the swapped pair opening a second, and closing
// the window in the middle of a copy.
#include "tools/compare/compare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app_dialog_test.h"
#include "el_tree.h"
#include "file_list/file_list.h"
#include "fs/archive/archive_index.h"
#include "fs/archive_test_util.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

namespace vc = vorn::component;

base::Str CmS(const std::string& s) { return base::Str(s.data(), int(s.size())); }
std::string CmStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

struct CmResult {
  int kind = -1;
  std::string message, patch, text;
  int inserted = 0, deleted = 0;
  u64 first = 0;
};

// The thread's body over two paths, on this thread.
CmResult CmRun(const std::string& a, const std::string& b) {
  auto* job = new CompareJob;
  job->pathA = base::StrDup(CmS(a));
  job->pathB = base::StrDup(CmS(b));
  CompareThread(job);
  CmResult r;
  EXPECT_TRUE(job->done);
  r.kind = job->kind;
  r.message = CmStd(job->message);
  r.patch = CmStd(job->patch);
  r.text = CmStd(job->text);
  r.inserted = job->inserted;
  r.deleted = job->deleted;
  r.first = job->firstDifference;
  CompareJobFree(job);
  return r;
}

int CountEntries(const std::string& folder) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) n += !e.path().empty();
  return n;
}

TEST(CompareJobTest, EveryResultKind) {
  TestDir dir;
  std::string nul("ab\0cd", 5), nul2("ab\0cX", 5);
  struct {
    const char* name;
    std::string a, b;
    int kind;
    std::string text;
    int inserted, deleted;
    u64 first;
  } cases[] = {
      {"two empty files", "", "", CompareIdentical, "", 0, 0, 0},
      {"identical text", "x\ny\n", "x\ny\n", CompareIdentical, "x\ny\n", 0, 0, 0},
      {"identical with NUL", nul, nul, CompareIdentical, "", 0, 0, 0},
      {"CRLF against LF", "one\r\ntwo\r\n", "one\ntwo\n", CompareSameText, "one\ntwo\n", 0, 0, 0},
      {"empty A", "", "p\nq\nr\n", CompareTextsDiffer, "", 3, 0, 0},
      {"no final newline", "a\nb", "a\nb\n", CompareTextsDiffer, "", 1, 1, 0},
      {"NUL bytes", nul, nul2, CompareBinary, "", 0, 0, 4},
      {"a prefix with NUL", nul, nul + "more", CompareBinary, "", 0, 0, 5},
  };
  for (const auto& c : cases) {
    WriteAll(dir / "a", c.a);
    WriteAll(dir / "b", c.b);
    CmResult r = CmRun(dir / "a", dir / "b");
    EXPECT_EQ(r.kind, c.kind) << c.name << ": " << r.message;
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.inserted, c.inserted) << c.name;
    EXPECT_EQ(r.deleted, c.deleted) << c.name;
    if (c.kind == CompareBinary) EXPECT_EQ(r.first, c.first) << c.name;
    EXPECT_EQ(r.patch.empty(), c.kind != CompareTextsDiffer) << c.name;
  }
  CmResult none = CmRun(dir / "a", dir / "gone");
  EXPECT_EQ(none.kind, CompareFailed);
  EXPECT_NE(none.message, "") << "the file system's error text";
}

TEST(CompareJobTest, TheReadAndLineLimits) {
  TestDir dir;
  // Two equal files one byte over what the text reader accepts.
  for (const char* f : {"big1", "big2"}) {
    WriteAll(dir / f, "");
    ASSERT_EQ(truncate((dir / f).c_str(), (256 << 20) + 1), 0);
  }
  CmResult big = CmRun(dir / "big1", dir / "big2");
  EXPECT_EQ(big.kind, CompareFailed);
  EXPECT_EQ(big.message, "A file could not be read, or is too large.");
  // 8,388,608 lines in A and one in B.
  WriteAll(dir / "many", std::string(size_t(kCompareMaxLines), '\n'));
  WriteAll(dir / "one", "x\n");
  CmResult many = CmRun(dir / "many", dir / "one");
  EXPECT_EQ(many.kind, CompareFailed);
  EXPECT_EQ(many.message, "The files have too many lines to compare.");
}

// An archive member is copied into a private folder under TMPDIR, compared, and the folder goes.
TEST(CompareJobTest, AnArchiveMemberIsCopiedPrivatelyAndTheCopyGoes) {
  ArchiveTestEnv env;  // the archive index's cache in a data folder of its own
  TestDir dir, tmp;
  WriteAll(dir / "a.txt", "one\ntwo\n");
  WriteAll(dir / "b.txt", "one\nTWO\n");
  ASSERT_EQ(system(("cd '" + dir.path + "' && zip -q pack.zip a.txt").c_str()), 0);
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", tmp.path.c_str(), 1);
  auto* job = new CompareJob;
  job->pathA = base::StrDup(CmS("archive://" + (dir / "pack.zip") + "!/a.txt"));
  job->pathB = base::StrDup(CmS(dir / "b.txt"));
  bool copied = false;
  char err[256] = "";
  base::Str local = LocalCopyDup(job->pathA, job, 0, &copied, err, sizeof err);
  ASSERT_TRUE(copied) << err;
  struct stat st {};
  ASSERT_EQ(stat(CmStd(job->copyFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the user's alone";
  ASSERT_EQ(stat(CmStd(local).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadAll(CmStd(local)), "one\ntwo\n");
  base::StrFree(local);
  CompareThread(job);  // copies again (a file of that name exists: refused), so the job fails
  EXPECT_EQ(job->kind, CompareFailed) << "a copy never opens a file that is already there";
  CompareJobFree(job);
  EXPECT_EQ(CountEntries(tmp.path), 0) << "the private folder is removed";

  CmResult r = CmRun("archive://" + (dir / "pack.zip") + "!/a.txt", dir / "b.txt");
  EXPECT_EQ(r.kind, CompareTextsDiffer) << r.message;
  EXPECT_EQ(r.inserted, 1);
  EXPECT_EQ(CountEntries(tmp.path), 0);
  ArchiveForgetCached();
  if (oldTmp.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", oldTmp.c_str(), 1);
  }
}

// --- The window ---

std::vector<base::Func0> gCmHeld;
bool CmHoldThread(base::Func0 fn) {
  gCmHeld.push_back(fn);
  return true;
}
bool CmRefuseThread(base::Func0) { return false; }
void CmRunHeld() {
  std::vector<base::Func0> held;
  held.swap(gCmHeld);
  for (base::Func0& fn : held) fn.Call();
}

class CompareWindowTest : public AppDialogTest {
 protected:
  vorn::El* RenderDialog(AppView*, vorn::Ctx*) override { return nullptr; }
  void SetUp() override {
    AppDialogTest::SetUp();
    gFmViews.push_back(view);  // notifications go to a listed view's bars
    old = CompareSetThreadStarter(&CmHoldThread);
  }
  void TearDown() override {
    CmRunHeld();
    for (CompareView* v : std::vector<CompareView*>(gCompareViews.begin(), gCompareViews.end())) {
      if (v->window && v->window->plat) vorn::AppClose(v->window);
    }
    vorn::TestRunUntilParked(app);
    if (usedDock) AppTabsDestroy(view);
    CompareSetThreadStarter(old);
    AppDialogTest::TearDown();
  }
  // The folder listed with exactly the named rows selected (none: the cursor on the first named).
  void Show(const std::string& folder, std::vector<std::string> selected, const std::string& cursor = "") {
    ASSERT_TRUE(FileListLoad(&view->list, CmS(folder)));
    view->cursor = -1;
    for (int i = 0; i < view->list.count; i++) {
      FileRow* row = view->list.rows[i];
      std::string name = CmStd(row->name);
      row->selected = 0;
      for (const std::string& s : selected) row->selected |= name == s;
      if (name == cursor) view->cursor = i;
    }
  }
  // Opens a window and lets its job finish and its tick take the result.
  CompareView* CompareNow() {
    int before = gCompareViews.len;
    AppCompareFiles(view, &ctx);
    if (gCompareViews.len == before) return nullptr;
    CompareView* v = gCompareViews[gCompareViews.len - 1];
    CmRunHeld();
    Tick(v);
    return v;
  }
  void Tick(CompareView* v) {
    vorn::Ctx c{app, v->window, nullptr, v->entity, 0};
    CompareOnTick(v, &c, nullptr);
  }
  std::vector<std::string> Texts(CompareView* v) {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx c{app, v->window, arena, v->entity, 0};
    std::vector<std::string> out;
    vorn::ElTreeTexts(CompareView::Render(v, &c), &out);
    base::ArenaDelete(arena);
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
  void SwapRows(const std::string& x, const std::string& y) {
    int ix = -1, iy = -1;
    for (int i = 0; i < view->list.count; i++) {
      if (CmStd(view->list.rows[i]->name) == x) ix = i;
      if (CmStd(view->list.rows[i]->name) == y) iy = i;
    }
    ASSERT_TRUE(ix >= 0 && iy >= 0);
    std::swap(view->list.rows[ix], view->list.rows[iy]);
  }
  // Two panes side by side, the left one focused; the right pane's list.
  FileList* TwoPanes(const std::string& left, const std::string& right) {
    AppTabsInit(view);
    EXPECT_TRUE(AppGoDir(view, CmS(left)));
    int leftLeaf = view->dockFocused;
    AppSplitDock(view, nullptr, vorn::DockDropRight);
    AppTabsInit(view);
    EXPECT_TRUE(AppGoDir(view, CmS(right)));
    AppFocusDock(view, nullptr, leftLeaf);
    usedDock = true;
    return AppOtherPaneTab(view);
  }
  std::string Notice() { return view->notifications.empty() ? "" : CmStd(view->notifications.back().message); }

  CompareThreadStarter old = nullptr;
  bool usedDock = false;
  TestDir dir;
};

TEST_F(CompareWindowTest, TwoSelectedFilesOpenATitledWindowAndF8MovesToTheChange) {
  std::string a, b;
  for (int i = 0; i < 200; i++) a += "line " + std::to_string(i) + "\n";
  b = a;
  b.replace(b.find("line 150\n"), 9, "changed\n");
  WriteAll(dir / "a.txt", a);
  WriteAll(dir / "b.txt", b);
  Show(dir.path, {"a.txt", "b.txt"});
  CompareView* v = CompareNow();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CmStd(v->pathA), dir / "a.txt");
  EXPECT_EQ(CmStd(v->pathB), dir / "b.txt");
  EXPECT_EQ(CmStd(vorn::HeadlessNativeOf(v->window)->title), "a.txt - b.txt");
  EXPECT_EQ(v->job, nullptr);
  EXPECT_EQ(v->kind, CompareTextsDiffer);
  EXPECT_TRUE(v->hasDiff);
  std::vector<std::string> texts = Texts(v);
  EXPECT_TRUE(Has(texts, "+1  -1"));
  for (const char* t : {"Previous", "Next", "Show All Lines", "Unified"}) EXPECT_TRUE(Has(texts, t)) << t;
  auto* state = vorn::EntityGet(app, vorn::Entity<vc::DiffState>{v->diffState});
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->mode, vc::DiffMode::Split);
  v->window->redraw = true;
  vorn::TestDraw(v->window);
  vorn::TestRunUntilParked(app);
  // Every line shown, so that the change lies below the first screen.
  CompareToggleUnchanged(v, nullptr, nullptr);
  EXPECT_TRUE(Has(Texts(v), "Fold Unchanged"));
  v->window->redraw = true;
  vorn::TestDraw(v->window);
  ASSERT_GT(state->change_rows.len, 0);
  EXPECT_LT(vorn::component::DiffTopVisibleRow(state), state->change_rows[0]);
  vorn::TestSimulateKeystrokes(v->window, "f8");
  v->window->redraw = true;
  vorn::TestDraw(v->window);
  EXPECT_EQ(vorn::component::DiffTopVisibleRow(state), state->change_rows[0]) << "F8 brings the change to the top";
  vorn::HeadlessFrame frame(v->window, 1200, 800);
  EXPECT_TRUE(frame.WritePng("app_frames", "compare_split.png"));
  // The toolbar's mode button: unified, and its label follows.
  CompareToggleMode(v, nullptr, nullptr);
  EXPECT_EQ(state->mode, vc::DiffMode::Unified);
  EXPECT_TRUE(Has(Texts(v), "Side By Side"));
  CompareToggleUnchanged(v, nullptr, nullptr);
  EXPECT_TRUE(Has(Texts(v), "Show All Lines"));
}

TEST_F(CompareWindowTest, TheSamePairActivatesItsWindowAndTheSwappedPairOpensAnother) {
  WriteAll(dir / "a.txt", "1\n");
  WriteAll(dir / "b.txt", "2\n");
  Show(dir.path, {"a.txt", "b.txt"});
  CompareView* first = CompareNow();
  ASSERT_NE(first, nullptr);
  vorn::AppActivate(w);
  AppCompareFiles(view, &ctx);
  EXPECT_EQ(gCompareViews.len, 1);
  EXPECT_EQ(vorn::HeadlessKeyWindow(), first->window);
  EXPECT_TRUE(gCmHeld.empty()) << "no second job";
  // The pair the other way round: the first selected row of the list is A.
  SwapRows("a.txt", "b.txt");
  CompareView* second = CompareNow();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(CmStd(second->pathA), dir / "b.txt");
  // A closed window's diff is let go by the next opening.
  vorn::AppClose(first->window);
  SwapRows("a.txt", "b.txt");
  CompareView* third = CompareNow();
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(first->hasDiff);
}

TEST_F(CompareWindowTest, SelectionsThatNameNoPair) {
  WriteAll(dir / "a.txt", "1\n");
  WriteAll(dir / "b.txt", "2\n");
  WriteAll(dir / "c.txt", "3\n");
  mkdir((dir / "sub").c_str(), 0755);
  const std::string warning = "Select two files, or one file here and its match in the other pane";
  struct {
    const char* name;
    std::vector<std::string> selected;
    std::string cursor;
  } cases[] = {
      {"three files", {"a.txt", "b.txt", "c.txt"}, ""},
      {"a file and a folder", {"a.txt", "sub"}, ""},
      {"one file without another pane", {"a.txt"}, ""},
      {"the cursor on .. and nothing selected", {}, ".."},
      {"nothing at all", {}, ""},
  };
  for (const auto& c : cases) {
    while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
    Show(dir.path, c.selected, c.cursor);
    AppCompareFiles(view, &ctx);
    EXPECT_EQ(gCompareViews.len, 0) << c.name;
    EXPECT_EQ(Notice(), warning) << c.name;
  }
}

// With one file here, B comes from the other pane: its one selected file, else its file of the
// same name; a folder of that name never matches.
TEST_F(CompareWindowTest, OneFileFindsItsMatchInTheOtherPane) {
  TestDir other;
  WriteAll(dir / "same.txt", "left\n");
  WriteAll(dir / "dir.txt", "left\n");
  WriteAll(other / "same.txt", "right\n");
  WriteAll(other / "Same.txt", "case\n");
  WriteAll(other / "pick.txt", "picked\n");
  mkdir((other / "dir.txt").c_str(), 0755);
  FileList* right = TwoPanes(dir.path, other.path);
  ASSERT_NE(right, nullptr);
  Show(dir.path, {"same.txt"});
  CompareView* v = CompareNow();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CmStd(v->pathB), other / "same.txt") << "names compare exactly";
  // The cursor alone chooses A; the folder "dir.txt" over there is no match.
  Show(dir.path, {}, "dir.txt");
  AppCompareFiles(view, &ctx);
  EXPECT_EQ(gCompareViews.len, 1);
  // One selected file over there is B whatever its name.
  for (int i = 0; i < right->count; i++) right->rows[i]->selected = CmStd(right->rows[i]->name) == "pick.txt";
  Show(dir.path, {}, "dir.txt");
  CompareView* picked = CompareNow();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(CmStd(picked->pathB), other / "pick.txt");
}

TEST_F(CompareWindowTest, ResultTextsWithoutADiffAndAThreadThatCannotStart) {
  WriteAll(dir / "a.txt", "x\r\ny\r\n");
  WriteAll(dir / "b.txt", "x\ny\n");
  WriteAll(dir / "e1", "");
  WriteAll(dir / "e2", "");
  Show(dir.path, {"a.txt", "b.txt"});
  CompareView* v = CompareNow();
  ASSERT_NE(v, nullptr);
  std::vector<std::string> texts = Texts(v);
  EXPECT_TRUE(Has(texts, "The text is the same, the encoding or the line endings differ"));
  EXPECT_TRUE(v->hasDiff) << "the text is shown unchanged";
  EXPECT_FALSE(Has(texts, "Next")) << "no toolbar buttons without changes";
  Show(dir.path, {"e1", "e2"});
  CompareView* empty = CompareNow();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(Has(Texts(empty), "The files are identical"));
  EXPECT_FALSE(empty->hasDiff) << "two empty files show no diff";
  CompareSetThreadStarter(&CmRefuseThread);
  vorn::AppClose(empty->window);
  Show(dir.path, {"e1", "e2"});
  CompareView* refused = CompareNow();
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(Has(Texts(refused), "Could not start comparing."));
  CompareSetThreadStarter(&CmHoldThread);
}

// Closing while an archive member is being copied: the copy stops at its next chunk, the private
// folder goes, nothing is shown, and the thread frees the job (the sanitizers see a leak or a use
// after free otherwise).
std::atomic<int> gCmCopyCalls{0};
std::atomic<bool> gCmMayGoOn{false};
void CmHoldCopy(CompareJob*) {
  if (gCmCopyCalls++ != 0) return;
  while (!gCmMayGoOn) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(CompareWindowTest, ClosingMidCopyStopsItAndDeletesTheCopy) {
  TestDir tmp;
  std::string big(3 << 20, 'x');  // several chunks of the archive reader
  WriteAll(dir / "big.txt", big);
  ASSERT_EQ(system(("cd '" + dir.path + "' && zip -q -0 pack.zip big.txt").c_str()), 0);
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", tmp.path.c_str(), 1);
  FileList* right = TwoPanes("archive://" + (dir / "pack.zip") + "!", dir.path);
  ASSERT_NE(right, nullptr);
  for (int i = 0; i < right->count; i++) right->rows[i]->selected = CmStd(right->rows[i]->name) == "big.txt";
  for (int i = 0; i < view->list.count; i++)
    view->list.rows[i]->selected = CmStd(view->list.rows[i]->name) == "big.txt";
  AppCompareFiles(view, &ctx);
  ASSERT_EQ(gCompareViews.len, 1) << Notice();
  CompareView* v = gCompareViews[0];
  ASSERT_EQ(gCmHeld.size(), 1u);
  base::Func0 body = gCmHeld[0];
  gCmHeld.clear();
  gCmCopyCalls = 0;
  gCmMayGoOn = false;
  CompareCopyHook oldHook = CompareSetCopyHook(&CmHoldCopy);
  std::thread worker([&] { body.Call(); });
  while (gCmCopyCalls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(CountEntries(tmp.path), 1) << "the private folder holds the copy being made";
  vorn::AppClose(v->window);
  EXPECT_EQ(v->job, nullptr) << "the window let go of the job";
  gCmMayGoOn = true;
  worker.join();
  CompareSetCopyHook(oldHook);
  EXPECT_EQ(gCmCopyCalls, 1) << "the chunk in hand when the window closed was the last";
  EXPECT_EQ(CountEntries(tmp.path), 0) << "the copy and its folder are deleted";
  EXPECT_EQ(v->kind, CompareRunning) << "no result is shown";
  EXPECT_FALSE(v->hasDiff);
  ArchiveForgetCached();
  if (oldTmp.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", oldTmp.c_str(), 1);
  }
}

}  // namespace
