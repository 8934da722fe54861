// The Recycle Bin place in a headless file-manager window over a trash the test makes in its own
// data folder (no volume's trash is looked at): the rows with original names, folders, sizes and
// dates; Restore moving items back (into folders made again) and refusing, with a notification
// that names the item, an item whose place is taken, unknown or wanted by another, never
// replacing anything; Delete and Empty Recycle Bin deleting nothing until the question is
// answered, then exactly what was listed when it was asked.
#include "places/recycle_bin_posix.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fs/file_system.h"
#include "places/recycle_bin_trash.h"
#include "scoped_env.h"
#include "transfer/file_transfer.h"
#include "transfer/view_window_fixture.h"
#include "vorn/platform/headless/input_sim.h"
#include "window/places.h"

namespace {

// Builds small trash folders on disk, drives the window's Recycle Bin commands over them, and
// checks both the rows shown and the files left behind. The fixture points the mount table at a
// file of its own and fixes the time zone, so neither the machine's volumes nor its clock settings
// change a result. A test writes its items first and then calls ShowBin, because the rows come
// from the disk at that moment. Commands that move or delete start transfers on the view, and
// FinishTransfers has to see those through before the disk or the list is checked. Expected paths
// hang off two roots: work, where items came from, and trash, where they lie now.
void WriteBinFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// Adds a trash, a mount table and a time zone to the window of ViewWindowTest. The helpers that
// use ASSERT return only from themselves on failure, so a test body runs on after a failed ShowBin
// or SelectLabelled.
class RecycleBinPlaceTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it is checked here before
    // anything builds on a half-made window.
    if (HasFatalFailure()) return;
    // Deletion dates in information files are local time without a zone. In UTC,
    // 2024-03-05T09:07:00 has one answer, 1709629620 seconds after 1970; tzset makes the C library
    // take up the changed variable.
    tz.emplace("TZ", "UTC");
    tzset();
    // Only the path is set here. The folders appear with the first item written, so a test that
    // trashes nothing starts without them.
    trash = SettingsTest::root + "/xdg-data/Trash";
    // The empty table must exist before it is put in use: it names no volumes, which leaves the
    // home trash alone in the list until a test writes a mount line.
    std::ofstream(dir / "mounts") << "";
    previousTable = RecycleBinSetMountTableForTest(dir / "mounts");
  }
  // The view's transfers are freed while the view still exists, before the base class takes the
  // window down. The variable is put back before tzset, so that the old zone is the one read
  // again.
  void TearDown() override {
    RecycleBinSetMountTableForTest(previousTable);
    FileTransferFreeView(view);
    tz.reset();
    tzset();
    ViewWindowTest::TearDown();
  }

  // A trashed file (or, with folder, a folder holding one file) and its information.
  void Trashed(const std::string& name, const std::string& original, bool folder = false,
               const std::string& body = "old") {
    // WriteBinFile makes the parent folders, so writing inside.txt is what creates the trashed
    // folder itself.
    if (folder) WriteBinFile(trash + "/files/" + name + "/inside.txt", body);
    else WriteBinFile(trash + "/files/" + name, body);
    // The original path is written as given, so a caller must escape it: "/a%20b.txt" comes back
    // as the label "a b.txt". A path without a leading slash is taken from the top of the trash's
    // volume.
    WriteBinFile(trash + "/info/" + name + ".trashinfo",
                 "[Trash Info]\nPath=" + original + "\nDeletionDate=2024-03-05T09:07:00\n");
  }
  // True only when both the item and its information exist. Its being false does not show that
  // both are gone, so tests of a removal check the two paths one by one.
  bool InBin(const std::string& name) const {
    return PathExists(trash + "/files/" + name) && PathExists(trash + "/info/" + name + ".trashinfo");
  }
  void ShowBin() {
    CmdRun(view, &ctx, kCmdGoToRecycleBin);
    Settle();
    ASSERT_EQ(view->list.placeKind, kPlaceKindRecycleBin);
  }
  // Looks for the label shown, which is the original name and can differ from the name in the bin:
  // an item kept as a.txt may be labelled a1.txt. The first match wins where labels are equal; -1
  // means no such row.
  int RowLabelled(const std::string& label) const {
    for (int i = 0; i < view->list.count; i++)
      if (Text(FileRowLabel(view->list.rows[i])) == label) return i;
    return -1;
  }
  // Selects exactly the rows of these labels, the cursor on the first.
  void SelectLabelled(const std::vector<std::string>& labels) {
    // Clears the rows first, so that nothing selected earlier goes along with the next command.
    for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
    for (const std::string& label : labels) {
      int row = RowLabelled(label);
      ASSERT_GE(row, 0) << label;
      FileRowSetSelected(view->list.rows[row], true);
    }
    // The first label decides the cursor row, so the list of labels must not be empty.
    view->cursor = RowLabelled(labels[0]);
  }
  // Runs the command, then every transfer it started to its end and its finish on the tick.
  void RunToEnd(CmdId id) {
    CmdRun(view, &ctx, id);
    FinishTransfers();
  }
  // Waits for each transfer's work to end, then lets the tick finish it in the window. Without
  // transfers both loops pass at once, so it may also follow a command that was refused outright.
  void FinishTransfers() {
    for (int i = 0; i < view->transfers.len; i++) {
      FileTransfer* t = view->transfers[i];
      bool done = false;
      for (int k = 0; k < 2000 && !done; k++) {
        // The flag is shared with the transfer's own work, so it is read under its mutex, and the
        // lock is let go before the sleep so that the work can go on. 2000 sleeps of 10 ms make
        // the twenty seconds.
        t->mu.Lock();
        done = t->done;
        t->mu.Unlock();
        if (!done) usleep(10000);
      }
      ASSERT_TRUE(done) << "the transfer did not end within twenty seconds";
    }
    // Ticks until the view's list of transfers is empty. The limit of 100 turns a transfer that is
    // never taken off into failed checks instead of a hang.
    for (int i = 0; i < 100 && view->transfers.len > 0; i++) FileTransferOnTick(view, &ctx, nullptr);
    Settle();
  }
  std::string Newest() const {
    return view->notifications.empty() ? std::string() : Std(view->notifications.back().message);
  }
  void Click(const std::string& id) {
    // The element is looked up at the time of the click and hit in its middle, so the dialog must
    // already be laid out: call Settle after the command that opens it.
    vorn::El* el = ViewFindEl(root, id);
    ASSERT_NE(el, nullptr) << id;
    vorn::TestSimulateClick(window, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2},
                            vorn::Modifiers{});
    Settle();
  }

  std::string trash;
  std::optional<ScopedEnv> tz;
  std::string previousTable;
};

