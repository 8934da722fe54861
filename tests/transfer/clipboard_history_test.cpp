/*
 * Checks when a copied text becomes a history entry, which clipboard contents are passed over, how
 * entries are labelled, and what stays on disk after deletes and restarts. Most tests open the
 * history on an empty private folder, copy a text, poll once so the change is noticed and poll
 * again at least 150 ms later so it is stored. Labels, ids and whole texts are then read back
 * through the history, and the data file is read directly where its bytes matter. The fixture's
 * clock carries over from one copy to the next, so tests move it forward between copies.
 */
#include "transfer/clipboard_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "clipboard_history_labels.h"
#include "file_list/file_list.h"
#include "settings/app_data.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/clipboard_probes.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"

namespace {

// A test application (its in-memory clipboard) over a private data folder. The poll's clock is
// passed in, so settling is stepped without sleeping.
class ClipboardHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    // The data folder is a global, so its earlier value is kept for TearDown. The path belongs to
    // a fixture member and lasts until after TearDown has run.
    savedDir = gTestDataDir;
    gTestDataDir = S(dir.path);
  }
  void TearDown() override {
    // The history goes first, while the data folder and the application it was opened with are
    // still in place.
    ClipboardHistoryFree();
    gTestDataDir = savedDir;
    vorn::TestAppFree(app);
  }
  void Copy(const std::string& text) { vorn::ClipboardSetText(nullptr, S(text)); }
  // Polls at now and again after the change has settled; whether the second poll stored it.
  bool CopySettled(const std::string& text) {
    Copy(text);
    ClipboardHistoryPollAt(now);
    // 200 ms is past the 150 ms wait. The clock stays at the second poll's time, which is why
    // callers add more before the next copy.
    now += 200;
    return ClipboardHistoryPollAt(now);
  }
  std::vector<std::string> Labels() { return ClipboardHistoryLabels(); }
  std::vector<i64> Ids() {
    FileList list = {};
    // A failed load is recorded as a test failure, and the list that began empty is still walked
    // and freed.
    EXPECT_TRUE(ClipboardHistoryLoad(&list));
    std::vector<i64> out;
    for (int i = 0; i < list.count; i++) out.push_back(list.rows[i]->itemId);
    FileListFree(&list);
    return out;
  }
  std::string ReadEntry(i64 id) {
    base::Str t = ClipboardHistoryRead(id);
    std::string out = Text(t);
    // The text is copied out before it is given back. A deleted id comes out as an empty string.
    ClipboardHistoryFreeText(t);
    return out;
  }
  std::string DataFile() const { return dir / "MorvaneFileManager/clipboard_history_data.bin"; }

  TestDir dir;
  vorn::App* app = nullptr;
  base::Str savedDir;
  u64 now = 10000;
};

TEST_F(ClipboardHistoryTest, TextPresentAtStartIsNotRecordedAndACopyIsRecordedOnceAfterSettling) {
  // Copied before the history opens, so opening takes it as already seen and later polls ignore
  // it.
  Copy("there before");
  ASSERT_TRUE(ClipboardHistoryInit());
  EXPECT_FALSE(ClipboardHistoryPollAt(now));
  EXPECT_TRUE(Labels().empty());
  Copy("first");
  EXPECT_FALSE(ClipboardHistoryPollAt(now));        // seen, now settling
  // The wait is inclusive: noticed at 10000, the text is still held back at 10149 and stored at
  // 10150.
  EXPECT_FALSE(ClipboardHistoryPollAt(now + 149));  // not settled yet
  EXPECT_TRUE(ClipboardHistoryPollAt(now + 150));
  EXPECT_FALSE(ClipboardHistoryPollAt(now + 400));  // recorded once
  // The same text copied again is a new change and a new entry, listed newest first.
  now += 1000;
  EXPECT_TRUE(CopySettled("first"));
  now += 1000;
  EXPECT_TRUE(CopySettled("second"));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"second", "first", "first"}));
}

