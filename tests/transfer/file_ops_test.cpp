// The file operation dialogs in a headless window that draws the whole file-manager view over a
// folder of its own ("work", with "target" and "target2" beside it): copy and move to another pane
// with none, one and two other panes; the proposed archive and checksum names; the format and
// algorithm buttons; which forms OK accepts; OK starting a transfer of the right kind with the
// right sources, folder and name; a relative archive folder taken inside the current folder; the
// remembered format and algorithm; the copy question travelling with its tab; Escape. The copy
// and archive dialogs are kept as pictures in both themes (folder "file_ops_png").

#include "transfer/file_ops.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/windows.h"
#include "build_view.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "fs/archive/archive_writer.h"
#include "fs/archive/fs_archive.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/digests.h"
#include "transfer/file_transfer.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/color.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

using vorn::El;

// Size of the pictures and of the window the last test opens; the dialogs measured here, 420 and
// 660 wide, fit inside it.
constexpr int kW = 1000, kH = 640;

// Every text of the subtree in tree order, each followed by '|'.
std::string FoTexts(const El* el, int depth = 0) {
  // A null element gives an empty string, so a dialog that was not found fails the text checks
  // instead of crashing the test. The depth limit ends the recursion on a tree nested past 200
  // levels.
  if (!el || depth > 200) return std::string();
  std::string out = el->text.len > 0 ? std::string(el->text.s, size_t(el->text.len)) + "|" : std::string();
  for (const El* c = el->firstChild; c; c = c->next) out += FoTexts(c, depth + 1);
  return out;
}

// Splits a block of strings that each end in a zero byte, the last followed by an empty string:
// "a\0b\0\0" gives {"a", "b"}. A null block gives an empty list. The block stays the caller's to
// free.
std::vector<std::string> FoSourceList(const char* block) {
  std::vector<std::string> out;
  for (const char* p = block; p && *p; p += strlen(p) + 1) out.emplace_back(p);
  return out;
}

// The ASSERTs return from this helper alone: a failed write marks the test as failed, but the
// caller runs on.
void FoWrite(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  close(fd);
}

// Adds two destination folders to the base fixture, together with helpers that drive the dialogs
// by element id. The tests read the outcome from the view's own fields (copyFilesMode,
// archiveDialogOpen, checksumDialogOpen, transfers) and not from the drawing alone.
class FileOpsTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    target = dir / "target";
    target2 = dir / "target2";
    for (const std::string& d : {target, target2}) mkdir(d.c_str(), 0755);
  }
  // Several tests end with a transfer still listed. It is freed here, before the base fixture's
  // TearDown, because the call still needs the view.
  void TearDown() override {
    FileTransferFreeView(view);
    ViewWindowTest::TearDown();
  }

  // Splits off a pane per folder, each showing it, then shows `shown` in the last, focused, one.
  void PanesShowing(const std::vector<std::string>& others, const std::string& shown) {
    // Each round shows a folder in the focused pane and then splits a new pane off to its right,
    // which takes the focus for the next folder. {target, target2} with work gives target,
    // target2, work from left to right; an empty list leaves the one pane showing work.
    for (const std::string& other : others) {
      ASSERT_TRUE(AppGoDir(view, S(other)));
      AppSplitDock(view, nullptr, vorn::DockDropRight);
    }
    ASSERT_TRUE(AppGoDir(view, S(shown)));
  }
  // Null when no element of the tree has the id, which the tests also use to check that a dialog
  // is not shown.
  El* Find(const std::string& id) { return ViewFindEl(root, id); }
  // Clicks the middle of the element: one at (100, 40) sized 60 by 20 is clicked at (130, 50). The
  // draw afterwards brings the tree up to date for the next Find. An id that is not found ends
  // this helper but not the test.
  void Click(const std::string& id) {
    El* el = Find(id);
    ASSERT_NE(el, nullptr) << id;
    vorn::TestSimulateClick(window, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2},
                            vorn::Modifiers{});
    Draw();
  }
  std::string Value(vorn::InputState* input) { return Std(vorn::InputValue(input)); }
  // Takes the selection as byte offsets with start not after end: 0 to 12 in "report.final.zip"
  // gives "report.final".
  std::string SelectedText(vorn::InputState* input) {
    std::string v = Value(input);
    return v.substr(size_t(input->selection.start), size_t(input->selection.end - input->selection.start));
  }
  // Replaces the whole value at once instead of sending keys, so a loop can reuse an open dialog
  // without clearing the field first.
  void Type(vorn::InputState* input, const std::string& text) {
    vorn::InputSetValue(input, S(text));
    Settle();
  }
  // Waits for the worker of the only transfer; false after five seconds.
  bool WaitDone(FileTransfer* t) {
    for (int i = 0; i < 500; i++) {
      // The worker thread sets the flag, so it is read under the transfer's mutex. The lock is
      // dropped before the sleep, or the worker would be held up for as long as this waits.
      t->mu.Lock();
      bool done = t->done;
      t->mu.Unlock();
      if (done) return true;
      usleep(10000);
    }
    return false;
  }

  std::string target, target2;
};

