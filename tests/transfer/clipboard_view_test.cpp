// The clipboard history view on the headless clipboard: the spy's texts for 1, 2 and 1,500
// files, an image, blanks only and a long text cut on a character below 448 bytes; the spy
// switched off (its message goes) and on (nothing until the clipboard changes); where the cursor
// goes when entries are deleted; two windows both updated by the timer; an entry opened in a
// read-only, searchable viewer titled by its id, kept as a PNG.
#include "transfer/clipboard_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/append_store.h"
#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "dock_window.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/clipboard_history.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/search_matcher.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/view_rows.h"

namespace {

vorn::ClipboardOffer ClipViewOffer(bool text, bool image, int files) {
  vorn::ClipboardOffer o;
  o.text = text;
  o.image = image;
  o.files = files;
  return o;
}

TEST(ClipboardSpy, Messages) {
  TempArenaScope scope;
  struct {
    vorn::ClipboardOffer offer;
    std::string text;
    const char* message;
  } cases[] = {
      {ClipViewOffer(false, false, 1), "", "Clipboard: 1 file"},
      {ClipViewOffer(true, false, 2), "/a\n/b", "Clipboard: 2 files"},  // files before text
      {ClipViewOffer(false, false, 1500), "", "Clipboard: 1,500 files"},
      {ClipViewOffer(false, true, 0), "", "Clipboard: image"},
      {ClipViewOffer(true, true, 0), "caption", "Clipboard: caption"},  // text before an image
      {ClipViewOffer(true, false, 0), " \n\t\r\n  ", ""},               // blanks only: no message
      {ClipViewOffer(true, false, 0), "  one\r\n\r\n two\t\tthree  \n", "Clipboard: one two three"},
      {ClipViewOffer(false, false, 0), "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(ClipboardSpyMessageTemp(c.offer, S(c.text))), c.message) << c.text;
}

TEST(ClipboardSpy, ALongTextIsCutOnACharacterBelow448Bytes) {
  TempArenaScope scope;
  std::string twoByte;
  for (int i = 0; i < 300; i++) twoByte += "\xc3\xa9";  // é
  std::string preview = Text(ClipboardSpyPreviewTemp(S(twoByte)));
  EXPECT_EQ(preview.size(), 446u) << "223 whole characters; the next would reach 448 bytes";
  std::string ascii(1000, 'x');
  EXPECT_EQ(Text(ClipboardSpyPreviewTemp(S(ascii))).size(), 447u);
  // A byte that starts no character ends the preview there.
  EXPECT_EQ(Text(ClipboardSpyPreviewTemp(S(std::string("ab\xff"
                                                       "cd")))),
            "ab");
  // Line breaks become single spaces and a final space goes.
  std::string lines;
  for (int i = 0; i < 200; i++) lines += "ab\n";
  std::string cut = Text(ClipboardSpyPreviewTemp(S(lines)));
  EXPECT_LE(cut.size(), 447u);
  EXPECT_EQ(cut.find('\n'), std::string::npos);
  EXPECT_NE(cut.back(), ' ');
}

struct ClipboardViewTest : DockWindowTest {
  u64 now = 100000;
  void SetUp() override {
    DockWindowTest::SetUp();
    FavoritesInit();
    OpenWindow(800, 600);
    ASSERT_TRUE(ClipboardHistoryInit());
  }
  void TearDown() override {
    ClipboardHistoryFree();
    DockWindowTest::TearDown();
  }
  void Copy(const std::string& text) {
    vorn::ClipboardSetText(nullptr, S(text));
    ClipboardHistoryPollAt(now);
    now += 200;
    ASSERT_TRUE(ClipboardHistoryPollAt(now)) << text;
    now += 1000;
  }
  void Tick(AppView* v, vorn::Window* w, vorn::EntityId id) {
    vorn::Ctx ctx{app, w, nullptr, id, 0};
    ClipboardHistoryOnTick(v, &ctx, nullptr);
  }
  void Tick() { Tick(view, window, viewId); }
  std::string Newest() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? Std(n->message) : "<none>";
  }
  // The rows in the order the tab shows them (sorted in place, the cursor kept on its row).
  std::vector<std::string> Labels(AppView* v) {
    ApplyFileSort(v);
    std::vector<std::string> out;
    for (int i = 0; i < v->list.count; i++) out.push_back(Text(FileRowLabel(v->list.rows[i])));
    return out;
  }
  std::string CursorLabel() {
    return view->cursor >= 0 && view->cursor < view->list.count ? Text(FileRowLabel(view->list.rows[view->cursor]))
                                                                : "<none>";
  }
  void Select(std::vector<int> rows) {
    for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
    for (int r : rows) FileRowSetSelected(view->list.rows[r], true);
  }
};

TEST_F(ClipboardViewTest, SpyAnnouncesChangesAndGoesWhenSwitchedOff) {
  gSettings->ShowClipboardSpy = true;
  vorn::TestPlatformClipboardWrite(S("hello\n\nworld"));
  Tick();
  EXPECT_EQ(Newest(), "Clipboard: hello world");
  vorn::TestPlatformClipboardWritePaths(S("/tmp/a\n/tmp/b"), false);
  Tick();
  EXPECT_EQ(Newest(), "Clipboard: 2 files");
  EXPECT_EQ(view->notifications.size(), 1u) << "one spy message replaces the other";
  vorn::TestPlatformClipboardOfferImage();
  Tick();
  EXPECT_EQ(Newest(), "Clipboard: image");
  gSettings->ShowClipboardSpy = false;
  Tick();
  EXPECT_EQ(Newest(), "<none>") << "switched off: the message goes at the next tick";
  gSettings->ShowClipboardSpy = true;
  Tick();
  EXPECT_EQ(Newest(), "<none>") << "switched on again: nothing until the clipboard changes";
  vorn::TestPlatformClipboardWrite(S("next"));
  Tick();
  EXPECT_EQ(Newest(), "Clipboard: next");
  // Content a password manager marked secret is not announced.
  vorn::TestPlatformClipboardWrite(S("hunter2"));
  vorn::TestPlatformClipboardMarkPrivate();
  Tick();
  EXPECT_EQ(Newest(), "Clipboard: next");
}

TEST_F(ClipboardViewTest, DeletingKeepsTheCursorOnTheNearestRemainingEntry) {
  for (const char* t : {"a", "b", "c", "d", "e"}) Copy(t);
  ASSERT_TRUE(AppShowClipboardHistory(view));
  std::vector<std::string> l = Labels(view);  // as the tab shows them
  ASSERT_EQ(l.size(), 5u);
  view->cursor = 1;
  Select({1});
  ASSERT_TRUE(ClipboardHistoryDeleteSelected(view));
  EXPECT_EQ(Labels(view), (std::vector<std::string>{l[0], l[2], l[3], l[4]}));
  EXPECT_EQ(CursorLabel(), l[2]) << "the next remaining row";
  view->cursor = 2;
  Select({2, 3});
  ASSERT_TRUE(ClipboardHistoryDeleteSelected(view));
  EXPECT_EQ(Labels(view), (std::vector<std::string>{l[0], l[2]}));
  EXPECT_EQ(CursorLabel(), l[2]) << "the last rows gone: the row before them";
  Select({0, 1});
  ASSERT_TRUE(ClipboardHistoryDeleteSelected(view));
  EXPECT_EQ(view->list.count, 0);
  EXPECT_EQ(view->cursor, -1) << "all gone: no cursor";
  EXPECT_FALSE(ClipboardHistoryDeleteSelected(view)) << "nothing selected: nothing deleted";
}

TEST_F(ClipboardViewTest, TwoWindowsShowingTheHistoryBothUpdate) {
  Copy("first");
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* second = vorn::EntityGet(app, e);
  InitView(second);
  second->quickAccessShown = false;
  vorn::Window* secondWindow = OpenViewWindow(app, e.id, 800, 600);
  ASSERT_NE(secondWindow, nullptr);
  ASSERT_TRUE(AppShowClipboardHistory(view));
  ASSERT_TRUE(AppShowClipboardHistory(second));
  Copy("second");
  Tick();
  Tick(second, secondWindow, e.id);
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(Labels(second), (std::vector<std::string>{"second", "first"}));
}

// A copy made when the newest entry's time is ahead of the clock (the clock was set back, or the
// two fell in one millisecond) is still shown first, not sorted below it by time or by label.
TEST_F(ClipboardViewTest, ACopyAfterAnEntryTimedAheadOfTheClockStillShowsFirst) {
  ClipboardHistoryFree();
  {
    TempArenaScope scope;
    AppendStore store;
    store.dir = path::JoinTemp(GetAppDataDirTemp(), base::Str("MorvaneFileManager"));
    store.indexName = base::Str("clipboard_history.txt");
    store.dataName = base::Str("clipboard_history_data.bin");
    store.ownerOnly = 1;
    ASSERT_TRUE(AppendStoreOpen(&store)) << store.error;
    AppendStoreAppendOptions o;
    o.kind = base::Str("clipboard");
    o.data = base::Str("first");
    o.time = UnixTimeMsNow() + 24 * 3600 * 1000;  // a day ahead
    EXPECT_TRUE(AppendStoreAppend(&store, o, nullptr)) << store.error;
    AppendStoreClose(&store);
  }
  ASSERT_TRUE(ClipboardHistoryInit());
  Copy("second");
  ASSERT_TRUE(AppShowClipboardHistory(view));
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"second", "first"}));
}