TEST_F(RecycleBinPlaceTest, ListsItemsWithTheirOriginalPlaceSizeAndDate) {
  Trashed("a.txt", work + "/a%20b.txt", false, "12345");
  Trashed("pics", work + "/pics", true);
  // An item without an information file is still listed, under its bin name, with the folder
  // "unknown" and a date of 0.
  WriteBinFile(trash + "/files/orphan", "x");
  ShowBin();
  ASSERT_EQ(view->list.count, 3);
  EXPECT_EQ(Std(AppLocationTitleTemp(&view->list)), "Recycle Bin");
  EXPECT_EQ(Std(AppLocationCountTemp(&view->list)), "3 items");
  struct Want {
    const char* label;
    std::string folder;
    const char* sizeText;
    bool isDir;
    u64 ticks;
  } want[] = {
      {"a b.txt", work, "5 B", false, kFileTimeUnixEpoch + 1709629620ull * kFileTimeTicksPerSecond},
      {"pics", work, "", true, kFileTimeUnixEpoch + 1709629620ull * kFileTimeTicksPerSecond},
      {"orphan", "unknown", "1 B", false, 0},
  };
  for (const Want& w : want) {
    SCOPED_TRACE(w.label);
    // Rows are found by label, so the test does not depend on the sort order.
    int row = RowLabelled(w.label);
    ASSERT_GE(row, 0);
    const FileRow* r = view->list.rows[row];
    EXPECT_EQ(Text(r->column1), w.folder);
    EXPECT_EQ(Text(r->sizeText), w.sizeText);
    EXPECT_EQ(bool(r->isDir), w.isDir);
    EXPECT_EQ(r->modTime, w.ticks);
  }
  EXPECT_EQ(view->list.error[0], 0);
}