// --- Copy and move to another pane ---

TEST_F(FileOpsTest, SelectedSourcesAreFullPathsInListOrder) {
  EXPECT_EQ(SelectedSourcesDup(view), nullptr) << "nothing selected";
  Select({"c.txt", "photos.2024", "a.txt"});
  char* block = SelectedSourcesDup(view);
  // An empty selection gives null and not an empty block, so callers can test the pointer alone.
  ASSERT_NE(block, nullptr);
  // Folders first, then files by name: the list's own order.
  EXPECT_EQ(FoSourceList(block), (std::vector<std::string>{work + "/photos.2024", work + "/a.txt", work + "/c.txt"}));
  // The block belongs to the caller and comes from malloc's family, hence free.
  free(block);
  // The clipboard history and place lists hold no sources.
  view->list.isSpecial = 1;
  // The three rows are still selected, so it is the special flag alone that makes the result null.
  EXPECT_EQ(SelectedSourcesDup(view), nullptr);
  view->list.isSpecial = 0;
}

struct PaneCase {
  int others;           // other panes showing a folder
  const char* message;  // the copy question with <target> for the folder; empty: none asked
  bool warned;
};

class FileOpsPanesTest : public FileOpsTest, public testing::WithParamInterface<PaneCase> {};

// Each case runs copy and then move in the same window. The Cancel click at the end of an asked
// round is what lets the second round start with no question open.
TEST_P(FileOpsPanesTest, CopyAndMoveAskOnlyWithExactlyOneOtherPane) {
  const PaneCase& c = GetParam();
  std::vector<std::string> others(c.others == 0 ? 0 : c.others == 1 ? 1 : 2);
  // Fills the list from the front: one other pane shows target, two show target and target2.
  if (c.others >= 1) others[0] = target;
  if (c.others >= 2) others[1] = target2;
  PanesShowing(others, work);
  Select({"a.txt", "b.txt", "c.txt"});
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
    Run(move ? kCmdMoveToOtherPane : kCmdCopyToOtherPane);
    std::string expected = c.message;
    if (expected.empty()) {
      EXPECT_EQ(view->copyFilesMode, 0);
      EXPECT_EQ(Find("dialog-copy-files"), nullptr);
      EXPECT_FALSE(AppOverlayOpen(view, false));
    } else {
      // The case text is written for a copy with a placeholder of 8 characters. A move also swaps
      // the first four letters, so "Copy 3 items to <target>?" becomes "Move 3 items to", the real
      // path and a question mark.
      expected.replace(expected.find("<target>"), 8, target);
      if (move) expected.replace(0, 4, "Move");
      // The mode holds 0 for no question, 1 for a copy and 2 for a move.
      EXPECT_EQ(view->copyFilesMode, move ? 2 : 1);
      EXPECT_EQ(Std(view->copyFilesDest), target);
      EXPECT_TRUE(AppOverlayOpen(view, false)) << "list keys and clicks go to the dialog";
      std::string texts = FoTexts(Find("dialog-copy-files"));
      EXPECT_NE(texts.find(move ? "Move files|" : "Copy files|"), std::string::npos) << texts;
      EXPECT_NE(texts.find(expected + "|"), std::string::npos) << texts;
      // The bars on both sides demand a text that is exactly the label. The title "Copy files" and
      // the question "Copy 3 items to" also begin with the word, but neither matches "|Copy|".
      EXPECT_NE(texts.find(move ? "|Move|" : "|Copy|"), std::string::npos) << "the OK label: " << texts;
      Click("dialog-copy-files-cancel");
      EXPECT_EQ(view->copyFilesMode, 0);
    }
    // The list was emptied at the start of the round, so a warning found here comes from this
    // command and not from the copy round before it.
    const AppNotification* notice = AppNewestNotification(view);
    if (c.warned) {
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(Std(notice->message), "More than one pane to copy to. Pick one in the context menu.");
      EXPECT_EQ(notice->type, vorn::component::NotificationWarning);
    } else {
      EXPECT_EQ(notice, nullptr);
    }
    EXPECT_EQ(view->transfers.len, 0) << "nothing starts before OK";
  }
}

