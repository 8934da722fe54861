// The window's transfer tick over records left as workers leave them: which waiting transfer is
// asked and when (list order, never behind another dialog), the summaries of finished transfers
// of every kind with their type and time, the rename undo record, the folders a transfer
// changed, the taskbar state over the remaining transfers, and a real copy finished by the tick.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_transfer_records.h"
#include "listed_view.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "transfer/power_posix.h"
#include "vorn/base/arena.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

using vorn::component::NotificationError;
using vorn::component::NotificationInfo;

// The pinned time in seconds. Expiry times are checked against it: a 5000 ms notification must
// expire at 1000 + 5 = 1005.
constexpr double kTickNow = 1000;

// A listed file-manager view entity with a context that renders as the view, on a pinned clock.
class TransferTickTest : public vorn::component::ComponentAppTest, protected ListedView {
 protected:
  // The base fixture goes first, because the view is opened on its app. The clock is pinned before
  // that, so no tick of a test sees real time.
  void SetUp() override {
    ComponentAppTest::SetUp();
    vorn::TimeNowPin(kTickNow);
    ListedViewOpen(app);
  }
  // Records added by hand have no thread that would ever set done, so they are marked here, before
  // the view is closed.
  void TearDown() override {
    RecordsDoneAll(view);
    ListedViewClose();
    ComponentAppTest::TearDown();
  }
  // Runs one tick synchronously. Nothing else drives the view in these tests, so a record can be
  // changed between two calls and each call's effect checked alone.
  void Tick() {
    vorn::TickEvent tick{100};
    FileTransferOnTick(view, &ctx, &tick);
  }
  // The message texts in the order the view holds them, copied so that a whole list can be
  // compared at once.
  std::vector<std::string> Notes() const {
    std::vector<std::string> out;
    for (const AppNotification& n : view->notifications) out.push_back(Std(n.message));
    return out;
  }
};

// Raises just the flag a worker raises when it needs an answer. The question itself goes up with a
// later Tick.
void AskQuestion(FileTransfer* t) {
  RecordSet(t, [](FileTransfer* r) { r->conflictWaiting = true; });
}

// Takes the record's lock because the flag is shared between the worker and the window.
bool Waiting(FileTransfer* t) {
  t->mu.Lock();
  bool w = t->conflictWaiting;
  t->mu.Unlock();
  return w;
}

// --- Questions ---

TEST_F(TransferTickTest, WaitingTransfersAreAskedOneAtATimeInListOrder) {
  FileTransfer* first = RecordAdd(view, TransferKindCopy);
  FileTransfer* second = RecordAdd(view, TransferKindMove);
  // Asked in the reverse of list order on purpose: if the time of asking decided, second would
  // come up first.
  AskQuestion(second);
  AskQuestion(first);
  view->conflictApplyAll = true;  // left over from an earlier question
  Tick();
  EXPECT_EQ(view->conflictTransfer, first);
  EXPECT_FALSE(view->conflictApplyAll) << "a new question starts unchecked";
  Tick();
  EXPECT_EQ(view->conflictTransfer, first) << "the question stays while it is not answered";

  // The answer is stored in the record, the waiting flag is cleared and the question closes, all
  // within this call. The next question needs another tick.
  ConflictOnAnswer(view, &ctx, nullptr, 3);
  EXPECT_EQ(view->conflictTransfer, nullptr);
  EXPECT_FALSE(Waiting(first));
  EXPECT_EQ(first->conflictAnswer, 3);
  Tick();
  EXPECT_EQ(view->conflictTransfer, second);

  // The first one asks again while the second's question is up: it waits its turn.
  AskQuestion(first);
  // Although first stands earlier in the list, it must not push out a question that is already up.
  Tick();
  EXPECT_EQ(view->conflictTransfer, second);
  // Cancelling the question cancels the whole transfer it belongs to, which frees the place for
  // first on the next tick.
  ConflictOnCancel(view, &ctx, nullptr);
  EXPECT_TRUE(TransferCancelled(second));
  Tick();
  EXPECT_EQ(view->conflictTransfer, first);
}