// The history's order by date is its own: a tab sorted by size that showed it and then leaves
// it, by a folder, by Back or for another tab's folder, shows the next folder by size again.
TEST_F(ClipboardViewTest, LeavingTheHistoryGivesTheTabItsOwnSortBack) {
  Copy("entry");
  TestDir dir;
  enum Leave { ByFolder, ByBack };
  for (Leave leave : {ByFolder, ByBack}) {
    ASSERT_TRUE(AppGoDir(view, S(dir.path)));
    view->sortColumn = 1;  // size
    view->sortDesc = 0;
    ASSERT_TRUE(AppShowClipboardHistory(view));
    EXPECT_EQ(view->sortColumn, 2) << "the history shows by date";
    EXPECT_EQ(view->sortDesc, 1);
    if (leave == ByFolder) {
      ASSERT_TRUE(AppGoDir(view, S(dir.path)));
    } else {
      ASSERT_TRUE(AppGoBack(view));
    }
    EXPECT_EQ(Text(view->list.dir), dir.path) << leave;
    EXPECT_EQ(view->sortColumn, 1) << leave;
    EXPECT_EQ(view->sortDesc, 0) << leave;
  }
  // Back into the history shows it by date again, and out once more gives the size order back.
  ASSERT_TRUE(AppGoBack(view));
  ASSERT_TRUE(view->list.isSpecial);
  EXPECT_EQ(view->sortColumn, 2);
  ASSERT_TRUE(AppGoFwd(view));
  EXPECT_EQ(view->sortColumn, 1);
}

