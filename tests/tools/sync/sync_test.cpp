// Folder compare and sync: statuses and actions by their tables, the walk over temp trees (times
// set with utimensat 2.0 and 2.1 s apart and 0, links left out, names compared exactly, nesting
// past 256 levels, an unlistable folder), content mode against `rsync -rcn --itemize-changes`,
// the nesting refusal, and the dialog in a headless window: directions, a row's action cycle,
// "Make Right The Same" handing deletions deepest first to a sync that runs, and the PNG.
#include "tools/sync/sync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app_dialog_test.h"
#include "el_tree.h"
#include "file_list/file_list.h"
#include "fs/s3/s3_test_stores.h"
#include "headless_frame.h"
#include "http_test_server.h"
#include "program_window.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "vorn/component/component_test.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

// Checks the folder comparison from its pure tables up to a running sync. The table tests call the
// status, action and nesting functions directly; the walk tests build two trees on disk, run the
// scan on the calling thread through Walk and compare its rows as "path=status" texts. The dialog
// tests replace the thread starter, so a scan waits in gSyHeld until SyRunHeld runs it and
// SyncOnTick hands its result to the dialog. That gap lets a test look at or change the folders
// between opening, comparing and confirming.
base::Str SyS(const std::string& s) { return base::Str(s.data(), int(s.size())); }
// A Str with a null pointer becomes an empty string, since constructing std::string from a null
// pointer is undefined.
std::string SyStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// Unix seconds plus nanoseconds as 100 ns ticks since 1601.
constexpr u64 kEpochTicks = 116444736000000000ull;
// One second is 10,000,000 ticks and 100 ns is one tick, so Ticks(1700000000, 0) is
// 133444736000000000. Nanoseconds below a full tick are cut off: 300 gives 3 ticks, 99 gives 0.
u64 Ticks(time_t sec, long nsec) { return kEpochTicks + u64(sec) * 10000000ull + u64(nsec) / 100; }