TEST_F(TransferTickTest, NoQuestionGoesUpBehindAnOpenDialog) {
  FileTransfer* t = RecordAdd(view, TransferKindCopy);
  AskQuestion(t);
  // Stands for any other dialog. The taskbar state comes from the record's waiting flag and not
  // from conflictTransfer, so it turns to paused even though no question is shown.
  view->themeDialogOpen = true;
  Tick();
  EXPECT_EQ(view->conflictTransfer, nullptr);
  EXPECT_EQ(view->taskbarState, TaskbarPaused) << "the transfer waits all the same";
  // The waiting flag is still set, so closing the dialog is enough: the next tick raises the
  // question without the transfer asking again.
  view->themeDialogOpen = false;
  Tick();
  EXPECT_EQ(view->conflictTransfer, t);
}

TEST_F(TransferTickTest, AQuestionWhoseWorkerStoppedWaitingCloses) {
  FileTransfer* t = RecordAdd(view, TransferKindCopy);
  AskQuestion(t);
  Tick();
  ASSERT_EQ(view->conflictTransfer, t);
  // The transfer is named by its id here, not through the open question, so it is the following
  // tick that has to notice and close the question.
  FileTransferOnCancel(view, &ctx, nullptr, t->id);  // the panel's Cancel
  EXPECT_TRUE(TransferCancelled(t));
  Tick();
  EXPECT_EQ(view->conflictTransfer, nullptr);
  // A late click on the closed question changes nothing in the transfer.
  view->conflictTransfer = t;
  // The question was put back by hand, but its transfer no longer waits. The answer 1 must be
  // dropped, leaving conflictAnswer at its initial 0, and the question must still close.
  ConflictOnAnswer(view, &ctx, nullptr, 1);
  EXPECT_EQ(t->conflictAnswer, 0);
  EXPECT_EQ(view->conflictTransfer, nullptr);
}

// --- Summaries ---

struct SummaryCase {
  const char* name;
  // Must add exactly one record and leave it running. The test first checks that a tick keeps it,
  // then marks it done itself.
  void (*make)(AppView* view);
  const char* text;  // "" for none
  // Not compared when text is empty, and neither is timeoutMs.
  vorn::component::NotificationType type;
  // In milliseconds, while the clock counts seconds, so the check divides by 1000.
  int timeoutMs;
};

// Leaves done unset: a cancelled transfer stays in the view until its worker has returned, which
// RecordDone plays later.
void Cancelled(FileTransfer* t) { TransferCancel(t); }

