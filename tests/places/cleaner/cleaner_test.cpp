// The Clean PC place in a headless window over a database the test loads (every entry detected):
// the three levels of rows and the keys that move through them, checkboxes kept as exceptions to
// the defaults, the scope a row stands for, the question before a clean (none for an empty
// scope, closed by a reload), the preview of each level, the tick's notifications and the first
// analysis; and this platform as it is: the message, "Nothing selected" (drawn as a PNG) and the
// download command saving the stand-in's winapp2.ini.

#include "places/cleaner/cleaner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "http_test_server.h"
#include "places/cleaner/cleaner_db.h"
#include "places/place_frame.h"
#include "places/place_list.h"
#include "settings/settings.h"
#include "test_files.h"
#include "tools/preview/file_preview.h"
#include "transfer/view_window_fixture.h"
#include "vorn/runtime/key_records.h"
#include "window/notifications.h"
#include "window/ui_style.h"

namespace {

std::string CleanerStr(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }

std::vector<base::Func0>* gCleanerStarted = nullptr;
bool CleanTestStart(base::Func0 fn) {
  gCleanerStarted->push_back(fn);
  return true;
}

const char kCleanerIni[] =
    "[Windows Logs *]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\Windows|*.log\nKeepNewerThanHours=24\n"
    "[Windows Update Downloads *]\nLangSecRef=3025\nDefault=False\nWarning=Clean only while idle.\n"
    "Detect=HKLM\\A\nFileKey1=C:\\Windows\\SoftwareDistribution|*|RECURSE\nRegKey1=HKCU\\Software\\X|Stale\n"
    "[Windows Recycle Bin *]\nLangSecRef=3025\nDetect=HKLM\\A\nSpecial=RecycleBin\n"
    "[Firefox Caches]\nLangSecRef=3026\nDetect=HKLM\\A\nFileKey1=C:\\Firefox|*\n"
    "[npm Cache]\nSection=Developer Tools\nDefault=False\nDetectFile=C:\\npm\nFileKey1=C:\\npm|*\n";

class CleanerTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    Reload();
    CleanStateReset();
    gCleanerStarted = &started;
    gCleanSeams.startThread = &CleanTestStart;
  }
  void TearDown() override {
    RunStarted();
    CleanStateReset();
    gCleanSeams = CleanSeams{};
    gCleanerStarted = nullptr;
    unsetenv("MVX_WINAPP2_URL");
    ViewWindowTest::TearDown();
  }
  void RunStarted() {
    while (!started.empty()) {
      base::Func0 fn = started.front();
      started.erase(started.begin());
      fn.Call();
    }
  }
  // Loads the test's database with every entry detected and shows the place.
  void LoadAndShow() {
    CleanDb* db = CleanDbNew();
    ParseIni(db, base::Str(kCleanerIni), false);
    for (CleanEntry* e : db->entries) e->detected = true;
    CleanDbSortShown(db);
    {
      std::lock_guard<std::mutex> lock(gClean);
      gCleanState.db = db;
      gCleanState.dbGeneration++;
      gCleanState.autoAnalysisDone = true;  // the first analysis is a case of its own
    }
    ASSERT_TRUE(AppShowCleaner(view));
    EXPECT_TRUE(started.empty()) << "a loaded database is not loaded again";
  }
  std::vector<std::string> Rows() {
    std::lock_guard<std::mutex> lock(gClean);
    TempArenaScope scope;
    CleanView v = LoadView(view, base::GetTempArena());
    std::vector<std::string> out;
    for (int i = 0; i < v.count; i++) {
      int r = v.rows[i];
      if (v.level == 0) out.push_back(CleanerStr(v.db->categories[r].name));
      if (v.level == 1) out.push_back(CleanerStr(v.db->entries[r]->displayName));
      if (v.level == 2) out.push_back(CleanerStr(v.db->entries[v.cleaner]->results->items[r].path));
    }
    return out;
  }
  bool Key(int key) {
    vorn::KeyEvent ev;
    ev.key = key;
    ev.down = true;
    return CleanerPanelOnKey(view, &ctx, &ev);
  }
  CleanEntry* Entry(const char* name) {
    for (CleanEntry* e : gCleanState.db->entries)
      if (CleanerStr(e->name) == name) return e;
    return nullptr;
  }
  std::string Newest() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? CleanerStr(n->message) : std::string();
  }
  int& Cursor() { return view->placeList.cleanCursor; }

  std::vector<base::Func0> started;
  static constexpr int kBackspace = 8, kEnter = 13, kSpace = 32, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
                       kDown = 40, kInsert = 45, kDelete = 46;
  using Names = std::vector<std::string>;
};