TEST_F(RecycleBinPlaceTest, RestoreMovesItemsBackAndMakesTheirFolderAgain) {
  Trashed("a.txt", work + "/back.txt", false, "kept");
  // Neither gone nor deeper exists under work, so the restore has to make two levels of folders
  // before it can move pics.
  Trashed("pics", work + "/gone/deeper/pics", true, "inside");
  Trashed("stays.txt", work + "/stays.txt");
  ShowBin();
  SelectLabelled({"back.txt", "pics"});
  RunToEnd(kCmdRecycleBinRestore);
  EXPECT_EQ(ReadAll(work + "/back.txt"), "kept");
  EXPECT_EQ(ReadAll(work + "/gone/deeper/pics/inside.txt"), "inside");
  EXPECT_FALSE(PathExists(trash + "/files/a.txt"));
  EXPECT_FALSE(PathExists(trash + "/info/a.txt.trashinfo"));
  EXPECT_FALSE(PathExists(trash + "/info/pics.trashinfo"));
  EXPECT_TRUE(InBin("stays.txt")) << "only the selected items";
  EXPECT_EQ(Newest(), "Restored 2 items");
  ASSERT_EQ(view->list.placeKind, kPlaceKindRecycleBin);
  EXPECT_EQ(view->list.count, 1) << "the place shows the bin as it is now";
}

TEST_F(RecycleBinPlaceTest, AVolumesItemGoesBackUnderTheVolumesTop) {
  std::string volume = dir / "stick";
  // A volume's own trash carries the user's id in its name, so the path is built from getuid.
  std::string own = volume + "/.Trash-" + std::to_string(getuid());
  WriteBinFile(own + "/files/song.ogg", "la la");
  WriteBinFile(own + "/info/song.ogg.trashinfo",
               "[Trash Info]\nPath=music/new%20songs/song.ogg\nDeletionDate=2024-03-05T09:07:00\n");
  // Replaces the fixture's empty table, and must come before ShowBin for the volume to be found.
  std::ofstream(dir / "mounts") << "/dev/sdb1 " + volume + " vfat rw 0 0\n";
  Trashed("a.txt", work + "/a.txt");
  ShowBin();
  ASSERT_EQ(view->list.count, 2) << "the home trash and the volume's";
  int row = RowLabelled("song.ogg");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Text(view->list.rows[row]->column1), volume + "/music/new songs");
  SelectLabelled({"song.ogg"});
  RunToEnd(kCmdRecycleBinRestore);
  EXPECT_EQ(ReadAll(volume + "/music/new songs/song.ogg"), "la la");
  EXPECT_FALSE(PathExists(own + "/files/song.ogg"));
  EXPECT_FALSE(PathExists(own + "/info/song.ogg.trashinfo"));
  EXPECT_TRUE(InBin("a.txt"));
  EXPECT_EQ(Newest(), "Restored 1 item");
}