// A successful delete or trash stays for 5000 ms; the other messages in the table stay for 4000. A
// single deleted item is named by the last part of its path, several are counted.
const SummaryCase kSummaries[] = {
    {"one folder deleted", [](AppView* v) { RecordItem(RecordAdd(v, TransferKindDelete), "/h/photos", "", true); },
     "Deleted photos", NotificationInfo, 5000},
    {"files and a folder deleted",
     [](AppView* v) {
       // Files and folders are counted apart by isDir: three false and one true give "3 files 1
       // directory", with no "and" between them, unlike the trash text.
       FileTransfer* t = RecordAdd(v, TransferKindDelete);
       for (const char* f : {"/h/a", "/h/b", "/h/c"}) RecordItem(t, f, "", false);
       RecordItem(t, "/h/d", "", true);
     },
     "Deleted 3 files 1 directory", NotificationInfo, 5000},
    {"many files trashed",
     [](AppView* v) {
       // More than 999 items, so that the thousands separator shows; with no folder among them,
       // the directory part is left out.
       FileTransfer* t = RecordAdd(v, TransferKindTrash);
       for (int i = 0; i < 1234; i++) RecordItem(t, "/h/f" + std::to_string(i), "", false);
     },
     "Moved 1,234 files to Trash", NotificationInfo, 5000},
    {"a file and a folder trashed",
     [](AppView* v) {
       // One of each kind checks the singular forms and the "and" of the trash text.
       FileTransfer* t = RecordAdd(v, TransferKindTrash);
       RecordItem(t, "/h/a", "", false);
       RecordItem(t, "/h/d", "", true);
     },
     "Moved 1 file and 1 directory to Trash", NotificationInfo, 5000},
    {"a store's file trashed is deleted, as stores have no trash",
     [](AppView* v) { RecordItem(RecordAdd(v, TransferKindTrash), "s3://acct/bkt/a.txt", "", false); }, "Deleted a.txt",
     NotificationInfo, 5000},
    {"two folders deleted",
     [](AppView* v) {
       // With no plain file among the items, the file part is left out instead of reading "0
       // files".
       FileTransfer* t = RecordAdd(v, TransferKindDelete);
       RecordItem(t, "/h/a", "", true);
       RecordItem(t, "/h/b", "", true);
     },
     "Deleted 2 directories", NotificationInfo, 5000},
    {"a bin entry deleted is named by where it came from",
     [](AppView* v) { RecordItem(RecordAdd(v, TransferKindRecycleDelete), "/bin/files/x.1", "/h/report.txt", false); },
     "Deleted report.txt", NotificationInfo, 5000},
    {"nothing to delete", [](AppView* v) { RecordAdd(v, TransferKindDelete); }, "", NotificationInfo, 0},
    {"trash with one failure",
     [](AppView* v) {
       // A failure replaces the success text, so the item in the list is not reported as moved.
       FileTransfer* t = RecordAdd(v, TransferKindTrash);
       RecordItem(t, "/h/a", "", false);
       RecordFailures(t, 1, "Permission denied.");
     },
     "1 item could not be moved to Trash: Permission denied.", NotificationError, 4000},
    {"copy of five files",
     [](AppView* v) {
       // A copy that went well is silent; copies report failures and cancels.
       FileTransfer* t = RecordAdd(v, TransferKindCopy);
       for (int i = 0; i < 5; i++) RecordItem(t, "/s/f" + std::to_string(i), "/d/f" + std::to_string(i), false);
     },
     "", NotificationInfo, 0},
    {"copy with two failures", [](AppView* v) { RecordFailures(RecordAdd(v, TransferKindCopy), 2, "File not found."); },
     "2 items could not be copied: File not found.", NotificationError, 4000},
    {"move failure without a text", [](AppView* v) { RecordFailures(RecordAdd(v, TransferKindMove), 1, ""); },
     "1 item could not be moved", NotificationError, 4000},
    {"sync of twelve with one failure",
     [](AppView* v) {
       // A sync has no items here: its counts come from totalCount and errorCount, giving "1 of
       // 12".
       FileTransfer* t = RecordAdd(v, TransferKindSync);
       t->totalCount = 12;
       RecordFailures(t, 1, "Disk full.");
     },
     "1 of 12 items could not be synced: Disk full.", NotificationError, 4000},
    {"sync failure keeps the colon without a text",
     [](AppView* v) {
       // The space after the colon is part of the expected text. The move row above, also without
       // an error text, ends before the colon.
       FileTransfer* t = RecordAdd(v, TransferKindDeleteDuplicates);
       t->totalCount = 2;
       RecordFailures(t, 2, "");
     },
     "2 of 2 items could not be deleted: ", NotificationError, 4000},
    {"sync of twelve", [](AppView* v) { RecordAdd(v, TransferKindSync)->totalCount = 12; }, "Synced 12 items",
     NotificationInfo, 4000},
    {"duplicate removal of one", [](AppView* v) { RecordAdd(v, TransferKindDeleteDuplicates)->totalCount = 1; },
     "Deleted 1 item", NotificationInfo, 4000},
    {"archive written",
     [](AppView* v) {
       // The two names differ, as when the wanted one was taken. The message must use outPath, the
       // file really written, and not outName.
       FileTransfer* t = RecordAdd(v, TransferKindArchive);
       t->outName = base::StrDup(base::Str("asked.zip"));
       t->outPath = base::StrDup(base::Str("/d/asked (2).zip"));
     },
     "Created asked (2).zip", NotificationInfo, 4000},
    {"archive written with failures",
     [](AppView* v) {
       // A set outPath together with failures means the output exists but is incomplete, so the
       // text names the file and counts what it lacks.
       FileTransfer* t = RecordAdd(v, TransferKindArchive);
       t->outPath = base::StrDup(base::Str("/d/a.zip"));
       RecordFailures(t, 2, "Unreadable.");
     },
     "a.zip is missing 2 items: Unreadable.", NotificationError, 4000},
    {"checksums not written",
     [](AppView* v) {
       // With outPath unset nothing was written, so the name comes from outName. The same state
       // without a failure, in the next row, means the output was skipped and shows nothing.
       FileTransfer* t = RecordAdd(v, TransferKindChecksums);
       t->outName = base::StrDup(base::Str("sums.sha256"));
       RecordFailures(t, 1, "");
     },
     "Could not create sums.sha256: ", NotificationError, 4000},
    {"checksum output skipped",
     [](AppView* v) { RecordAdd(v, TransferKindChecksums)->outName = base::StrDup(base::Str("sums.sha256")); }, "",
     NotificationInfo, 0},
    {"copy cancelled with failures",
     [](AppView* v) {
       // The cancel wins: neither the failure count nor its text "x" may appear, and the type is
       // info, not error.
       FileTransfer* t = RecordAdd(v, TransferKindCopy);
       RecordFailures(t, 1, "x");
       Cancelled(t);
     },
     "Copy cancelled", NotificationInfo, 4000},
    {"archive cancelled", [](AppView* v) { Cancelled(RecordAdd(v, TransferKindArchive)); }, "Archive cancelled",
     NotificationInfo, 4000},
    {"delete cancelled inside a folder says what is left",
     [](AppView* v) {
       // One item, but totalCount also covers what lies inside the folder, so the text counts
       // entries: 200,000 - 500 = 199,500 left.
       FileTransfer* t = RecordAdd(v, TransferKindDelete);
       RecordItem(t, "/h/big", "", true);
       t->totalCount = 200000;
       t->doneCount = 500;
       Cancelled(t);
     },
     "Delete cancelled: 199,500 of 200,000 items left", NotificationInfo, 4000},
    {"delete from the recycle bin cancelled inside a folder says what is left",
     [](AppView* v) {
       // Deleting from the bin uses the same wording as a plain delete: 3 - 2 = 1 left.
       FileTransfer* t = RecordAdd(v, TransferKindRecycleDelete);
       RecordItem(t, "/h/bin/big", "/h/big", true);
       t->totalCount = 3;
       t->doneCount = 2;
       Cancelled(t);
     },
     "Delete cancelled: 1 of 3 items left", NotificationInfo, 4000},
    {"restore of two",
     [](AppView* v) {
       // Restored entries are counted as items, even when all of them are files.
       FileTransfer* t = RecordAdd(v, TransferKindRecycleRestore);
       RecordItem(t, "/bin/a", "/h/a", false);
       RecordItem(t, "/bin/b", "/h/b", false);
     },
     "Restored 2 items", NotificationInfo, 4000},
};