TEST_F(CleanerTest, LevelsAndKeys) {
  LoadAndShow();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Windows", "Mozilla Firefox", "Developer Tools"}));
  ASSERT_TRUE(Key(kDown));
  ASSERT_TRUE(Key(kEnter));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Firefox Caches"}));
  EXPECT_TRUE(Key(kLeft));
  EXPECT_EQ(Cursor(), 1) << "back on the category row";
  EXPECT_FALSE(Key(kBackspace)) << "nothing above the categories";
  ASSERT_TRUE(Key(kHome));
  ASSERT_TRUE(Key(kEnter));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Logs", "Recycle Bin", "Update Downloads"}));
  ASSERT_TRUE(Key(kEnd));
  EXPECT_EQ(Cursor(), 2);
  ASSERT_TRUE(Key(kDown));
  EXPECT_EQ(Cursor(), 2) << "clamped to the rows";
  ASSERT_TRUE(Key(kUp));
  EXPECT_EQ(Cursor(), 1);
  EXPECT_FALSE(Key(65)) << "other keys are not taken";

  // Opening a cleaner queues its analysis; its items are the third level.
  ASSERT_TRUE(Key(kDown));
  ASSERT_TRUE(Key(kEnter));
  CleanEntry* update = Entry("Windows Update Downloads");
  EXPECT_EQ(update->state, kCleanWaiting);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{})) << "no items before the analysis";
  RunStarted();
  EXPECT_EQ(update->state, kCleanAnalysed);
  EXPECT_EQ(Rows(), (std::vector<std::string>{})) << "this platform's back end finds nothing";
  ASSERT_TRUE(Key(kBackspace));
  EXPECT_EQ(Cursor(), 2) << "back on the cleaner row";
  ASSERT_TRUE(Key(kEnter));
  EXPECT_TRUE(started.empty()) << "an analysed cleaner is not analysed again on opening";
  ASSERT_TRUE(Key(kBackspace));

  // The filter narrows the rows by display name.
  vorn::InputSetValue(&view->filterInput, S("-logs"));
  view->filterText = base::Str();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Recycle Bin", "Update Downloads"}));

  vorn::KeyEvent ctrl;
  ctrl.key = kDown;
  ctrl.down = true;
  ctrl.ctrl = true;
  EXPECT_FALSE(CleanerPanelOnKey(view, &ctx, &ctrl));
  vorn::KeyEvent typed;
  typed.down = true;
  typed.character = ' ';
  EXPECT_TRUE(CleanerPanelOnKey(view, &ctx, &typed)) << "the typed space is taken and does nothing";
}

// The cursor is kept in view in the list places' shared scroll, which a new level starts at the
// top of, and the keyboard's menu opens beside the cursor's row as it is scrolled.
TEST_F(CleanerTest, TheCursorStaysInViewAndTheMenuOpensBesideIt) {
  LoadAndShow();
  float rowH = (float)UiRowH();
  AppDockNode& pane = view->dock[PlaceListPaneIndex(view)];
  ASSERT_TRUE(pane.used);
  pane.listBounds = vorn::Bounds{10, 100, 400, 2 * rowH};  // two rows in view
  float x = 0, y = 0;
  ASSERT_TRUE(Key(kEnter));  // Windows: three cleaners
  ASSERT_TRUE(Key(kEnd));
  EXPECT_FLOAT_EQ(view->placeList.scroll, rowH) << "the last of three rows in a view of two";
  ASSERT_TRUE(CleanerMenuPoint(view, &ctx, &x, &y));
  EXPECT_FLOAT_EQ(x, 70);
  EXPECT_FLOAT_EQ(y, 100 + 1.5f * rowH) << "the middle of the cursor's row as scrolled";
  ASSERT_TRUE(Key(kUp));
  ASSERT_TRUE(Key(kUp));
  EXPECT_FLOAT_EQ(view->placeList.scroll, 0);
  ASSERT_TRUE(Key(kEnd));
  ASSERT_TRUE(Key(kLeft));
  EXPECT_FLOAT_EQ(view->placeList.scroll, 0) << "a level is shown from its top";
  ASSERT_TRUE(CleanerMenuPoint(view, &ctx, &x, &y));
  EXPECT_FLOAT_EQ(y, 100 + 0.5f * rowH) << "beside the category row the cursor returned to";
}