// No other pane: nothing is asked and nothing is said. One: the question. Two: no question but a
// warning, since the destination would be a guess.
INSTANTIATE_TEST_SUITE_P(OtherPanes, FileOpsPanesTest,
                         testing::Values(PaneCase{0, "", false}, PaneCase{1, "Copy 3 items to <target>?", false},
                                         PaneCase{2, "", true}));

TEST_F(FileOpsTest, OneItemIsNoPlural) {
  PanesShowing({target}, work);
  Select({"a.txt"});
  Run(kCmdCopyToOtherPane);
  // The question mark and the bar end the match, so the path must be complete and be the last
  // thing in the question.
  EXPECT_NE(FoTexts(Find("dialog-copy-files")).find("Copy 1 item to " + target + "?|"), std::string::npos);
}

TEST_F(FileOpsTest, NothingIsAskedWithoutSelectionOrOutsideAFolder) {
  PanesShowing({target}, work);
  Run(kCmdCopyToOtherPane);
  EXPECT_EQ(view->copyFilesMode, 0) << "nothing selected";
  Select({"a.txt"});
  // Called directly because the command finds a destination by itself; with a.txt selected, the
  // empty destination is the one thing that can stop the question.
  AppAskCopyFilesTo(view, &ctx, base::Str(), false);
  EXPECT_EQ(view->copyFilesMode, 0) << "no destination";
  view->list.isSpecial = 1;
  // The selection and the destination are both valid here, which leaves the special flag as the
  // reason for refusing. One check after the three calls covers all three dialogs.
  AppAskCopyFilesTo(view, &ctx, S(target), false);
  AppAskMakeArchive(view, &ctx);
  AppAskCreateChecksums(view, &ctx);
  view->list.isSpecial = 0;
  EXPECT_FALSE(FileOpDialogsOpen(view)) << "a special list";
}

// Runs both kinds to the end on disk. The first round copies a.txt and c.txt and leaves them in
// work; the second moves b.txt and c.txt, which is why c.txt must still be there.
TEST_F(FileOpsTest, OkCopiesOrMovesTheSelectionIntoTheOtherPane) {
  struct {
    CmdId cmd;
    TransferKind kind;
    bool byEnter;
  } cases[] = {{kCmdCopyToOtherPane, TransferKindCopy, false}, {kCmdMoveToOtherPane, TransferKindMove, true}};
  PanesShowing({target}, work);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(AppGoDir(view, S(work)));
    const std::string name = c.kind == TransferKindCopy ? "a.txt" : "b.txt";
    Select({name, "c.txt"});
    Run(c.cmd);
    ASSERT_NE(view->copyFilesMode, 0);
    if (c.byEnter) {
      // Nothing is focused by hand first: the open question has to take Enter by itself.
      vorn::TestSimulateKeystrokes(window, "enter");
      Draw();
    } else {
      Click("dialog-copy-files-ok");
    }
    EXPECT_EQ(view->copyFilesMode, 0) << "closed";
    ASSERT_EQ(view->transfers.len, 1);
    FileTransfer* t = view->transfers[0];
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(Std(t->dest), target);
    ASSERT_EQ(t->sources.len, 2);
    EXPECT_EQ(Std(t->sources[0]), work + "/" + name);
    EXPECT_EQ(Std(t->sources[1]), work + "/c.txt");
    ASSERT_TRUE(WaitDone(t));
    // Relies on a.txt and b.txt holding their own names as content.
    EXPECT_EQ(ReadAll(target + "/" + name), name);
    EXPECT_EQ(PathExists(work + "/" + name), c.kind == TransferKindCopy);
    // Empties the list, so that transfers[0] in the next round is the new transfer and the length
    // check of 1 holds.
    FileTransferFreeView(view);
    ASSERT_EQ(view->transfers.len, 0);
    // The move round sends c.txt to the same folder. With the copy still there the worker would
    // meet a file of that name and have a conflict to settle, which nobody answers here.
    if (c.kind == TransferKindCopy) unlink((target + "/c.txt").c_str());
  }
}

