// The rule for typed file and folder names: what it refuses (names other systems would change or
// refuse, and names that are no single entry) and what it lets through (leading dots, inner dots,
// UTF-8 letters). Then the new-entry dialog and the in-row rename in a headless window that draws
// the whole file-manager view over a folder of its own ("work"): what the field proposes and
// selects, renaming a selection one row after another with Enter and Escape, refused and taken
// names, a case-only change, new files and folders selected after the reload, a reload held back
// while the editor is open, the blur that commits, the lists where nothing starts, and an S3
// bucket (s3rver on 127.0.0.1) whose folders offer no rename.

#include "transfer/entry_dialog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "build_view.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "fs/archive/archive_writer.h"
#include "fs/archive/fs_archive.h"
#include "fs/fs_bytes.h"
#include "fs/fs_factory.h"
#include "s3rver_process.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

TEST(ValidEntryNameTest, RefusesWhatIsNoSingleSafeName) {
  const std::string rejected[] = {
      "",        ".",    "..",    "a/b",
      "a:b",     "a\tb", "name.", "name ",
      "a*b",     "a?b",  "a\"b",  "a<b",
      "a>b",     "a\\b", "a|b",   std::string("a\x01z"),
      "line\nx", "/",    "end..", std::string(1, '\x1f'),
  };
  for (const std::string& name : rejected) EXPECT_FALSE(ValidEntryName(S(name))) << "[" << name << "]";
  EXPECT_FALSE(ValidEntryName(base::Str())) << "a null name";
  // A NUL byte inside the counted name is a control byte too.
  EXPECT_FALSE(ValidEntryName(base::Str("a\0b", 3)));
}

TEST(ValidEntryNameTest, AcceptsDotsInsideAndUtf8) {
  const char* accepted[] = {".hidden",
                            "a..b",
                            "report.final.pdf",
                            "x",
                            "\xC3\xBC"
                            "ber",  // über
                            "\xE6\x96\x87\xE4\xBB\xB6",
                            "...a",
                            "with space",
                            "a-b_c (2)"};
  for (const char* name : accepted) EXPECT_TRUE(ValidEntryName(S(name))) << "[" << name << "]";
}

}  // namespace

namespace {

using vorn::El;

bool EdIsDir(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class EntryViewTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    Settle();
  }

  std::string Field() { return Std(vorn::InputValue(&view->entryInput)); }
  std::string FieldSelection() {
    std::string v = Field();
    return v.substr(size_t(view->entryInput.selection.start),
                    size_t(view->entryInput.selection.end - view->entryInput.selection.start));
  }
  // Types the whole name into the focused field and presses the key, as a person would.
  void TypeAndPress(const std::string& text, const char* key) {
    vorn::InputSetValue(&view->entryInput, S(text));
    Settle();
    vorn::TestSimulateKeystrokes(window, key);
    vorn::TestDraw(window);
    Settle();
  }
  std::string RenamingName() {
    int row = EntryRowNow(view);
    return row < 0 ? std::string("<none>") : Std(view->list.rows[row]->name);
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> out;
    for (int i = 0; i < view->list.count; i++) {
      if (view->list.rows[i]->selected) out.push_back(Std(view->list.rows[i]->name));
    }
    return out;
  }
  std::string CursorName() {
    return view->cursor >= 0 && view->cursor < view->list.count ? Std(view->list.rows[view->cursor]->name) : "<none>";
  }
  std::string Notice() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? Std(n->message) : std::string();
  }
  void ClearNotices() {
    while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
  }
};

// --- Starting ---

struct ProposalCase {
  CmdId command;
  const char* selected;  // the row a rename starts on; null for a new entry
  const char* field;
  const char* selection;  // what typing replaces
};