// Sets access and modification time alike. Call it after the last write to the file, because a
// write moves the modification time again. A failed assertion leaves only this helper; the calling
// test goes on.
void SetTime(const std::string& path, time_t sec, long nsec) {
  timespec t[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

// --- Tables ---

TEST(SyncStatus, TheStatusOfAPair) {
  // Times here are in ticks, so 20000000 is exactly 2.0 s and still counts as equal, while
  // 21000000 is 2.1 s and makes one side newer. A time of 0 takes no part in the decision, and two
  // folders match however far apart their times are.
  const u64 t = Ticks(1700000000, 0);
  struct {
    const char* name;
    bool lDir, rDir;
    u64 lSize, rSize, lTime, rTime;
    u8 compare;
    bool contentSame;
    u8 status;
  } cases[] = {
      {"two folders", true, true, 0, 0, t, t + 99999999, SyncBySizeAndDate, false, SyncSame},
      {"file and folder", true, false, 0, 5, t, t, SyncBySizeAndDate, false, SyncFileAndFolder},
      {"2.0 s apart", false, false, 5, 5, t, t + 20000000, SyncBySizeAndDate, false, SyncSame},
      {"2.1 s apart, left later", false, false, 5, 5, t + 21000000, t, SyncBySizeAndDate, false, SyncLeftNewer},
      {"2.1 s apart, right later", false, false, 5, 5, t, t + 21000000, SyncBySizeAndDate, false, SyncRightNewer},
      {"time 0 on one side", false, false, 5, 5, 0, t, SyncBySizeAndDate, false, SyncSame},
      {"sizes differ, times equal", false, false, 5, 6, t, t, SyncBySizeAndDate, false, SyncDiffer},
      {"size mode ignores times", false, false, 5, 5, t, t + 99999999, SyncBySize, false, SyncSame},
      {"content differs", false, false, 5, 5, t, t, SyncByContent, false, SyncDiffer},
      {"content same, times apart", false, false, 5, 5, t, t + 99999999, SyncByContent, true, SyncSame},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SyncStatusOf(c.lDir, c.rDir, c.lSize, c.rSize, c.lTime, c.rTime, c.compare, c.contentSame), c.status)
        << c.name;
  }
}

TEST(SyncActions, DefaultsByDirectionAndTheCycleAroundArchiveSides) {
  // Rows are statuses 1 to 5, columns directions 0 to 4. The values are 0 skip, 1 copy to the
  // right, 2 copy to the left, 3 delete on the left, 4 delete on the right. Row two, an entry only
  // on the right, reads: copied left both ways, skipped to the right, copied left, deleted when
  // the right must match, copied left when the left must match.
  const u8 expected[5][5] = {{1, 1, 0, 1, 3}, {2, 0, 2, 4, 2}, {1, 1, 0, 1, 2}, {2, 0, 2, 1, 2}, {0, 0, 0, 1, 2}};
  for (u8 status = 1; status <= 5; status++) {
    for (u8 d = 0; d <= 4; d++) EXPECT_EQ(SyncDefaultAction(status, d), expected[status - 1][d]) << int(status);
  }
  // These statuses stay at skip even in direction 3, which otherwise overwrites or deletes on the
  // right: a file is not put in place of a folder, and names differing in case are left for the
  // user.
  for (u8 status : {SyncSame, SyncFileAndFolder, SyncCaseDiffers}) EXPECT_EQ(SyncDefaultAction(status, 3), 0);
  SyncTool tool;
  SyncEntry e{};
  // Feeds each result back in as the next starting action and records three steps. The starting
  // action itself is not recorded, so a full cycle of three ends with it: from 1 an "only left"
  // row gives 0, 3, 1.
  auto cycle = [&](u8 status, u8 from) {
    e.status = status;
    e.action = from;
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
      e.action = SyncNextAction(&tool, &e);
      seen.push_back(e.action);
    }
    return seen;
  };
  EXPECT_EQ(cycle(SyncOnlyLeft, 1), (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(cycle(SyncDiffer, 0), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(cycle(SyncSame, 0), (std::vector<int>{0, 0, 0}));
  // Left root inside an archive: an "only right" row offers only "Delete →" and "Skip".
  tool.leftIsArchive = true;
  EXPECT_EQ(cycle(SyncOnlyRight, 0), (std::vector<int>{4, 0, 4}));
  // Reset before the other flag is set, so the next case depends on a right archive alone.
  tool.leftIsArchive = false;
  tool.rightIsArchive = true;
  EXPECT_EQ(cycle(SyncRightNewer, 2), (std::vector<int>{0, 2, 0})) << "copying to the right is never offered";
}

TEST(SyncNesting, SameAndNestedFolders) {
  // The relation holds in both orders and for equal folders. It works on whole path parts, so
  // "/a/b" does not contain "/a/bc"; a trailing slash is ignored, a backslash separates like a
  // slash, and letter case counts.
  struct {
    const char* a;
    const char* b;
    bool nested;
  } cases[] = {
      {"/a/b", "/a/b", true},   {"/a/b/", "/a/b", true},  {"/a/b", "/a/b/c", true},
      {"/a/b/c", "/a/b", true}, {"/a/b", "/a/bc", false}, {"/a/B", "/a/b", false},
      {"/", "/x", true},        {"/a/b", "/a\\b", true},  {"/x", "/y", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SyncFoldersNested(base::Str(c.a), base::Str(c.b)), c.nested) << c.a << " " << c.b;
}

// --- The walk ---

struct SyWalked {
  std::vector<std::string> rows;  // "path=status"
  std::string error;
  // Struct copies that outlive the scan they came from. Read a row's path from paths at the same
  // index, not from the entry, because the scan's own texts are given up in SyncScanFree.
  std::vector<SyncEntry> entries;
  std::vector<std::string> paths;
};

// Runs a whole comparison without a window or a second thread. SyncThread is called directly, so
// the scan is finished when it returns and its fields can be read without waiting. An expected
// failure comes back in error; it is up to the caller to check it.
SyWalked Walk(const std::string& left, const std::string& right, u8 compare = SyncBySizeAndDate) {
  auto* scan = new SyncScan;
  scan->leftRoot = base::StrDup(SyS(left));
  scan->rightRoot = base::StrDup(SyS(right));
  scan->compare = compare;
  SyncThread(scan);
  SyWalked w;
  EXPECT_TRUE(scan->done);
  for (SyncEntry* e : scan->entries) {
    w.rows.push_back(SyStd(e->path) + "=" + std::to_string(e->status));
    w.entries.push_back(*e);
    w.paths.push_back(SyStd(e->path));
  }
  w.error = SyStd(scan->error);
  SyncScanFree(scan);
  return w;
}

TEST(SyncWalkTest, TimesLinksNamesAndOneSidedFolders) {
  TestDir dir;
  std::string l = dir / "l", r = dir / "r";
  MakeDirs(l + "/only/deep");
  MakeDirs(r + "/both");
  MakeDirs(l + "/both");
  const time_t s = 1700000000;
  // Each pair holds the same five bytes, so under size and date only the times set below can tell
  // the two sides apart.
  for (const char* f : {"two.txt", "twoone.txt", "later.txt", "both/in.txt"}) {
    WriteAll(l + "/" + f, "12345");
    WriteAll(r + "/" + f, "12345");
  }
  SetTime(l + "/two.txt", s, 0);
  SetTime(r + "/two.txt", s + 2, 0);
  // The extra 100000000 ns puts this pair 2.1 s apart, just past the tolerance that two.txt meets
  // exactly.
  SetTime(l + "/twoone.txt", s + 2, 100000000);
  SetTime(r + "/twoone.txt", s, 0);
  SetTime(l + "/later.txt", s, 0);
  SetTime(r + "/later.txt", s + 50, 0);
  SetTime(l + "/both/in.txt", s, 0);
  SetTime(r + "/both/in.txt", s, 0);
  WriteAll(l + "/only/a.txt", "a");
  WriteAll(l + "/only/deep/b.txt", "b");
  WriteAll(l + "/Readme", "x");
  WriteAll(r + "/README", "x");
  // Links on either side, and a pair of them, are left out; so is a link to a folder.
  WriteAll(dir / "target.txt", "t");
  ASSERT_EQ(symlink((dir / "target.txt").c_str(), (l + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink((dir / "target.txt").c_str(), (r + "/pair.txt").c_str()), 0);
  // A regular file facing a link of the same name. If only the link were dropped, this file would
  // appear as "pair.txt=1" and could be copied onto the link.
  WriteAll(l + "/pair.txt", "p");
  ASSERT_EQ(symlink(l.c_str(), (r + "/loop").c_str()), 0);
  SyWalked w = Walk(l, r);
  EXPECT_EQ(w.error, "");
  // Rows come in byte order, so "README" stands before "Readme", and a folder comes before its
  // contents. A folder on both sides has no row of its own, as "both" shows, while a one-sided
  // folder is listed together with everything below it.
  EXPECT_EQ(w.rows,
            (std::vector<std::string>{"README=2", "Readme=1", "both/in.txt=0", "later.txt=4", "only=1", "only/a.txt=1",
                                      "only/deep=1", "only/deep/b.txt=1", "two.txt=0", "twoone.txt=3"}));
}

TEST(SyncWalkTest, TooDeepAndUnlistable) {
  TestDir dir;
  std::string l = dir / "l", r = dir / "r";
  std::string rel = "d";
  // Starts at one part and adds 256, giving the 257 levels made below. The error must name this
  // relative path, the first level past the limit of 256.
  for (int i = 1; i < 257; i++) rel += "/d";
  // Made level by level: a path of 257 levels is longer than the shell's tools like.
  for (const std::string& root : {l, r}) {
    std::string p = root;
    MakeDirs(p);
    for (int i = 0; i < 257; i++) {
      p += "/d";
      ASSERT_EQ(mkdir(p.c_str(), 0755), 0) << i;
    }
  }
  SyWalked deep = Walk(l, r);
  EXPECT_EQ(deep.error, rel + " is too deep");
  // A walk that gives up reports no rows at all, so nothing can be planned from a partly read
  // tree.
  EXPECT_TRUE(deep.rows.empty());
  SyWalked gone = Walk(l, dir / "missing");
  // Searching backwards from position 0 tests for a prefix. The system's own reason follows the
  // colon and is not pinned down here.
  EXPECT_EQ(gone.error.rfind(dir / "missing: ", 0), 0u) << gone.error;
}

// A store listing cut off before its end is a failed listing: the compare stops with the reason
// and offers nothing, where the part that came would make every local file it missed a delete of
// a mirror sync.
TEST(SyncWalkTest, AStoreListingCutOffStopsTheCompare) {
  TestDir dir;
  std::string r = dir / "r";
  MakeDirs(r);
  for (const char* f : {"a.txt", "b.txt", "c.txt"}) WriteAll(r + "/" + f, "x");
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& conn) {
    // The status is 200 and IsTruncated says false, so the absent closing ListBucketResult tag is
    // the only sign that the listing is incomplete.
    conn.Respond(200,
                 "<ListBucketResult><IsTruncated>false</IsTruncated><Contents><Key>src/a.txt</Key><Size>1</Size>"
                 "</Contents>");
  });
  TestS3Stores stores{{{"cut", TestS3Store{"AK", "SK", "b", server.Url("")}}}};
  SyWalked w = Walk("s3://cut/src", r);
  EXPECT_EQ(w.error, "s3://cut/src: The server's answer ended before the listing did.");
  EXPECT_TRUE(w.rows.empty());
}

// Content mode marks exactly the files rsync's checksum mode would transfer, and the folders it
// would create.
TEST(SyncWalkTest, ContentModeAgreesWithRsync) {
  TestDir dir;
  std::string l = dir / "l", r = dir / "r";
  // A fixed seed makes the same tree on every run of one build, so a disagreement with rsync can
  // be reproduced.
  std::mt19937 rng(159);
  for (int i = 0; i < 80; i++) {
    std::string sub =
        std::string(1, char('a' + rng() % 4)) + (rng() % 2 ? "/" + std::string(1, char('p' + rng() % 3)) : "");
    std::string name = sub + "/f" + std::to_string(i);
    std::string content = "content " + std::to_string(rng() % 1000) + std::string(rng() % 50, 'z');
    // Kind 0 leaves equal bytes on both sides, 1 changes one byte, 2 adds one, 3 exists only on
    // the left and 4 only on the right.
    int kind = int(rng() % 5);
    if (kind != 4) {
      MakeDirs(l + "/" + sub);
      WriteAll(l + "/" + name, content);
    }
    if (kind == 3) continue;  // only on the left
    MakeDirs(r + "/" + sub);
    std::string other = content;
    if (kind == 1 && !other.empty()) other[0] = 'C';  // same size, other bytes
    if (kind == 2) other += "!";                      // another size
    WriteAll(r + "/" + name, other);
    SetTime(r + "/" + name, 1600000000 + i, 0);  // times never decide in content mode
  }
  SyWalked w = Walk(l, r, SyncByContent);
  ASSERT_EQ(w.error, "");
  std::set<std::string> ours;
  for (size_t i = 0; i < w.entries.size(); i++) {
    const SyncEntry& e = w.entries[i];
    // rsync runs from left to right without deleting, so it says nothing about entries only on the
    // right; they are dropped here as well to make the two sets comparable.
    if (!e.presentLeft || e.status == SyncSame) continue;
    ours.insert((e.isDir ? "cd " : "f ") + w.paths[i] + (e.isDir ? "/" : ""));
  }
  // The dry run leaves both trees untouched. The slash after the source makes rsync compare the
  // folder's contents, not the folder as an item inside the target.
  std::string out = ShellOut("rsync -rcn --itemize-changes '" + l + "/' '" + r + "/'");
  std::set<std::string> theirs;
  size_t at = 0;
  while (at < out.size()) {
    size_t nl = out.find('\n', at);
    std::string line = out.substr(at, nl - at);
    at = nl == std::string::npos ? out.size() : nl + 1;
    // An itemized line has eleven characters of change flags and a space, so the name starts at
    // index 12. In ">f+++++++++ a/f3" that leaves "a/f3". Lines for mere attribute changes start
    // differently and are skipped.
    if (line.rfind(">f", 0) == 0) theirs.insert("f " + line.substr(12));
    if (line.rfind("cd+", 0) == 0) theirs.insert("cd " + line.substr(12));
  }
  // Without this check, a missing rsync would show up only as a puzzling difference between the
  // sets; here its output is printed.
  EXPECT_FALSE(theirs.empty()) << out;
  EXPECT_EQ(ours, theirs) << out;
}

// --- The dialog ---

std::vector<base::Func0> gSyHeld;
// Claims that the thread was started but only stores its function, so the dialog stays in its
// comparing state until the test calls SyRunHeld.
bool SyHoldThread(base::Func0 fn) {
  gSyHeld.push_back(fn);
  return true;
}
void SyRunHeld() {
  std::vector<base::Func0> held;
  // The list is emptied before anything runs. A function that starts another thread then appends
  // to the fresh list, not to the one being walked, and the addition waits for the next call.
  held.swap(gSyHeld);
  for (base::Func0& fn : held) fn.Call();
}

class SyncDialogTest : public AppDialogTest {
 protected:
  vorn::El* RenderDialog(AppView* v, vorn::Ctx* c) override { return RenderSyncTool(v, c); }
  void SetUp() override {
    AppDialogTest::SetUp();
    gFmViews.push_back(view);  // notifications go to a listed view's bars
    old = SyncSetThreadStarter(&SyHoldThread);
  }
  void TearDown() override {
    // The view gives up its tool first, then a scan still held is run, as a real thread may finish
    // after its window has gone. Transfers must end before the tabs and the view behind them are
    // taken down.
    SyncFreeView(view);
    SyRunHeld();
    WaitTransfers();
    if (usedDock) AppTabsDestroy(view);
    SyncSetThreadStarter(old);
    AppDialogTest::TearDown();
  }
  void TwoPanes(const std::string& left, const std::string& right) {
    AppTabsInit(view);
    ASSERT_TRUE(AppGoDir(view, SyS(left)));
    // Splitting moves the focus to the new pane, so the left one is remembered here and focused
    // again at the end. The second AppTabsInit and AppGoDir rely on that move to reach the right
    // pane.
    int leftLeaf = view->dockFocused;
    AppSplitDock(view, nullptr, vorn::DockDropRight);
    AppTabsInit(view);
    ASSERT_TRUE(AppGoDir(view, SyS(right)));
    AppFocusDock(view, nullptr, leftLeaf);
    usedDock = true;
  }
  // Opens the tool, runs its scan and takes it, and draws past the dialog's entrance.
  void OpenScanned() {
    SyncOpen(view, &ctx);
    ASSERT_NE(view->syncTool, nullptr);
    // Ticks are wanted from opening until the result has been taken; the opposite check after
    // SyncOnTick shows that an idle dialog stops asking for them.
    EXPECT_TRUE(SyncTickWanted(view));
    SyRunHeld();
    SyncOnTick(view, &ctx, nullptr);
    EXPECT_FALSE(SyncTickWanted(view));
    vorn::TestAdvanceClock(app, 500);
    Draw();
  }
  std::string Shown() {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(dialogEl, &texts);
    // Ends each text with a bar, so neighbouring texts can be matched together, as in
    // "new.txt|only left|", and a bar on both sides of a search asks for a whole text.
    std::string s;
    for (const std::string& t : texts) s += t + "|";
    return s;
  }
  // Clicks the middle of the element as laid out by the latest draw, then draws again. Pointers
  // into the previous dialog tree should not be kept across this call.
  void Click(const char* id) {
    vorn::El* el = vorn::component::ComponentFindId(dialogEl, id);
    ASSERT_NE(el, nullptr) << id;
    vorn::TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2},
                            vorn::Modifiers{});
    Draw();
  }
  std::string Notice() { return view->notifications.empty() ? "" : SyStd(view->notifications.back().message); }
  // Waits (30 s at most) until the window's transfers are done.
  void WaitTransfers() {
    // Polls 3000 times at 10 ms. Each done flag is read under its transfer's lock because the
    // worker sets it. Running out of time is no failure in itself; the checks that follow will
    // show it.
    for (int i = 0; i < 3000; i++) {
      bool running = false;
      for (FileTransfer* t : view->transfers) {
        t->mu.Lock();
        running = running || !t->done;
        t->mu.Unlock();
      }
      if (!running) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  SyncThreadStarter old = nullptr;
  bool usedDock = false;
  TestDir dir;
};

TEST_F(SyncDialogTest, EmptyFoldersAndRefusals) {
  MakeDirs(dir / "l");
  MakeDirs(dir / "r");
  TwoPanes(dir / "l", dir / "r");
  OpenScanned();
  EXPECT_NE(Shown().find("|The folders are the same|"), std::string::npos) << Shown();
  Click("sync-show-same");
  EXPECT_NE(Shown().find("|Both folders are empty|"), std::string::npos) << Shown();
  Click("dialog-sync-tool-ok");
  EXPECT_NE(view->syncTool, nullptr) << "nothing planned: OK is disabled";
  Click("dialog-sync-tool-cancel");
  EXPECT_EQ(view->syncTool, nullptr);
  EXPECT_EQ(view->transfers.len, 0);
  MakeDirs(dir / "l/inner");
  // The same folder, and one inside the other: refused, nothing opens.
  AppTabsDestroy(view);
  // Cleared before TwoPanes runs again: if that helper stops half-way, TearDown does not destroy
  // the tabs a second time.
  usedDock = false;
  TwoPanes(dir / "l", dir / "l/inner");
  SyncOpen(view, &ctx);
  EXPECT_EQ(view->syncTool, nullptr);
  EXPECT_EQ(Notice(), "The folders to compare must not be the same, or one inside the other");
  // The right side reached through a symbolic link to a folder inside the left: the same refusal.
  ASSERT_EQ(symlink((dir / "l/inner").c_str(), (dir / "link").c_str()), 0);
  AppTabsDestroy(view);
  usedDock = false;
  TwoPanes(dir / "l", dir / "link");
  SyncOpen(view, &ctx);
  EXPECT_EQ(view->syncTool, nullptr);
  EXPECT_EQ(Notice(), "The folders to compare must not be the same, or one inside the other");
}

// Each pair is tried with paths whose texts alone would give the wrong answer, such as "l" and
// "to-inner". A link to an unrelated folder must still be allowed, so links are resolved and not
// simply refused.
TEST(SyncNesting, ThroughLinksTheFoldersOnDiskAreCompared) {
  TestDir d;
  MakeDirs(d / "l/inner/deep");
  MakeDirs(d / "r");
  ASSERT_EQ(symlink((d / "l/inner").c_str(), (d / "to-inner").c_str()), 0);
  ASSERT_EQ(symlink((d / "l").c_str(), (d / "to-l").c_str()), 0);
  ASSERT_EQ(symlink((d / "r").c_str(), (d / "to-r").c_str()), 0);
  struct {
    std::string a, b;
    bool nested;
  } cases[] = {
      {d / "l", d / "to-inner", true},
      {d / "to-inner", d / "l", true},
      {d / "to-l", d / "l/inner/deep", true},
      {d / "to-l", d / "l", true},
      {d / "l", d / "to-r", false},
      {d / "to-inner", d / "r", false},
      {d / "l/inner/deep", d / "to-inner", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncFoldersNested(SyS(c.a), SyS(c.b)), c.nested) << c.a << " " << c.b;
}

TEST_F(SyncDialogTest, DirectionsRowActionsAndMakeRightTheSameDeletingDeepestFirst) {
  std::string l = dir / "l", r = dir / "r";
  MakeDirs(l);
  // Gives four entries only on the right: extra, extra/sub and one file in each. They are the "4
  // to the left" at first and the "4 to delete" after the direction changes.
  MakeDirs(r + "/extra/sub");
  WriteAll(l + "/new.txt", "new");
  WriteAll(r + "/extra/sub/x.txt", "x");
  WriteAll(r + "/extra/y.txt", "y");
  TwoPanes(l, r);
  OpenScanned();
  std::string shown = Shown();
  for (const char* t : {"Both Ways", "To Right", "Make Right The Same", "Compare: size and date", "new.txt|only left|",
                        "extra/|only right|", "Sync"}) {
    EXPECT_NE(shown.find(t), std::string::npos) << t << "\n" << shown;
  }
  EXPECT_NE(shown.find("1 to the right, 4 to the left,"), std::string::npos) << shown;
  vorn::HeadlessFrame frame(w, 800, 600);
  EXPECT_TRUE(frame.WritePng("app_frames", "sync_dialog.png"));
  // A row's action button steps through its cycle.
  SyncTool* tool = view->syncTool;
  ASSERT_NE(tool, nullptr);
  int newRow = -1;
  // The button ids carry the index in entries, so the row is looked up by path and not assumed to
  // be the first.
  for (int i = 0; i < tool->entries.len; i++) newRow = SyStd(tool->entries[i]->path) == "new.txt" ? i : newRow;
  ASSERT_GE(newRow, 0);
  Click(("sync-act-" + std::to_string(newRow)).c_str());
  EXPECT_EQ(tool->entries[newRow]->action, SyncSkip);
  // Make Right The Same: the direction replaces the row's choice, deletions are planned.
  Click("sync-mirror-right");
  shown = Shown();
  EXPECT_NE(shown.find("Delete →"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Sync And Delete"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1 to the right, 0 to the left, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(", 4 to delete|"), std::string::npos) << shown;
  SyncOnOk(view, &ctx, nullptr);
  ASSERT_EQ(view->transfers.len, 1);
  FileTransfer* t = view->transfers[0];
  std::vector<std::string> steps;
  for (int i = 0; i < t->syncOpCount; i++) {
    std::string path = SyStd(t->syncOps[i].dst);
    steps.push_back(std::to_string(t->syncOps[i].op) + " " + path.substr(dir.path.size() + 1));
  }
  // Operation 0 copies, 2 deletes a file and 3 removes a folder. The copy comes first, then the
  // deletions run backwards through the listing, files before folders. A folder is therefore empty
  // when its turn comes; the other way round its removal would fail.
  EXPECT_EQ(steps, (std::vector<std::string>{"0 r/new.txt", "2 r/extra/y.txt", "2 r/extra/sub/x.txt", "3 r/extra/sub",
                                             "3 r/extra"}));
  WaitTransfers();
  EXPECT_EQ(ReadAll(r + "/new.txt"), "new");
  EXPECT_FALSE(PathExists(r + "/extra")) << "emptied and removed";
}

// While the dialog is open another program edits the file a copy would replace, and rewrites a
// source: the edited destination is kept and the run names it; the other copy gets the bytes and
// the time its source has when it is copied, not the time the comparison listed.
TEST_F(SyncDialogTest, TheSyncGoesByTheFilesAsTheyAreWhenItRuns) {
  std::string l = dir / "l", r = dir / "r";
  MakeDirs(l);
  MakeDirs(r);
  WriteAll(l + "/edited.txt", "left, newer");
  WriteAll(r + "/edited.txt", "right");
  // The left copy is 100 s newer, so the plan replaces the right one. The edit made after the scan
  // is what must stop it.
  SetTime(l + "/edited.txt", 1700000100, 0);
  SetTime(r + "/edited.txt", 1700000000, 0);
  WriteAll(l + "/fresh.txt", "first");
  SetTime(l + "/fresh.txt", 1700000000, 0);
  TwoPanes(l, r);
  OpenScanned();
  WriteAll(r + "/edited.txt", "right, edited meanwhile");
  WriteAll(l + "/fresh.txt", "second version");
  // 300 ns is exactly three ticks of 100 ns, so the time survives the conversion and can be
  // compared to the nanosecond below.
  SetTime(l + "/fresh.txt", 1700000500, 300);
  SyncOnOk(view, &ctx, nullptr);
  ASSERT_EQ(view->transfers.len, 1);
  FileTransfer* t = view->transfers[0];
  WaitTransfers();
  EXPECT_EQ(ReadAll(r + "/edited.txt"), "right, edited meanwhile");
  // The counters belong to the worker's side of the transfer, so they are read under its lock even
  // after it is done.
  t->mu.Lock();
  EXPECT_EQ(t->errorCount, 1);
  EXPECT_EQ(SyStd(t->firstError), "edited.txt changed since the comparison, so it was not replaced.");
  t->mu.Unlock();
  EXPECT_EQ(ReadAll(r + "/fresh.txt"), "second version");
  struct stat st;
  ASSERT_EQ(stat((r + "/fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1700000500);
  EXPECT_EQ(st.st_mtim.tv_nsec, 300);
}

TEST_F(SyncDialogTest, AScanErrorKeepsOnlyItsText) {
  std::string l = dir / "l", r = dir / "r";
  MakeDirs(l + "/gone");
  MakeDirs(r);
  WriteAll(l + "/gone/a", "a");
  TwoPanes(l, r);
  SyncOpen(view, &ctx);
  ASSERT_NE(view->syncTool, nullptr);
  // Drawn while the scan is still held, which is the only moment when the comparing text is
  // certain to be on screen.
  Draw();
  EXPECT_NE(Shown().find("|Comparing…|"), std::string::npos) << Shown();
  // The right folder goes before the walk lists it.
  std::filesystem::remove_all(r);
  SyRunHeld();
  SyncOnTick(view, &ctx, nullptr);
  Draw();
  EXPECT_NE(Shown().find(r + ": "), std::string::npos) << Shown();
  EXPECT_EQ(view->syncTool->entries.len, 0);
}

}  // namespace