TEST_F(FileOpsTest, TheCopyQuestionStaysWithItsTab) {
  PanesShowing({target}, work);
  Select({"a.txt"});
  Run(kCmdCopyToOtherPane);
  ASSERT_EQ(view->copyFilesMode, 1);
  // Remembers the pane, because going back needs both the pane and the tab's index; the tab that
  // asked is index 0.
  const int leaf = view->dockFocused;
  AppNewTab(view, &ctx);
  Settle();
  EXPECT_EQ(view->copyFilesMode, 0) << "the new tab asked nothing";
  EXPECT_EQ(Find("dialog-copy-files"), nullptr);
  AppActivateTab(view, &ctx, leaf, 0);
  Settle();
  EXPECT_EQ(view->copyFilesMode, 1);
  EXPECT_EQ(Std(view->copyFilesDest), target);
  EXPECT_NE(Find("dialog-copy-files"), nullptr);
}

// --- Proposed names ---

struct NameCase {
  const char* folder;  // "work" or "/"
  std::vector<std::string> selected;
  const char* archive;      // proposed with the zip format
  const char* archiveBase;  // selected in the field
  const char* checksums;    // proposed with SHA-256
  const char* checksumsBase;
};

// An archive name drops a file's last extension (report.final.pdf gives report.final.zip), but a
// folder's dot and a leading dot are part of the name and stay. A checksum name keeps the full
// name, giving report.final.pdf.sha256. Several items take the current folder's name, and where
// that is empty a fixed word stands in.
TEST_F(FileOpsTest, ProposedArchiveAndChecksumNames) {
  const NameCase cases[] = {
      {"work", {"report.final.pdf"}, "report.final.zip", "report.final", "report.final.pdf.sha256", "report.final.pdf"},
      {"work", {"photos.2024"}, "photos.2024.zip", "photos.2024", "photos.2024.sha256", "photos.2024"},
      {"work", {".bashrc"}, ".bashrc.zip", ".bashrc", ".bashrc.sha256", ".bashrc"},
      {"work", {"a.txt", "b.txt", "c.txt"}, "work.zip", "work", "work.sha256", "work"},
      // The root's base name is empty.
      {"/", {}, "archive.zip", "archive", "checksums.sha256", "checksums"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.archive);
    std::string folder = std::string(c.folder) == "work" ? work : "/";
    ASSERT_TRUE(AppGoDir(view, S(folder)));
    // Two entries are needed: with a single one the proposed name would come from that entry and
    // differ between machines.
    if (c.selected.empty()) {
      // Two entries of the root, whatever they are.
      int picked = 0;
      for (int i = 0; i < view->list.count && picked < 2; i++) {
        if (view->list.rows[i]->name.len > 0 && Std(view->list.rows[i]->name) != "..") {
          FileRowSetSelected(view->list.rows[i], true);
          picked++;
        }
      }
      ASSERT_EQ(picked, 2);
    } else {
      Select(c.selected);
    }
    Run(kCmdCreateArchive);
    ASSERT_TRUE(view->archiveDialogOpen);
    EXPECT_EQ(Value(&view->archiveNameInput), c.archive);
    // The selection stops before the suffix, so typing at once replaces the name and keeps the
    // extension.
    EXPECT_EQ(SelectedText(&view->archiveNameInput), c.archiveBase);
    EXPECT_TRUE(view->archiveNameInput.focused);
    EXPECT_EQ(Value(&view->archiveDirInput), folder) << "no other pane: the current folder";
    Click("dialog-make-archive-cancel");
    EXPECT_FALSE(view->archiveDialogOpen);
    Run(kCmdCreateChecksums);
    ASSERT_TRUE(view->checksumDialogOpen);
    EXPECT_EQ(Value(&view->checksumNameInput), c.checksums);
    EXPECT_EQ(SelectedText(&view->checksumNameInput), c.checksumsBase);
    Click("dialog-create-checksums-cancel");
    EXPECT_FALSE(view->checksumDialogOpen);
  }
}