TEST_F(EntryViewTest, TheFieldProposesANameAndSelectsWhatIsRetyped) {
  const ProposalCase cases[] = {
      {kCmdNewFile, nullptr, "file.txt", "file"},
      {kCmdNewDirectory, nullptr, "New folder", "New folder"},
      {kCmdRename, "report.final.pdf", "report.final.pdf", "report.final"},
      {kCmdRename, ".bashrc", ".bashrc", ".bashrc"},              // a leading dot is no extension
      {kCmdRename, "photos.2024", "photos.2024", "photos.2024"},  // a folder's whole name
  };
  for (const ProposalCase& c : cases) {
    SCOPED_TRACE(c.field);
    if (c.selected) Select({c.selected});
    Run(c.command);
    EXPECT_EQ(view->entryEditing, c.command == kCmdNewFile ? 1 : c.command == kCmdNewDirectory ? 2 : 3);
    EXPECT_EQ(Field(), c.field);
    EXPECT_EQ(FieldSelection(), c.selection);
    EXPECT_TRUE(view->entryInput.focused) << "the field takes the keyboard from the list";
    if (c.selected) {
      EXPECT_EQ(RenamingName(), c.selected);
      EXPECT_EQ(CursorName(), c.selected);
      EXPECT_NE(ViewFindEl(root, "entry-name"), nullptr) << "the editor stands in the row";
      EXPECT_EQ(ViewFindEl(root, "dialog-entry"), nullptr);
    } else {
      EXPECT_NE(ViewFindEl(root, "dialog-entry"), nullptr) << "the small dialog is open";
      EXPECT_TRUE(AppOverlayOpen(view, false)) << "the list's keys go to the dialog";
    }
    FinishEntryOperation(view, &ctx, false);
    Settle();
    EXPECT_EQ(view->entryEditing, 0);
    EXPECT_EQ(ViewFindEl(root, "entry-name"), nullptr);
  }
}

TEST_F(EntryViewTest, NothingStartsWhereNoEntryCanBeMadeOrRenamed) {
  // Nothing renamable selected: only "..", or nothing at all.
  Select({".."});
  EXPECT_FALSE(AppCanRenameSelection(view));
  Run(kCmdRename);
  EXPECT_EQ(view->entryEditing, 0);
  Select({"a.txt"});
  EXPECT_TRUE(AppCanRenameSelection(view));
  // The clipboard history and the info lists (home view, places) hold no entries of a folder.
  struct Flag {
    i32 FileList::*field;
    const char* what;
  };
  for (Flag f : {Flag{&FileList::isSpecial, "clipboard history"}, Flag{&FileList::isInfo, "info list"}}) {
    SCOPED_TRACE(f.what);
    view->list.*f.field = 1;
    EXPECT_FALSE(AppCanRenameSelection(view));
    for (CmdId id : {kCmdNewFile, kCmdNewDirectory, kCmdRename}) {
      Run(id);
      EXPECT_EQ(view->entryEditing, 0) << id;
    }
    view->list.*f.field = 0;
  }
  AppBeginEntryOperation(view, &ctx, 4);  // no such kind
  EXPECT_EQ(view->entryEditing, 0);
}

// --- Renaming ---

TEST_F(EntryViewTest, ASelectionIsRenamedInListOrderAndEscapeKeepsWhatWasDone) {
  Select({"c.txt", "a.txt", "b.txt"});
  Run(kCmdRename);
  ASSERT_EQ(RenamingName(), "a.txt") << "list order, not the order of selecting";
  TypeAndPress("first.txt", "enter");
  EXPECT_TRUE(PathExists(work + "/first.txt"));
  EXPECT_FALSE(PathExists(work + "/a.txt"));
  EXPECT_EQ(ReadText(work + "/first.txt"), "a.txt") << "the same file under its new name";
  ASSERT_EQ(RenamingName(), "b.txt");
  EXPECT_EQ(CursorName(), "b.txt");
  EXPECT_EQ(FieldSelection(), "b");
  TypeAndPress("second.txt", "enter");
  ASSERT_EQ(RenamingName(), "c.txt");
  TypeAndPress("never.txt", "escape");
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_TRUE(PathExists(work + "/c.txt")) << "Escape renames nothing";
  EXPECT_FALSE(PathExists(work + "/never.txt"));
  EXPECT_TRUE(PathExists(work + "/second.txt"));
  // The list was read again and the last new name is the only selection, cursor and anchor.
  EXPECT_GE(FileListFindName(&view->list, S("second.txt")), 0);
  EXPECT_LT(FileListFindName(&view->list, S("b.txt")), 0);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"second.txt"});
  EXPECT_EQ(CursorName(), "second.txt");
  EXPECT_EQ(view->anchor, view->cursor);
}