TEST_F(TransferTickTest, FinishedTransfersShowOneSummaryOfTheirOutcome) {
  for (const SummaryCase& c : kSummaries) {
    SCOPED_TRACE(c.name);
    // The view is shared by all rows, so the previous row's message has to go before the count of
    // one is checked below.
    NotificationsFreeView(view);
    c.make(view);
    ASSERT_EQ(view->transfers.len, 1);
    FileTransfer* t = view->transfers[0];
    Tick();
    EXPECT_EQ(view->transfers.len, 1) << "still running";
    RecordDone(t);
    // Taken while the record still exists, so a drop by one proves that it was freed and not just
    // unlisted. After the next tick t points to freed memory.
    int live = TransferRecordsLive();
    Tick();
    EXPECT_EQ(view->transfers.len, 0);
    EXPECT_EQ(TransferRecordsLive(), live - 1) << "freed";
    if (!*c.text) {
      EXPECT_TRUE(view->notifications.empty()) << (Notes().empty() ? "" : Notes()[0]);
      continue;
    }
    ASSERT_EQ(view->notifications.size(), 1u);
    const AppNotification& n = view->notifications[0];
    EXPECT_EQ(Std(n.message), c.text);
    EXPECT_EQ(n.type, c.type);
    EXPECT_DOUBLE_EQ(n.expires_at, kTickNow + c.timeoutMs / 1000.0);
    EXPECT_EQ(n.group, 0);
  }
}