TEST_F(FileOpsTest, ArchiveFolderIsTheOnlyOtherPaneOutsideArchives) {
  // An archive the other pane can show from inside.
  std::string inside;
  // A fatal failure inside the helper returns from the helper alone; this wrapper stops the test
  // too, before an empty path is used.
  ASSERT_NO_FATAL_FAILURE(MakeBoxZip(&inside));

  // One other pane on a plain folder is proposed, even when the current pane is inside an archive
  // (last case). With two other panes, or one that shows the inside of an archive, the current
  // folder is proposed.
  struct {
    std::vector<std::string> others;
    std::string shown, folder;
  } cases[] = {
      {{target}, work, target},
      {{target, target2}, work, work},
      {{inside}, work, work},
      {{target}, inside, target},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " from " + c.shown);
    // A fresh window layout per case: one pane over the current folder.
    AppTabsDestroy(view);
    AppTabsInit(view);
    PanesShowing(c.others, c.shown);
    // Also holds in the last case, so a list shown from inside an archive counts as a real folder
    // here and its items can be packed.
    ASSERT_TRUE(FileListIsRealDir(&view->list));
    Select({"a.txt"});
    Run(kCmdCreateArchive);
    ASSERT_TRUE(view->archiveDialogOpen);
    EXPECT_EQ(Value(&view->archiveDirInput), c.folder);
    Click("dialog-make-archive-cancel");
  }
  // Inside an archive with no other pane the field stays empty and OK stays off until a folder
  // is typed.
  AppTabsDestroy(view);
  AppTabsInit(view);
  ASSERT_TRUE(AppGoDir(view, S(inside)));
  Select({"a.txt"});
  Run(kCmdCreateArchive);
  ASSERT_TRUE(view->archiveDialogOpen);
  EXPECT_EQ(Value(&view->archiveDirInput), "");
  Click("dialog-make-archive-ok");
  EXPECT_TRUE(view->archiveDialogOpen) << "OK is off";
  Type(&view->archiveDirInput, target);
  Click("dialog-make-archive-ok");
  EXPECT_FALSE(view->archiveDialogOpen);
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_EQ(Std(view->transfers[0]->dest), target);
}

// --- Format and algorithm buttons ---

TEST_F(FileOpsTest, FormatButtonsReplaceTheArchiveSuffix) {
  // The suffix is taken off as a whole: x.tar.bz2 becomes x.tar.gz and not x.tar.tar.gz. Letter
  // case does not matter (x.TGZ becomes x.7z), and an ending that is no archive suffix stays, so
  // report.final becomes report.final.zip.
  struct {
    const char *name, *button, *result;
  } cases[] = {
      {"x.tar.bz2", "archive-format-4", "x.tar.gz"},
      {"x.cbz", "archive-format-4", "x.tar.gz"},
      {"report.final", "archive-format-1", "report.final.zip"},
      {"a.7z", "archive-format-7", "a.tar.zst"},
      {"x.TGZ", "archive-format-2", "x.7z"},
  };
  Select({"a.txt"});
  Run(kCmdCreateArchive);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog stays open across the cases. The second one clicks the same button as the first,
    // so a click on the format already chosen must still rewrite the name.
    Type(&view->archiveNameInput, c.name);
    Click(c.button);
    EXPECT_EQ(Value(&view->archiveNameInput), c.result);
    // The click on the button must not keep the keyboard: the name field has it again afterwards.
    EXPECT_TRUE(view->archiveNameInput.focused);
  }
}

TEST_F(FileOpsTest, AlgorithmButtonsReplaceOnlyAChecksumExtension) {
  struct {
    const char *name, *button, *result;
  } cases[] = {
      {"a.sha", "checksum-md5", "a.md5"},
      {"a.txt", "checksum-sha1", "a.txt.sha1"},
      {"x.SHA256", "checksum-sha1", "x.sha1"},
      {"sums.md5", "checksum-sha256", "sums.sha256"},
  };
  Select({"a.txt"});
  Run(kCmdCreateChecksums);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Type(&view->checksumNameInput, c.name);
    Click(c.button);
    EXPECT_EQ(Value(&view->checksumNameInput), c.result);
  }
}