TEST_F(EntryViewTest, TheRenameQueueTravelsWithItsTab) {
  Select({"a.txt", "b.txt", "c.txt"});
  Run(kCmdRename);
  TypeAndPress("first.txt", "enter");
  ASSERT_EQ(RenamingName(), "b.txt");
  // Leaving for another tab takes the keyboard from the editor, which commits what it holds.
  vorn::InputSetValue(&view->entryInput, S("second.txt"));
  const int leaf = view->dockFocused;
  AppNewTab(view, &ctx);
  Settle();
  EXPECT_TRUE(PathExists(work + "/second.txt"));
  EXPECT_EQ(view->entryEditing, 0) << "the new tab edits nothing";
  EXPECT_EQ(ViewFindEl(root, "entry-name"), nullptr);
  AppActivateTab(view, &ctx, leaf, 0);
  Settle();
  ASSERT_EQ(view->entryEditing, 3) << "the operation came back with its tab";
  EXPECT_EQ(RenamingName(), "c.txt") << "at the queue's next name";
  EXPECT_NE(ViewFindEl(root, "entry-name"), nullptr);
  vorn::InputFocus(&view->entryInput, app, window);
  TypeAndPress("third.txt", "enter");
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_TRUE(PathExists(work + "/third.txt"));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"third.txt"});
}

TEST_F(EntryViewTest, ItsOwnNameMovesOnWithoutTouchingTheDisk) {
  Select({"a.txt", "b.txt"});
  Run(kCmdRename);
  struct stat before {};
  ASSERT_EQ(stat(work.c_str(), &before), 0);
  TypeAndPress("a.txt", "enter");
  struct stat after {};
  ASSERT_EQ(stat(work.c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec) << "the folder was not written";
  EXPECT_EQ(RenamingName(), "b.txt");
  EXPECT_EQ(Notice(), "");
}

TEST_F(EntryViewTest, EnterOnAnUnchangedFieldKeepsANameTheFieldCannotHold) {
  // Linux names may hold a line feed, which a one-line field drops, or a colon, which the name
  // rules refuse: F2 and Enter must leave both as they are on disk.
  const std::string names[] = {"line\nfeed.txt", "a:b.txt"};
  for (const std::string& n : names) ASSERT_TRUE(WriteText(work + "/" + n, n));
  ASSERT_TRUE(AppGoDir(view, S(work)));
  Settle();
  Select({names[0], names[1]});
  Run(kCmdRename);
  ASSERT_EQ(RenamingName(), "a:b.txt");
  vorn::TestSimulateKeystrokes(window, "enter");
  Settle();
  ASSERT_EQ(RenamingName(), names[0]) << "on to the next name";
  std::string shown = Field();
  EXPECT_NE(shown, names[0]) << "the field shows the name without its line feed";
  EXPECT_FALSE(shown.empty());
  vorn::TestSimulateKeystrokes(window, "enter");
  Settle();
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_EQ(Notice(), "");
  for (const std::string& n : names) EXPECT_EQ(ReadText(work + "/" + n), n) << "still under its own name";
  EXPECT_FALSE(PathExists(work + "/" + shown)) << "nothing was made under the field's text";

  // A name typed over the proposal is still a rename.
  Select({names[0]});
  Run(kCmdRename);
  TypeAndPress("fed.txt", "enter");
  EXPECT_EQ(ReadText(work + "/fed.txt"), names[0]);
  EXPECT_FALSE(PathExists(work + "/" + names[0]));
}

struct RefusedCase {
  const char* typed;
  const char* notice;
};

TEST_F(EntryViewTest, ARefusedOrTakenNameKeepsTheEditorOpen) {
  const RefusedCase cases[] = {
      {"", "Enter a single valid file or directory name."},
      {".", "Enter a single valid file or directory name."},
      {"..", "Enter a single valid file or directory name."},
      {"x/y.txt", "Enter a single valid file or directory name."},
      {"x:y", "Enter a single valid file or directory name."},
      {"a|b", "Enter a single valid file or directory name."},  // (a single-line field drops a tab)
      {"dot.", "Enter a single valid file or directory name."},
      {"space ", "Enter a single valid file or directory name."},
      // A rename never replaces: the taken name is refused by the file system.
      {"b.txt", "Could not create or rename the entry."},
      {"photos.2024", "Could not create or rename the entry."},
  };
  Select({"a.txt"});
  Run(kCmdRename);
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearNotices();
    TypeAndPress(c.typed, "enter");
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(view->entryEditing, 3) << "the name can be corrected";
    EXPECT_EQ(Field(), c.typed);
    EXPECT_TRUE(view->entryInput.focused);
    EXPECT_EQ(RenamingName(), "a.txt");
  }
  EXPECT_EQ(ReadText(work + "/a.txt"), "a.txt");
  EXPECT_EQ(ReadText(work + "/b.txt"), "b.txt") << "the taken name keeps its own bytes";
}