TEST_F(CleanerTest, CheckboxesAreExceptionsToTheDefaults) {
  LoadAndShow();
  ASSERT_TRUE(Key(kEnter));  // Windows
  // Logs (default on), Recycle Bin (on), Update Downloads (default off).
  ASSERT_TRUE(Key(kSpace));
  EXPECT_TRUE(SettingsCleanerToggled(S("Windows Logs")));
  ASSERT_TRUE(Key(kEnd));
  ASSERT_TRUE(Key(kInsert));
  EXPECT_EQ(Cursor(), 2) << "Insert on the last row leaves the cursor there";
  EXPECT_TRUE(SettingsCleanerToggled(S("windows update downloads"))) << "names ignore case";
  ASSERT_TRUE(Key(kSpace));
  EXPECT_FALSE(SettingsCleanerToggled(S("Windows Update Downloads"))) << "back to its default: no exception";

  ASSERT_TRUE(Key(kLeft));
  // The category: Logs unchecked, so toggling checks all; all checked, toggling unchecks all.
  ASSERT_TRUE(Key(kSpace));
  for (const char* n : {"Windows Logs", "Windows Recycle Bin", "Windows Update Downloads"}) {
    EXPECT_EQ(SettingsCleanerToggled(S(n)), std::string(n) == "Windows Update Downloads") << n;
  }
  CmdRun(view, &ctx, kCmdCleanPcToggle);
  for (const char* n : {"Windows Logs", "Windows Recycle Bin"}) EXPECT_TRUE(SettingsCleanerToggled(S(n))) << n;
  EXPECT_FALSE(SettingsCleanerToggled(S("Windows Update Downloads")));
}

TEST_F(CleanerTest, DeleteAsksForTheCheckedScopeAndAReloadClosesTheQuestion) {
  LoadAndShow();
  // Developer Tools holds only npm Cache, unchecked by default: Delete asks nothing.
  ASSERT_TRUE(Key(kEnd));
  ASSERT_TRUE(Key(kDelete));
  EXPECT_FALSE(view->cleanConfirmOpen);
  Draw();
  EXPECT_EQ(ViewFindEl(root, "dialog-clean"), nullptr);

  // Windows: Logs and Recycle Bin are checked; Update Downloads is not and is left out.
  ASSERT_TRUE(Key(kHome));
  CmdRun(view, &ctx, kCmdCleanPcClean);
  ASSERT_TRUE(view->cleanConfirmOpen);
  ASSERT_EQ(gCleanState.pending.len, 2);
  Draw();
  ASSERT_NE(ViewFindEl(root, "dialog-clean"), nullptr);
  EXPECT_NE(place_frame::TextBounds(root, "Permanently delete what 2 cleaners find?").w, 0);

  // A cleaner's own row asks about it, checked or not, and shows its warning.
  ASSERT_TRUE(Key(kEnter));
  ASSERT_TRUE(Key(kEnd));
  ASSERT_TRUE(Key(kDelete));
  ASSERT_EQ(gCleanState.pending.len, 1);
  Draw();
  EXPECT_NE(place_frame::TextBounds(root, "Permanently delete what Windows Update Downloads find?").w, 0);
  EXPECT_NE(place_frame::TextBounds(root, "Windows Update Downloads: Clean only while idle.").w, 0);

  // A reload of the database closes it without cleaning.
  {
    std::lock_guard<std::mutex> lock(gClean);
    ASSERT_TRUE(CleanStartLoadLocked());
  }
  RunStarted();
  Draw();
  EXPECT_FALSE(view->cleanConfirmOpen);
  EXPECT_EQ(ViewFindEl(root, "dialog-clean"), nullptr);
  EXPECT_TRUE(started.empty()) << "nothing was queued";
}

TEST_F(CleanerTest, ConfirmedCleanRunsAndTheTickReportsIt) {
  LoadAndShow();
  ASSERT_TRUE(Key(kEnter));
  ASSERT_TRUE(Key(kDelete));  // the Logs cleaner alone
  ASSERT_TRUE(view->cleanConfirmOpen);
  CleanDialogOnOk(view, &ctx, nullptr);
  EXPECT_FALSE(view->cleanConfirmOpen);
  EXPECT_EQ(Entry("Windows Logs")->state, kCleanWaiting);
  EXPECT_TRUE(Entry("Windows Logs")->pendingClean);
  EXPECT_TRUE(CleanerTickWanted(view));
  RunStarted();
  EXPECT_EQ(Entry("Windows Logs")->state, kCleanCleaned);
  CleanerOnTick(view, &ctx, nullptr);
  EXPECT_EQ(Newest(), "Freed 0 B by deleting 0 files");
  EXPECT_FALSE(gCleanState.cleanFinished);

  // Cancel empties the question and queues nothing.
  ASSERT_TRUE(Key(kDelete));
  CleanDialogOnCancel(view, &ctx, nullptr);
  EXPECT_EQ(gCleanState.pending.len, 0);
  EXPECT_TRUE(started.empty());
}

