// The status bar and the bottom area: the counts and the selection on the left (".." not counted,
// thousands commas, the selected files' size, the folder's and its tree's totals), what replaces
// them (an editor tab's path, a load error), the counts cache that keeps unchanged frames from
// walking the rows, the Home and store buttons, and the height of the bottom area with the bar
// on and off.
#include "window/chrome/status_bar.h"
#include "window/status_area.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windows.h"
#include "bar_view_test.h"
#include "base/str_util.h"
#include "el_tree.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "text_tab/text_editor.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

struct StatusRowSpec {
  const char* name;
  bool dir;
  u64 size;
  bool selected;
};

int CountClicksFrom(const vorn::El* el, int first) {
  if (!el) return 0;
  int n = el->clickId >= first && el->clickId < first + 1000 ? 1 : 0;
  for (const vorn::El* c = el->firstChild; c; c = c->next) n += CountClicksFrom(c, first);
  return n;
}

struct StatusBarTest : BarViewTest {
  void SetUp() override {
    BarViewTest::SetUp();
    SettingsSetShowTips(false);         // the tip band above the bar has tests of its own
    SettingsSetShowStockQuotes(false);  // and so has the stock quotes strip
  }
  // Replaces the tab's rows; the list counts as changed.
  void SetRows(const std::vector<StatusRowSpec>& specs) {
    FileListFree(&view->list);
    view->list.rows = FileRowsAlloc((int)specs.size());
    view->list.count = (int)specs.size();
    for (size_t i = 0; i < specs.size(); i++) {
      FileRow t{};
      t.name = base::Str(specs[i].name);
      t.isDir = specs[i].dir;
      t.isFsItem = 1;
      t.size = specs[i].size;
      t.selected = specs[i].selected;
      view->list.rows[i] = FileRowAlloc(t);
    }
    FileListSetDir(&view->list, S(real));
    FileListChanged();
  }

  vorn::El* Bar() { return RenderStatusBar(view.get(), &ctx); }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    vorn::ElTreeTexts(Bar(), &out);
    return out;
  }
  // The texts of the left part: the row's texts without the tray's, which end the row.
  std::string Left() {
    std::vector<std::string> texts = Texts(), tray;
    vorn::ElTreeTexts(RenderStatusTray(view.get(), &ctx), &tray);
    EXPECT_GE(texts.size(), tray.size());
    texts.resize(texts.size() >= tray.size() ? texts.size() - tray.size() : 0);
    std::string joined;
    for (const std::string& s : texts) joined += (joined.empty() ? "" : "|") + s;
    return joined;
  }
};

TEST_F(StatusBarTest, LeftPartByListAndSelection) {
  std::string size3000 = Std(FileSizeTemp(3000));
  std::string size7000 = Std(FileSizeTemp(7000));
  const char* dot = "\xC2\xB7";
  struct Case {
    const char* what;
    std::vector<StatusRowSpec> rows;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"the parent entry is not a folder",
       {{"..", true, 0, false}, {"docs", true, 4096, false}, {"a.txt", false, 3000, false}, {"b", false, 4000, false}},
       std::string("2|") + dot + "|1|" + dot + "|" + size7000},
      {"one selected folder shows its label",
       {{"..", true, 0, false}, {"docs", true, 4096, true}, {"a.txt", false, 3000, false}},
       std::string("1|") + dot + "|1|" + dot + "|" + Std(FileSizeTemp(3000)) + "|docs"},
      {"a line feed in the selected name does not break the bar's line",
       {{"docs", true, 4096, false}, {"new\nline", false, 3000, true}},
       std::string("1|") + dot + "|1|" + dot + "|" + size3000 + "|new?line"},
      {"two selected files: count and their size",
       {{"docs", true, 4096, false}, {"a.txt", false, 1000, true}, {"b.txt", false, 2000, true}},
       std::string("2|") + dot + "|1|" + dot + "|" + size3000 + "|2 selected " + dot + " " + size3000},
      {"selected folders add nothing to the size",
       {{"docs", true, 4096, true}, {"a.txt", false, 1000, true}, {"b.txt", false, 2000, true}},
       std::string("2|") + dot + "|1|" + dot + "|" + size3000 + "|3 selected " + dot + " " + size3000},
  };
  for (const Case& c : cases) {
    SetRows(c.rows);
    EXPECT_EQ(Left(), c.expected) << c.what;
  }
}