TEST_F(RecycleBinPlaceTest, RestoreRefusesWhatItCannotPutBackAndReplacesNothing) {
  // In these strings "<w>" stands for the work folder, whose path is known only at run time; the
  // lambda at() puts it in.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;  // bin name, original path
    std::vector<std::string> selected;
    std::vector<std::string> taken;  // files that exist at original paths
    std::vector<std::string> links;  // links to nothing at original paths
    std::string message;
    // Names are given only where the outcome is certain. With two items for one place either may
    // stay, so that case leaves this empty and relies on leftCount.
    std::vector<std::string> left;  // bin names still in the bin
    int leftCount;                  // items still in the bin
  } cases[] = {
      {"a taken place",
       {{"t.txt", "<w>/t.txt"}},
       {"t.txt"},
       {"<w>/t.txt"},
       {},
       "Could not restore t.txt: <w>/t.txt already exists",
       {"t.txt"},
       1},
      // Which of the two goes back first is the list's order of two equal names: either way one.
      {"two items for one place",
       {{"twice.txt", "<w>/twice.txt"}, {"twice.2.txt", "<w>/twice.txt"}},
       {"twice.txt", "twice.2.txt"},
       {},
       {},
       "Could not restore twice.txt: another selected item goes back to <w>/twice.txt",
       {},
       1},
      {"an unknown place",
       {{"lost", ""}},
       {"lost"},
       {},
       {},
       "Could not restore lost: its original location is unknown",
       {"lost"},
       1},
      {"one of several taken",
       {{"x.txt", "<w>/x.txt"}, {"y.txt", "<w>/y.txt"}, {"z.txt", "<w>/z.txt"}},
       {"x.txt", "y.txt", "z.txt"},
       {"<w>/x.txt", "<w>/z.txt"},
       {},
       "Could not restore 2 items; x.txt: <w>/x.txt already exists",
       {"x.txt", "z.txt"},
       2},
      // A link is an entry like any other, also when it names nothing.
      {"a link in its place",
       {{"l.txt", "<w>/l.txt"}},
       {"l.txt"},
       {},
       {"<w>/l.txt"},
       "Could not restore l.txt: <w>/l.txt already exists",
       {"l.txt"},
       1},
      // Its folder is gone and a file has its name: found only when the move is tried.
      {"a file where its folder was",
       {{"f.txt", "<w>/blocked/f.txt"}},
       {"f.txt"},
       {"<w>/blocked"},
       {},
       "1 item could not be restored: the folder <w>/blocked could not be made",
       {"f.txt"},
       1},
  };
  // Replaces the first "<w>" only, which is enough as no string here holds two. A string without
  // it, such as an empty path, comes back unchanged.
  auto at = [&](std::string s) {
    size_t p = s.find("<w>");
    return p == std::string::npos ? s : s.replace(p, 3, work);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one window and one work folder, so each starts from a new trash.
    std::filesystem::remove_all(trash);
    for (const auto& [bin, original] : c.items) {
      if (original.empty()) WriteBinFile(trash + "/files/" + bin, "old");
      else Trashed(bin, at(original));
    }
    // "newer" differs from the "old" in the trashed files, so an overwritten file would show in
    // its text.
    for (const std::string& t : c.taken) WriteBinFile(at(t), "newer");
    for (const std::string& l : c.links) ASSERT_EQ(symlink("nowhere", at(l).c_str()), 0);
    ShowBin();
    std::vector<std::string> labels;
    for (int i = 0; i < view->list.count; i++) {
      const FileRow* r = view->list.rows[i];
      // The row's name is the full path in the bin; the 7 is the length of "/files/", which leaves
      // "twice.2.txt". Bin names are compared because the two items for one place have the same
      // label.
      std::string bin = Std(r->name).substr(trash.size() + 7);
      bool wanted = false;
      for (const std::string& s : c.selected) wanted = wanted || s == bin;
      FileRowSetSelected(view->list.rows[i], wanted);
    }
    RunToEnd(kCmdRecycleBinRestore);
    bool found = false;
    // Looks through all notifications, since the wanted one need not be the newest. Those of
    // earlier cases cannot match by mistake, as each case's message names another item.
    for (const AppNotification& n : view->notifications) found = found || Std(n.message) == at(c.message);
    EXPECT_TRUE(found) << "wanted: " << at(c.message) << "; newest: " << Newest();
    for (const std::string& t : c.taken) EXPECT_EQ(ReadAll(at(t)), "newer") << "never replaced: " << t;
    for (const std::string& l : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(at(l))) << "never replaced: " << l;
      std::filesystem::remove(at(l));
    }
    for (const std::string& bin : c.left) {
      EXPECT_TRUE(PathExists(trash + "/files/" + bin)) << bin << " is still in the bin";
    }
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(trash + "/files")) left += e.path().empty() ? 0 : 1;
    EXPECT_EQ(left, c.leftCount);
    // Holds just for the two items for one place: nothing was in the way and 1 of 2 items is left,
    // so the other must be back with its text.
    if (c.taken.empty() && c.leftCount < int(c.items.size())) EXPECT_EQ(ReadAll(at(c.items[0].second)), "old");
    // The taken files go before the restored ones. While blocked is still a file, removing
    // blocked/f.txt would fail with "not a directory"; afterwards the path is merely missing,
    // which remove accepts.
    for (const std::string& t : c.taken) std::filesystem::remove(at(t));
    for (const auto& [bin, original] : c.items) {
      if (!original.empty()) std::filesystem::remove(at(original));
    }
  }
}