TEST_F(EntryViewTest, ACaseOnlyChangeIsADifferentNameHere) {
  Select({"a.txt"});
  Run(kCmdRename);
  TypeAndPress("A.txt", "enter");
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_TRUE(PathExists(work + "/A.txt"));
  EXPECT_FALSE(PathExists(work + "/a.txt"));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A.txt"});
}

TEST_F(EntryViewTest, LeavingTheEditorCommitsTheTypedName) {
  Select({"b.txt"});
  Run(kCmdRename);
  vorn::InputSetValue(&view->entryInput, S("blurred.txt"));
  vorn::InputBlur(&view->entryInput, app, window);
  Settle();
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_TRUE(PathExists(work + "/blurred.txt"));
  EXPECT_FALSE(PathExists(work + "/b.txt"));
}

TEST_F(EntryViewTest, AReloadWaitsUntilTheRenameEnds) {
  Select({"a.txt"});
  Run(kCmdRename);
  ASSERT_TRUE(WriteText(work + "/appeared.txt", "x"));
  EXPECT_FALSE(ReloadPreservingState(view, false));
  Settle();
  EXPECT_LT(FileListFindName(&view->list, S("appeared.txt")), 0) << "the rows stay under the editor";
  EXPECT_EQ(RenamingName(), "a.txt");
  TypeAndPress("a.txt", "escape");
  EXPECT_GE(FileListFindName(&view->list, S("appeared.txt")), 0) << "the held reload ran at the end";
}

TEST_F(EntryViewTest, ARowThatIsNoLongerListedEndsTheRename) {
  Select({"a.txt"});
  Run(kCmdRename);
  // The row changes under the editor (as a flat result's rows do).
  FileListFree(&view->list);
  ASSERT_TRUE(FileListLoad(&view->list, S(dir / "work/photos.2024")));
  TypeAndPress("z.txt", "enter");
  EXPECT_EQ(Notice(), "The file being renamed is no longer listed.");
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_TRUE(PathExists(work + "/a.txt"));
}

// --- A store's file system ---

struct StoreCase {
  CmdId command;
  const char* renamed;  // the row a rename starts on
  const char* typed;
  const char* notice;  // empty: done
};

// A folder inside an archive goes through the archive's file system, as an online store's goes
// through its own: the checks and messages are the store's, and names compare exactly.
TEST_F(EntryViewTest, AStoreFolderAnswersThroughItsFileSystem) {
  std::string inside;
  ASSERT_NO_FATAL_FAILURE(MakeBoxZip(&inside));
  ASSERT_TRUE(AppGoDir(view, S(inside)));
  Settle();
  ASSERT_GE(FileListFindName(&view->list, S("a.txt")), 0);
  const StoreCase cases[] = {
      {kCmdNewFile, nullptr, "a.txt", "A file or directory with that name already exists."},
      {kCmdNewFile, nullptr, "A.txt", "Archives are read-only."},  // another name in a store
      {kCmdNewDirectory, nullptr, "sub", "Archives are read-only."},
      {kCmdRename, "a.txt", "b.txt", "Archives are read-only."},
      {kCmdRename, "a.txt", "a.txt", ""},  // its own name: nothing to ask the store
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    ClearNotices();
    if (c.renamed) Select({c.renamed});
    Run(c.command);
    ASSERT_NE(view->entryEditing, 0);
    TypeAndPress(c.typed, "enter");
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(view->entryEditing != 0, c.notice[0] != 0) << "open after a failure, closed after success";
    if (view->entryEditing) FinishEntryOperation(view, &ctx, false);
  }
}