TEST_F(StatusBarTest, ThousandsCommasAndTheTreeTotals) {
  std::vector<StatusRowSpec> rows(1234, StatusRowSpec{"f", false, 1, false});
  rows.push_back({"sub", true, 0, false});
  SetRows(rows);
  std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "1,234");
  EXPECT_EQ(texts[2], "1");

  // While the scanner knows the folder's tree, each count reads direct/tree.
  view->scanSummary = DirectoryScanSummary{3, 12000, 1, 40, 300, 5000000};
  texts = Texts();
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[0], "3/12,000");
  EXPECT_EQ(texts[2], "1/40");
  EXPECT_EQ(texts[4], Std(FileSizeTemp(300)) + "/" + Std(FileSizeTemp(5000000)));
  // A flat or recursive result counts its own rows.
  view->list.isSearch = 1;
  EXPECT_EQ(Texts()[0], "1,234");
}

TEST_F(StatusBarTest, LoadErrorEditorTabAndPlaceSummaryReplaceTheCounts) {
  SetRows({{"a.txt", false, 10, false}});
  snprintf(view->list.error, sizeof view->list.error, "%s", "Permission denied");
  EXPECT_EQ(Left(), "Permission denied");
  vorn::El* bar = Bar();
  ASSERT_NE(bar, nullptr);

  // An editor tab shows its path instead of counts or the error.
  view->list.error[0] = 0;
  TextEditorView* editor = NewTextEditor(S("text\n"), true);
  ASSERT_NE(editor, nullptr);
  editor->path = base::StrDup(S("/notes/today.txt"));
  view->textEditor = editor;
  EXPECT_EQ(Left(), "/notes/today.txt");
  view->textEditor = nullptr;
  TextTabFree(editor);
  // A place with a noun for its rows tells their number instead. (The clipboard history's preview
  // panel, on by default, stands above the row: it is turned off to read the row alone.)
  SettingsSetPreviewShown(3, false);
  view->list.isSpecial = 1;
  EXPECT_EQ(Left(), "1 clipboard entry");
  view->list.isSpecial = 0;
  EXPECT_EQ(Left(), std::string("1|\xC2\xB7|0|\xC2\xB7|") + Std(FileSizeTemp(10)));
}

TEST_F(StatusBarTest, UnchangedListIsNotWalkedAgain) {
  std::vector<StatusRowSpec> rows(500, StatusRowSpec{"f", false, 1, false});
  rows[7].selected = true;
  SetRows(rows);
  u64 before = AppStatusCountsRowsWalked();
  EXPECT_EQ(AppStatusCounts(view.get()).selected, 1);
  EXPECT_EQ(AppStatusCountsRowsWalked() - before, 500u) << "first count walks every row";
  before = AppStatusCountsRowsWalked();
  for (int i = 0; i < 3; i++) Bar();
  EXPECT_EQ(AppStatusCountsRowsWalked(), before) << "unchanged frames walk no rows";

  // The one selected row unselected without a list change: counted again.
  view->list.rows[7]->selected = 0;
  EXPECT_EQ(AppStatusCounts(view.get()).selected, 0);
  EXPECT_EQ(AppStatusCountsRowsWalked() - before, 500u);
  // A list change counts again once.
  before = AppStatusCountsRowsWalked();
  view->list.rows[9]->selected = 1;
  FileListChanged();
  EXPECT_EQ(AppStatusCounts(view.get()).last_selected, 9);
  EXPECT_EQ(AppStatusCounts(view.get()).selected, 1);
  EXPECT_EQ(AppStatusCountsRowsWalked() - before, 500u);
}