TEST_F(RecycleBinPlaceTest, DeleteAsksFirstAndCancelKeepsEverything) {
  // The original names differ from the bin names, so a check under work cannot be confused with
  // one in the trash.
  Trashed("a.txt", work + "/a1.txt");
  Trashed("b.txt", work + "/b1.txt");
  ShowBin();
  SelectLabelled({"a1.txt"});
  CmdRun(view, &ctx, kCmdDelete);
  Settle();
  ASSERT_NE(ViewFindEl(root, "dialog-recycle-bin"), nullptr) << "a question, not a delete";
  EXPECT_TRUE(InBin("a.txt"));
  // No transfer means that the deletion has not even been started while the question is open.
  EXPECT_EQ(view->transfers.len, 0);
  Click("dialog-recycle-bin-cancel");
  EXPECT_EQ(ViewFindEl(root, "dialog-recycle-bin"), nullptr);
  EXPECT_TRUE(InBin("a.txt"));

  // The menu's "Delete permanently" asks the same; OK deletes only the selected item.
  CmdRun(view, &ctx, kCmdDeletePermanently);
  Settle();
  ASSERT_NE(ViewFindEl(root, "dialog-recycle-bin-ok"), nullptr);
  EXPECT_TRUE(InBin("a.txt"));
  Click("dialog-recycle-bin-ok");
  // OK only starts the deletion; the files are gone once its transfer has ended.
  FinishTransfers();
  EXPECT_FALSE(PathExists(trash + "/files/a.txt"));
  EXPECT_FALSE(PathExists(trash + "/info/a.txt.trashinfo"));
  EXPECT_TRUE(InBin("b.txt"));
  EXPECT_FALSE(PathExists(work + "/a1.txt")) << "nothing is restored by a delete";
  EXPECT_EQ(view->list.count, 1);
}

TEST_F(RecycleBinPlaceTest, EmptyDeletesWhatWasListedWhenAsked) {
  Trashed("a.txt", work + "/a.txt");
  Trashed("d", work + "/d", true);
  ShowBin();
  ASSERT_EQ(view->list.count, 2);
  // With nothing selected, the command must still take the whole list.
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
  CmdRun(view, &ctx, kCmdRecycleBinEmpty);
  Settle();
  ASSERT_NE(ViewFindEl(root, "dialog-recycle-bin"), nullptr);
  EXPECT_TRUE(InBin("a.txt") && InBin("d"));
  // Trashed while the question was open: not what the user was asked about.
  Trashed("late.txt", work + "/late.txt");
  Click("dialog-recycle-bin-ok");
  FinishTransfers();
  EXPECT_FALSE(PathExists(trash + "/files/a.txt"));
  EXPECT_FALSE(PathExists(trash + "/files/d"));
  EXPECT_FALSE(PathExists(trash + "/info/d.trashinfo"));
  EXPECT_TRUE(InBin("late.txt"));
  // The list is read again after the deletion, so the late item now has a row although it was not
  // there when the question was asked.
  ASSERT_EQ(view->list.count, 1);
  EXPECT_EQ(Text(FileRowLabel(view->list.rows[0])), "late.txt");
}

TEST_F(RecycleBinPlaceTest, AnEmptyBinAsksNothing) {
  // Nothing was trashed, so this also covers a trash folder that does not exist yet.
  ShowBin();
  EXPECT_EQ(view->list.count, 0);
  EXPECT_EQ(view->list.error[0], 0) << "an empty bin is no failure";
  // Both commands run before the window settles, so one check covers a question from either.
  CmdRun(view, &ctx, kCmdRecycleBinEmpty);
  CmdRun(view, &ctx, kCmdDelete);
  Settle();
  EXPECT_EQ(ViewFindEl(root, "dialog-recycle-bin"), nullptr);
}

}  // namespace