TEST_F(ClipboardViewTest, AnEntryOpensReadOnlyAndSearchable) {
  Copy("first");
  Copy("entry text\nwith a needle inside");
  ASSERT_TRUE(AppShowClipboardHistory(view));
  int row = -1;
  for (int r = 0; r < view->list.count; r++)
    if (Text(FileRowLabel(view->list.rows[r])).find("needle") != std::string::npos) row = r;
  ASSERT_GE(row, 0);
  i64 id = view->list.rows[row]->itemId;
  ASSERT_TRUE(ClipboardHistoryOpenEntry(view, row));
  EXPECT_EQ(view->clipboardEntry, id);
  vorn::Ctx ctx{app, window, base::GetTempArena(), viewId, 0};
  std::vector<std::string> texts;
  vorn::ElTreeTexts(RenderClipboardEntry(view, &ctx), &texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Clipboard " + std::to_string(id) + ".txt"), texts.end());
  std::string before = Text(vorn::InputValue(&view->clipboardInput));
  EXPECT_NE(before.find("needle"), std::string::npos);
  EXPECT_FALSE(vorn::InputIsEditable(&view->clipboardInput));
  Draw();
  vorn::InputFocus(&view->clipboardInput, app, window);
  vorn::TestSimulateKeystrokes(window, "x y z backspace enter");
  EXPECT_EQ(Text(vorn::InputValue(&view->clipboardInput)), before) << "typing changes nothing";
  vorn::InputOpenSearch(&view->clipboardInput, app, window, false);
  vorn::InputSetSearchQuery(&view->clipboardInput, app, window, S("needle"), true);
  vorn::Selection found{};
  EXPECT_TRUE(vorn::InputSearchNext(&view->clipboardInput, app, window, &found)) << "searchable";
  EXPECT_EQ(before.substr(size_t(found.start), 6), "needle");
  Draw();
  vorn::HeadlessFrame frame(window, 800, 600);
  EXPECT_TRUE(frame.WritePng("clipboard_view_png", "entry.png"));
  // Entry 42's title (an entry's id is where its record starts in the store's index).
  view->clipboardEntry = 42;
  texts.clear();
  vorn::ElTreeTexts(RenderClipboardEntry(view, &ctx), &texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Clipboard 42.txt"), texts.end());
  ClipboardEntryClose(view, &ctx, nullptr);
  EXPECT_EQ(view->clipboardEntry, -1);
  EXPECT_EQ(RenderClipboardEntry(view, &ctx), nullptr);
  EXPECT_FALSE(ClipboardHistoryOpenEntry(view, view->list.count)) << "an invalid row";
}

}  // namespace