TEST_F(StatusBarTest, StoreButtonsNamesAndTheCap) {
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  ASSERT_TRUE(S3StoreAdd("Raw", "A", "S", "pictures", ""));
  // An S3 store without a name goes by its bucket.
  str::Free((*gSettings->S3Stores)[1]->Name);
  (*gSettings->S3Stores)[1]->Name = base::Str();
  EXPECT_EQ(Std(StoreNameTemp(RemoteStoreS3, 0)), "Docs");
  EXPECT_EQ(Std(StoreNameTemp(RemoteStoreS3, 1)), "pictures");
  EXPECT_EQ(StoreNameTemp(RemoteStoreS3, 2).len, 0);
  EXPECT_EQ(StoreNameTemp(RemoteStoreNone, 0).len, 0);

  vorn::El* buttons = RenderStoreButtons(view.get(), &ctx);
  const vorn::El* second = vorn::ElTreeFindClick(buttons, kStatusClickStore + 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Std(second->Cold().tip), "pictures \xE2\x80\xA2 S3");
  EXPECT_EQ(second->Events().onClick.arg, 1u) << "kind 0, index 1";

  for (int i = 0; i < 68; i++) ASSERT_TRUE(PixeldrainStoreAdd(S("p" + std::to_string(i)), S("key")));
  buttons = RenderStoreButtons(view.get(), &ctx);
  EXPECT_EQ(CountClicksFrom(buttons, kStatusClickStore), kStatusMaxStoreButtons) << "70 stores, 64 buttons";
  const vorn::El* third = vorn::ElTreeFindClick(buttons, kStatusClickStore + 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Events().onClick.arg, (u64)RemoteStorePixeldrain * 65536 + 0);
  EXPECT_EQ(Std(third->Cold().tip), "p0 \xE2\x80\xA2 Pixeldrain");
  EXPECT_EQ(vorn::ElTreeFindClick(buttons, kStatusClickStore + 64), nullptr);
}

TEST_F(StatusBarTest, HomeButtonShowsTheHomeViewInThisTabOrANewOne) {
  SetRows({{"a.txt", false, 10, false}});
  vorn::El* bar = Bar();
  const vorn::El* home = vorn::ElTreeFindClick(bar, kStatusClickHome);
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->Events().onClick.Empty());
  EXPECT_EQ(Std(home->Cold().tip).substr(0, 4), "Home");

  AppTabsInit(view.get());
  auto tabs = [&] { return view->dock[(size_t)view->dockFocused].tabs.size(); };
  size_t before = tabs();
  vorn::ClickEvent click{};
  PathOnHome(view.get(), &ctx, &click);
  EXPECT_EQ(view->list.dir.len, 0) << "the home view's location is empty";
  EXPECT_GT(view->list.count, 0);
  EXPECT_EQ(tabs(), before) << "a plain click reuses the tab";

  // With Control held the home view opens in a new tab after the current one.
  ASSERT_TRUE(AppGoDir(view.get(), S(real)));
  click.modifiers.ctrl = true;
  PathOnHome(view.get(), &ctx, &click);
  EXPECT_EQ(tabs(), before + 1);
  EXPECT_EQ(view->dock[(size_t)view->dockFocused].active, 1);
  EXPECT_EQ(view->list.dir.len, 0);
  click.modifiers.ctrl = false;
  // A store index that does not exist opens nothing.
  PathOnStore(view.get(), &ctx, &click, (u64)RemoteStoreS3 * 65536 + 5);
  EXPECT_EQ(view->list.dir.len, 0);
}