TEST_F(ClipboardHistoryTest, NewerChangeWhileSettlingRestartsTheWait) {
  ASSERT_TRUE(ClipboardHistoryInit());
  Copy("a");
  EXPECT_FALSE(ClipboardHistoryPollAt(now));
  Copy("b");
  EXPECT_FALSE(ClipboardHistoryPollAt(now + 100));  // b is pending from here
  // At 10200 the first change is 200 ms old, so a wait counted from it would already store here.
  // Counted from b at 10100, the wait ends at 10250.
  EXPECT_FALSE(ClipboardHistoryPollAt(now + 200));  // 100 ms after b was seen
  EXPECT_TRUE(ClipboardHistoryPollAt(now + 250));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"b"}));
}

TEST_F(ClipboardHistoryTest, FilesImagesAndSecretsAreSkippedAndTheNextTextIsRecorded) {
  ASSERT_TRUE(ClipboardHistoryInit());
  vorn::ClipboardSetPaths(nullptr, S("/tmp/a\n/tmp/b"), false);
  // Each kind of content gets two polls 200 ms apart: the first notices it, and the second would
  // store it if it were text to be kept.
  ClipboardHistoryPollAt(now);
  EXPECT_FALSE(ClipboardHistoryPollAt(now += 200));
  vorn::TestPlatformClipboardOfferImage();
  ClipboardHistoryPollAt(now += 200);
  EXPECT_FALSE(ClipboardHistoryPollAt(now += 200));
  Copy("hunter2");
  // The mark applies to what is on the clipboard now, so it has to follow the copy and come before
  // the first poll.
  vorn::TestPlatformClipboardMarkPrivate();
  EXPECT_TRUE(ClipboardIsPrivate());
  ClipboardHistoryPollAt(now += 200);
  EXPECT_FALSE(ClipboardHistoryPollAt(now += 200));
  EXPECT_TRUE(CopySettled("plain"));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"plain"}));
  // The label list alone would not show a text that was written but hidden, so the stored bytes
  // are searched too.
  EXPECT_EQ(ReadAll(DataFile()).find("hunter2"), std::string::npos);
}

TEST_F(ClipboardHistoryTest, LabelsFoldBlanksAndLongTextsKeepAShortPreviewButReadBackWhole) {
  ASSERT_TRUE(ClipboardHistoryInit());
  EXPECT_TRUE(CopySettled("  \t two\n\n  lines\t "));
  std::string big;
  for (int i = 0; i < 5000; i++) big += (char)('a' + i % 26);
  now += 1000;
  EXPECT_TRUE(CopySettled(big));
  std::vector<std::string> labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  // Blanks at both ends go, and each inner run of spaces, tabs and line breaks becomes one space.
  // The older entry is at index 1.
  EXPECT_EQ(labels[1], "two lines");
  EXPECT_EQ(labels[0], big.substr(0, 259));
  EXPECT_EQ(ReadEntry(Ids()[0]), big);
  // After a restart the preview comes from the data file: still 1,024 bytes at most.
  ClipboardHistoryFree();
  ASSERT_TRUE(ClipboardHistoryInit());
  EXPECT_EQ(Labels()[0], big.substr(0, 259));
  EXPECT_EQ(ReadEntry(Ids()[0]), big);
}

TEST_F(ClipboardHistoryTest, PreviewAndLabelEndOnACharacterBoundary) {
  ASSERT_TRUE(ClipboardHistoryInit());
  std::string text = std::string(258, 'x') + "\xC3\xA9" + "tail";  // é would end at byte 260
  EXPECT_TRUE(CopySettled(text));
  // A label holds at most 259 bytes. The two-byte character would fill bytes 259 and 260, so it is
  // dropped whole and 258 bytes remain.
  EXPECT_EQ(Labels()[0], std::string(258, 'x'));
}