// --- OK ---

TEST_F(FileOpsTest, ChecksumOkTakesOnlyAValidNameWithAKnownExtension) {
  // The refused names each fail for their own reason: an unknown extension, a slash, nothing
  // before the extension, and a trailing space that makes the extension unknown. For these rows
  // algo is a filler that is never compared.
  struct {
    const char* name;
    bool starts;
    ChecksumAlgo algo;
  } cases[] = {
      {"sums.sha", true, kChecksumSha1},
      {"sums.crc", false, 0},
      {"bad/name.md5", false, 0},
      {".md5", false, 0},
      {"sums.md5 ", false, 0},
      {"sums.MD5", true, kChecksumMd5},
      {"sums.sha256", true, kChecksumSha256},
  };
  Select({"a.txt", "b.txt"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew in each round, since an accepted name closes the dialog and a refused one is
    // cancelled at the end of its round.
    Run(kCmdCreateChecksums);
    ASSERT_TRUE(view->checksumDialogOpen);
    Type(&view->checksumNameInput, c.name);
    Click("dialog-create-checksums-ok");
    EXPECT_EQ(view->checksumDialogOpen, !c.starts);
    ASSERT_EQ(view->transfers.len, c.starts ? 1 : 0);
    if (c.starts) {
      FileTransfer* t = view->transfers[0];
      EXPECT_EQ(t->kind, TransferKindChecksums);
      EXPECT_EQ(t->checksumAlgo, c.algo);
      EXPECT_EQ(Std(t->dest), work) << "written into the current folder";
      EXPECT_EQ(Std(t->outName), c.name);
      ASSERT_EQ(t->sources.len, 2);
      EXPECT_EQ(Std(t->sources[0]), work + "/a.txt");
      FileTransferFreeView(view);
    } else {
      Click("dialog-create-checksums-cancel");
    }
  }
}

// The first five rows each break one rule: an unsupported suffix, no suffix, no folder, a colon in
// the name, and a folder inside an archive. The last row is the one that starts.
TEST_F(FileOpsTest, ArchiveOkTakesAValidNameAndAFolderOutsideArchives) {
  struct {
    const char *name, *folder;
    bool starts;
  } cases[] = {
      {"x.rar", "<target>", false},
      {"x", "<target>", false},
      {"x.zip", "", false},
      {"a:b.zip", "<target>", false},
      {"x.zip", "archive:///y.zip!/", false},
      {"x.tar.zst", "<target>", true},
  };
  Select({"a.txt", "photos.2024"});
  for (const auto& c : cases) {
    // The archive is really written: into the test's own folder, never a shared one.
    std::string folder = std::string(c.folder) == "<target>" ? target : std::string(c.folder);
    SCOPED_TRACE(std::string(c.name) + " in " + folder);
    Run(kCmdCreateArchive);
    Type(&view->archiveNameInput, c.name);
    Type(&view->archiveDirInput, folder);
    Click("dialog-make-archive-ok");
    EXPECT_EQ(view->archiveDialogOpen, !c.starts);
    ASSERT_EQ(view->transfers.len, c.starts ? 1 : 0);
    if (c.starts) {
      FileTransfer* t = view->transfers[0];
      EXPECT_EQ(t->kind, TransferKindArchive);
      // No format button was clicked, so the format comes from the suffix typed into the name.
      EXPECT_EQ(t->archiveFormat, ArchiveFormatTarZst);
      EXPECT_EQ(Std(t->dest), folder);
      EXPECT_EQ(Std(t->outName), c.name);
      ASSERT_EQ(t->sources.len, 2);
      // The folder comes first although it was selected second: sources follow the order of the
      // list.
      EXPECT_EQ(Std(t->sources[0]), work + "/photos.2024");
      EXPECT_EQ(Std(t->sources[1]), work + "/a.txt");
      FileTransferFreeView(view);
    } else {
      Click("dialog-make-archive-cancel");
    }
  }
}

TEST_F(FileOpsTest, ARelativeArchiveFolderLiesInTheCurrentFolder) {
  // The process works elsewhere: the folder must not be taken from there.
  TestDir elsewhere;
  char was[4096];
  ASSERT_NE(getcwd(was, sizeof was), nullptr);
  ASSERT_EQ(chdir(elsewhere.path.c_str()), 0);
  Select({"a.txt"});
  Run(kCmdCreateArchive);
  Type(&view->archiveDirInput, "out/zips");
  Click("dialog-make-archive-ok");
  // Restored straight after OK, before the checks that could end the test, so that a failure does
  // not leave later tests in the wrong folder. The path must therefore have been resolved by the
  // click itself, against the pane's folder.
  ASSERT_EQ(chdir(was), 0);
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_EQ(Std(view->transfers[0]->dest), work + "/out/zips");
}

// Follows one selection through several dialogs: a choice confirmed with Enter or OK shapes the
// next proposal, one that was cancelled does not.
TEST_F(FileOpsTest, EnterConfirmsAndTheLastConfirmedFormatIsProposedNext) {
  Select({"report.final.pdf"});
  Run(kCmdCreateArchive);
  Click("archive-format-5");
  Type(&view->archiveNameInput, "kept.tar.bz2");
  // Puts the keyboard in the name field explicitly, as the point is that Enter confirms from
  // inside it.
  vorn::InputFocus(&view->archiveNameInput, app, window);
  vorn::TestSimulateKeystrokes(window, "enter");
  Settle();
  EXPECT_FALSE(view->archiveDialogOpen) << "Enter in the name confirms";
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_FALSE(view->archiveNameInput.focused) << "the list has the keyboard again";
  FileTransferFreeView(view);

  Run(kCmdCreateArchive);
  // Just the format is remembered: the base comes from the selected file again, not from the typed
  // "kept".
  EXPECT_EQ(Value(&view->archiveNameInput), "report.final.tar.bz2");
  // A cancelled dialog remembers nothing.
  Click("archive-format-2");
  Click("dialog-make-archive-cancel");
  Run(kCmdCreateArchive);
  EXPECT_EQ(Value(&view->archiveNameInput), "report.final.tar.bz2");
  Click("dialog-make-archive-cancel");

  Run(kCmdCreateChecksums);
  // The archive choice has no effect here; SHA-256 is what is proposed before any algorithm was
  // confirmed.
  EXPECT_EQ(Value(&view->checksumNameInput), "report.final.pdf.sha256");
  Click("checksum-md5");
  Click("dialog-create-checksums-ok");
  FileTransferFreeView(view);
  Run(kCmdCreateChecksums);
  EXPECT_EQ(Value(&view->checksumNameInput), "report.final.pdf.md5");
}

TEST_F(FileOpsTest, EscapeInTheFieldClosesTheDialog) {
  Select({"a.txt"});
  for (CmdId cmd : {kCmdCreateArchive, kCmdCreateChecksums}) {
    SCOPED_TRACE(cmd);
    Run(cmd);
    ASSERT_TRUE(FileOpDialogsOpen(view));
    EXPECT_TRUE(AppOverlayOpen(view, false));
    vorn::TestSimulateKeystrokes(window, "escape");
    Settle();
    EXPECT_FALSE(FileOpDialogsOpen(view));
    // A field that kept the focus after its dialog closed would go on taking the keys meant for
    // the list.
    EXPECT_FALSE(view->archiveNameInput.focused || view->checksumNameInput.focused);
    EXPECT_EQ(view->transfers.len, 0);
  }
}

// --- Pictures ---

class FileOpsPngTest : public FileOpsTest {
 protected:
  int CountNear(const vorn::HeadlessFrame& f, const vorn::Bounds& b, vorn::Rgba colour) {
    return vorn::component::ComponentCountNear(f, b, colour, 6);
  }
  // The dialog at its width (its surface lies inside a one-point border), its title drawn in the
  // foreground colour over the surface, and its OK button filled with the primary button's colour
  // (the theme's foreground).
  void CheckDialog(const vorn::HeadlessFrame& f, const char* id, float width) {
    // Read at the time of the check, so the colours are those of the theme the picture was drawn
    // in.
    const vorn::Theme& t = *vorn::ThemeNow(app);
    El* surface = Find(std::string("dialog-") + id);
    ASSERT_NE(surface, nullptr);
    // The border takes one point on each side: a dialog of 420 has a surface of 418.
    EXPECT_NEAR(surface->bounds.w, width - 2, 0.5f);
    vorn::Bounds title{surface->bounds.x + 16, surface->bounds.y + 16, 200, 24};
    EXPECT_GT(CountNear(f, title, t.foreground), 30) << "the title";
    El* ok = Find(std::string("dialog-") + id + "-ok");
    ASSERT_NE(ok, nullptr);
    // The label covers part of the fill, so a third of the area is enough: more than 600 for a
    // button of 60 by 30. An unfilled button, with just its label in this colour, stays well below
    // that.
    EXPECT_GT(CountNear(f, ok->bounds, t.foreground), int(ok->bounds.w * ok->bounds.h / 3)) << "the primary OK";
  }
};

TEST_F(FileOpsPngTest, CopyAndArchiveDialogsLightAndDark) {
  PanesShowing({target}, work);
  Select({"a.txt", "b.txt", "c.txt"});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the dialogs open, so that both are drawn in the theme whose colours are then
    // checked.
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    const std::string suffix = dark ? "_dark.png" : "_light.png";

    Run(kCmdCopyToOtherPane);
    {
      // The frame must be taken while the dialog is open; the picture and the colour checks both
      // use this one frame.
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("file_ops_png", ("copy" + suffix).c_str()));
      CheckDialog(f, "copy-files", 420);
    }
    Click("dialog-copy-files-cancel");

    Run(kCmdCreateArchive);
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("file_ops_png", ("archive" + suffix).c_str()));
      CheckDialog(f, "make-archive", 660);
      // The zip button of the proposed name is the primary one of the seven.
      vorn::Rgba primary = vorn::ThemeNow(app)->foreground;
      El* zip = Find("archive-format-1");
      El* tar = Find("archive-format-3");
      ASSERT_TRUE(zip && tar);
      EXPECT_GT(CountNear(f, zip->bounds, primary), int(zip->bounds.w * zip->bounds.h / 3));
      // An unselected button shows the foreground colour in little more than its label, under a
      // tenth of its area: below 180 for 60 by 30.
      EXPECT_LT(CountNear(f, tar->bounds, primary), int(tar->bounds.w * tar->bounds.h / 10));
    }
    Click("dialog-make-archive-cancel");
  }
}