// A folder of an S3 bucket is a key prefix, no object: F2 on its row opens no editor (Enter would
// ask the store to copy an object that does not exist). A file's row beside it renames.
TEST_F(EntryViewTest, AnS3FolderRowHasNoRenameAndAFileBesideItRenames) {
  TestS3rver server;
  std::string why;
  ASSERT_TRUE(server.Start({"photos"}, &why)) << why;
  FavoritesInit();  // the settings, which keep the store
  ASSERT_TRUE(S3StoreAdd(S("Holiday"), S("S3RVER"), S("S3RVER"), S("photos"), S(server.Endpoint())));
  FileSystem* fs = FsxCreateForPath(S("s3://Holiday/"));
  char err[256] = "";
  EXPECT_TRUE(fs->CreateDir(S("s3://Holiday/beach"), err, sizeof err)) << err;
  std::string wrote;
  EXPECT_TRUE(FsWriteText(fs, "s3://Holiday/notes.txt", "notes", &wrote)) << wrote;
  fs->Quit();
  ASSERT_TRUE(AppGoDir(view, S("s3://Holiday")));
  Settle();
  ASSERT_GE(FileListFindName(&view->list, S("beach")), 0);

  Select({"beach"});
  EXPECT_FALSE(AppCanRenameSelection(view));
  Run(kCmdRename);  // F2's command
  EXPECT_EQ(view->entryEditing, 0) << "no rename for a folder";
  EXPECT_EQ(ViewFindEl(root, "entry-name"), nullptr);

  // With the folder and a file selected, only the file is asked for.
  Select({"beach", "notes.txt"});
  Run(kCmdRename);
  ASSERT_EQ(view->entryEditing, 3);
  EXPECT_EQ(RenamingName(), "notes.txt");
  TypeAndPress("read-me.txt", "enter");
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(view->entryEditing, 0) << "the queue held the file alone";
  FileSystem* check = FsxCreateForPath(S("s3://Holiday/"));
  EXPECT_EQ(FsReadWhole(check, "s3://Holiday/read-me.txt"), "notes");
  check->Quit();
}

// --- New entries ---

struct NewCase {
  CmdId command;
  const char* typed;
  const char* notice;  // empty: created
  bool folder;
};

TEST_F(EntryViewTest, NewEntriesAreCreatedAndSelectedOrRefused) {
  const NewCase cases[] = {
      {kCmdNewFile, "fresh.md", "", false},
      {kCmdNewFile, "b.txt", "Could not create or rename the entry.", false},  // never over a file
      {kCmdNewFile, "photos.2024", "Could not create or rename the entry.", false},
      {kCmdNewDirectory, "fresh folder", "", true},
      {kCmdNewDirectory, "photos.2024", "", true},  // already there as a folder: nothing to do
      {kCmdNewDirectory, "a/b", "Enter a single valid file or directory name.", false},
  };
  for (const NewCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearNotices();
    Run(c.command);
    ASSERT_NE(ViewFindEl(root, "dialog-entry"), nullptr);
    vorn::InputSetValue(&view->entryInput, S(c.typed));
    Settle();
    vorn::TestSimulateKeystrokes(window, "enter");
    Settle();
    EXPECT_EQ(Notice(), c.notice);
    if (c.notice[0]) {
      EXPECT_EQ(view->notifications.size(), 1u) << "one Enter is one try";
      EXPECT_NE(view->entryEditing, 0) << "the dialog stays for a correction";
      EXPECT_EQ(ReadText(work + "/b.txt"), "b.txt");
      EntryDialogOnCancel(view, &ctx, nullptr);
      Settle();
      continue;
    }
    EXPECT_EQ(view->entryEditing, 0);
    EXPECT_EQ(ViewFindEl(root, "dialog-entry"), nullptr);
    EXPECT_EQ(EdIsDir(work + "/" + c.typed), c.folder);
    EXPECT_TRUE(PathExists(work + "/" + c.typed));
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{c.typed}) << "the new entry is selected";
    EXPECT_EQ(CursorName(), c.typed);
    EXPECT_EQ(Std(view->entryText), "<null>") << "a new entry's name is not kept";
  }
}

TEST_F(EntryViewTest, EscapeClosesTheDialogAndCreatesNothing) {
  Run(kCmdNewFile);
  ASSERT_NE(ViewFindEl(root, "dialog-entry"), nullptr);
  vorn::TestSimulateKeystrokes(window, "escape");
  Settle();
  EXPECT_EQ(view->entryEditing, 0);
  EXPECT_EQ(ViewFindEl(root, "dialog-entry"), nullptr);
  EXPECT_FALSE(PathExists(work + "/file.txt"));
}

}  // namespace
