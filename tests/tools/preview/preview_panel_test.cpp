// The preview panel in a headless window over a real folder: Space toggles the setting of the
// list's own kind, the panels that never show (a text tab, compact mode), a text file's first
// lines and a file's facts with what the copy button and "Copy info" copy, a FIFO named like a
// text file shown at once by its facts, several marked rows, the drag edge stopping short of the
// panes in a 600-point window, the cursor moving to another row scrolling the panel back up, and
// clipboard-history entries shown by their text or their count.

#include "tools/preview/preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "transfer/clipboard_history.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/input_state.h"
#include "window/file_list_keys.h"

namespace {

// The texts of every text element under el, in tree order, one per line.
void CollectTexts(vorn::El* el, std::string* out, int depth = 0) {
  if (!el || depth > 200) return;
  if (el->kind == vorn::ElText && el->text.s) *out += std::string(el->text.s, size_t(el->text.len)) + "\n";
  for (vorn::El* c = el->firstChild; c; c = c->next) CollectTexts(c, out, depth + 1);
}

class PreviewPanelTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    Reload();  // the settings, with each kind's default
    EnsureBindings();
    SettingsSetPreviewHeight(0);
  }
  void TearDown() override {
    PreviewShutdown();
    ViewWindowTest::TearDown();
  }
  vorn::El* Panel() { return ViewFindEl(root, "preview-panel"); }
  std::string PanelTexts() {
    std::string texts;
    CollectTexts(Panel(), &texts);
    return texts;
  }
  // Space in the list, as the list's key handler gets it.
  void Space() {
    vorn::KeyEvent ev;
    ev.key = 32;
    ev.down = true;
    FileListOnKey(view, &ctx, &ev);
    vorn::ExecDrain();
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }
  void ShowFilePreview() {
    if (!SettingsPreviewShown(1)) SettingsSetPreviewShown(1, true);
  }
  void SelectAndDraw(const std::vector<std::string>& names) {
    Select(names);
    if (names.size() == 1) view->cursor = FileListFindName(&view->list, S(names[0]));
    Draw();
  }
};

TEST_F(PreviewPanelTest, SpaceTogglesThePanelOfTheListsOwnKind) {
  ASSERT_FALSE(SettingsPreviewShown(1)) << "folders start without the panel";
  Draw();
  EXPECT_EQ(Panel(), nullptr);
  Space();
  Draw();
  EXPECT_TRUE(SettingsPreviewShown(1));
  EXPECT_NE(Panel(), nullptr);
  EXPECT_FLOAT_EQ(PreviewPanelH(view), 152);

  // The processes place keeps its own setting, on by default: Space turns only that one off.
  view->list.placeKind = kPlaceKindProcesses;
  view->list.isInfo = 1;
  ASSERT_TRUE(SettingsPreviewShown(6));
  Space();
  EXPECT_FALSE(SettingsPreviewShown(6));
  EXPECT_TRUE(SettingsPreviewShown(1));
  view->list.placeKind = 0;
  view->list.isInfo = 0;

  // Compact mode shows no panel whatever the settings say.
  view->compactMode = true;
  Draw();
  EXPECT_EQ(PreviewPanelH(view), 0);
  EXPECT_EQ(Panel(), nullptr);
  view->compactMode = false;
}

TEST_F(PreviewPanelTest, ATextTabShowsNoPanel) {
  ShowFilePreview();
  SelectAndDraw({"a.txt"});
  ASSERT_NE(Panel(), nullptr);
  // The tab turns into a text tab over the same list.
  TextEditorView* editor = NewTextEditor(S("text"), false);
  view->textEditor = editor;
  Draw();
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(PreviewPanelH(view), 0);
  view->textEditor = nullptr;
  delete editor;
}

TEST_F(PreviewPanelTest, ATextFileShowsItsLinesAndCopiesThem) {
  ASSERT_TRUE(WriteText(work + "/notes.txt", "first\r\n\tsecond\n"));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  ShowFilePreview();
  SelectAndDraw({"notes.txt"});
  EXPECT_EQ(PanelTexts(), "first\n    second\n");
  EXPECT_EQ(Std(PreviewCopyText()), "first\n    second\n");
  ASSERT_NE(ViewFindEl(root, "preview-copy"), nullptr);
  Run(kCmdPreviewCopyInfo);
  EXPECT_EQ(Clipboard(), "first\n    second\n");
}

TEST_F(PreviewPanelTest, AFileWithoutTextShowsItsFactsAndCopiesItsLabelAndFacts) {
  ShowFilePreview();
  SelectAndDraw({"report.final.pdf"});
  std::string copy = Std(PreviewCopyText());
  EXPECT_EQ(copy.rfind("report.final.pdf\nType: pdf\nSize: ", 0), 0u) << copy;
  EXPECT_NE(copy.find("\nModified: "), std::string::npos) << copy;
  std::string texts = PanelTexts();
  for (const char* shown : {"report.final.pdf\n", "Type\n", "pdf\n", "Size\n", "Modified\n"}) {
    EXPECT_NE(texts.find(shown), std::string::npos) << shown << " in\n" << texts;
  }
  Run(kCmdPreviewCopyInfo);
  EXPECT_EQ(Clipboard(), copy);

  // A folder: "Folder" and no size.
  SelectAndDraw({"photos.2024"});
  copy = Std(PreviewCopyText());
  EXPECT_EQ(copy.rfind("photos.2024\nType: Folder\nModified: ", 0), 0u) << copy;
}