TEST_F(StatusBarTest, BottomAreaHeightFollowsTheBarAndTheNotifications) {
  float on = AppStatusAreaH(view.get());
  EXPECT_EQ(on, kStatusBarH);
  EXPECT_EQ(AppStatusAreaH(nullptr), kStatusBarH);
  view->statusBarShown = false;
  EXPECT_EQ(on - AppStatusAreaH(view.get()), 26.f);
  vorn::El* column = Bar();
  ASSERT_NE(column, nullptr) << "the strips' column stays";
  EXPECT_EQ(vorn::ElChildCount(column), 0) << "no strip is shown and no status row";
  EXPECT_EQ(vorn::ElTreeFindClick(column, kStatusClickHome), nullptr);
  view->statusBarShown = true;
  view->notifications.push_back(AppNotification{});
  view->notifications.push_back(AppNotification{});
  EXPECT_EQ(AppStatusAreaH(view.get()), kStatusBarH + 44);
  view->notifications.clear();

  // The CPU details strip stays above the bar and stays when the bar is turned off.
  view->cpuDetails = true;
  EXPECT_EQ(AppStatusAreaH(view.get()), kStatusBarH + 31);
  view->statusBarShown = false;
  EXPECT_EQ(AppStatusAreaH(view.get()), 31.f);
  EXPECT_EQ(vorn::ElChildCount(Bar()), 1) << "the strip without the status row";
  view->statusBarShown = true;
  EXPECT_EQ(vorn::ElChildCount(Bar()), 2);
  SettingsSetShowTips(true);
  EXPECT_EQ(AppStatusAreaH(view.get()), kStatusBarH + 31 + kTipsH) << "the tip band";
  EXPECT_EQ(vorn::ElChildCount(Bar()), 3);
}

// The tray at the right end shows the clock in the layout of the setting, cut to 127 bytes on
// a whole character.
TEST_F(StatusBarTest, TrayClockIsCutOnAWholeCharacter) {
  std::string e100;
  for (int i = 0; i < 100; i++) e100 += "\xC3\xA9";  // 200 bytes
  MakeDataDir();
  WriteAll(file, "StatusBarDateTimeFormat = " + e100 + "\n");
  Reload();
  ASSERT_EQ(SettingsStatusBarDateTimeFormat().len, 200);
  CaptionRefresh(view.get());
  SetRows({{"a.txt", false, 10, false}});
  std::vector<std::string> texts;
  vorn::ElTreeTexts(Bar(), &texts);
  bool found = false;
  for (const std::string& t : texts) found = found || t == e100.substr(0, 126);
  EXPECT_TRUE(found) << "63 whole characters, not 63 and a half";
  EXPECT_TRUE(vorn::ElTreeFindClick(Bar(), 17) != nullptr) << "the clock's click id";

  WriteAll(file, "StatusBarDateTimeFormat = \n");
  Reload();
  CaptionRefresh(view.get());
  EXPECT_EQ(vorn::ElTreeFindClick(Bar(), 17), nullptr) << "an empty layout removes the clock";
}

// In a window: the bar is drawn at the bottom in its colour, and frames that change nothing
// count nothing.
TEST_F(StatusBarTest, WindowFramesDrawTheBarAndWalkNoRowsWhenUnchanged) {
  for (int i = 0; i < 300; i++) WriteAll(real + "/f" + std::to_string(i), "x");
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* v = vorn::EntityGet(app, e);
  InitView(v);
  vorn::Window* w = OpenViewWindow(app, e.id, 800, 600);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(AppGoDir(v, S(real)));
  // The folder's background scan frees lists of its own, which counts as a list change, so the
  // frames are drawn until three in a row count nothing (a few seconds at most).
  int quiet = 0;
  for (int frame = 0; frame < 400 && quiet < 3; frame++) {
    u64 before = AppStatusCountsRowsWalked();
    { vorn::HeadlessFrame f(w, 800, 600); }
    quiet = AppStatusCountsRowsWalked() == before ? quiet + 1 : 0;
    if (quiet == 0) usleep(10000);
  }
  EXPECT_EQ(quiet, 3) << "unchanged frames walk no rows";
  vorn::HeadlessFrame second(w, 800, 600);
  EXPECT_GE(v->statusCounts.files, 300);
  vorn::Rgba bg = vorn::ThemeNow(app)->status_bar_background;
  const u8* px = second.At(400, 600 - 13);
  EXPECT_EQ(px[2], bg.r);
  EXPECT_EQ(px[1], bg.g);
  EXPECT_EQ(px[0], bg.b);
  vorn::AppClose(w);
}

}  // namespace