TEST_F(ClipboardHistoryTest, DeletesSurviveARestartIdsAreNotReusedAndTheTextLeavesTheDisk) {
  ASSERT_TRUE(ClipboardHistoryInit());
  for (const char* t : {"one", "two-secret", "three"}) {
    now += 1000;
    ASSERT_TRUE(CopySettled(t));
  }
  std::vector<i64> ids = Ids();  // newest first
  ASSERT_EQ(ids.size(), 3u);
  i64 gen = ClipboardHistoryGeneration();
  // With the newest first, these are the entries for "two-secret" and "one".
  i64 doomed[] = {ids[1], ids[2]};
  ASSERT_TRUE(ClipboardHistoryDeleteMany(doomed, 2));
  EXPECT_GT(ClipboardHistoryGeneration(), gen);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"three"}));
  EXPECT_EQ(ReadEntry(ids[1]), "");
  EXPECT_EQ(ReadAll(DataFile()).find("two-secret"), std::string::npos);
  ClipboardHistoryFree();
  ASSERT_TRUE(ClipboardHistoryInit());
  EXPECT_EQ(Labels(), (std::vector<std::string>{"three"}));
  now += 1000;
  ASSERT_TRUE(CopySettled("four"));
  std::vector<i64> after = Ids();
  ASSERT_EQ(after.size(), 2u);
  // The new entry's id is compared with the deleted ids as well as the surviving one, after a
  // restart that could have reset the numbering.
  for (i64 old : ids) EXPECT_NE(after[0], old);
  // Ids that name nothing write nothing.
  i64 gone[] = {ids[1], 12345678};
  EXPECT_FALSE(ClipboardHistoryDeleteMany(gone, 2));
  struct stat st;
  ASSERT_EQ(stat(DataFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ClipboardHistoryTest, DamagedStoreLeavesTheHistoryUnavailableAndItsFilesAlone) {
  std::string folder = dir / "MorvaneFileManager";
  mkdir(folder.c_str(), 0700);
  std::string index = folder + "/clipboard_history.txt";
  FILE* f = fopen(index.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The first line is no index record, which is enough to make opening fail.
  fputs("garbage line\n0 1 2 clipboard\n", f);
  fclose(f);
  EXPECT_FALSE(ClipboardHistoryInit());
  FileList list = {};
  EXPECT_FALSE(ClipboardHistoryLoad(&list));
  Copy("x");
  // Polling stays callable after the failed open but stores nothing, even once the wait is over.
  EXPECT_FALSE(ClipboardHistoryPollAt(now));
  EXPECT_FALSE(ClipboardHistoryPollAt(now + 500));
  EXPECT_EQ(ReadAll(index), "garbage line\n0 1 2 clipboard\n");
}

TEST(ClipboardSettledAfterRead, KeepsOrTakesTheCountByHowTheReadEnded) {
  int failures = 0;
  // Returning 5 keeps the old count, and returning 7 accepts the new one. A read ended by another
  // change keeps 5 and does not add to the failures, since three failed reads are still needed
  // below.
  EXPECT_EQ(ClipboardSettledAfterRead(5, 7, kClipReadChanged, &failures), 5);
  EXPECT_EQ(ClipboardSettledAfterRead(5, 7, kClipReadFailed, &failures), 5);
  EXPECT_EQ(ClipboardSettledAfterRead(5, 7, kClipReadFailed, &failures), 5);
  EXPECT_EQ(ClipboardSettledAfterRead(5, 7, kClipReadFailed, &failures), 7);  // the third in a row
  EXPECT_EQ(failures, 0);
  failures = 2;
  // An empty read accepts the new count at once and clears the two earlier failures, so they
  // cannot count towards a later run of three.
  EXPECT_EQ(ClipboardSettledAfterRead(5, 7, kClipReadEmpty, &failures), 7);
  EXPECT_EQ(failures, 0);
}

}  // namespace