TEST_F(PreviewPanelTest, AFifoNamedLikeATextFileShowsItsFactsAtOnce) {
  ASSERT_EQ(mkfifo((work + "/pipe.txt").c_str(), 0600), 0);
  ASSERT_TRUE(AppGoDir(view, S(work)));
  ShowFilePreview();
  SelectAndDraw({"pipe.txt"});  // a blocking read would never come back
  std::string copy = Std(PreviewCopyText());
  EXPECT_EQ(copy.rfind("pipe.txt\nType: txt\n", 0), 0u) << copy;
}

TEST_F(PreviewPanelTest, SeveralMarkedRowsShowTheirCountAndNothingToCopy) {
  ShowFilePreview();
  SelectAndDraw({"a.txt", "b.txt"});
  EXPECT_EQ(PanelTexts(), "2 items selected\n");
  EXPECT_EQ(ViewFindEl(root, "preview-copy"), nullptr);
  SelectAndDraw({});
  EXPECT_EQ(PanelTexts(), "Select a file to preview it\n");
  SelectAndDraw({".."});  // the way up is no file
  EXPECT_EQ(PanelTexts(), "Select a file to preview it\n");
}

TEST_F(PreviewPanelTest, TheEdgeStopsShortOfThePanesIn600Points) {
  ShowFilePreview();
  vorn::TestSimulateResize(window, kW, 600);
  SelectAndDraw({"a.txt"});
  vorn::El* edge = ViewFindEl(root, "preview-edge");
  ASSERT_NE(edge, nullptr);
  float top = view->previewBounds.y;
  ASSERT_GT(top, 0);
  base::PointF at{view->previewBounds.x + 200, top + 2};
  vorn::TestSimulateMouseDown(window, at, vorn::MouseLeft, vorn::Modifiers{}, 1);
  vorn::TestSimulateMouseMove(window, base::PointF{at.x, top - 60}, true, vorn::MouseLeft, vorn::Modifiers{});
  Draw();
  EXPECT_EQ(SettingsPreviewHeight(), 152 + 60) << "the edge follows the pointer";
  vorn::TestSimulateMouseMove(window, base::PointF{at.x, 5}, true, vorn::MouseLeft, vorn::Modifiers{});
  vorn::TestSimulateMouseUp(window, base::PointF{at.x, 5}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  Draw();
  EXPECT_EQ(SettingsPreviewHeight(), 340) << "600 points less the 260 the panes keep";
}

TEST_F(PreviewPanelTest, AnotherRowScrollsThePanelBackToTheTop) {
  std::string lines;
  for (int i = 0; i < 40; i++) lines += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(WriteText(work + "/long.txt", lines));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  ShowFilePreview();
  SelectAndDraw({"long.txt"});
  Draw();  // the scroll area's content height is known from the first frame
  base::PointF over{view->previewBounds.x + 100, view->previewBounds.y + 60};
  vorn::TestSimulateScrollWheel(window, over, base::PointF{0, -90}, vorn::Modifiers{});
  Draw();
  EXPECT_GT(view->previewScroll, 0) << "the wheel over the panel scrolls the panel";
  SelectAndDraw({"a.txt"});
  EXPECT_EQ(view->previewScroll, 0);
}

TEST_F(PreviewPanelTest, ClipboardEntriesShowTheirTextOrTheirCount) {
  ASSERT_TRUE(ClipboardHistoryInit());
  u64 now = 10000;
  for (const char* text : {"first copied text", "second copied text"}) {
    vorn::ClipboardSetText(nullptr, S(text));
    ClipboardHistoryPollAt(now);
    now += 200;
    ASSERT_TRUE(ClipboardHistoryPollAt(now)) << text;
  }
  FileListFree(&view->list);
  ASSERT_TRUE(ClipboardHistoryLoad(&view->list));
  ASSERT_EQ(PreviewKindOf(view), 3);
  ASSERT_TRUE(SettingsPreviewShown(3)) << "on by default";
  std::vector<int> entries;
  for (int i = 0; i < view->list.count; i++) {
    if (!view->list.rows[i]->isHeader) entries.push_back(i);
  }
  ASSERT_EQ(entries.size(), 2u);
  for (int i : entries) FileRowSetSelected(view->list.rows[i], true);
  Draw();
  EXPECT_EQ(PanelTexts(), "2 items selected\n");
  EXPECT_EQ(ViewFindEl(root, "preview-copy"), nullptr) << "nothing to copy";

  FileRowSetSelected(view->list.rows[entries[0]], false);
  Draw();
  base::Str entry = ClipboardHistoryRead(view->list.rows[entries[1]]->itemId);
  const std::string shown = Text(entry);
  ClipboardHistoryFreeText(entry);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(Std(PreviewCopyText()), shown);
  EXPECT_EQ(Std(vorn::InputValue(&view->previewInput)), shown) << "the entry's text in the read-only area";
  EXPECT_NE(ViewFindEl(root, "preview-copy"), nullptr);
  Run(kCmdPreviewCopyInfo);
  EXPECT_EQ(Clipboard(), shown);
  ClipboardHistoryFree();
}

}  // namespace