// --- In the program's own window ---

class FileOpsWindowTest : public DockWindowTest {
 protected:
  // This fixture has another base than the tests above and so frees the transfers itself; its test
  // ends without waiting for the copy it started.
  void TearDown() override {
    FileTransferFreeView(view);
    DockWindowTest::TearDown();
  }
  TestDir dir;
};

// Goes through the program's own key handling from F5 to the started transfer, where the tests
// above run commands directly. Both panes are set up before the window opens, target on the left
// and work, focused, on the right.
TEST_F(FileOpsWindowTest, F5AsksOverTheListAndEnterCopies) {
  const std::string work = dir / "work", target = dir / "target";
  mkdir(work.c_str(), 0755);
  mkdir(target.c_str(), 0755);
  for (const char* f : {"a.txt", "b.txt"}) FoWrite(work + "/" + f, f);
  ASSERT_TRUE(AppGoDir(view, S(target)));
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(view, S(work)));
  OpenWindow(kW, kH);
  Draw();
  int a = FileListFindName(&view->list, S("a.txt"));
  ASSERT_GE(a, 0);
  FileRowSetSelected(view->list.rows[a], true);
  // The cursor is set apart from the selection, to have a known row that the Down key below must
  // not move.
  view->cursor = a;
  vorn::TestSimulateKeystrokes(window, "f5");
  Draw();
  ASSERT_EQ(view->copyFilesMode, 1);
  // The list does not see keys while the question is open.
  vorn::TestSimulateKeystrokes(window, "down");
  Draw();
  EXPECT_EQ(view->cursor, a);
  vorn::TestSimulateKeystrokes(window, "enter");
  Draw();
  EXPECT_EQ(view->copyFilesMode, 0);
  ASSERT_EQ(view->transfers.len, 1);
  FileTransfer* t = view->transfers[0];
  ASSERT_EQ(t->sources.len, 1);
  EXPECT_EQ(Std(t->sources[0]), work + "/a.txt");
  EXPECT_EQ(Std(t->dest), target);
}

}  // namespace
