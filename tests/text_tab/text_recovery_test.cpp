// The disk-change check of a shown text tab on the headless platform with its pinned clock: an
// unmodified text follows its file, a modified one gets the bar with Reload and Keep mine, a
// deleted file gets its own bar with OK, and the check waits a second between looks. The test
// sets each rewritten file's modification time itself, so no change hides inside one clock tick.
#include "text_tab/text_recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_view.h"
#include "app/feature_timers.h"
#include "el_tree.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab_fixture.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace {

class TextDiskTest : public TextTabFixture {
 protected:
  // Rewrites the file as another program would, with a modification time of its own.
  void Rewrite(const std::string& path, const std::string& bytes, long seconds) {
    Write(PathName(path), bytes);
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string PathName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  // A second passes and the shown tab's file is looked at.
  void Check(TextEditorView* editor) {
    vorn::TestAdvanceClock(app, 1000);
    vorn::Ctx c = Ctx();
    TextDiskCheck(editor, &c);
  }
  std::vector<std::string> BarTexts(TextEditorView* editor) {
    vorn::Ctx c = Ctx();
    std::vector<std::string> out;
    vorn::ElTreeTexts(RenderTextDiskBar(view, &c, editor), &out);
    return out;
  }
  void Edit(TextEditorView* editor, const char* text) {
    vorn::Selection at{0, 0};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S(text)));
    editor->modified = true;
  }
  void Click(void (*listener)(AppView*, vorn::Ctx*, const vorn::ClickEvent*, u64), TextEditorView* editor) {
    vorn::Ctx c = Ctx();
    listener(view, &c, nullptr, (u64)(uintptr_t)editor);
  }
  static std::string Text(TextEditorView* editor) { return Std(vorn::InputValue(&editor->state)); }
};

// Unmodified text takes the file's new bytes within a second of the change, without a bar; a
// change of the bytes alone (same size) counts, and nothing is read before the second is up.
TEST_F(TextDiskTest, UnmodifiedTextFollowsItsFile) {
  std::string path = Write("a.txt", "one\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Rewrite(path, "two, longer\n", 1000000);
  vorn::Ctx c = Ctx();
  TextDiskCheck(editor, &c);
  EXPECT_EQ(Text(editor), "one\n") << "within the second since the last look nothing is read";
  Check(editor);
  EXPECT_EQ(Text(editor), "two, longer\n");
  EXPECT_FALSE(editor->modified);
  EXPECT_TRUE(BarTexts(editor).empty());

  Rewrite(path, "TWO, LONGER\n", 1000001);
  Check(editor);
  EXPECT_EQ(Text(editor), "TWO, LONGER\n") << "the same size with another time is a change";
}

// Modified text keeps its edits and shows the bar. Keep mine hides it until the file changes
// again; Reload then takes the file's bytes and drops the edits.
TEST_F(TextDiskTest, ModifiedTextShowsTheBarWithReloadAndKeepMine) {
  std::string path = Write("notes.txt", "disk\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  Edit(editor, "mine ");
  Rewrite(path, "theirs\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "mine disk\n");
  EXPECT_TRUE(editor->modified);
  std::vector<std::string> texts = BarTexts(editor);
  for (const char* s : {"notes.txt was changed by another program.", "Reload", "Keep mine"}) {
    EXPECT_TRUE(Has(texts, s)) << s;
  }

  Click(&DiskOnKeep, editor);
  EXPECT_TRUE(BarTexts(editor).empty());
  EXPECT_EQ(Text(editor), "mine disk\n");
  EXPECT_TRUE(editor->modified) << "the text stays modified";
  Check(editor);
  EXPECT_TRUE(BarTexts(editor).empty()) << "the change the user saw is not reported again";

  Rewrite(path, "theirs again\n", 1000002);
  Check(editor);
  ASSERT_TRUE(Has(BarTexts(editor), "Reload"));
  Click(&DiskOnReload, editor);
  EXPECT_EQ(Text(editor), "theirs again\n");
  EXPECT_FALSE(editor->modified);
  EXPECT_TRUE(BarTexts(editor).empty());
}

// A deleted file gets its own bar with OK; OK hides it while the file stays missing; saving
// writes the file again. A deleted file that comes back is followed as before.
TEST_F(TextDiskTest, ADeletedFileGetsItsOwnBar) {
  std::string path = Write("gone.txt", "text\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(unlink(path.c_str()), 0);
  Check(editor);
  std::vector<std::string> texts = BarTexts(editor);
  EXPECT_TRUE(Has(texts, "gone.txt was deleted. Saving writes it again.")) << texts.size();
  EXPECT_TRUE(Has(texts, "OK"));
  EXPECT_FALSE(Has(texts, "Reload"));
  EXPECT_EQ(Text(editor), "text\n") << "the text stays";

  Click(&DiskOnKeep, editor);
  EXPECT_TRUE(BarTexts(editor).empty());
  Check(editor);
  EXPECT_TRUE(BarTexts(editor).empty()) << "OK holds while the file stays missing";

  Rewrite(path, "back\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "back\n") << "unmodified text follows the file that came back";
  EXPECT_FALSE(editor->deletedOnDisk);

  Edit(editor, "x");
  ASSERT_EQ(unlink(path.c_str()), 0);
  Check(editor);
  ASSERT_TRUE(Has(BarTexts(editor), "OK"));
  vorn::Ctx c = Ctx();
  ASSERT_TRUE(TextEditorSave(editor, &c));
  EXPECT_EQ(ReadAll(path), "xback\n");
  EXPECT_TRUE(BarTexts(editor).empty());
}

// The shown tab's file is looked at on a timer of the window's own, so a change is followed while
// the window draws nothing; a hex tab and a tab with a source name want no such timer.
TEST_F(TextDiskTest, AnIdleWindowFollowsItsFileOnItsTimer) {
  std::string path = Write("idle.txt", "one\n");
  TextEditorView* editor = OpenPath(path);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(FeatWanted(view, kFeatTextDisk));
  AppSyncFeatureTimers(view);
  ASSERT_NE(view->featureTimers[kFeatTextDisk], 0);
  vorn::TestRunUntilParked(app);
  Rewrite(path, "two, longer\n", 1000000);
  vorn::TestAdvanceClock(app, 1600);  // past the second since the last look, and a tick of 500 ms
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Text(editor), "two, longer\n");

  TextEditorView* hex = OpenPath(Write("bytes.bin", std::string(64, '\0')), true, true);
  ASSERT_NE(hex, nullptr);
  ASSERT_NE(hex->hex, nullptr);
  EXPECT_FALSE(FeatWanted(view, kFeatTextDisk)) << "a hex tab";
  std::string copy = Write("copy.txt", "one\n");
  ASSERT_TRUE(AppOpenTextPath(app, nullptr, S(copy), false, S("remote:/copy.txt"), false));
  TextEditorView* remote = FindEditor(S(copy));
  ASSERT_NE(remote, nullptr);
  Take(remote);
  EXPECT_FALSE(FeatWanted(view, kFeatTextDisk)) << "a tab with a source name";
}

// A tab with a source name (the local copy of a remote file) is never checked: its file is the
// program's own copy.
TEST_F(TextDiskTest, ATabWithASourceNameIsNotChecked) {
  std::string path = Write("copy.txt", "one\n");
  ASSERT_TRUE(AppOpenTextPath(app, nullptr, S(path), false, S("remote:/copy.txt"), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  Take(editor);
  Rewrite(path, "two, longer\n", 1000000);
  Check(editor);
  EXPECT_EQ(Text(editor), "one\n");
}

}  // namespace