TEST_F(TransferTickTest, ARenameLeavesTheRecordThatUndoesIt) {
  FileTransfer* t = RecordAdd(view, TransferKindRename);
  t->dest = base::StrDup(base::Str("/h"));
  // In a rename, exists set to true marks an item that was renamed. The tick records such items
  // for undo and skips the others.
  RecordItem(t, "/h/a.txt", "/h/one.txt", false, true);
  RecordItem(t, "/h/b.txt", "/h/two.txt", false, false);  // not renamed
  RecordItem(t, "/h/c.txt", "/h/three.txt", false, true);
  RecordDone(t);
  Tick();
  EXPECT_EQ(Notes(), std::vector<std::string>{"Renamed 2 items"});
  EXPECT_EQ(Std(view->renameUndoFolder), "/h");
  ASSERT_EQ(view->renameUndoPaths.len, 2);
  ASSERT_EQ(view->renameUndoNames.len, 2);
  // The two lists run in parallel: the path is the full new one, the name is the bare old one to
  // give back to it.
  EXPECT_EQ(Std(view->renameUndoPaths[0]), "/h/one.txt");
  EXPECT_EQ(Std(view->renameUndoNames[0]), "a.txt");
  EXPECT_EQ(Std(view->renameUndoPaths[1]), "/h/three.txt");
  EXPECT_EQ(Std(view->renameUndoNames[1]), "c.txt");

  // Undoing renames the new paths back to the old names; once that rename finishes, the record
  // holds the way forward again.
  ASSERT_TRUE(AppUndoRename(view));
  FileTransfer* undo = view->transfers[0];
  // This undo has a real thread. The loop does not tick, so the record stays in the view and undo
  // stays valid, and the fields are changed only after the wait.
  for (int i = 0; i < 500 && !undo->done; i++) SleepInMs(10);  // the worker ends on its own
  ASSERT_EQ(undo->items.len, 2);
  EXPECT_EQ(Std(undo->items[0].src), "/h/one.txt");
  EXPECT_EQ(Std(undo->items[0].dst), "/h/a.txt");
  // Set by hand so that the tick takes both items as renamed, whatever the worker managed to do on
  // the disk.
  undo->items[0].exists = true;
  undo->items[1].exists = true;
  RecordDone(undo);
  Tick();
  ASSERT_EQ(view->renameUndoPaths.len, 2);
  // Paths and names have swapped roles: undoing once more would turn a.txt into one.txt again.
  EXPECT_EQ(Std(view->renameUndoPaths[0]), "/h/a.txt");
  EXPECT_EQ(Std(view->renameUndoNames[0]), "one.txt");
  EXPECT_EQ(Std(view->renameUndoPaths[1]), "/h/c.txt");
  EXPECT_EQ(Std(view->renameUndoNames[1]), "three.txt");
}

// --- Folders to reload ---

std::vector<std::string> ChangedFolders(FileTransfer* t) {
  // The result is copied into std::string so that it compares with plain lists.
  base::Vec<base::Str> out;
  TransferChangedFoldersTemp(t, &out);
  std::vector<std::string> v;
  for (base::Str s : out) v.push_back(Std(s));
  return v;
}