TEST_F(CleanerTest, TheFirstTickAnalysesEveryCheckedCleaner) {
  LoadAndShow();
  {
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.autoAnalysisDone = false;
  }
  CleanerOnTick(view, &ctx, nullptr);
  std::vector<std::string> queued;
  for (CleanEntry* e : gCleanState.queue) queued.push_back(CleanerStr(e->name));
  EXPECT_EQ(queued, (std::vector<std::string>{"Windows Logs", "Windows Recycle Bin", "Firefox Caches"}));
  CleanerOnTick(view, &ctx, nullptr);
  EXPECT_EQ(gCleanState.queue.len, 3) << "once per database";
}

TEST_F(CleanerTest, PreviewOfEachLevel) {
  LoadAndShow();
  Draw();
  EXPECT_NE(place_frame::TextBounds(root, "Category").w, 0);
  EXPECT_NE(place_frame::TextBounds(root, "3, 2 checked").w, 0);
  ASSERT_TRUE(Key(kEnter));
  ASSERT_TRUE(Key(kEnd));
  Draw();
  for (const char* text :
       {"Windows Update Downloads", "Clean only while idle.", "no", "built in",
        "C:\\Windows\\SoftwareDistribution\\* (with subdirectories)", "HKCU\\Software\\X, value Stale"}) {
    EXPECT_NE(place_frame::TextBounds(root, text).w, 0) << text;
  }
  ASSERT_TRUE(Key(kHome));
  Draw();
  EXPECT_NE(place_frame::TextBounds(root, "files changed in the last 24 hours").w, 0);
  EXPECT_NE(place_frame::TextBounds(root, "C:\\Windows\\*.log").w, 0);
}

// On this platform: the message, "Nothing selected" (kept as "cleaner_png/nothing.png"), the
// place commands changing nothing visible, and the download saving the stand-in's winapp2.ini
// in the data folder and reloading the database.
TEST_F(CleanerTest, ThisPlatformShowsTheMessageAndStillDownloads) {
  const std::string body = "; stand-in\n[Stand In *]\nLangSecRef=3025\nDetect=HKCU\\X\nFileKey1=C:\\X|*\n";
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, body); });
  setenv("MVX_WINAPP2_URL", server.Url("/Winapp2.ini").c_str(), 1);
  ASSERT_TRUE(AppShowCleaner(view));
  ASSERT_EQ(started.size(), 1u) << "showing the place loads the database";
  RunStarted();
  CleanerOnTick(view, &ctx, nullptr);
  Draw();
  vorn::Bounds message = place_frame::TextBounds(root, "Clean PC is only on Windows");
  vorn::Bounds nothing = place_frame::TextBounds(root, "Nothing selected");
  ASSERT_GT(message.w, 0);
  ASSERT_GT(nothing.w, 0);
  vorn::HeadlessFrame frame(window, kW, kH);
  EXPECT_TRUE(frame.WritePng("cleaner_png", "nothing.png"));
  EXPECT_GT(place_frame::Ink(frame, message), 20);
  EXPECT_GT(place_frame::Ink(frame, nothing), 20);

  for (CmdId id : {kCmdCleanPcAnalyze, kCmdCleanPcClean, kCmdCleanPcToggle}) CmdRun(view, &ctx, id);
  EXPECT_FALSE(view->cleanConfirmOpen);
  EXPECT_TRUE(started.empty());

  CmdRun(view, &ctx, kCmdCleanPcUpdateWinapp2);
  ASSERT_EQ(started.size(), 1u);
  RunStarted();
  EXPECT_EQ(ReadAll(dataDir + "/winapp2.ini"), body);
  CleanerOnTick(view, &ctx, nullptr);  // the reload starts
  ASSERT_EQ(started.size(), 1u);
  RunStarted();
  ASSERT_TRUE(gCleanState.db && gCleanState.db->fromFile);
  EXPECT_EQ(gCleanState.db->shown.len, 0) << "still nothing detected";
  EXPECT_EQ(Newest(), "") << "a successful download has no message of its own";

  server.Stop();
  CmdRun(view, &ctx, kCmdCleanPcUpdateWinapp2);
  RunStarted();
  CleanerOnTick(view, &ctx, nullptr);
  EXPECT_EQ(Newest().rfind("Couldn't download winapp2.ini: ", 0), 0u) << Newest();
  EXPECT_EQ(ReadAll(dataDir + "/winapp2.ini"), body);
}

}  // namespace