TEST(TransferChangedFolders, DestinationsAndTheFoldersOfWhatMoved) {
  struct {
    TransferKind kind;
    const char* dest;
    std::vector<std::string> sources;
    std::vector<std::string> itemDsts;
    // Sorted and without duplicates: items going to /b/x and /a/y give /a, then /b. A copy leaves
    // its source folders out, a move adds them, and "/t/b/" counts as lying in /t.
    std::vector<std::string> want;
  } cases[] = {
      {TransferKindCopy, "/d", {"/s/a", "/t/b"}, {}, {"/d"}},
      {TransferKindMove, "/d", {"/s/a", "/t/b/", "/s/c"}, {}, {"/d", "/s", "/t"}},
      {TransferKindMove, "/", {"/a", "/b"}, {}, {"/"}},
      {TransferKindTrash, "", {"/s/x", "s3://bucket/key/obj"}, {}, {"/s", "s3://bucket/key"}},
      {TransferKindDelete, "", {"/s/x"}, {}, {"/s"}},
      {TransferKindRename, "/h", {}, {"/h/one", "/h/two"}, {"/h"}},
      {TransferKindRecycleRestore, "", {}, {"/b/x", "/a/y"}, {"/a", "/b"}},
      {TransferKindArchive, "/d", {"/s/a"}, {}, {"/d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest);
    FileTransfer* t = TransferNew(c.kind);
    if (*c.dest) t->dest = base::StrDup(base::Str(c.dest));
    for (const std::string& s : c.sources) RecordSource(t, s);
    // The sources lie in /x, which no row expects, so this also checks that an item's source
    // folder is not reported.
    for (const std::string& d : c.itemDsts) RecordItem(t, "/x/" + std::to_string(t->items.len), d, false);
    EXPECT_EQ(ChangedFolders(t), c.want);
    // The record belongs to no view, so nothing else would free it.
    TransferFree(t);
  }
}

TEST(TransferChangedFolders, SyncStepsAndBothSides) {
  FileTransfer* t = TransferNew(TransferKindSync);
  t->dest = base::StrDup(base::Str("/z/left"));
  t->dest2 = base::StrDup(base::Str("/a/right"));
  t->syncOpCount = 2;
  // Zeroed, so the step fields the test does not set read as empty.
  t->syncOps = (SyncOp*)calloc(2, sizeof(SyncOp));
  t->syncOps[0].dst = base::StrDup(base::Str("/a/right/sub/f"));
  t->syncOps[1].dst = base::StrDup(base::Str("/z/left/g"));
  // Both roots are listed along with the folder of each step. The step /z/left/g lies directly in
  // the left root, which still appears once, and sorting puts it last although it is dest.
  EXPECT_EQ(ChangedFolders(t), (std::vector<std::string>{"/a/right", "/a/right/sub", "/z/left"}));
  TransferFree(t);
}

// --- Taskbar ---

TEST_F(TransferTickTest, TaskbarStateFollowsTheRemainingTransfers) {
  FileTransfer* a = RecordAdd(view, TransferKindCopy);
  FileTransfer* b = RecordAdd(view, TransferKindDelete);
  Tick();
  EXPECT_EQ(view->taskbarState, TaskbarIndeterminate) << "both scanning";
  EXPECT_EQ(view->taskbarPermille, 0);

  RecordSet(a, [](FileTransfer* r) {
    r->scanning = false;
    r->totalBytes = 4000;
    r->doneBytes = 1000;  // 250 per mille
    r->totalCount = 1;
  });
  Tick();
  EXPECT_EQ(view->taskbarState, TaskbarNormal) << "one scanning, one copying";
  // A transfer that is still scanning counts as 0 in the average, yet one that is past scanning is
  // enough to show real progress.
  EXPECT_EQ(view->taskbarPermille, 125) << "(250 + 0) / 2";

  RecordSet(b, [](FileTransfer* r) {
    r->scanning = false;
    r->totalCount = 4;
    r->doneCount = 3;  // no bytes: counted by items, 750 per mille
    r->errorCount = 1;
  });
  Tick();
  EXPECT_EQ(view->taskbarState, TaskbarError);
  // (250 + 750) / 2. The failure changes the state but leaves the progress as it is.
  EXPECT_EQ(view->taskbarPermille, 500);

  // The failure of b is still recorded, so this tick has both reasons to choose from.
  AskQuestion(a);
  Tick();
  EXPECT_EQ(view->taskbarState, TaskbarPaused) << "a question wins over a failure";

  // Marking a record done also clears its waiting flag. Both are removed by the next tick, so b's
  // old failure no longer colours the taskbar.
  RecordDone(a);
  RecordDone(b);
  Tick();
  EXPECT_EQ(view->taskbarState, TaskbarNone);
  EXPECT_EQ(view->taskbarPermille, 0);
}

// --- A real copy ---

TEST_F(TransferTickTest, ACopyWithAMissingSourceIsFinishedByTheTick) {
  TestDir dir;
  std::filesystem::create_directories(dir / "d");
  { std::ofstream(dir / "ok.txt") << "ok"; }
  // Each path ends with a NUL and one more NUL ends the list. The missing file comes first, to
  // show that its failure does not stop the copy of the next one.
  std::string list = dir / "missing" + '\0' + (dir / "ok.txt") + '\0' + '\0';
  ASSERT_TRUE(AppStartFileTransfer(view, list.data(), S(dir / "d"), false));
  // A real worker runs here, so the tick is repeated until it has removed the finished record, for
  // at most 500 rounds of 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !view->transfers.IsEmpty(); i++) {
    Tick();
    SleepInMs(10);
  }
  EXPECT_TRUE(view->transfers.IsEmpty());
  EXPECT_EQ(Notes(), std::vector<std::string>{"1 item could not be copied: File not found."});
  EXPECT_EQ(ReadAll(dir / "d/ok.txt"), "ok");
  EXPECT_EQ(view->taskbarState, TaskbarNone);
}

}  // namespace
